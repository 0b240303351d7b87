/*
 * Lets a glyph list serve as a set: the first look-up sorts it by object address, and later ones
 * use binary search until an added item clears the sorted flag. A look-up can therefore reorder
 * the list.
 */
#include "container/glyph_list_ex.h"

#include <functional>

namespace glyphtide {

namespace {

bool IdentityLess(const TGlyphContainer* a, const TGlyphContainer* b) {
  return reinterpret_cast<intptr_t>(a) < reinterpret_cast<intptr_t>(b);
}

}  // namespace

void TGlyphListEx::Notify(TGlyphContainer* /*aItem*/, TObjectListNotification aAction) {
  if (aAction == onAdded) fSorted = false;
  if (OwnsObjects()) SortInputsChanged();  // a glyph of a font comes or goes
}

bool TGlyphListEx::Find(const TGlyphContainer* aGlyphContainer, int32_t& aIndex) {
  if (!fSorted) {
    Sort(IdentityLess);
    fSorted = true;
  }
  bool found = false;
  int32_t lo = 0;
  int32_t hi = Count() - 1;
  while (hi >= lo) {
    const int32_t mid = lo + (hi - lo) / 2;
    if (IdentityLess(Items(mid), aGlyphContainer)) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (Items(mid) == aGlyphContainer) found = true;
    }
  }
  aIndex = lo;
  return found;
}

bool TGlyphListEx::ExistsEx(const TGlyphContainer* aGlyphContainer) {
  int32_t index = 0;
  return Find(aGlyphContainer, index);
}

bool TGlyphListEx::AddUnique(TGlyphContainer* aGlyphContainer) {
  int32_t index = 0;
  if (Find(aGlyphContainer, index)) return false;
  InsertRef(index, aGlyphContainer);
  // The glyph went in at its sorted position, so the flag is set again in case the added notice
  // cleared it; otherwise the next look-up would sort needlessly.
  fSorted = true;
  return true;
}

}  // namespace glyphtide
