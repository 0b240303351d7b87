/*
 * Merges two adjoining curve pieces by guessing the control points of the single piece they could
 * have been cut from and then measuring how far that guess strays from them. RatioEstimates
 * supplies the guess to the quadratic and the cubic side alike. JoinQuadratics takes it when its
 * two estimates agree and may otherwise turn to the crossing of the tangents; JudgeQuadratic
 * measures both. JoinCubics starts a search from it and hands a running best through
 * GetJoinBezierCubicErrorInfo. A default TJoinResult, with Found false, stands for no join.
 */
#include "geometry/curve_joining.h"

#include <cmath>
#include <optional>

#include "foundation/performance_manager.h"
#include "geometry/intersecting.h"

namespace glyphtide {

namespace {

// The first handle extended away from its end point and the last one
// likewise, in the length ratio of the two handles at the joint; none when
// either of those is of zero length.
struct TRatioEstimates {
  TCoordinatePoint A;
  TCoordinatePoint B;
};

std::optional<TRatioEstimates> RatioEstimates(const TCoordinatePoint& aStart, const TCoordinatePoint& aFirstHandle,
                                              const TCoordinatePoint& aBeforeJoint, const TCoordinatePoint& aJoint,
                                              const TCoordinatePoint& aAfterJoint, const TCoordinatePoint& aLastHandle,
                                              const TCoordinatePoint& aEnd) {
  const double d1 = CoordinateDistance(aBeforeJoint, aJoint);
  const double d2 = CoordinateDistance(aJoint, aAfterJoint);
  // The negated tests refuse NaN lengths as well as zero ones, so the ratio is not taken from a
  // zero handle.
  if (!(d1 > 0) || !(d2 > 0)) return std::nullopt;
  // Cutting the quadratic (0,0) (40,80) (80,0) at a quarter gives the handles (10,20) and (50,60)
  // and the joint (20,30), with lengths at the joint as 1 to 3. r is then 3, and A = (10,20) +
  // 3·(10,20) and B = (50,60) + (-30,60)/3 both land on (40,80). How far A and B differ shows how
  // far the pieces are from being cuts of one curve.
  const double r = d2 / d1;
  return TRatioEstimates{aFirstHandle + r * (aFirstHandle - aStart), aLastHandle + (aLastHandle - aEnd) * (1 / r)};
}

// A control point inside the box of the two ends makes the quadratic run steadily in x and in y,
// so a join adds no extreme between P0 and P4 beyond the 0.1 allowed. With the ends (0,0) and
// (80,0) a control at (40,80) is refused.
bool InEndBox(const TCoordinatePoint& P0, const TCoordinatePoint& P4, const TCoordinatePoint& X) {
  return TIntersecting::PointInRectMargin(TIntersecting::MakeBoundingBox(P0, P4), X, 0.1);
}

// Measures the quadratic (P0, X, P4) at its middle against the two pieces.
TJoinResult JudgeQuadratic(const TCoordinatePoint& P0, const TCoordinatePoint& P1, const TCoordinatePoint& P2,
                           const TCoordinatePoint& P3, const TCoordinatePoint& P4, const TCoordinatePoint& X) {
  // The quadratic's point at t = 0.5, (P0 + 2·X + P4) / 4, is the one place measured. The nearer
  // piece counts, since the joint may lie on either side of it. No limit is put on the distance,
  // so callers have to compare Error with their own tolerance.
  const TCoordinatePoint middle = CoordinateMidPoint(CoordinateMidPoint(P0, P4), X);
  TJoinResult result;
  for (const TBezierQuadratic& piece : {TBezierQuadratic{P0, P1, P2}, TBezierQuadratic{P2, P3, P4}}) {
    const TNearestPointOnBezierQuadraticResult nearest =
        TIntersecting::FindNearestPointOnBezier(piece, middle, 0, 1, {});
    if (!nearest.Found) continue;
    if (!result.Found || nearest.Distance < result.Error) result.Error = nearest.Distance;
    result.Found = true;
    result.Control1 = X;
  }
  return result;
}

// The nearest distance of aPoint to either cubic piece, none when neither
// lies within aMargin.
std::optional<double> DistanceToPieces(const TBezierCubic& aFirst, const TBezierCubic& aSecond,
                                       const TCoordinatePoint& aPoint, double aMargin) {
  TNearestPointOnBezierCubicResult nearest =
      TIntersecting::FindNearestPointOnBezierCubicMargin(aFirst, aPoint, 0, 1, aMargin, {});
  // Seeded with the first piece's result, so that the nearer of the two survives.
  nearest = TIntersecting::FindNearestPointOnBezierCubicMargin(aSecond, aPoint, 0, 1, aMargin, nearest);
  if (!nearest.Found) return std::nullopt;
  return nearest.Distance;
}

// A safety bound on the search passes of JoinCubics; each improving pass
// lowers the error by at least 1 %, so real searches end long before it.
constexpr int kMaxJoinPasses = 400;

}  // namespace

// At most one turn is added or taken off, so a and b must not be more than a turn apart. From 10
// to 200 the sum is 370, folded to 10; from 200 to 10 it is -10, so the sign tells the side of the
// bend.
double AngleDeviation(double a, double b) {
  double d = b - a + 180;
  if (d > 180)
    d -= 360;
  else if (d <= -180)
    d += 360;
  return d;
}

TJoinResult EstimateJoinedQuadratic(const TCoordinatePoint& P0, const TCoordinatePoint& P1, const TCoordinatePoint& P2,
                                    const TCoordinatePoint& P3, const TCoordinatePoint& P4) {
  // A quadratic's one control is both its outer handle and its handle at the joint, hence P1 and
  // P3 twice.
  const auto estimates = RatioEstimates(P0, P1, P1, P2, P3, P3, P4);
  if (!estimates) return {};
  return {true, 100, CoordinateMidPoint(estimates->A, estimates->B), {}};
}

TJoinResult JoinQuadratics(const TCoordinatePoint& P0, const TCoordinatePoint& P1, const TCoordinatePoint& P2,
                           const TCoordinatePoint& P3, const TCoordinatePoint& P4, bool aFallback) {
  const auto estimates = RatioEstimates(P0, P1, P1, P2, P3, P3, P4);
  // A zero-length handle at the joint ends the attempt here, even with aFallback.
  if (!estimates) return {};
  TJoinResult result;
  if (CoordinateDistance(estimates->A, estimates->B) < 1) {
    const TCoordinatePoint X = CoordinateMidPoint(estimates->A, estimates->B);
    if (InEndBox(P0, P4, X)) result = JudgeQuadratic(P0, P1, P2, P3, P4, X);
  }
  // The tangents get their turn when the estimates lie 1 unit or more apart, and also when their
  // midpoint falls outside the end box.
  if (!result.Found && aFallback) return JoinQuadraticsByTangents(P0, P1, P2, P3, P4);
  return result;
}

TJoinResult JoinQuadraticsByTangents(const TCoordinatePoint& P0, const TCoordinatePoint& P1, const TCoordinatePoint& P2,
                                     const TCoordinatePoint& P3, const TCoordinatePoint& P4) {
  // The joint has to be nearly smooth: seen from P2, the handles may miss opposite directions by
  // 20 degrees at most.
  if (std::fabs(AngleDeviation(CoordinateBearingDegrees(P2, P1), CoordinateBearingDegrees(P2, P3))) > 20) return {};
  // The angle alone would let long handles through: two of 200 units bent by 10 degrees leave P2
  // about 17 units off the line between their ends.
  if (!(TIntersecting::DistancePointToLine(P2, {P1, P3}) < 2)) return {};
  TCoordinatePoint X;
  bool sameLine = false;
  if (!TIntersecting::IntersectingFullLines({P0, P1}, {P4, P3}, X, sameLine) || sameLine) return {};
  if (!InEndBox(P0, P4, X)) return {};
  return JudgeQuadratic(P0, P1, P2, P3, P4, X);
}

// Each refusal returns aBest unchanged, so a caller can feed the result of one call into the next.
// While there is no best yet, the first candidate within aSearchMargin at all three measured
// places is taken.
TJoinResult GetJoinBezierCubicErrorInfo(const TCoordinatePoint& P0, const TCoordinatePoint& P1,
                                        const TCoordinatePoint& P2, const TCoordinatePoint& P3,
                                        const TCoordinatePoint& P4, const TCoordinatePoint& P5,
                                        const TCoordinatePoint& P6, const TCoordinatePoint& C1,
                                        const TCoordinatePoint& C2, bool aEditing, double aSearchMargin,
                                        const TJoinResult& aBest) {
  TTimerScope timer(u"GetJoinBezierCubicErrorInfo");
  const TBezierCubic candidate = {P0, C1, C2, P6};
  if (!aEditing) {
    TExtremes extremes;
    TIntersecting::CalcExtremesCubic(extremes, P0, C1, C2, P6);
    if (!extremes.IsEmpty()) return aBest;
  }
  const TNearestPointOnBezierCubicResult joint =
      TIntersecting::FindNearestPointOnBezierCubicMargin(candidate, P3, 0, 1, aSearchMargin, {});
  // The error is the largest of three distances, so a candidate whose joint distance already
  // exceeds the best cannot win.
  if (!joint.Found || (aBest.Found && joint.Distance > aBest.Error)) return aBest;
  const TBezierCubic first = {P0, P1, P2, P3}, second = {P3, P4, P5, P6};
  double error = joint.Distance;
  for (const double t : {0.25, 0.75}) {
    const std::optional<double> d = DistanceToPieces(first, second, CubicPointAt(candidate, t), aSearchMargin);
    if (!d) return aBest;
    error = std::fmax(error, *d);
  }
  if (aBest.Found && error > aBest.Error) return aBest;
  return {true, error, C1, C2};
}

TJoinResult JoinCubics(const TCoordinatePoint& P0, const TCoordinatePoint& P1, const TCoordinatePoint& P2,
                       const TCoordinatePoint& P3, const TCoordinatePoint& P4, const TCoordinatePoint& P5,
                       const TCoordinatePoint& P6, bool aEditing, double aMargin) {
  const auto estimates = RatioEstimates(P0, P1, P2, P3, P4, P5, P6);
  if (!estimates) return {};
  TCoordinatePoint C1 = estimates->A, C2 = estimates->B;
  // Both controls start on the lines of the outer handles and move only along them, which keeps
  // the curve's directions at P0 and P6. The step t counts in handle lengths: 0.1 moves C1 by a
  // tenth of P1 - P0.
  const TCoordinatePoint D1 = P1 - P0, D2 = P5 - P6;
  double t = 0.1;
  TJoinResult best;
  for (int pass = 0; pass < kMaxJoinPasses; ++pass) {
    const bool hadBest = best.Found;
    const double before = best.Error;
    // Built before the loop, so a better pair found midway does not shift the remaining
    // candidates. The first pass does not measure the estimates themselves, only their neighbours.
    const TCoordinatePoint candidates[8][2] = {
        {C1 + t * D1, C2},          {C1 - t * D1, C2},          {C1, C2 + t * D2},          {C1, C2 - t * D2},
        {C1 + t * D1, C2 + t * D2}, {C1 - t * D1, C2 + t * D2}, {C1 + t * D1, C2 - t * D2}, {C1 - t * D1, C2 - t * D2}};
    // Twice the margin lets the search begin with a candidate too far off to be accepted and work
    // its way in.
    for (const auto& c : candidates)
      best = GetJoinBezierCubicErrorInfo(P0, P1, P2, P3, P4, P5, P6, c[0], c[1], aEditing, 2 * aMargin, best);
    if (best.Found) {
      C1 = best.Control1;
      C2 = best.Control2;
    }
    // A gain of less than 1 % still moves C1 and C2 but halves the step. Seven passes without a
    // real gain take t from 0.1 to about 0.0008 and end the search.
    const bool lowered = best.Found && (!hadBest || best.Error < 0.99 * before);
    if (!lowered) t /= 2;
    if (t < 0.001 || (best.Found && best.Error < 0.1)) break;
  }
  // Found can be withdrawn here while Error and the controls keep their values, so read those only
  // when Found is set.
  best.Found = best.Found && aMargin > best.Error;
  return best;
}

}  // namespace glyphtide
