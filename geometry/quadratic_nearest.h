// The nearest point on one quadratic curve to many points: what depends on
// the curve alone is worked out once.
#pragma once

#include "geometry/equation_solvers.h"
#include "geometry/intersecting.h"

namespace glyphtide {

class TQuadraticNearest {
 public:
  explicit TQuadraticNearest(const TBezierQuadratic& aBezier);

  // TIntersecting::FindNearestPointOnBezierMargin on this curve.
  TNearestPointOnBezierQuadraticResult Find(const TCoordinatePoint& aPoint, double aMargin,
                                            const TNearestPointOnBezierQuadraticResult& aResult) const;
  // max(aFloor, the distance Find gives) for aFloor up to aMargin, or a
  // negative value when Find finds nothing; a candidate surely nearer than
  // aFloor settles it without its distance being measured.
  double DistanceAtLeast(const TCoordinatePoint& aPoint, double aMargin, double aFloor) const;

 private:
  TBezierQuadratic fBezier;
  TLineDouble fChord;
  bool fNearlyStraight;  // the control point lies within half a unit of the chord
  TCoordinatePoint fA, fB;
  double fAA2;                     // the curve's term of t in the cubic equation
  TCubicEquation fEquation{0, 0};  // with the curve's terms of t³ and t²
};

}  // namespace glyphtide
