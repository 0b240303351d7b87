// Strokes that return to their start, and corner extension: the pieces that
// meet at a flagged corner are continued past it.
#include <cmath>

#include "geometry/contour.h"
#include "geometry/intersecting.h"

namespace glyphtide {

namespace {

constexpr double kLineExtension = 40;
constexpr double kCurveExtension = 50;

// Moves aQ further along the direction from aP to aQ.
void ExtendLine(const TCoordinatePoint& aP, TCoordinatePoint& aQ) {
  const double a = std::atan2(aQ.Y - aP.Y, aQ.X - aP.X);
  aQ = {aQ.X + kLineExtension * std::cos(a), aQ.Y + kLineExtension * std::sin(a)};
}

// The curve parameter where the doubled curve leaves the circle around its
// old end, or its parameter 1.5 when no crossing lies beyond that end.
double ExtensionParameter(const TIntersectingData& aData) {
  const double t = aData.NumberOfMatches > 0 ? aData.Match[static_cast<size_t>(aData.NumberOfMatches - 1)].T : -1;
  return t <= 0.5 ? 0.75 : t;
}

// aP2 is the corner end; aP1 and aP2 receive the control and the end of the
// continued curve.
void ExtendQuadratic(const TCoordinatePoint& aP0, TCoordinatePoint& aP1, TCoordinatePoint& aP2) {
  const TCoordinatePoint q1 = TIntersecting::PointExtended(aP0, aP1);
  const TBezierQuadratic doubled = {aP0, q1, TIntersecting::PointExtended(q1, TIntersecting::PointExtended(aP1, aP2))};
  const double t = ExtensionParameter(TIntersecting::IntersectingBezierWithCircle(doubled, aP2, kCurveExtension));
  const TBezierQuadratic part = QuadraticSplitLeft(SplitQuadratic(doubled, t));
  aP1 = part.PointB;
  aP2 = part.PointC;
}

void ExtendCubic(const TCoordinatePoint& aP0, TCoordinatePoint& aP1, TCoordinatePoint& aP2, TCoordinatePoint& aP3) {
  const TBezierCubic doubled = CubicPiece(aP0, aP1, aP2, aP3, 0, 2);
  const double t = ExtensionParameter(TIntersecting::IntersectingBezierCubicWithCircle(doubled, aP3, kCurveExtension));
  const TBezierCubic part = CubicSplitLeft(SplitCubic(doubled, t));
  aP1 = part.PointB;
  aP2 = part.PointC;
  aP3 = part.PointD;
}

}  // namespace

void TContour::PerformSingleStroke() {
  if (Closed() && Count() > 2 && First()->OnCurve && Last()->OnCurve) AddCopy(*First());
}

void TContour::PerformDoubleStroke() {
  const int32_t n = Count();
  if (n <= 2) return;
  const bool cubic = BezierCurve() == bcCubicCFF;
  if (!Closed()) {
    if (cubic && !(First()->OnCurve && Last()->OnCurve)) return;
    for (int32_t i = n - 2; i >= 1; --i) AddCopy(*Items(i));
    return;
  }
  if (cubic && !First()->OnCurve) return;
  AddCopy(*First());
  for (int32_t i = n - 1; i >= 1; --i) AddCopy(*Items(i));
}

void TContour::ExtendCorners() {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (Items(i)->Flags.Contains(ttpfExtendCorners)) ExtendCorner(i);
}

void TContour::ExtendCorner(int32_t aIndex) {
  TTrueTypePoint* c1 = Items(aIndex);
  c1->Flags.Exclude(ttpfExtendCorners);
  if (!c1->OnCurve) return;
  InsertNewPointDouble(aIndex, c1->Coordinate.X, c1->Coordinate.Y, true);
  TTrueTypePoint* c0 = Items(aIndex);
  const bool quadratic = BezierCurve() == bcQuadraticTTF;

  // The piece that ends at c0.
  TTrueTypePoint* previous = PointNear(IndexOf(c0), -1);
  if (previous->OnCurve) {
    ExtendLine(previous->Coordinate, c0->Coordinate);
  } else if (quadratic) {
    TTrueTypePoint* start = PointNear(IndexOf(c0), -2);
    if (!start->OnCurve)
      start = InsertNewCoordinatePoint(IndexOf(previous), CoordinateMidPoint(start->Coordinate, previous->Coordinate),
                                       true);
    ExtendQuadratic(start->Coordinate, previous->Coordinate, c0->Coordinate);
  } else {
    const int32_t i0 = IndexOf(c0);
    ExtendCubic(PointNear(i0, -3)->Coordinate, PointNear(i0, -2)->Coordinate, previous->Coordinate, c0->Coordinate);
  }

  // The piece that starts at c1, walked backwards into c1.
  TTrueTypePoint* next = PointNear(IndexOf(c1), 1);
  if (next->OnCurve) {
    ExtendLine(next->Coordinate, c1->Coordinate);
  } else if (quadratic) {
    TTrueTypePoint* end = PointNear(IndexOf(c1), 2);
    if (!end->OnCurve)
      end = InsertNewCoordinatePoint(IndexOf(end), CoordinateMidPoint(next->Coordinate, end->Coordinate), true);
    ExtendQuadratic(end->Coordinate, next->Coordinate, c1->Coordinate);
  } else {
    const int32_t i1 = IndexOf(c1);
    ExtendCubic(PointNear(i1, 3)->Coordinate, PointNear(i1, 2)->Coordinate, next->Coordinate, c1->Coordinate);
  }
}

}  // namespace glyphtide
