// Extremes, flatness and subdivision of curves, and local tests on point
// sequences.
#include <cmath>

#include "geometry/equation_solvers.h"
#include "geometry/intersecting.h"
#include "geometry/true_type_point.h"

namespace glyphtide {

namespace {

// Solves for the zero of the derivative on one axis: t = (c0 - c1) / (c0 - 2 * c1 + c2). Values 0,
// 10, 0 give -10 / -20 = 0.5. An axis whose values all stay within 1e-4 of the first counts as
// constant and adds nothing.
void QuadraticExtreme(TExtremes& aExtremes, double c0, double c1, double c2) {
  if (std::fabs(c1 - c0) <= 1e-4 && std::fabs(c2 - c0) <= 1e-4) return;
  const double den = c0 - 2 * c1 + c2;
  // With evenly spaced values, such as 0, 5, 10, the derivative is constant, so there is no
  // turning point, and the division below would be by zero.
  if (std::fabs(den) <= 1e-12) return;
  const double t = (c0 - c1) / den;
  // The ends are left out, so an extreme at t = 0 or t = 1 never causes a split there.
  if (TIntersecting::ValueBetween(t, 0, 1, false)) aExtremes.Add(t);
}

// The cubic counterpart: its derivative is a quadratic in t with up to two usable roots. Values 0,
// 10, -10, 0 give 180t² - 180t + 30 = 0, so t is about 0.211 and 0.789.
void CubicExtremes(TExtremes& aExtremes, double c0, double c1, double c2, double c3) {
  if (std::fabs(c1 - c0) <= 0.01 && std::fabs(c2 - c0) <= 0.01 && std::fabs(c3 - c0) <= 0.01) return;
  TSolutions roots;
  SolveQuadraticRoots(3 * (-c0 + 3 * c1 - 3 * c2 + c3), 6 * (c0 - 2 * c1 + c2), 3 * (c1 - c0), roots);
  for (const double t : roots)
    if (TIntersecting::ValueBetween(t, 0, 1, false)) aExtremes.Add(t);
}

// Whether the control polygon p0 p1 p2 p3 is surely at least 0.01 long,
// decided without a square root: a side is at least as long as either
// coordinate difference (and hypot stays within an ulp of it), and a sum of
// non-negative lengths is at least each of them.
bool SurelyLongerThanHundredth(const TCoordinatePoint& p0, const TCoordinatePoint& p1, const TCoordinatePoint& p2,
                               const TCoordinatePoint& p3) {
  // Slightly above 0.01, so that rounding in the three lengths and their sum cannot bring the
  // computed polygon under the 0.01 limit of FlatCubic.
  constexpr double kSide = 0.0101;
  const auto longSide = [](const TCoordinatePoint& a, const TCoordinatePoint& b) {
    return std::fabs(b.X - a.X) >= kSide || std::fabs(b.Y - a.Y) >= kSide;
  };
  // False means undecided, not short: a side of 0.008 by 0.008 is about 0.0113 long but fails both
  // comparisons, so the caller must then measure the real lengths.
  return longSide(p0, p1) || longSide(p1, p2) || longSide(p2, p3);
}

}  // namespace

// Extremes of X and of Y share one list, which is why it is sorted only after both axes are done.
// Nothing here clears vExtremes first.
void TIntersecting::CalcExtremesQuadratic(TExtremes& vExtremes, const TBezierQuadratic& aBezier) {
  QuadraticExtreme(vExtremes, aBezier.PointA.X, aBezier.PointB.X, aBezier.PointC.X);
  QuadraticExtreme(vExtremes, aBezier.PointA.Y, aBezier.PointB.Y, aBezier.PointC.Y);
  vExtremes.Sort();
}

void TIntersecting::CalcExtremesCubic(TExtremes& vExtremes, const TCoordinatePoint& aPoint1,
                                      const TCoordinatePoint& aPoint2, const TCoordinatePoint& aPoint3,
                                      const TCoordinatePoint& aPoint4) {
  CubicExtremes(vExtremes, aPoint1.X, aPoint2.X, aPoint3.X, aPoint4.X);
  CubicExtremes(vExtremes, aPoint1.Y, aPoint2.Y, aPoint3.Y, aPoint4.Y);
  vExtremes.Sort();
}

// Needs both a short parameter span and a control point close to the chord. The distance is taken
// to the chord as a segment: with ends (0,0) and (1,0), a control at (5,0) is 4 away and not flat,
// although all three are collinear.
bool TIntersecting::Flat(const TBezierQuadratic& TheBezier, double aTDiff) {
  if (aTDiff > 0.01) return false;
  return DistancePointToLineEx(TheBezier.PointB, {TheBezier.PointA, TheBezier.PointC}) < 0.01;
}

bool TIntersecting::FlatCubic(const TBezierCubic& TheBezierCubic, double aTDiff) {
  if (aTDiff > 0.01) return false;
  const TCoordinatePoint &p0 = TheBezierCubic.PointA, &p1 = TheBezierCubic.PointB, &p2 = TheBezierCubic.PointC,
                         &p3 = TheBezierCubic.PointD;
  // The cheap test only skips the three square roots; the answer is the same without it.
  if (!SurelyLongerThanHundredth(p0, p1, p2, p3)) {
    const double polygon = CoordinateDistance(p0, p1) + CoordinateDistance(p1, p2) + CoordinateDistance(p2, p3);
    // The curve is no longer than its control polygon, so under 0.01 its shape no longer matters.
    // This has to come before the stricter span test below, which would reject such a tiny curve.
    if (polygon < 0.01) return true;
  }
  if (aTDiff > 1e-4) return false;
  // Sums the second differences of the control points, which are zero when the points are evenly
  // spaced on a straight line. With X evenly spaced and Y at 0, 0.02, 0.02, 0 the sum is 0.02 +
  // 0.02 = 0.04, which still passes.
  const double bend = std::fabs(p0.X + p2.X - 2 * p1.X) + std::fabs(p1.X + p3.X - 2 * p2.X) +
                      std::fabs(p0.Y + p2.Y - 2 * p1.Y) + std::fabs(p1.Y + p3.Y - 2 * p2.Y);
  return bend < 0.05;
}

void TIntersecting::SubDivideBezier(const TBezierQuadratic& TheBezier, TBezierQuadratic& TheBezierLeft,
                                    TBezierQuadratic& TheBezierRight) {
  const TQuadraticSplit split = SplitQuadratic(TheBezier, 0.5);
  TheBezierLeft = QuadraticSplitLeft(split);
  TheBezierRight = QuadraticSplitRight(split);
}

void TIntersecting::SubDivideBezierCubic(const TBezierCubic& TheBezier, TBezierCubic& TheBezierLeft,
                                         TBezierCubic& TheBezierRight) {
  const TCubicSplit split = SplitCubic(TheBezier, 0.5);
  TheBezierLeft = CubicSplitLeft(split);
  TheBezierRight = CubicSplitRight(split);
}

// Reads the five points as two quadratics joined at aPoint3, with aPoint2 and aPoint4 as their
// controls, and tells whether they bend in opposite directions.
bool TIntersecting::IsInflection(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2,
                                 const TCoordinatePoint& aPoint3, const TCoordinatePoint& aPoint4,
                                 const TCoordinatePoint& aPoint5) {
  const TCoordinatePoint q1 = QuadraticPointAt(aPoint1, aPoint2, aPoint3, 0.5);
  const TCoordinatePoint q2 = QuadraticPointAt(aPoint3, aPoint4, aPoint5, 0.5);
  const double a = CoordinateTurnAngle(aPoint1, q1, aPoint3);
  const double b = CoordinateTurnAngle(aPoint3, q2, aPoint5);
  // Both turns must exceed 0.1, so that a nearly straight half with a stray sign does not count.
  // Turns of 12 and -8 qualify; 12 and -0.05 do not.
  return std::fabs(a) > 0.1 && std::fabs(b) > 0.1 && a * b < 0;
}

// Two neighbouring off-curve points imply an on-curve point midway between them. This checks
// whether aPoint3 can be left to that rule with little change to the outline.
bool TIntersecting::IsRedundantOnBetweenOffs(const TTrueTypePoint& aPoint1, const TTrueTypePoint& aPoint2,
                                             const TTrueTypePoint& aPoint3, const TTrueTypePoint& aPoint4,
                                             const TTrueTypePoint& aPoint5) {
  if (aPoint2.OnCurve || !aPoint3.OnCurve || aPoint4.OnCurve) return false;
  const TCoordinatePoint &p1 = aPoint1.Coordinate, &p2 = aPoint2.Coordinate, &p3 = aPoint3.Coordinate,
                         &p4 = aPoint4.Coordinate, &p5 = aPoint5.Coordinate;
  TDoubleRect box = MergeBoundingBoxAndPoint(MakeBoundingBox(p1, p2), p4);
  box = MergeBoundingBoxAndPoint(box, p5);
  // A point on the border of the box around its four neighbours marks an extreme of the outline
  // and is kept, however close it is to the implied midpoint.
  if (PointOnBoundingRect(box, p3, 0.1)) return false;
  // Written as a negated less-than so that a NaN distance also ends in false.
  if (!(DistancePointToLine(p3, {p2, p4}) < 1)) return false;
  const TCoordinatePoint m = CoordinateMidPoint(p2, p4);
  // When the outer neighbour is itself off the curve, the quadratic begins at the midpoint implied
  // between the two off-curve points; the far side is handled the same way below.
  const TCoordinatePoint s = aPoint1.OnCurve ? p1 : CoordinateMidPoint(p1, p2);
  const TCoordinatePoint e = aPoint5.OnCurve ? p5 : CoordinateMidPoint(p4, p5);
  // Compares the middle of the quadratic as drawn with the middle it would have if it ended at the
  // implied point m. An end point has weight 0.25 at t = 0.5, so p3 lying 1.6 from m moves the
  // middle by 0.4, which is within the limit.
  const double d1 = CoordinateDistance(QuadraticPointAt(s, p2, p3, 0.5), QuadraticPointAt(s, p2, m, 0.5));
  const double d2 = CoordinateDistance(QuadraticPointAt(e, p4, p3, 0.5), QuadraticPointAt(e, p4, m, 0.5));
  return d1 < 0.5 && d2 < 0.5;
}

// Takes two corners, each with its vertex at Point2 and arms towards Point1 and Point3, and tells
// whether they meet without passing through each other. A shared arm direction gives false.
bool TIntersecting::TouchingCrossAreas(const TCrossArea& aArea1, const TCrossArea& aArea2) {
  const double a = CoordinateBearingDegrees(aArea1.Point2, aArea1.Point1);
  const double b = CoordinateBearingDegrees(aArea1.Point2, aArea1.Point3);
  const double c = CoordinateBearingDegrees(aArea2.Point2, aArea2.Point1);
  const double e = CoordinateBearingDegrees(aArea2.Point2, aArea2.Point3);
  if (SameAngle(a, c) || SameAngle(a, e) || SameAngle(b, c) || SameAngle(b, e)) return false;
  const double lo = std::fmin(a, b), hi = std::fmax(a, b);
  const bool cInside = c >= lo && c <= hi;
  const bool eInside = e >= lo && e <= hi;
  // The two directions of the first corner divide the circle in two. The second corner stays on
  // one side when both its arms fall in the same part: with 0 and 90, arms at 30 and 60 give true,
  // while 45 and 180 give false.
  return cInside == eInside;
}

// Each control may sit on either end, and both may sit on the same one. In all these cases the
// curve runs along its chord, within the tolerance of SamePointEx.
bool TIntersecting::CubicControlsOnEnds(const TBezierCubic& aBezier) {
  const auto onEnd = [&](const TCoordinatePoint& p) {
    return SamePointEx(p, aBezier.PointA) || SamePointEx(p, aBezier.PointD);
  };
  return onEnd(aBezier.PointB) && onEnd(aBezier.PointC);
}

bool TIntersecting::QuadraticControlOnEnd(const TBezierQuadratic& aBezier) {
  return SamePointEx(aBezier.PointB, aBezier.PointA) || SamePointEx(aBezier.PointB, aBezier.PointC);
}

}  // namespace glyphtide
