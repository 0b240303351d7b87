// Clean-up, boxes and distances over all contours of an outline.
#include "geometry/intersecting.h"
#include "geometry/outline_contours.h"

namespace glyphtide {

namespace {

// Merges aBox into aUnion; the first box taken replaces it.
void Unite(TDoubleRect& aUnion, bool& aTaken, const TDoubleRect& aBox) {
  // The flag, not the value of aUnion, tells whether a box came before. Merging into the zeroed
  // start value would stretch the union to the origin: a first box from 100 to 200 would become 0
  // to 200.
  aUnion = aTaken ? TIntersecting::MergeBoundingBoxes(aUnion, aBox) : aBox;
  aTaken = true;
}

}  // namespace

bool TOutlineContours::RemoveRedundantPoints(bool AllowOnCurveDiagonals, bool AllowOffCurveDiagonals,
                                             double TheMaximumRedundantOnCurvePointDistance,
                                             double TheMaximumRedundantOffCurvePointDistance) {
  bool changed = false;
  // The |= does not stop at the first change, so later contours are cleaned as well.
  for (const auto& contour : fItems)
    changed |= contour->RemoveRedundantPoints(AllowOnCurveDiagonals, AllowOffCurveDiagonals,
                                              TheMaximumRedundantOnCurvePointDistance,
                                              TheMaximumRedundantOffCurvePointDistance);
  return changed;
}

TDoubleRect TOutlineContours::CalculateGlyfBoundingBox(int32_t ContourIndex) const {
  return Items(ContourIndex)->CalculateFullBoundingBox();
}

TDoubleRect TOutlineContours::CalculateVisualBoundingBox(int32_t ContourIndex) const {
  return Items(ContourIndex)->CalculateVisualBoundingBox();
}

// An outline without contours gives the zeroed start box, which the caller cannot tell from a real
// box at the origin.
TDoubleRect TOutlineContours::CalculateContourGlyfBoundings() const {
  TDoubleRect box{};
  bool taken = false;
  for (const auto& contour : fItems) Unite(box, taken, contour->CalculateFullBoundingBox());
  return box;
}

TDoubleRect TOutlineContours::CalculateContourOnBoundings() const {
  TDoubleRect box{};
  bool taken = false;
  for (const auto& contour : fItems) Unite(box, taken, contour->CalculateBoundingBoxOn());
  return box;
}

// Contours of a single point are passed over, so a lone point does not widen the box.
TDoubleRect TOutlineContours::CalculateContourVisualBoundings() const {
  TDoubleRect box{};
  bool taken = false;
  for (const auto& contour : fItems)
    if (contour->Count() > 1) Unite(box, taken, contour->CalculateVisualBoundingBox());
  return box;
}

// Index 0 with count 0 stands for the whole outline. aBoundingBox is written only when the answer
// is true, that is when some contour in the range has more than two points.
bool TOutlineContours::VisualBoundingBoxRange(TDoubleRect& aBoundingBox, int32_t aIndex, int32_t aCount) const {
  if (aIndex == 0 && aCount == 0) aCount = Count();
  // The sum is taken in 64 bits so that a large aCount cannot wrap past the check. With 5
  // contours, index 3 and count 2 pass, while count 3 fails.
  if (aIndex < 0 || aCount <= 0 || int64_t{aIndex} + aCount > Count()) return false;
  TDoubleRect box{};
  bool taken = false;
  for (int32_t i = aIndex; i < aIndex + aCount; ++i)
    if (Items(i)->Count() > 2) Unite(box, taken, Items(i)->CalculateVisualBoundingBox());
  if (taken) aBoundingBox = box;
  return taken;
}

bool TOutlineContours::VisualBoundingBoxRangeSkewed(TDoubleRect& aBoundingBox, int32_t aIndex, int32_t aCount,
                                                    double aAngleX) const {
  TDoubleRect unskewed;
  if (!VisualBoundingBoxRange(unskewed, aIndex, aCount)) return false;
  if (aAngleX == 0) {
    aBoundingBox = unskewed;
    return true;
  }
  // VisualBoundingBoxRange widened only its own copy of aCount. Without the same step here the
  // loop would visit nothing and the zeroed box would be returned as a success.
  if (aIndex == 0 && aCount == 0) aCount = Count();
  TSkewRecord skew;
  // The contours are skewed about one common point, the middle of their joint unskewed box, so
  // they keep their places relative to each other.
  skew.PerformPoint = DoubleRectMidPoint(unskewed);
  skew.AngleX = aAngleX;
  TDoubleRect box{};
  bool taken = false;
  // This is the same point-count test as in the unskewed call, so at least one box is taken here.
  for (int32_t i = aIndex; i < aIndex + aCount; ++i)
    if (Items(i)->Count() > 2) Unite(box, taken, Items(i)->VisualBoundingBoxSkewed(skew));
  aBoundingBox = box;
  return true;
}

TDoubleRect TOutlineContours::VisualBoundingBoxSkewed(int32_t aIndex, const TSkewRecord& aSkewRecord) const {
  return Items(aIndex)->VisualBoundingBoxSkewed(aSkewRecord);
}

TDoubleRect TOutlineContours::CalculateContourRevSlantedBoundings(double aAngle) const {
  TSkewRecord skew;
  skew.AngleX = aAngle;
  TDoubleRect box{};
  bool taken = false;
  for (const auto& contour : fItems)
    if (contour->Count() > 2) Unite(box, taken, contour->VisualBoundingBoxSkewed(skew));
  return box;
}

TBoundingRects TOutlineContours::CalcBoundings(double aAngle) const {
  TBoundingRects rects;
  rects.BoundingBoxPoint = CalculateContourGlyfBoundings();
  rects.BoundingBoxInk = CalculateContourVisualBoundings();
  rects.BoundingBoxOn = CalculateContourOnBoundings();
  // An angle near 0 reuses the ink box. Otherwise the angle is scaled by pi / 180, so 10 is passed
  // on as about 0.1745.
  rects.BoundingBoxRevSlanted = RoughlyEqual(aAngle, 0)
                                    ? rects.BoundingBoxInk
                                    : CalculateContourRevSlantedBoundings(aAngle * 0.017453292519943295);
  return rects;
}

// The answer is -1 when no other contour gives a distance, as in an outline of one contour.
// Negative distances are ignored: 12, -1, 7 leads to 12, then still 12, then 7.
double TOutlineContours::CalculateMinDistanceBetweenContours(int32_t aIndex) const {
  double result = -1;
  for (int32_t j = 0; j < Count(); ++j) {
    if (j == aIndex) continue;
    const double d = Items(aIndex)->DistanceBetweenContours(*Items(j));
    if (d >= 0 && (result < 0 || d < result)) result = d;
  }
  return result;
}

}  // namespace glyphtide
