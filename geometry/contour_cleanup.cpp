// Clean-ups that remove points which carry no shape: implied on-curve
// points stored explicitly, redundant points and short nearly straight
// on/off/on runs.
#include <cmath>

#include "geometry/contour.h"
#include "geometry/intersecting.h"
#include "geometry/point_selection.h"

namespace glyphtide {

namespace {

// Deletes the listed points from the largest index down while more than one
// point is left; true when the list was not empty.
bool DeleteSelectedIndexes(TContour& aContour, TPointSelection& aSelection) {
  // Ascending order lets the loop below run from the end: a deletion shifts only the points behind
  // it, so the smaller indexes still waiting in the list stay right.
  aSelection.SortByIndex();
  for (int32_t k = aSelection.Count() - 1; k >= 0 && aContour.Count() > 1; --k) {
    const int32_t index = aSelection.Items(k).PointIndex;
    if (aContour.ValidIndex(index)) aContour.Delete(index);
  }
  return aSelection.Count() > 0;
}

// The tolerance of one unit is inclusive: 100 and 101 are near, 100 and 101.5 are not.
bool Near(double a, double b) { return std::fabs(a - b) <= 1; }

}  // namespace

void TContour::DeleteVirtualsEx() {
  if (BezierCurve() != bcQuadraticTTF) return;
  // The walk runs backwards so that a deletion does not move points still to be visited, and the
  // count is tested again on each pass because it shrinks.
  for (int32_t i = Count() - 1; i >= 0 && Count() >= 3; --i) {
    const TTrueTypePoint* point = Items(i);
    const TTrueTypePoint* before = RealPoint(i - 1);
    const TTrueTypePoint* after = RealPoint(i + 1);
    // Such a point can go because two neighbouring off-curve points imply it: between off-curve
    // points (0, 0) and (10, 20), a stored on-curve point at (5, 10) adds nothing.
    if (point->OnCurve && !before->OnCurve && !after->OnCurve &&
        point->Coordinate.IsEqual(CoordinateMidPoint(before->Coordinate, after->Coordinate)))
      Delete(i);
  }
}

void TContour::DeleteRedundantOnBetweenOffs() {
  if (Count() < 3) return;
  for (int32_t i = Count() - 1; i >= 0; --i) {
    if (TIntersecting::IsRedundantOnBetweenOffs(*RealPoint(i - 2), *RealPoint(i - 1), *RealPoint(i), *RealPoint(i + 1),
                                                *RealPoint(i + 2)))
      Delete(i);
  }
}

bool TContour::DeleteRedundantPoints(double aMaximumRedundantOnCurvePointDistance,
                                     double aMaximumRedundantOffCurvePointDistance) {
  TPointSelection redundant;
  CheckRedundantPoints(-1, &redundant, nullptr, true, true, aMaximumRedundantOnCurvePointDistance,
                       aMaximumRedundantOffCurvePointDistance);
  // The candidates are gathered first and deleted together here; true means that some were listed.
  return DeleteSelectedIndexes(*this, redundant);
}

bool TContour::RemoveRedundantPoints(bool AllowOnCurveDiagonals, bool AllowOffCurveDiagonals,
                                     double TheMaximumRedundantOnCurvePointDistance,
                                     double TheMaximumRedundantOffCurvePointDistance) {
  TPointSelection redundant;
  CheckRedundantPoints(0, &redundant, nullptr, AllowOnCurveDiagonals, AllowOffCurveDiagonals,
                       TheMaximumRedundantOnCurvePointDistance, TheMaximumRedundantOffCurvePointDistance);
  return DeleteSelectedIndexes(*this, redundant);
}

void TContour::RemoveCloseOnOffOn() {
  if (Count() < 3) return;
  int32_t i = 0;
  while (i < Count() && Count() >= 3) {
    TTrueTypePoint* P = RealPoint(i);
    TTrueTypePoint* Q = RealPoint(i + 1);
    TTrueTypePoint* R = RealPoint(i + 2);
    // All three limits are exclusive. P (0, 0), Q (2, 0.5), R (4, 0) matches: both distances are
    // about 2.06 and Q lies 0.5 off the line.
    const bool pattern = P->OnCurve && !Q->OnCurve && R->OnCurve &&
                         CoordinateDistance(P->Coordinate, Q->Coordinate) < 6 &&
                         CoordinateDistance(Q->Coordinate, R->Coordinate) < 6 &&
                         TIntersecting::DistancePointToLine(Q->Coordinate, {P->Coordinate, R->Coordinate}) < 1;
    if (!pattern) {
      ++i;
      continue;
    }
    // A bump that continues a horizontal or vertical run stays.
    const TTrueTypePoint* S = RealPoint(i - 1);
    const TTrueTypePoint* T = RealPoint(i + 3);
    const bool keep =
        (S->OnCurve && (Near(S->Coordinate.X, P->Coordinate.X) || Near(S->Coordinate.Y, P->Coordinate.Y))) ||
        (T->OnCurve && (Near(T->Coordinate.X, R->Coordinate.X) || Near(T->Coordinate.Y, R->Coordinate.Y)));
    if (keep) {
      ++i;
      continue;
    }
    // P takes over for all three points, in the example at (2, 0). R is read before it is removed,
    // and i stays where it is, so the moved P is tested again with its new followers. Removing by
    // pointer also works where Q and R wrapped round to the start of the contour.
    P->Coordinate = CoordinateMidPoint(P->Coordinate, R->Coordinate);
    Remove(Q);
    Remove(R);
  }
}

}  // namespace glyphtide
