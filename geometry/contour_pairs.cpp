/*
 * Keeps directed relations between contours, compared by address, and settles and thins them.
 * Removal takes two steps: pairs are marked first and still count in every query until
 * RemoveMarked erases them. References from Items survive further additions, because each pair has
 * its own allocation.
 */
#include "geometry/contour_pairs.h"

namespace glyphtide {

TContourPair& TContourPairs::Items(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndexOutOfRange(aIndex);
  return *fItems[static_cast<size_t>(aIndex)];
}

void TContourPairs::AddPair(const TContour* aContour1, const TContour* aContour2, TContourMatch aContourMatch) {
  fItems.push_back(std::make_unique<TContourPair>(aContour1, aContour2, aContourMatch));
}

TContourPairCount TContourPairs::CountAsContour1(const TContour* aContour) const {
  TContourPairCount count;
  for (const auto& pair : fItems) {
    if (pair->Contour1() != aContour) continue;
    if (pair->ContourMatch() == cmThroughMaybe)
      ++count.CountMaybe;
    else
      ++count.CountSure;
  }
  return count;
}

bool TContourPairs::SecondContains(const TContour* aContour) const {
  for (const auto& pair : fItems)
    if (pair->Contour2() == aContour) return true;
  return false;
}

void TContourPairs::MarkForRemovalFirstContains(const TContour* aContour) {
  for (auto it = fItems.rbegin(); it != fItems.rend(); ++it)
    if ((*it)->Contour1() == aContour) (*it)->MarkForRemoval();
}

void TContourPairs::RemoveMarked() {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (fItems[static_cast<size_t>(i)]->MarkedForRemoval()) fItems.erase(fItems.begin() + i);
}

// With no cmInside pair in the list, every cmThroughDir pair becomes cmThroughMaybe; with at least
// one, they all stay. Then (A, B) cmThroughDir and (B, C) cmInside raise a cmThroughMaybe pair (A,
// C) to cmThroughFine, which CountAsContour1 counts as sure.
void TContourPairs::FixCertains() {
  for (const auto& p : fItems) {
    if (p->ContourMatch() != cmThroughDir) continue;
    TContourMatch newValue = cmThroughMaybe;
    for (const auto& q : fItems) {
      if (q->ContourMatch() != cmInside) continue;
      newValue = cmThroughDir;
      if (p->Contour2() != q->Contour1()) continue;
      for (const auto& r : fItems)
        if (r->ContourMatch() == cmThroughMaybe && r->Contour1() == p->Contour1() && r->Contour2() == q->Contour2())
          r->SetContourMatch(cmThroughFine);
    }
    p->SetContourMatch(newValue);
  }
}

}  // namespace glyphtide
