// The character map: the subtables in a fixed order of preference, the
// first subtable read winning for each code point.
#include <map>

#include "container/font_container.h"
#include "fontdata/mac_roman.h"
#include "fontio/opentype_importer.h"
#include "tables/cmap_table.h"

namespace glyphtide {

namespace {

constexpr uint16_t kPlatformUnicode = 0;
constexpr uint16_t kPlatformMacintosh = 1;
constexpr uint16_t kPlatformWindows = 3;
constexpr uint16_t kWindowsSymbol = 0;
constexpr uint16_t kWindowsUnicodeBMP = 1;
constexpr uint16_t kWindowsUnicodeFull = 10;
constexpr uint16_t kFormatLastResort = 13;

// Mac Roman codes taken as code points of the same value.
bool IsMacControlCode(int32_t aCode) {
  return aCode == 0 || aCode == 8 || aCode == 9 || aCode == 13 || aCode == 29;
}

// The mappings collected, by code point; the first one added stays.
class TCharacterCollector {
 public:
  TCharacterCollector(int32_t aGlyphCount) : fGlyphCount(aGlyphCount), fSkipNotdef(aGlyphCount > 0) {}

  void Add(int64_t aCodepoint, int32_t aGlyphIndex) {
    if (aGlyphIndex < 0 || aGlyphIndex >= fGlyphCount) return;
    if (fSkipNotdef && aGlyphIndex == 0) return;
    fMappings.emplace(aCodepoint, aGlyphIndex);
  }
  void AddSubTable(const TCmapEncodingSubTable* aSubTable) {
    if (aSubTable == nullptr) return;
    for (int32_t i = 0; i < aSubTable->Count(); ++i) Add(aSubTable->Get(i).Character, aSubTable->Get(i).GlyphIndex);
  }
  bool Empty() const { return fMappings.empty(); }
  // In ascending code point order, so the character list only appends.
  void MoveTo(TFontContainer& aFont) const {
    for (const auto& [codepoint, glyph] : fMappings) aFont.AddCharacter(codepoint, glyph);
  }

 private:
  int32_t fGlyphCount;
  bool fSkipNotdef;
  std::map<int64_t, int32_t> fMappings;
};

void AddMacRoman(TCharacterCollector& aCharacters, const TCmapEncodingSubTable* aSubTable) {
  if (aSubTable == nullptr) return;
  const bool wasEmpty = aCharacters.Empty();
  for (int32_t i = 0; i < aSubTable->Count(); ++i) {
    const TCharacterToGlyphIndexMapping& mapping = aSubTable->Get(i);
    if (IsMacControlCode(mapping.Character)) {
      aCharacters.Add(mapping.Character, mapping.GlyphIndex);
    } else if (wasEmpty) {
      const int32_t codepoint = MacRomanToUnicode(mapping.Character);
      if (codepoint >= 0) aCharacters.Add(codepoint, mapping.GlyphIndex);
    }
  }
}

// Every subtable of the platform accepted by aTake, in record order.
template <class Take>
void AddPlatform(TCharacterCollector& aCharacters, const TTableCmap& aCmap, uint16_t aPlatform, Take aTake) {
  for (int32_t i = 0; i < aCmap.NumberOfEncodingTables(); ++i) {
    const TCmapEncodingTableEntry& entry = aCmap.GetCmapEncodingTableEntry(i);
    if (entry.PlatFormID == aPlatform && aTake(entry.PlatformSpecificEncodingID))
      aCharacters.AddSubTable(entry.CmapEncodingSubTable.get());
  }
}

}  // namespace

void TOpenTypeImporter::ImportCharacters() {
  const TTableCmap* cmap = FontTableCmap();
  if (cmap == nullptr) return;
  fFontContainer->Characters().Clear();
  TCharacterCollector characters(fFontContainer->Count());

  characters.AddSubTable(cmap->GetCmapEncodingSubTable(kPlatformWindows, kWindowsUnicodeBMP));
  const TCmapEncodingSubTable* full = cmap->GetCmapEncodingSubTable(kPlatformWindows, kWindowsUnicodeFull);
  characters.AddSubTable(full);
  if (full != nullptr && full->SubTableFormat() == kFormatLastResort) fLastResort = true;

  const TCmapEncodingSubTable* symbol = cmap->GetCmapEncodingSubTable(kPlatformWindows, kWindowsSymbol);
  if (characters.Empty() && symbol != nullptr) {
    fFontContainer->SetIsSymbol(true);
    characters.AddSubTable(symbol);
  }
  if (!fFontContainer->IsSymbol()) {
    if (characters.Empty()) {
      AddPlatform(characters, *cmap, kPlatformWindows, [](uint16_t aEncoding) {
        return aEncoding != kWindowsSymbol && aEncoding != kWindowsUnicodeBMP && aEncoding != kWindowsUnicodeFull;
      });
    }
    AddMacRoman(characters, cmap->GetCmapEncodingSubTable(kPlatformMacintosh, 0));
    if (characters.Empty()) AddPlatform(characters, *cmap, kPlatformUnicode, [](uint16_t) { return true; });
  }
  characters.MoveTo(*fFontContainer);
}

}  // namespace glyphtide
