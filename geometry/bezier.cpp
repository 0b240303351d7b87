/*
 * Evaluates, cuts, measures and degree-raises quadratic and cubic Bézier curves. Point evaluation
 * weights the control points directly, while splitting and the cubic piece repeat linear
 * interpolation between neighbouring points. The searches near an end and the sampled lengths are
 * written once, as templates that take the curve as a function of t, so both degrees share them.
 * The functions keep no state and return values; here only Swap and Sort change their object.
 */
#include "geometry/bezier.h"

#include <algorithm>
#include <utility>

namespace glyphtide {

namespace {

// A t of 0 gives a exactly; a t outside 0..1 is not clamped and extrapolates along the line.
TCoordinatePoint Lerp(const TCoordinatePoint& a, const TCoordinatePoint& b, double t) {
  return {a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y)};
}

// The blossom f(u, v, w) of a cubic: three levels of linear interpolation,
// each with its own parameter.
TCoordinatePoint CubicBlossom(const TCoordinatePoint& p0, const TCoordinatePoint& p1, const TCoordinatePoint& p2,
                              const TCoordinatePoint& p3, double u, double v, double w) {
  const TCoordinatePoint a = Lerp(p0, p1, u), b = Lerp(p1, p2, u), c = Lerp(p2, p3, u);
  const TCoordinatePoint d = Lerp(a, b, v), e = Lerp(b, c, v);
  return Lerp(d, e, w);
}

// Evaluates the curve at t = 0.5, 0.25, ... until a point closer than 0.02
// to aStart comes up or t falls below 1e-4.
template <class Eval>
TCoordinatePoint PointCloseTo(const TCoordinatePoint& aStart, Eval aEval) {
  double t = 0.5;
  TCoordinatePoint point;
  double d;
  do {
    point = aEval(t);
    // Tested after the evaluation, so the point at t = 0.5^14 (about 0.00006) is still returned,
    // while 0.5^13 (about 0.00012) goes on. This limits a very long curve to 14 evaluations.
    if (t < 1e-4) break;
    d = CoordinateDistance(point, aStart);
    t /= 2;
  } while (d >= 0.02);
  return point;
}

template <class Eval>
double SampledLength(Eval aEval) {
  constexpr int kSamples = 1000;
  double length = 0;
  TCoordinatePoint previous = aEval(0.0);
  for (int i = 1; i <= kSamples; ++i) {
    // Dividing afresh instead of adding up 0.001 keeps errors from building up and makes the last
    // sample exactly t = 1. The chords cut corners, so a bent curve measures slightly short.
    const TCoordinatePoint next = aEval(static_cast<double>(i) / kSamples);
    length += CoordinateDistance(previous, next);
    previous = next;
  }
  return length;
}

}  // namespace

// An upper bound on the curve's length, equal to it when PointB lies on the segment from PointA to
// PointC.
double TBezierQuadratic::Length() const {
  return CoordinateDistance(PointA, PointB) + CoordinateDistance(PointB, PointC);
}

void TBezierQuadratic::Swap() { std::swap(PointA, PointC); }

void TBezierCubic::Swap() {
  std::swap(PointA, PointD);
  std::swap(PointB, PointC);
}

double TDoubleList::operator[](int32_t aIndex) const {
  // The negative test has to precede the cast, which would turn -1 into a huge index.
  if (aIndex < 0 || aIndex >= Count()) RaiseIndexOutOfRange(aIndex);
  return fItems[static_cast<size_t>(aIndex)];
}

// Ascending, duplicates kept. A NaN would break the ordering std::sort requires.
void TDoubleList::Sort() { std::sort(fItems.begin(), fItems.end()); }

TCoordinatePoint QuadraticPointAt(const TCoordinatePoint& aP0, const TCoordinatePoint& aP1, const TCoordinatePoint& aP2,
                                  double aT) {
  // The weights sum to 1: aT = 0.25 gives 0.5625, 0.375 and 0.0625.
  const double s = 1 - aT;
  const double a = s * s, b = 2 * s * aT, c = aT * aT;
  return {a * aP0.X + b * aP1.X + c * aP2.X, a * aP0.Y + b * aP1.Y + c * aP2.Y};
}

TCoordinatePoint QuadraticPointAt(const TBezierQuadratic& aCurve, double aT) {
  return QuadraticPointAt(aCurve.PointA, aCurve.PointB, aCurve.PointC, aT);
}

TCoordinatePoint CubicPointAt(const TCoordinatePoint& aP0, const TCoordinatePoint& aP1, const TCoordinatePoint& aP2,
                              const TCoordinatePoint& aP3, double aT) {
  // Same scheme with four weights: aT = 0.5 gives 0.125, 0.375, 0.375 and 0.125.
  const double s = 1 - aT;
  const double a = s * s * s, b = 3 * s * s * aT, c = 3 * s * aT * aT, d = aT * aT * aT;
  return {a * aP0.X + b * aP1.X + c * aP2.X + d * aP3.X, a * aP0.Y + b * aP1.Y + c * aP2.Y + d * aP3.Y};
}

TCoordinatePoint CubicPointAt(const TBezierCubic& aCurve, double aT) {
  return CubicPointAt(aCurve.PointA, aCurve.PointB, aCurve.PointC, aCurve.PointD, aT);
}

TQuadraticSplit SplitQuadratic(const TBezierQuadratic& aCurve, double aT) {
  // De Casteljau's construction: X values 0, 10, 10 at aT = 0.5 give l = 5, r = 10 and the curve
  // point 7.5, so the result is 0, 5, 7.5, 10, 10.
  const TCoordinatePoint l = Lerp(aCurve.PointA, aCurve.PointB, aT);
  const TCoordinatePoint r = Lerp(aCurve.PointB, aCurve.PointC, aT);
  return {aCurve.PointA, l, Lerp(l, r, aT), r, aCurve.PointC};
}

TCubicSplit SplitCubic(const TBezierCubic& aCurve, double aT) {
  const TCoordinatePoint p01 = Lerp(aCurve.PointA, aCurve.PointB, aT);
  const TCoordinatePoint p12 = Lerp(aCurve.PointB, aCurve.PointC, aT);
  const TCoordinatePoint p23 = Lerp(aCurve.PointC, aCurve.PointD, aT);
  // The second level supplies the inner control points on either side of the cut; interpolating
  // between them gives the cut point itself.
  const TCoordinatePoint p012 = Lerp(p01, p12, aT);
  const TCoordinatePoint p123 = Lerp(p12, p23, aT);
  return {aCurve.PointA, p01, p012, Lerp(p012, p123, aT), p123, p23, aCurve.PointD};
}

// Both halves copy the same middle element, so they meet without a rounding gap.
TBezierQuadratic QuadraticSplitLeft(const TQuadraticSplit& aSplit) { return {aSplit[0], aSplit[1], aSplit[2]}; }
TBezierQuadratic QuadraticSplitRight(const TQuadraticSplit& aSplit) { return {aSplit[2], aSplit[3], aSplit[4]}; }
TBezierCubic CubicSplitLeft(const TCubicSplit& aSplit) { return {aSplit[0], aSplit[1], aSplit[2], aSplit[3]}; }
TBezierCubic CubicSplitRight(const TCubicSplit& aSplit) { return {aSplit[3], aSplit[4], aSplit[5], aSplit[6]}; }

TBezierQuadratic QuadraticPiece(const TCoordinatePoint& aP0, const TCoordinatePoint& aP1, const TCoordinatePoint& aP2,
                                double a, double b) {
  const TCoordinatePoint start = QuadraticPointAt(aP0, aP1, aP2, a);
  // With a = 1 the division below would be by zero.
  if (a > b || a < 0 || a == 1) return {start, start, start};
  // Rescales b to the remaining stretch a..1. For X values 0, 1, 2 with a = 0.25 and b = 0.5, r is
  // 1/3, start 0.5 and right 1.25, which puts the control point at 0.75.
  const double r = (b - a) / (1 - a);
  const TCoordinatePoint right = Lerp(aP1, aP2, a);
  return {start, Lerp(start, right, r), QuadraticPointAt(aP0, aP1, aP2, b)};
}

TBezierCubic CubicPiece(const TCoordinatePoint& aP0, const TCoordinatePoint& aP1, const TCoordinatePoint& aP2,
                        const TCoordinatePoint& aP3, double a, double b) {
  // Each control point swaps one more a for b in the blossom. With a > b this yields the piece
  // walked backwards, and with a = b four equal points.
  return {CubicBlossom(aP0, aP1, aP2, aP3, a, a, a), CubicBlossom(aP0, aP1, aP2, aP3, a, a, b),
          CubicBlossom(aP0, aP1, aP2, aP3, a, b, b), CubicBlossom(aP0, aP1, aP2, aP3, b, b, b)};
}

bool PointsCollinear(const TCoordinatePoint& aP, const TCoordinatePoint& aQ, const TCoordinatePoint& aR) {
  // The product is twice the triangle's area, so it grows with the distances: the same bend passes
  // more easily on a small curve.
  return AlmostEqual((aQ.X - aP.X) * (aR.Y - aP.Y) - (aR.X - aP.X) * (aQ.Y - aP.Y), 0);
}

bool QuadraticIsStraight(const TBezierQuadratic& aCurve) {
  return PointsCollinear(aCurve.PointA, aCurve.PointB, aCurve.PointC);
}

bool CubicIsStraight(const TBezierCubic& aCurve) {
  return PointsCollinear(aCurve.PointA, aCurve.PointB, aCurve.PointC) &&
         PointsCollinear(aCurve.PointB, aCurve.PointC, aCurve.PointD);
}

TCoordinatePoint PointCloseToCurveStart(const TBezierQuadratic& aCurve) {
  return PointCloseTo(aCurve.PointA, [&](double t) { return QuadraticPointAt(aCurve, t); });
}

TCoordinatePoint PointCloseToCurveStart(const TBezierCubic& aCurve) {
  return PointCloseTo(aCurve.PointA, [&](double t) { return CubicPointAt(aCurve, t); });
}

TCoordinatePoint PointCloseToCurveEnd(const TBezierQuadratic& aCurve) {
  // Works on a copy, leaving the caller's curve alone; t on the reversed copy is 1 - t on the
  // original.
  TBezierQuadratic swapped = aCurve;
  swapped.Swap();
  return PointCloseToCurveStart(swapped);
}

TCoordinatePoint PointCloseToCurveEnd(const TBezierCubic& aCurve) {
  TBezierCubic swapped = aCurve;
  swapped.Swap();
  return PointCloseToCurveStart(swapped);
}

double CurveLengthBySampling(const TBezierQuadratic& aCurve) {
  return SampledLength([&](double t) { return QuadraticPointAt(aCurve, t); });
}

double CurveLengthBySampling(const TBezierCubic& aCurve) {
  return SampledLength([&](double t) { return CubicPointAt(aCurve, t); });
}

TBezierCubic ElevateQuadraticToCubic(const TCoordinatePoint& aP0, const TCoordinatePoint& aP1,
                                     const TCoordinatePoint& aP2) {
  // Each inner control point lies two thirds of the way from its end to aP1: X values 0, 3, 6
  // become 0, 2, 4, 6. The curve keeps its shape.
  return {
      aP0, {(2 * aP1.X + aP0.X) / 3, (2 * aP1.Y + aP0.Y) / 3}, {(2 * aP1.X + aP2.X) / 3, (2 * aP1.Y + aP2.Y) / 3}, aP2};
}

}  // namespace glyphtide
