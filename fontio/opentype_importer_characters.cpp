// The character map: the subtables in a fixed order of preference, the
// first subtable read winning for each code point; the Macintosh subtable
// only for a font without Unicode subtables.
#include <algorithm>
#include <vector>

#include "container/font_container.h"
#include "fontdata/mac_roman.h"
#include "fontdata/warning_collector.h"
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
constexpr uint16_t kUnicodeVariationSequences = 5;
constexpr uint16_t kFormatLastResort = 13;

// Mac Roman codes taken as code points of the same value.
bool IsMacControlCode(int32_t aCode) {
  return aCode == 0 || aCode == 8 || aCode == 9 || aCode == 13 || aCode == 29;
}

// The mappings collected, by code point; the first one added stays. Mappings
// are added in batches (one subtable each), merged in when a batch ends.
class TCharacterCollector {
 public:
  TCharacterCollector(int32_t aGlyphCount) : fGlyphCount(aGlyphCount), fSkipNotdef(aGlyphCount > 0) {}

  void Add(int64_t aCodepoint, int32_t aGlyphIndex) {
    if (aGlyphIndex < 0 || aGlyphIndex >= fGlyphCount) return;
    if (fSkipNotdef && aGlyphIndex == 0) return;
    fBatch.push_back({aCodepoint, aGlyphIndex});
  }
  void AddSubTable(const TCmapEncodingSubTable* aSubTable) {
    if (aSubTable == nullptr) return;
    for (int32_t i = 0; i < aSubTable->Count(); ++i) Add(aSubTable->Get(i).Character, aSubTable->Get(i).GlyphIndex);
    EndBatch();
  }
  void EndBatch();
  bool Empty() const { return fMappings.empty() && fBatch.empty(); }
  // In ascending code point order, so the character list only appends; the
  // first aMax of them.
  void MoveTo(TFontContainer& aFont, int32_t aMax);

 private:
  struct TMapping {
    int64_t Codepoint;
    int32_t GlyphIndex;
  };
  static bool Before(const TMapping& a, const TMapping& b) { return a.Codepoint < b.Codepoint; }
  void SortBatch();

  int32_t fGlyphCount;
  bool fSkipNotdef;
  std::vector<TMapping> fMappings;  // ascending, one per code point
  std::vector<TMapping> fBatch;
  std::vector<TMapping> fMerged;
};

// Ascending, the first of each code point kept.
void TCharacterCollector::SortBatch() {
  const auto notAfter = [](const TMapping& a, const TMapping& b) { return a.Codepoint >= b.Codepoint; };
  if (std::adjacent_find(fBatch.begin(), fBatch.end(), notAfter) == fBatch.end()) return;
  std::stable_sort(fBatch.begin(), fBatch.end(), Before);
  const auto same = [](const TMapping& a, const TMapping& b) { return a.Codepoint == b.Codepoint; };
  fBatch.erase(std::unique(fBatch.begin(), fBatch.end(), same), fBatch.end());
}

// Merges the batch in; mappings already held win over the batch's.
void TCharacterCollector::EndBatch() {
  if (fBatch.empty()) return;
  SortBatch();
  if (fMappings.empty() || Before(fMappings.back(), fBatch.front())) {
    fMappings.insert(fMappings.end(), fBatch.begin(), fBatch.end());
  } else {
    fMerged.clear();
    fMerged.reserve(fMappings.size() + fBatch.size());
    auto held = fMappings.begin();
    for (const TMapping& mapping : fBatch) {
      while (held != fMappings.end() && Before(*held, mapping)) fMerged.push_back(*held++);
      if (held == fMappings.end() || Before(mapping, *held)) fMerged.push_back(mapping);
    }
    fMerged.insert(fMerged.end(), held, fMappings.end());
    fMappings.swap(fMerged);
  }
  fBatch.clear();
}

void TCharacterCollector::MoveTo(TFontContainer& aFont, int32_t aMax) {
  EndBatch();
  const size_t kept = std::min(fMappings.size(), static_cast<size_t>(std::max(aMax, 0)));
  if (kept < fMappings.size()) {
    TWarningCollector::AddFmt(u"The character map has %d characters; those from U+%.4x on, past the first %d, are "
                              u"left out.",
                              {static_cast<long long>(fMappings.size()),
                               static_cast<long long>(fMappings[kept].Codepoint), aMax});
  }
  for (size_t i = 0; i < kept; ++i) aFont.AddCharacter(fMappings[i].Codepoint, fMappings[i].GlyphIndex);
}

// Only a font without Unicode mappings takes Mac Roman's: the control codes
// of a Macintosh subtable beside Unicode ones are not the font's characters
// (an export would map them in its Unicode subtables).
void AddMacRoman(TCharacterCollector& aCharacters, const TCmapEncodingSubTable* aSubTable) {
  if (aSubTable == nullptr || !aCharacters.Empty()) return;
  for (int32_t i = 0; i < aSubTable->Count(); ++i) {
    const TCharacterToGlyphIndexMapping& mapping = aSubTable->Get(i);
    if (IsMacControlCode(mapping.Character)) {
      aCharacters.Add(mapping.Character, mapping.GlyphIndex);
    } else {
      const int32_t codepoint = MacRomanToUnicode(mapping.Character);
      if (codepoint >= 0) aCharacters.Add(codepoint, mapping.GlyphIndex);
    }
  }
  aCharacters.EndBatch();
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

// A default sequence takes the glyph its base maps to, a non-default one its
// own glyph; sequences without a glyph are left out.
void ImportVariationSequences(TFontContainer& aFont, const TUnicodeVariationSequences& aSequences) {
  for (const TVariationSequence& sequence : aSequences.Items()) {
    TGlyphContainer* glyph = nullptr;
    if (sequence.GlyphIndex < 0) {
      aFont.GlyphByCodepoint(sequence.Base, glyph);
    } else if (aFont.ValidGlyphId(sequence.GlyphIndex)) {
      glyph = aFont.Glyph(sequence.GlyphIndex);
    }
    if (glyph != nullptr) aFont.UniVarSequences().AddSequence(sequence.Base, sequence.Selector, glyph);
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
    // Unicode subtables before the Macintosh one, which then adds nothing.
    if (characters.Empty()) AddPlatform(characters, *cmap, kPlatformUnicode, [](uint16_t) { return true; });
    AddMacRoman(characters, cmap->GetCmapEncodingSubTable(kPlatformMacintosh, 0));
  }
  characters.MoveTo(*fFontContainer, fLimits.MaxCharacters);
  if (const TCmapEncodingSubTable* sequences =
          cmap->GetCmapEncodingSubTable(kPlatformUnicode, kUnicodeVariationSequences))
    ImportVariationSequences(*fFontContainer, sequences->UnicodeVariationSequences());
}

}  // namespace glyphtide
