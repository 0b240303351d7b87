// Solvers for quadratic and cubic equations and the inflection parameters
// of a cubic curve.
#pragma once

#include <cstdint>

#include "geometry/bezier.h"

namespace glyphtide {

// The real cube root of x, within an ulp, in a fraction of std::cbrt's time.
double RealCubeRoot(double x);

// Roots of a·t² + b·t + c = 0, appended without clearing aRoots (a double
// root twice). False when nothing was appended.
bool SolveQuadraticRoots(double a, double b, double c, TSolutions& aRoots);

// Real roots of a·t³ + b·t² + c·t + d = 0 into the cleared aRoots; for
// |a| up to 1e-4 the equation is solved as a quadratic or linear one.
// True when the list is not empty.
bool SolveCubicRoots(double a, double b, double c, double d, TSolutions& aRoots);

// The same roots, in the same order, without a heap list.
struct TCubicRoots {
  double Values[3];
  int32_t Count = 0;

  void Add(double aValue) { Values[Count++] = aValue; }
  const double* begin() const { return Values; }
  const double* end() const { return Values + Count; }
};
void SolveCubicRoots(double a, double b, double c, double d, TCubicRoots& aRoots);

// a·t³ + b·t² + c·t + d = 0 for one a and b and many c and d: what depends
// on a and b alone is worked out once. Solve gives the roots SolveCubicRoots
// gives, bit for bit.
struct TCubicEquation {
  double CubeFactor, SquareFactor;  // a and b
  bool Degenerate;                  // |a| up to 1e-4: solved as a quadratic
  double B = 0, ThirdOfBB = 0, TwiceBB = 0, Shift = 0;  // b/a, B·B/3, 2·B·B, -B/3

  TCubicEquation(double a, double b);
  void Solve(double c, double d, TCubicRoots& aRoots) const;
};

// Appends the inflection parameters of the cubic within [0.01, 0.99], in
// the order the solver gives them. True when one was appended.
bool CubicInflectionParameters(const TBezierCubic& aCubic, TExtremes& aParameters);

}  // namespace glyphtide
