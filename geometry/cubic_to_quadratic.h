// Approximation of a cubic Bézier piece by quadratic pieces within a
// distance tolerance: fitting one quadratic, measuring the fit, and cutting
// a cubic into as many quadratic pieces as the tolerance needs. Nothing here
// raises. Tolerances below 1e-6 font units (0 and negative ones included)
// work as 1e-6.
#pragma once

#include <cstdint>

#include "geometry/bezier.h"

namespace glyphtide {

class TContour;

struct TQuadraticFit {
  bool Ok = false;
  TCoordinatePoint ControlPoint;
  double Error = 0;  // set only when Ok
};

// The largest piece count the searches try on one piece of a cubic.
inline constexpr int32_t kMaxQuadraticPieces = 20;

// One quadratic from the cubic's start to its end: the crossing of the end
// tangents when it fits, else an estimate from the control points.
TQuadraticFit FitQuadraticToCubic(const TBezierCubic& aCubic, double aTolerance);

// How far the cubic strays from aQuadratic: the largest distance of sampled
// cubic points from it and of the quadratic's quarter points and vertex from
// the cubic, or 9999 when a sample lies farther than aTolerance. Sampling
// stops once aTolerance is reached.
double QuadraticFitError(const TBezierQuadratic& aQuadratic, const TBezierCubic& aCubic, double aTolerance);

// Appends the cubic's start point on-curve and then the control points of
// its quadratic pieces off-curve; the end point is left to the next piece.
// A split point between two pieces is appended on-curve where the implied
// midpoint of their control points would carry them beyond the tolerance.
// Cubics are split at inflections; a piece that 20 quadratics do not fit is
// halved and its halves are fitted.
void ApproximateCubicWithQuadratics(TContour& aContour, const TBezierCubic& aCubic, double aTolerance);

// The first piece count 1..20 whose equal pieces all fit; 21 when 20 do not.
int32_t CubicQuadraticPieceCount(const TBezierCubic& aCubic, double aTolerance);

// Appends the start point on-curve, the control points of aPieceCount equal
// quadratic pieces off-curve, whether or not they fit, and the split points
// between the pieces on-curve, so that the point structure depends on the
// count alone.
void AppendCubicAsQuadraticPieces(TContour& aContour, const TBezierCubic& aCubic, double aTolerance,
                                  int32_t aPieceCount);

}  // namespace glyphtide
