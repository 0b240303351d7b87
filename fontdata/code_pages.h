// Code-page coverage: whether a font maps enough of a code page's
// repertoire for its bit in the OS/2 ulCodePageRange fields. The
// repertoires are entries "<key>.dat" of the process-wide code-page archive.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "fontdata/font_records.h"
#include "fontdata/resource_inline.h"
#include "foundation/streams.h"

namespace glyphtide {

// What the coverage reads of a font; the font container provides it.
class ICodePageFont {
 public:
  virtual ~ICodePageFont() = default;
  // The glyph mapped to the code point, -1 when none.
  virtual int32_t GlyphIndexByCodepoint(int32_t aCodepoint) const = 0;
  // True when at least 1 % of the range's code points are mapped.
  virtual bool SupportsCharacterRange(int32_t aCodepointStart, int32_t aCodepointEnd) const = 0;
  // The font uses the symbol character map.
  virtual bool IsSymbolFont() const = 0;
  // The font's present ulCodePageRange1.
  virtual uint32_t CodePageRange1() const = 0;
};

// U+0000..007F, U+00A0..00FF and the 27 characters of Windows-1252's 80..9F.
bool IsWindows1252Character(int32_t aCodepoint);
// The code page of the Windows encodings 3 (PRC), 4 (Big5) and 5 (Wansung)
// of names and character maps; 0 for the other platforms and encodings.
int32_t WindowsEncodingCodePage(int32_t aPlatformID, int32_t aEncodingID);

// The code points of one repertoire, in file order.
class TCodePageList : public TObjectEx {
 public:
  // With IgnoreLatin1 (the default) Windows-1252 characters are left out.
  bool IgnoreLatin1() const { return fIgnoreLatin1; }
  void SetIgnoreLatin1(bool aValue) { fIgnoreLatin1 = aValue; }

  // An absent or unreadable file leaves the list empty.
  void LoadFromFile(const std::filesystem::path& aFilename);
  // Reads from the stream's start; read errors leave the list empty.
  void LoadFromStream(TStream& aStream);

  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  int32_t GetUnicodeValue(int32_t aIndex) const { return fItems[aIndex]; }
  bool HasUnicodeValue(int32_t aUnicodeValue) const;

 private:
  void ParseCodePageList(const std::vector<TText>& aLines);

  std::vector<int32_t> fItems;
  bool fIgnoreLatin1 = true;
};

// Publishes the process-wide code-page archive (none to withdraw it); the
// caller keeps ownership and withdraws it before freeing it.
void SetCodePageArchive(const TqvcResourceGroupInline* aArchive);
const TqvcResourceGroupInline* CodePageArchive();

class TCodePages : public TObjectEx {
 public:
  // True when the font maps at least 82 % of the repertoire (14 % for
  // repertoires of 1000 characters or more), and at least one character.
  // A missing archive, a missing or empty repertoire, or any error gives
  // false: a font must not claim a code page that cannot be checked.
  static bool CoversCodePage(TTextView aKey, const ICodePageFont& aFontContainerList);

  static uint32_t CalculatedCodePageRange1(const ICodePageFont& aFontContainerList, uint32_t aCurrenTCodePageRange);
  static uint32_t CalculatedCodePageRange2(const ICodePageFont& aFontContainerList);
  static TCodePageRanges CalculatedCodePageRanges(const ICodePageFont& aFontContainerList);
};

}  // namespace glyphtide
