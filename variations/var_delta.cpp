/*
 * Fills and queries a list of per-entry deltas, where the range queries reach entries through the
 * index check of Items.
 */
#include "variations/var_delta.h"

namespace glyphtide {

void TDeltaList::Init(int32_t aCount) {
  // Without the clear, resize would keep the old deltas of the entries that remain.
  fItems.clear();
  fItems.resize(static_cast<size_t>(std::max(aCount, 0)));
}

void TDeltaList::AddDelta(double aX, double aY) { fItems.emplace_back().ProcessDelta(aX, aY); }

int32_t TDeltaList::Active(int32_t aIndex, int32_t aCount) const {
  int32_t result = 0;
  for (int32_t i = aIndex; i < aIndex + aCount; ++i)
    if (Items(i).Active()) ++result;
  return result;
}

bool TDeltaList::Same(int32_t aIndex, int32_t aCount) const {
  // Returns before any index check, so Same(0, 0) is true even on an empty list.
  if (aCount <= 1) return true;
  const TCoordinatePoint& first = Items(aIndex).Delta();
  for (int32_t i = aIndex + 1; i < aIndex + aCount; ++i)
    if (!Items(i).Delta().IsEqual(first)) return false;
  return true;
}

bool TDeltaList::Same(const TDeltaList& aOther) const {
  if (Count() != aOther.Count()) return false;
  for (size_t i = 0; i < fItems.size(); ++i)
    if (!fItems[i].Delta().IsEqual(aOther.fItems[i].Delta())) return false;
  return true;
}

}  // namespace glyphtide
