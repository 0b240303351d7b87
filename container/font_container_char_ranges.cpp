/*
 * Works out which Unicode ranges and code pages the font covers from the characters it maps, and
 * stores the result in the global metrics. The range queries share GetCharacterRangeEx, which
 * finds both ends in the sorted character list and counts what lies between. The code-page service
 * reaches the same queries through a small adapter. The two conversions switch the symbol state,
 * set the classification of the instances and then recalculate, in that order, because the counts
 * depend on the symbol state.
 */
#include <array>

#include "container/font_container.h"
#include "fontdata/code_pages.h"

namespace glyphtide {

namespace {

// What the code-page service reads of a font.
class TContainerCodePageFont : public ICodePageFont {
 public:
  explicit TContainerCodePageFont(TFontContainer& aFont) : fFont(&aFont) {}
  int32_t GlyphIndexByCodepoint(int32_t aCodepoint) const override { return fFont->GlyphIndexByCodepoint(aCodepoint); }
  bool SupportsCharacterRange(int32_t aStart, int32_t aEnd) const override {
    return fFont->SupportsCharacterRange(aStart, aEnd);
  }
  bool IsSymbolFont() const override { return fFont->IsSymbol(); }
  uint32_t CodePageRange1() const override { return fFont->GlobalMetrics().CodePageRange1(); }

 private:
  TFontContainer* fFont;  // not owned
};

// Bits 0 to 127 run through four 32-bit words: bit 57 is bit 25 of Range2. A bit outside that span
// would index past the array.
void SetRangeBit(TUnicodeRanges& aRanges, int32_t aBit, bool aValue) {
  uint32_t* words[] = {&aRanges.Range1, &aRanges.Range2, &aRanges.Range3, &aRanges.Range4};
  const uint32_t mask = uint32_t{1} << (aBit % 32);
  if (aValue)
    *words[aBit / 32] |= mask;
  else
    *words[aBit / 32] &= ~mask;
}

bool RangeBit(const TUnicodeRanges& aRanges, int32_t aBit) {
  const uint32_t words[] = {aRanges.Range1, aRanges.Range2, aRanges.Range3, aRanges.Range4};
  return (words[aBit / 32] >> (aBit % 32) & 1) != 0;
}

// For blocks with these bits one defined character is enough, in place of the one percent share
// that other blocks must reach.
bool CountsAnyCodepoint(int32_t aBit) {
  return aBit == kNonPlane0RangeBit || aBit == kPrivateUseAreaRangeBit || aBit == kPrivateUsePlanesRangeBit;
}

void ApplyClassification(TVarInstances& aInstances, int32_t aFamilyClass, const TPanose& aPanose) {
  for (int32_t i = 0; i < aInstances.Count(); ++i) {
    aInstances[i].SetFamilyClass(aFamilyClass);
    aInstances[i].SetPanose(aPanose);
  }
}

}  // namespace

TCharacterContainer* TFontContainer::CharacterByCodepoint(int32_t aCodepoint) {
  int32_t index = 0;
  return fCharacters->Find(aCodepoint, index) ? fCharacters->Items(index) : nullptr;
}

// A failed Find is taken to leave the insertion place in index. With 0x41 and 0x43 mapped, 0x42
// gives 1 rounded up and 0 rounded down; a codepoint below the first gives -1 rounded down.
int32_t TFontContainer::CharacterIndexByCodepoint(int32_t aCodepoint, bool aRoundUp) {
  int32_t index = 0;
  if (fCharacters->Find(aCodepoint, index)) return index;
  return aRoundUp ? index : index - 1;
}

TCharRangeInfo TFontContainer::GetCharacterRangeEx(int32_t aCodepointStart, int32_t aCodepointEnd,
                                                   TCharacterRange* aCharacterRange) {
  TCharRangeInfo info;
  // A symbol font reports zero counts for any range, which also leaves its Unicode range bits
  // clear.
  if (fIsSymbol) return info;
  // Characters below 0x20 are left out even when the range starts lower.
  const int32_t first = CharacterIndexByCodepoint(std::max(aCodepointStart, 0x20), true);
  if (first < 0) return info;
  const int32_t last = CharacterIndexByCodepoint(aCodepointEnd, false);
  // The ends cross when nothing in the range is mapped, as with first 1 and last 0 in a gap
  // between two characters.
  if (last < 0 || last < first) return info;
  for (int32_t i = first; i <= last; ++i) {
    TCharacterContainer* character = fCharacters->Items(i);
    if (character->IsUndefined())
      ++info.CountUndefined;
    else
      ++info.CountDefined;
    if (aCharacterRange) aCharacterRange->AddRef(character);
  }
  return info;
}

// The list also receives undefined characters, so it can hold more entries than the count
// returned.
int32_t TFontContainer::GetCharacterRange(int32_t aCodepointStart, int32_t aCodepointEnd,
                                          TCharacterRange* aCharacterRange) {
  return GetCharacterRangeEx(aCodepointStart, aCodepointEnd, aCharacterRange).CountDefined;
}

int32_t TFontContainer::CharacterRangeCount(int32_t aCodepointStart, int32_t aCodepointEnd) {
  return GetCharacterRangeEx(aCodepointStart, aCodepointEnd, nullptr).CountDefined;
}

bool TFontContainer::SupportsCharacterRange(int32_t aCodepointStart, int32_t aCodepointEnd) {
  // Computed as double so that a wide range cannot overflow. A block of 128 codepoints needs 1.28,
  // hence two defined characters.
  const double size = static_cast<double>(aCodepointEnd) - aCodepointStart + 1;
  return CharacterRangeCount(aCodepointStart, aCodepointEnd) >= 0.01 * size;
}

TUnicodeRanges TFontContainer::CalculatedUnicodeRanges() {
  TUnicodeRanges ranges;
  if (fIsSymbol) return ranges;
  for (const TUnicodeRangeBlock& block : UnicodeRangeBlocks()) {
    // Several blocks may share a bit; one supported block sets it and the others need no count.
    if (RangeBit(ranges, block.Bit)) continue;
    const bool supported = CountsAnyCodepoint(block.Bit) ? CharacterRangeCount(block.First, block.Last) > 0
                                                         : SupportsCharacterRange(block.First, block.Last);
    if (supported) SetRangeBit(ranges, block.Bit, true);
  }
  // Has to follow the loop, since the Greek bit is final only then. Without Greek the math
  // operators bit is withdrawn even if its block is covered.
  if (!RangeBit(ranges, kGreekRangeBit)) SetRangeBit(ranges, kMathOperatorsRangeBit, false);
  return ranges;
}

void TFontContainer::AutoCalcCharRanges() {
  const TUnicodeRanges ranges = CalculatedUnicodeRanges();
  fGlobalMetrics->SetUnicodeRange1(ranges.Range1);
  fGlobalMetrics->SetUnicodeRange2(ranges.Range2);
  fGlobalMetrics->SetUnicodeRange3(ranges.Range3);
  fGlobalMetrics->SetUnicodeRange4(ranges.Range4);
  const TContainerCodePageFont font(*this);
  // The present value goes in as input. The second word is calculated after this one is stored, so
  // a read through the adapter sees the new first word.
  fGlobalMetrics->SetCodePageRange1(TCodePages::CalculatedCodePageRange1(font, fGlobalMetrics->CodePageRange1()));
  fGlobalMetrics->SetCodePageRange2(TCodePages::CalculatedCodePageRange2(font));
}

void TFontContainer::ConvertToSymbolEx() {
  // Does nothing if the font is already symbol, but the classification and the ranges are still
  // renewed.
  SetIsSymbol(true);
  ApplyClassification(*fVarInstances, 0x0C00, TPanose{5, 0, 1, 0, 1, 0, 0, 0, 0, 0});
  AutoCalcCharRanges();
}

void TFontContainer::ConvertToUnicodeEx() {
  SetIsSymbol(false);
  ApplyClassification(*fVarInstances, 0, TPanose{2, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  AutoCalcCharRanges();
}

}  // namespace glyphtide
