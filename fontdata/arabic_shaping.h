// Arabic joining types from ArabicShaping.txt ("0628; BEH; D; BEH").
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "fontdata/font_enums.h"
#include "foundation/streams.h"

namespace glyphtide {

class TQVUnicodeArabicShapingEntry {
 public:
  uint32_t CodePoint = 0;
  TOpenTypeJoiningTypes JoiningType = OTJTUndefined;
};

class TUnicodeArabicShapingEntries : public TObjectEx {
 public:
  // Nothing happens when the file does not exist.
  void LoadFromFile(const std::filesystem::path& aFilename);
  void LoadFromStream(TStream& aData);

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  const TQVUnicodeArabicShapingEntry& operator[](int32_t aIndex) const { return fItems[aIndex]; }

  // The joining type of the code point's first entry, OTJTUndefined when
  // it has none.
  TOpenTypeJoiningTypes GetArabicShapingEntry(int64_t aCharMapping) const;

 private:
  void ParseArabicShaping(const std::vector<TText>& aLines);

  // Sorted by code point once after loading (keeping file order among equal
  // code points), so that lookups change nothing and may run on any thread.
  std::vector<TQVUnicodeArabicShapingEntry> fItems;
};

// The process-wide joining types, none while the font data are not created.
const TUnicodeArabicShapingEntries* UnicodeArabicShapingEntries();

}  // namespace glyphtide
