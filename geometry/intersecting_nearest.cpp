// Nearest points on quadratic and cubic curves.
#include <algorithm>
#include <cmath>

#include "geometry/equation_solvers.h"
#include "geometry/geometry_types.h"
#include "geometry/intersecting.h"
#include "geometry/quadratic_nearest.h"

namespace glyphtide {

// Computes once all that depends on the curve alone, so that one object can serve many points. The
// curve is written as PointA + 2t * fA + t² * fB, and only the last two coefficients of the cubic
// in Find depend on the searched point.
TQuadraticNearest::TQuadraticNearest(const TBezierQuadratic& aBezier)
    : fBezier(aBezier), fChord{aBezier.PointA, aBezier.PointC} {
  // The curve counts as nearly straight when its control point is within 0.5 of the chord's line
  // and inside the chord's box grown by 0.5.
  fNearlyStraight = TIntersecting::FindNearestPointOnLine(fChord, aBezier.PointB, 0.5, {}).Found;
  const TCoordinatePoint& p0 = aBezier.PointA;
  fA = {aBezier.PointB.X - p0.X, aBezier.PointB.Y - p0.Y};
  fB = {p0.X - 2 * aBezier.PointB.X + aBezier.PointC.X, p0.Y - 2 * aBezier.PointB.Y + aBezier.PointC.Y};
  fEquation = TCubicEquation(CoordinateDot(fB, fB), 3 * CoordinateDot(fA, fB));
  fAA2 = 2 * CoordinateDot(fA, fA);
}

TNearestPointOnBezierQuadraticResult TQuadraticNearest::Find(
    const TCoordinatePoint& aPoint, double aMargin, const TNearestPointOnBezierQuadraticResult& aResult) const {
  TNearestPointOnBezierQuadraticResult result = aResult;
  // Resetting the distance means that aResult does not compete with the new candidates: one within
  // the margin replaces it even if the earlier result was nearer. Without such a candidate the
  // other fields of aResult come back unchanged, with Distance at 9999.
  result.Distance = 9999;
  const auto offer = [&](const TCoordinatePoint& aCandidate, double aT, double aDistance) {
    if (aDistance <= aMargin && aDistance < result.Distance) {
      result.Found = true;
      result.PointOnCurve = aCandidate;
      result.TPossible = aT;
      result.Distance = aDistance;
    }
  };
  if (fNearlyStraight) {
    const TNearestPointOnLineResult foot = TIntersecting::FindNearestPointOnLine(fChord, aPoint, aMargin, {});
    // TPossible is a fixed 0.5 here, not the parameter of the foot. When the foot is not within
    // the margin, the search goes on with the curve itself.
    if (foot.Found) {
      // A nearly straight curve: the foot on the chord stands for the curve.
      offer(foot.PointOnCurve, 0.5, foot.Distance);
      return result;
    }
  }
  const TCoordinatePoint& p0 = fBezier.PointA;
  const TCoordinatePoint M = {p0.X - aPoint.X, p0.Y - aPoint.Y};
  TCubicRoots roots;
  // The nearest point has its offset from aPoint at right angles to the tangent, which gives a
  // cubic in t. For (0,0), (5,10), (10,0) and the point (5,8) it is 400t³ - 600t² + 410t - 105 =
  // 0, with root 0.5, curve point (5,5) and distance 3.
  fEquation.Solve(fAA2 + CoordinateDot(M, fB), CoordinateDot(M, fA), roots);
  for (const double root : roots) {
    // Clamping turns a root outside the curve into the nearer end, so a root of -0.2 offers
    // PointA. This is how the ends become candidates without a separate test.
    const double t = std::clamp(root, 0.0, 1.0);
    const TCoordinatePoint candidate = QuadraticPointAt(fBezier, t);
    // The distance is at least either difference: beyond the margin, the
    // candidate cannot be taken.
    if (std::fabs(aPoint.X - candidate.X) > aMargin || std::fabs(aPoint.Y - candidate.Y) > aMargin) continue;
    offer(candidate, t, CoordinateDistance(candidate, aPoint));
  }
  return result;
}

// Gives the larger of aFloor and the distance Find would report, or -1 when nothing lies within
// aMargin. It exists to stop early once a candidate shows that the floor decides.
double TQuadraticNearest::DistanceAtLeast(const TCoordinatePoint& aPoint, double aMargin, double aFloor) const {
  const auto measured = [&] {
    const TNearestPointOnBezierQuadraticResult nearest = Find(aPoint, aMargin, {});
    return nearest.Found ? std::fmax(aFloor, nearest.Distance) : -1.0;
  };
  // The early stop holds only for a floor above 0 and no larger than the margin, since a candidate
  // below the floor is then also within the margin. Nearly straight curves are measured to the
  // chord, so they must go through Find.
  if (fNearlyStraight || !(aFloor > 0 && aFloor <= aMargin)) return measured();
  const TCoordinatePoint& p0 = fBezier.PointA;
  const TCoordinatePoint M = {p0.X - aPoint.X, p0.Y - aPoint.Y};
  TCubicRoots roots;
  fEquation.Solve(fAA2 + CoordinateDot(M, fB), CoordinateDot(M, fA), roots);
  // Far below the rounding of the squares and of the distance.
  const double below = aFloor * aFloor * (1 - 1e-9);
  TCoordinatePoint candidates[3];
  for (int32_t k = 0; k < roots.Count; ++k) {
    candidates[k] = QuadraticPointAt(fBezier, std::clamp(roots.Values[k], 0.0, 1.0));
    const double dx = aPoint.X - candidates[k].X, dy = aPoint.Y - candidates[k].Y;
    // The nearest distance can only be this small or smaller, so the floor is the result. With a
    // floor of 2, a candidate 1 away in X and in Y has a squared distance of 2, below 4, and no
    // square root is needed.
    if (dx * dx + dy * dy < below) return aFloor;
  }
  // As Find takes the candidates.
  double nearest = 9999;
  bool found = false;
  for (int32_t k = 0; k < roots.Count; ++k) {
    const TCoordinatePoint& candidate = candidates[k];
    if (std::fabs(aPoint.X - candidate.X) > aMargin || std::fabs(aPoint.Y - candidate.Y) > aMargin) continue;
    const double distance = CoordinateDistance(candidate, aPoint);
    if (distance <= aMargin && distance < nearest) {
      nearest = distance;
      found = true;
    }
  }
  return found ? std::fmax(aFloor, nearest) : -1.0;
}

// The parameter range is ignored and the whole curve is searched. Each call repeats the
// constructor's work, so many points against one curve are better served by one TQuadraticNearest.
TNearestPointOnBezierQuadraticResult TIntersecting::FindNearestPointOnBezierMargin(
    const TBezierQuadratic& aBezier, const TCoordinatePoint& aPoint, double /*aTStart*/, double /*aTEnd*/,
    double aMargin, const TNearestPointOnBezierQuadraticResult& aResult) {
  return TQuadraticNearest(aBezier).Find(aPoint, aMargin, aResult);
}

TNearestPointOnBezierQuadraticResult TIntersecting::FindNearestPointOnBezier(
    const TBezierQuadratic& aBezier, const TCoordinatePoint& aPoint, double aTStart, double aTEnd,
    const TNearestPointOnBezierQuadraticResult& aResult) {
  return FindNearestPointOnBezierMargin(aBezier, aPoint, aTStart, aTEnd, 3.0, aResult);
}

// Samples 41 evenly spaced parameters and repeats the search around the best one. From 0 to 1 the
// step goes 0.025, 0.00125, 0.0000625 and ends there, being no longer above 1e-4. A negative
// aMargin means no limit.
TNearestPointOnBezierCubicResult TIntersecting::FindNearestPointOnBezierCubicMargin(
    const TBezierCubic& aBezier, const TCoordinatePoint& aPoint, double aTStart, double aTEnd, double aMargin,
    const TNearestPointOnBezierCubicResult& aResult) {
  // A sample is taken only when strictly nearer than the margin: with none,
  // nothing can be found.
  if (aMargin == 0) return aResult;
  // Rejects a distant point before any sampling. A negative margin has to skip this test, because
  // it would shrink the box instead of lifting the limit.
  if (aMargin >= 0 && !PointInRect(BoundingBoxAddMargin(BezierCubicGlyfBoundingBox(aBezier), aMargin), aPoint))
    return aResult;
  constexpr int kSteps = 40;
  const double step = (aTEnd - aTStart) / kSteps;
  TNearestPointOnBezierCubicResult best;
  for (int k = 0; k <= kSteps; ++k) {
    const double t = aTStart + k * step;
    // Rounding may carry the last step just past aTEnd. A start beyond the end stops here at once,
    // leaving no sample, and aResult is returned.
    if (t > aTEnd) break;
    const TCoordinatePoint point = CubicPointAt(aBezier, t);
    const double d = CoordinateDistance(point, aPoint);
    if (!best.Found || d < best.Distance) best = {true, point, t, d};
  }
  if (!best.Found) return aResult;
  if (step > 1e-4) {
    // Passing best as the earlier result means that the finer pass can only improve on it. The new
    // range reaches one step to each side, since the true minimum may lie on either side of the
    // sample, and is held within 0 to 1.
    best = FindNearestPointOnBezierCubicMargin(aBezier, aPoint, std::max(0.0, best.T - step),
                                               std::min(1.0, best.T + step), aMargin, best);
  }
  // Both comparisons are strict: a distance equal to the margin is not accepted, and on a tie the
  // earlier result stays.
  if ((aMargin > best.Distance || aMargin < 0) && (!aResult.Found || aResult.Distance > best.Distance)) return best;
  return aResult;
}

TNearestPointOnBezierCubicResult TIntersecting::FindNearestPointOnBezierCubic(
    const TBezierCubic& aBezier, const TCoordinatePoint& aPoint, double aTStart, double aTEnd,
    const TNearestPointOnBezierCubicResult& aResult) {
  return FindNearestPointOnBezierCubicMargin(aBezier, aPoint, aTStart, aTEnd, 3.0, aResult);
}

}  // namespace glyphtide
