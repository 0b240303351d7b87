// The outline's contour repairs whose work lies in the contours themselves
// (thickness, optimisation, on-curve extremes), the checks and fixes of its
// element list, and the interpolation compatibility of two outlines.
#include "geometry/contour_pairs.h"
#include "geometry/coordinate_list.h"
#include "outline/contour_pair_collection.h"
#include "outline/element_selection.h"
#include "outline/outline_base.h"

namespace glyphtide {

void TOutlineBase::ChangeThickness(int32_t SizeX, int32_t SizeY) {
  fElements->ChangeThickness(SizeX, SizeY);
  // Reported after the list has finished, so a reaction to the change meets contours that already
  // have their new thickness.
  fElements->DoChange();
}

// Unlike ChangeThickness, this adds no DoChange of its own and leaves any notice to the list and
// its contours.
void TOutlineBase::OptimizeContours(double aTolerance) { fElements->OptimizeContours(aTolerance); }

// Inserts the missing points and tells whether at least one contour received some. The box is
// taken before the loop, so points inserted into the first contour cannot shift the measure used
// for the later ones. With Local an empty box is passed instead.
bool TOutlineBase::AddOnCurveExtremes(bool Local) {
  // Without Local every contour is measured against the box of before.
  const TDoubleRect reference = Local ? TDoubleRect{} : BoundingBoxOn();
  bool inserted = false;
  // The insertion has to stand to the left of the ||. With the operands swapped, the first contour
  // that received a point would make the test short-circuit, and the contours after it would be
  // skipped.
  for (TContour* contour : fElements->OutlineContours())
    inserted = contour->InsertOnCurveExtremePoints(true, nullptr, Local, true, reference) || inserted;
  // An outline that already has its extremes sends no change notice, so a repeated call does not
  // mark it as changed.
  if (inserted) fElements->DoChange();
  return inserted;
}

// The dry run of AddOnCurveExtremes: the same contour routine is called with false as its first
// argument and with a list for the points it finds. A change to the arguments of one method has to
// be matched in the other, or the check and the repair will disagree. The box is handed over here
// with aLocal as well.
bool TOutlineBase::NeedsAddOnCurveExtremes(TCoordinateList& aOffCurveExtremePoints, bool aLocal) const {
  const TDoubleRect reference = BoundingBoxOn();
  bool found = false;
  // As in the repair, the call comes before the || so that the list gathers points from every
  // contour and not just from the first one with a finding.
  for (TContour* contour : fElements->OutlineContours())
    found = contour->InsertOnCurveExtremePoints(false, &aOffCurveExtremePoints, aLocal, true, reference) || found;
  return found;
}

TInterpolationIssues TOutlineBase::Compatible(TOutlineBase& aOutline) {
  return fElements->Compatible(aOutline.Elements());
}

TInterpolationIssuesExtended TOutlineBase::CompatibleEx(TOutlineBase& aOutline) {
  return fElements->CompatibleEx(aOutline.Elements());
}

// The test runs on a copy rounded to 3 decimals, so differences such as 10.0001 against 10 do not
// count as a crossing or a gap. The outline itself keeps its exact coordinates. The selections are
// filled from the copy, so their indexes fit this outline only while Assign keeps the order of the
// elements.
bool TOutlineBase::CheckContourDirection(TElementSelection& aContoursWrongDirection,
                                         TElementSelection& aContoursOverlapping) const {
  TOutlineElements rounded(this);
  rounded.Assign(*fElements);
  rounded.RoundCoordinatesEx(3);
  return rounded.CheckContourDirection(aContoursWrongDirection, aContoursOverlapping);
}

void TOutlineBase::ContoursOverlapping(TElementSelection& aContoursOverlapping) const {
  // Results of an earlier call are dropped first, so the selection describes this outline alone.
  aContoursOverlapping.Clear();
  TOutlineElements rounded(this);
  rounded.Assign(*fElements);
  rounded.RoundCoordinatesEx(3);
  // The pairs are needed just for the call and go away with it. What the caller gets is the
  // selection filled on the side.
  TContourPairs pairs;
  CollectContourPairs(rounded, pairs, &aContoursOverlapping);
}

bool TOutlineBase::CheckDuplicateKnots(TPointSelection& aSelection) const {
  return fElements->CheckDuplicateKnots(aSelection);
}

bool TOutlineBase::CheckRedundantPoints(TPointSelection& aRedundantPoints, TPointSelection& aSuspiciousPoints,
                                        bool aAllowOnCurveDiagonals, bool aAllowOffCurveDiagonals,
                                        double aMaximumRedundantOnCurvePointDistance,
                                        double aMaximumRedundantOffCurvePointDistance) const {
  // Both pairs of arguments go on in the order on-curve, then off-curve. The types within a pair
  // are equal, so the compiler would not notice a swap.
  return fElements->CheckRedundantPoints(aRedundantPoints, aSuspiciousPoints, aAllowOnCurveDiagonals,
                                         aAllowOffCurveDiagonals, aMaximumRedundantOnCurvePointDistance,
                                         aMaximumRedundantOffCurvePointDistance);
}

bool TOutlineBase::CheckDuplicateContours(TElementSelection& aSelection) const {
  return fElements->CheckDuplicateContours(aSelection);
}

bool TOutlineBase::CheckDuplicateCompositeGlyphs(TElementSelection& aSelection) const {
  return fElements->CheckDuplicateComponents(aSelection);
}

bool TOutlineBase::CheckEmptyComposites(TElementSelection& aSelection) const {
  return fElements->CheckEmptyComposites(aSelection);
}

bool TOutlineBase::CheckScaledComponents(TElementSelection& aSelection) const {
  return fElements->CheckScaledComponents(&aSelection);
}

bool TOutlineBase::NeedsRemoveContoursWithOneAndTwoPoints(TElementSelection& aOneAndTwoPointsContours) const {
  return fElements->NeedsRemoveContoursWithOneAndTwoPoints(aOneAndTwoPointsContours);
}

// Takes no selection, unlike CheckDuplicateKnots: the list looks for the knots again, so a
// selection gathered earlier has no influence on what is changed.
bool TOutlineBase::FixDuplicateKnots() { return fElements->FixDuplicateKnots(); }

// Takes the same four limits as CheckRedundantPoints, in the same order. To remove what a check
// has reported, pass the values that the check was given.
bool TOutlineBase::RemoveRedundantPoints(bool AllowOnCurveDiagonals, bool AllowOffCurveDiagonals,
                                         double TheMaximumRedundantOnCurvePointDistance,
                                         double TheMaximumRedundantOffCurvePointDistance) {
  return fElements->RemoveRedundantPoints(AllowOnCurveDiagonals, AllowOffCurveDiagonals,
                                          TheMaximumRedundantOnCurvePointDistance,
                                          TheMaximumRedundantOffCurvePointDistance);
}

bool TOutlineBase::RemoveContoursWithOneAndTwoPoints() { return fElements->RemoveContoursWithOneAndTwoPoints(); }

bool TOutlineBase::RemoveDuplicateContours() { return fElements->RemoveDuplicateContours(); }

bool TOutlineBase::RemoveDuplicateComponents() { return fElements->RemoveDuplicateComponents(); }

bool TOutlineBase::RemoveDuplicateElements() { return RemoveDuplicateContours() || RemoveDuplicateComponents(); }

void TOutlineBase::ProcessElementsOutOfBounds() { fElements->ProcessElementsOutOfBounds(); }

bool TOutlineBase::PointsInContour(const TContour& aContour, TPointSelection& aSelection) {
  return fElements->PointsInContour(aContour, aSelection);
}

bool TOutlineBase::PointsInRectangle(const TDoubleRect& aRect, TPointSelection& aSelection) {
  return fElements->PointsInRectangle(aRect, aSelection);
}

bool TOutlineBase::PointOnOutline(const TCoordinatePoint& aPos, double aMargin) const {
  return fElements->PointOnOutline(aPos, aMargin);
}

}  // namespace glyphtide
