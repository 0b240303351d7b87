// Mirroring pairs for right-to-left text, in the format of BidiMirroring.txt
// ("0028; 0029 # LEFT PARENTHESIS").
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "foundation/streams.h"

namespace glyphtide {

class TOMPLPair {
 public:
  uint32_t UnicodeValue = 0;
  uint32_t Mirror = 0;
};

class TUnicodeOMPL : public TObjectEx {
 public:
  // Raises EFOpenError when the file cannot be opened.
  void LoadFromFile(const std::filesystem::path& aFilename);
  // Reads UTF-8 text from the stream's position.
  void LoadFromStream(TStream& aData);

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const TOMPLPair& operator[](int32_t aIndex) const { return fItems[aIndex]; }

  // True with the mirror of the first pair of the code point.
  bool Exists(int64_t aCharMapping, uint32_t& aMirror) const;

 private:
  void ParseMirroringPairs(const std::vector<TText>& aLines);

  // Sorted by code point once after loading (keeping file order among equal
  // code points), so that lookups change nothing and may run on any thread.
  std::vector<TOMPLPair> fItems;
};

// The process-wide mirroring pairs, none while the font data are not created.
const TUnicodeOMPL* UnicodeOMPL();

}  // namespace glyphtide
