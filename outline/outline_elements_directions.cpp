// The contour direction check of an element list and its fix: a contour
// nested inside an even number of others runs clockwise when quadratic
// (counter-clockwise when cubic), one inside an odd number the other way.
#include "geometry/contour_pairs.h"
#include "outline/contour_pair_collection.h"
#include "outline/element_selection.h"
#include "outline/outline_elements.h"

namespace glyphtide {

namespace {

// cdUnknown when the contour cannot be judged: both inside and crossing
// other contours.
TContourDirection ExpectedDirection(const TContour& aContour, const TContourPairs& aPairs) {
  const TContourPairCount count = aPairs.CountAsContour1(&aContour);
  if (count.CountSure != 0 && count.CountMaybe != 0) return cdUnknown;
  const int32_t depth = count.CountSure + (aContour.BezierCurve() == bcCubicCFF ? 1 : 0);
  return depth % 2 == 0 ? cdClockwise : cdCounterClockwise;
}

bool Opposite(TContourDirection aActual, TContourDirection aExpected) {
  return (aActual == cdClockwise && aExpected == cdCounterClockwise) ||
         (aActual == cdCounterClockwise && aExpected == cdClockwise);
}

}  // namespace

void TOutlineElements::UpdateContourDirections() {
  for (const auto& element : fItems)
    if (TOutlinePath* path = element->AsPath()) path->Contour().UpdateDirection();
}

bool TOutlineElements::CheckContourDirection(TElementSelection& aContoursWrongDirection,
                                             TElementSelection& aContoursOverlapping) {
  UpdateContourDirections();
  TContourPairs pairs;
  CollectContourPairs(*this, pairs, &aContoursOverlapping);
  for (int32_t i = 0; i < Count(); ++i) {
    const TOutlinePath* path = Items(i)->AsPath();
    if (!path || !path->Contour().Closed() || path->Contour().Count() <= 2) continue;
    const TContour& contour = path->Contour();
    if (Opposite(contour.ContourDirectionTmp(), ExpectedDirection(contour, pairs)))
      aContoursWrongDirection.AddSelection(i);
  }
  return !aContoursWrongDirection.Empty();
}

bool TOutlineElements::CorrectContourDirections(int32_t aStartIndex) {
  TElementSelection wrong, overlapping;
  CheckContourDirection(wrong, overlapping);
  bool changed = false;
  for (int32_t i = 0; i < wrong.Count(); ++i) {
    if (wrong[i] < aStartIndex) continue;
    Items(wrong[i])->ChangeContourDirection();
    DoChange();
    changed = true;
  }
  return changed;
}

}  // namespace glyphtide
