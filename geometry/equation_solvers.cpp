/*
 * Finds the real roots of equations up to the third degree and uses the quadratic solver to locate
 * the inflections of a cubic curve. Both SolveCubicRoots overloads and TCubicEquation::Solve run
 * through the one SolveCubic template, which keeps roots and order the same whichever list
 * receives them. A leading factor too small to divide by sends the equation to
 * SolveDegenerateCubic; otherwise it is shifted to a form without a square term and solved by the
 * sign of its discriminant. Roots come unsorted and are not limited to 0..1, so a caller that
 * needs a range filters them.
 */
#include "geometry/equation_solvers.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace glyphtide {

namespace {

bool IsZero(double x) { return std::fabs(x) <= 1e-12; }

// The real cube root, 0 for values almost 0.
double CardanoCubeRoot(double x) { return AlmostEqual(x, 0) ? 0 : RealCubeRoot(x); }

// With b and c both almost 0 nothing is added, even when d is 0 too. A double root is added once
// here, unlike in SolveQuadraticRoots.
template <class TRoots>
void SolveDegenerateCubic(double b, double c, double d, TRoots& aRoots) {
  if (AlmostEqual(b, 0)) {
    if (!AlmostEqual(c, 0)) aRoots.Add(-d / c);
    return;
  }
  const double delta = c * c - 4 * b * d;
  if (AlmostEqual(delta, 0)) {
    aRoots.Add(-c / (2 * b));
  } else if (GreaterNotAlmostEqual(delta, 0)) {
    const double s = std::sqrt(delta);
    aRoots.Add((-c - s) / (2 * b));
    aRoots.Add((-c + s) / (2 * b));
  }
}

}  // namespace

double RealCubeRoot(double x) {
  const double a = std::fabs(x);
  // The cubes below stay in the normal range: other values are scaled by
  // a power of 8 first (0, infinities and NaN are their own roots).
  if (!(a >= 0x1p-1000 && a <= 0x1p1000)) {
    if (a == 0 || !std::isfinite(a)) return x;
    // 2^600 is 8^200, so the root is scaled back by 2^200, and likewise 2^300 by 2^100. The scaled
    // value falls within the bounds tested above, so one level of recursion is enough.
    return a < 1 ? RealCubeRoot(x * 0x1p600) * 0x1p-200 : RealCubeRoot(x * 0x1p-300) * 0x1p100;
  }
  // A third of the bits is a third of the exponent: a first guess within 10 %.
  constexpr uint64_t kThirdOfOne = 0x2A9F7893782DA1CE;
  double t = std::bit_cast<double>(std::bit_cast<uint64_t>(a) / 3 + kThirdOfOne);
  // t·(1 + w)^(-1/3) to about 24 bits, from its series (in pairs of terms,
  // for a shorter chain of dependent operations).
  const double w = t * t * t / a - 1;
  const double w2 = w * w;
  const double series = (-1.0 / 3 + w * (2.0 / 9)) +
                        w2 * ((-14.0 / 81 + w * (35.0 / 243)) + w2 * (-91.0 / 729 + w * (728.0 / 6561)));
  t += t * (w * series);
  // One Halley step, as a correction of t: within an ulp.
  const double t3 = t * t * t;
  // With a = 8 and t = 2.1 a single such step already gives about 2.0002.
  t += t * ((a - t3) / (t3 + t3 + a));
  return std::copysign(t, x);
}

bool SolveQuadraticRoots(double a, double b, double c, TSolutions& aRoots) {
  if (IsZero(a)) {
    if (IsZero(b)) return false;
    aRoots.Add(-c / b);
    return true;
  }
  const double h = b / 2;
  const double discriminant = h * h - a * c;
  if (!(discriminant >= 0)) return false;
  const double root = std::sqrt(discriminant);
  // h and root are combined with like signs, so no digits cancel when b² is much larger than a·c;
  // the second root then follows from the product of the roots, c / a. For t² - 5t + 6, h = -2.5
  // and root = 0.5 give q = 3 and the roots 3 and 2.
  const double q = h < 0 ? -(h - root) : -(h + root);
  aRoots.Add(q / a);
  // q is practically 0 only when h and root both are; the division is then skipped and q / a stays
  // the one root appended.
  if (!IsZero(q)) aRoots.Add(c / q);
  return true;
}

namespace {

template <class TRoots>
void SolveCubic(const TCubicEquation& aEquation, double c, double d, TRoots& aRoots) {
  if (aEquation.Degenerate) {
    SolveDegenerateCubic(aEquation.SquareFactor, c, d, aRoots);
    return;
  }
  const double a = aEquation.CubeFactor, B = aEquation.B;
  const double C = c / a, E = d / a;
  // Putting t = y + shift turns the equation into y³ + p·y + q = 0. For t³ - 6t² + 11t - 6 the
  // shift is 2, p is -1 and q is 0.
  const double p = C - aEquation.ThirdOfBB;
  const double q = B * (aEquation.TwiceBB - 9 * C) / 27 + E;
  const double delta = q * q + 4 * p * p * p / 27;
  const double shift = aEquation.Shift;
  if (AlmostEqual(delta, 0)) {
    const double u = AlmostEqual(q, 0) ? 0 : CardanoCubeRoot(-q / 2);
    // A simple root and a double one, the double one added once. When u is 0 both lines add the
    // same triple root.
    aRoots.Add(2 * u + shift);
    aRoots.Add(-u + shift);
  } else if (GreaterNotAlmostEqual(delta, 0)) {
    const double s = std::sqrt(delta);
    aRoots.Add(CardanoCubeRoot((-q + s) / 2) + CardanoCubeRoot((-q - s) / 2) + shift);
  } else {
    // A delta below 0 needs a p below 0, so both square roots here have positive arguments. In the
    // example above r is about 1.155 and phi 30 degrees, and the roots come out in the order 3, 1,
    // 2.
    const double r = 2 * std::sqrt(-p / 3);
    // Rounding can push the cosine a hair beyond ±1.
    const double cosine = std::clamp(-std::sqrt(-27 / (p * p * p)) * q / 2, -1.0, 1.0);
    const double phi = std::acos(cosine) / 3;
    constexpr double kThird = 2 * std::numbers::pi / 3;
    aRoots.Add(r * std::cos(phi) + shift);
    aRoots.Add(r * std::cos(phi + kThird) + shift);
    aRoots.Add(r * std::cos(phi + 2 * kThird) + shift);
  }
}

}  // namespace

// For a degenerate equation B and the values derived from it stay 0, and SolveCubic returns before
// reading them.
TCubicEquation::TCubicEquation(double a, double b)
    : CubeFactor(a), SquareFactor(b), Degenerate(!GreaterNotAlmostEqual(std::fabs(a), 1e-4)) {
  if (Degenerate) return;
  B = b / a;
  ThirdOfBB = B * B / 3;
  TwiceBB = 2 * B * B;
  Shift = -B / 3;
}

void TCubicEquation::Solve(double c, double d, TCubicRoots& aRoots) const {
  aRoots.Count = 0;
  SolveCubic(*this, c, d, aRoots);
}

bool SolveCubicRoots(double a, double b, double c, double d, TSolutions& aRoots) {
  aRoots.Clear();
  SolveCubic(TCubicEquation(a, b), c, d, aRoots);
  return !aRoots.IsEmpty();
}

void SolveCubicRoots(double a, double b, double c, double d, TCubicRoots& aRoots) {
  TCubicEquation(a, b).Solve(c, d, aRoots);
}

bool CubicInflectionParameters(const TBezierCubic& aCubic, TExtremes& aParameters) {
  const TCoordinatePoint& p0 = aCubic.PointA;
  const double angle = CoordinateTurnAngle(MakeCoordinatePoint(aCubic.PointD.X, p0.Y), p0, aCubic.PointD);
  TCM align;
  MatrixSetIdentity(align);
  MatrixRotate(align, angle * 0.017453292519943295);
  MatrixTranslate(align, -p0.X, -p0.Y);
  const TCoordinatePoint p1 = MatrixTransformCoordinate(align, aCubic.PointB);
  const TCoordinatePoint p2 = MatrixTransformCoordinate(align, aCubic.PointC);
  const TCoordinatePoint p3 = MatrixTransformCoordinate(align, aCubic.PointD);
  // With the first point at the origin and the last on the x axis, the terms with their zero
  // coordinates drop out of the inflection condition. The points (0,0) (10,30) (20,-30) (30,0)
  // give A = 0, B = 32400 and C = -16200, hence the one root 0.5.
  const double a = p2.X * p1.Y, b = p3.X * p1.Y, c = p1.X * p2.Y, d = p3.X * p2.Y;
  const double A = 18 * (-3 * a + 2 * b + 3 * c - d);
  const double B = 18 * (3 * a - b - 3 * c);
  const double C = 18 * (c - a);
  TSolutions roots;
  SolveQuadraticRoots(A, B, C, roots);
  bool appended = false;
  for (const double t : roots) {
    // An inflection within 1 % of either end is dropped, since a cut there would leave only a
    // sliver of curve.
    if (t >= 0.01 && t <= 0.99) {
      aParameters.Add(t);
      appended = true;
    }
  }
  return appended;
}

}  // namespace glyphtide
