/*
 * Folds glyph ids into ranges and keeps flat glyph and class pairs. Assign closes each run through
 * the virtual SetRangeData, which lets a subclass stamp its class value or its running coverage
 * index.
 */
#include "layout/tables/glyph_range_list.h"

#include <algorithm>

namespace glyphtide {

void TAbstractGlyphRangeList::Assign(const TGlyphIdList& aGlyphList) {
  if (aGlyphList.Empty()) return;
  TGlyphRangeEntry range{aGlyphList.Items(0), aGlyphList.Items(0), 0};
  for (int32_t i = 1; i < aGlyphList.Count(); ++i) {
    const int32_t glyph = aGlyphList.Items(i);
    // A repeated or descending id ends the run too. The ids 5, 6, 7, 9 give the ranges 5-7 and
    // 9-9.
    if (glyph != range.EndGlyph + 1) {
      SetRangeData(range);
      fRanges.push_back(range);
      range = {glyph, glyph, 0};
    } else {
      range.EndGlyph = glyph;
    }
  }
  SetRangeData(range);
  fRanges.push_back(range);
}

void TAbstractGlyphRangeList::SortByRange() {
  std::sort(fRanges.begin(), fRanges.end(),
            [](const TGlyphRangeEntry& a, const TGlyphRangeEntry& b) { return a.StartGlyph < b.StartGlyph; });
}

// The start index is the number of glyphs in the ranges before: 5-7 and 9-9 get 0 and 3. The
// counter runs on across Assign calls, so a second list continues the numbering.
void TCoverageRangeList::SetRangeData(TGlyphRangeEntry& aEntry) {
  aEntry.Data = fCoverageIndex;
  fCoverageIndex += aEntry.GlyphCount();
}

void TCoverageRangeList::SortByRange() {
  TAbstractGlyphRangeList::SortByRange();
  int32_t index = 0;
  for (TGlyphRangeEntry& range : fRanges) {
    range.Data = index;
    index += range.GlyphCount();
  }
}

namespace rangelist {

void TGlyphClassList::AddGlyphList(const TGlyphIdList& aGlyphList, int32_t aClassId) {
  for (const TGlyphID glyph : aGlyphList) fEntries.push_back({glyph, aClassId});
}

int32_t TGlyphClassList::GlyphClass(int32_t aGlyphId) const {
  for (const TGlyphClassEntry& entry : fEntries)
    if (entry.GlyphId == aGlyphId) return entry.ClassId;
  return 0;
}

void TGlyphClassList::SortByGlyphId() {
  // Stable, so a glyph listed under two values takes the lower value.
  std::stable_sort(fEntries.begin(), fEntries.end(),
                   [](const TGlyphClassEntry& a, const TGlyphClassEntry& b) { return a.GlyphId < b.GlyphId; });
}

}  // namespace rangelist

}  // namespace glyphtide
