// Which way a contour runs, from the total turning angle of a working copy.
#include "geometry/contour_direction.h"
#include "geometry/contour_msi_list.h"

namespace glyphtide {

namespace {

// A copy whose curves are split at their horizontal and vertical extremes,
// so that no piece turns by more than 90 degrees.
void InsertExtremes(TContour& aCopy) {
  aCopy.InsertOnCurveExtremePoints(true, nullptr, true, false, TDoubleRect{0, 0, 0, 0});
}

void AssignWithExtremes(TContour& aCopy, const TContour& aSource) {
  aCopy.Assign(aSource);
  InsertExtremes(aCopy);
}

}  // namespace

TContourDirection DirectionOfCopy(TContour& aCopy) {
  InsertExtremes(aCopy);
  TContourMSIList list(0);
  const double angle = list.Add(aCopy)->CalcContourAngle();
  if (angle >= 180) return cdClockwise;
  if (angle <= -180) return cdCounterClockwise;
  return cdUnknown;
}

TContourDirection TContour::ContourDirection() const {
  TContour copy(fBezierCurve);
  copy.Assign(*this);
  return DirectionOfCopy(copy);
}

TContourDirection TContour::ContourDirectionSure(const TMillisecondClock& aClock) const {
  TContourMSIList list(0, aClock);
  list.Add(*this);
  if (!list.SplitSelfIntersectingContours() || list.Count() != 1) return cdNotCalculated;
  const double angle = list.Get(0)->CalcContourAngle();
  if (angle > 30) return cdClockwise;
  if (angle < -30) return cdCounterClockwise;
  return cdNotCalculated;
}

bool TContour::CommonDirection() const {
  return ContourDirection() == (fBezierCurve == bcQuadraticTTF ? cdClockwise : cdCounterClockwise);
}

void TContour::UpdateDirection() { fContourDirectionTmp = ContourDirection(); }

TContourDirection TContour::TryGetContourDirection() const {
  TContour copy(fBezierCurve);
  AssignWithExtremes(copy, *this);
  return copy.CalcContourAngleInternal() >= 0 ? cdClockwise : cdCounterClockwise;
}

}  // namespace glyphtide
