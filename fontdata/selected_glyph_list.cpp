/*
 * Keeps glyph indexes in an integer list that is sorted only when a lookup needs it. The list
 * clears fSorted through Notify when an item is added, and Find restores the order before its
 * binary search.
 */
#include "fontdata/selected_glyph_list.h"

#include <algorithm>

namespace glyphtide {

// Reports every addition to its owner, which then no longer knows the order.
class TSelectedGlyphList::TReportingList : public TIntegerList {
 public:
  explicit TReportingList(bool* aSorted) : fSorted(aSorted) {}
  void Detach() { fSorted = nullptr; }

 protected:
  void Notify(const int32_t& aItem, TListNotification aAction) override {
    TIntegerList::Notify(aItem, aAction);
    if (aAction == lnAdded && fSorted) *fSorted = false;
  }

 private:
  bool* fSorted;
};

// Only the address of fSorted is taken here; the flag is declared after the list and gets its
// value later.
TSelectedGlyphList::TSelectedGlyphList() : fIntegerList(std::make_unique<TReportingList>(&fSorted)) {}

// Members are destroyed in reverse order, fSorted before the list, so the list must drop its
// pointer first.
TSelectedGlyphList::~TSelectedGlyphList() { static_cast<TReportingList&>(*fIntegerList).Detach(); }

void TSelectedGlyphList::EnsureSorted() {
  if (fSorted) return;
  fIntegerList->Sort();
  fSorted = true;
}

bool TSelectedGlyphList::Find(int32_t aGlyphIndex, int32_t& aPosition) {
  EnsureSorted();
  const auto& values = fIntegerList->Values();
  // In 3, 7, 9 the index 7 gives position 1 and true, while 8 gives position 2, its place for
  // insertion, and false.
  const auto it = std::lower_bound(values.begin(), values.end(), aGlyphIndex);
  aPosition = static_cast<int32_t>(it - values.begin());
  return it != values.end() && *it == aGlyphIndex;
}

bool TSelectedGlyphList::GetSelected(int32_t aGlyphIndex) {
  int32_t position;
  return Find(aGlyphIndex, position);
}

void TSelectedGlyphList::SetSelected(int32_t aGlyphIndex, bool aValue) {
  int32_t position;
  const bool present = Find(aGlyphIndex, position);
  if (!aValue && present) fIntegerList->Delete(position);
  if (aValue && !present) fIntegerList->Insert(position, aGlyphIndex);
  // Insert may have cleared the flag through Notify, but the item went in at its sorted place.
  fSorted = true;
}

void TSelectedGlyphList::SelectSingleGlyph(int32_t aGlyphIndex) {
  Clear();
  SetSelected(aGlyphIndex, true);
}

void TSelectedGlyphList::Exclude(const TSelectedGlyphList& aSource) {
  // The loop below would walk a list that SetSelected is shrinking.
  if (&aSource == this) {
    Clear();
    return;
  }
  for (int32_t index : aSource.IntegerList()) SetSelected(index, false);
}

void TSelectedGlyphList::DeleteLast(int32_t aCount) {
  if (aCount >= Count()) {
    Clear();
    return;
  }
  // Takes items off the end in the current order, without sorting first; a negative aCount removes
  // nothing.
  for (int32_t i = 0; i < aCount; ++i) fIntegerList->Delete(Count() - 1);
}

void TSelectedGlyphList::Assign(const TSelectedGlyphList& aSource) {
  if (&aSource != this) fIntegerList->Assign(aSource.IntegerList());
}

}  // namespace glyphtide
