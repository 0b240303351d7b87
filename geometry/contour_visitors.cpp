/*
 * Classifies the crossings of contour segments, sums turning angles and gathers suspicious and
 * extreme points. Callers attach the result lists beforehand; where one is null, flags and
 * counters are still updated. A crossing passes from ProcessMatch to CrossAreaOf for each contour,
 * and the two areas decide which list takes it.
 */
#include "geometry/contour_visitors.h"

#include <cmath>
#include <optional>

#include "geometry/intersecting.h"
#include "geometry/point_selection.h"

namespace glyphtide {

namespace {

bool IsCurve(const TContourSegment& aSegment) {
  return aSegment.SegmentType == stQuadratic || aSegment.SegmentType == stCubic;
}

// The points before and after a crossing on one contour; none for a curve
// crossed inside.
std::optional<TCrossArea> CrossAreaOf(const TCoordinatePoint& aCrossPoint, const TContourSegment& aSegment) {
  if (aSegment.PointIsFirst(aCrossPoint))
    return TCrossArea{aSegment.GetPrevSegment().PointCloseToEnd(), aCrossPoint,
                      IsCurve(aSegment) ? aSegment.PointCloseToStart() : aSegment.Point2()};
  if (aSegment.PointIsLast(aCrossPoint))
    return TCrossArea{aSegment.PointCloseToEnd(), aCrossPoint, aSegment.GetNextSegment().PointCloseToStart()};
  // Inside a curve there is no area, so ProcessMatch takes the crossing as an intersection.
  if (IsCurve(aSegment)) return std::nullopt;
  return TCrossArea{aSegment.Point1(), aCrossPoint, aSegment.Point2()};
}

void AddPoint(TCoordinateList* aList, const TCoordinatePoint& aPoint) {
  // A crossing at a joint can be met from both adjoining segments; HasEqual keeps it once.
  if (aList && !aList->HasEqual(aPoint)) aList->Add(aPoint);
}

}  // namespace

void TContourIterationIntersecting::ProcessMatch(const TCoordinatePoint& aCrossPoint, const TContourSegment& aSegment1,
                                                 const TContourSegment& aSegment2) {
  const std::optional<TCrossArea> area1 = CrossAreaOf(aCrossPoint, aSegment1);
  const std::optional<TCrossArea> area2 = area1 ? CrossAreaOf(aCrossPoint, aSegment2) : std::nullopt;
  if (area1 && area2 && TIntersecting::TouchingCrossAreas(*area1, *area2)) {
    AddPoint(TouchingPoints, aCrossPoint);
    return;
  }
  // Touching points return before this, leaving Intersecting as earlier matches set it.
  Intersecting = true;
  AddPoint(TheIntersectingPoints, aCrossPoint);
}

void TContourIterationCheckRedundantPointsCubic::SetSuspiciousPoint(int32_t aIndex) {
  ++SuspiciousPointCount;
  if (SuspiciousPoints) SuspiciousPoints->AddSelection(ContourIndex, aIndex);
}

// ContourAngle is not cleared, so a reused visitor adds to its old sum.
void TContourIterationContourDirection::Init() {
  Done = false;
  FirstAngle = true;
  LastAngle = false;
}

void TContourIterationContourDirection::AddAngle(double aAngle) {
  if (Done) return;
  if (FirstAngle) {
    FirstAngle = false;
  } else {
    double turn = aAngle - PreviousAngle;
    // From 170 to -170 the difference is -340, which becomes a turn of 20.
    if (turn <= -180) turn += 360;
    if (turn > 180) turn -= 360;
    // A reversal has no definite side, so it adds nothing, yet PreviousAngle still moves on.
    if (std::fabs(turn) < 179.95) ContourAngle += turn;
  }
  PreviousAngle = aAngle;
  // LastAngle must be set before the final call: that angle still counts, later ones are ignored.
  if (LastAngle) Done = true;
}

void TContourIterationExtremes::AddToExtremeList(const TCoordinatePoint& aPoint) {
  ++ExtremesCount;
  if (ExtremePoints) ExtremePoints->AddCoordinateUnique(aPoint);
}

void TContourIterationExtremes::PerformAddToContour(const TCoordinatePoint& aPoint, bool OnCurve) {
  if (PerformMethod) Contour->AddNewCoordinatePoint(aPoint, OnCurve);
}

}  // namespace glyphtide
