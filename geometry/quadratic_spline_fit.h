// Least-squares fitting of a smooth TrueType quadratic spline to a run of
// sample points: a chain of quadratics whose control points are all
// off-curve, each on-curve point between two of them implied at their
// midpoint, so the chain is tangent-continuous everywhere inside it.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "fontdata/coordinate_point.h"

namespace glyphtide {

// The ends of an open spline: fixed on-curve points, each with an optional
// direction (unit vector) the curve must leave the start along or arrive
// at the end along, so that it joins a neighbouring line without a kink.
struct TSplineEnds {
  TCoordinatePoint Start;
  TCoordinatePoint End;
  std::optional<TCoordinatePoint> StartDirection;
  std::optional<TCoordinatePoint> EndDirection;
};

struct TSplineTolerance {
  double MaxError = 0.5;  // largest distance of a sample from the curve
  double RmsError = 0.12;  // root mean square of the distances
  int32_t MaxPieces = 64;
  // At least this many samples per piece.
  int32_t SamplesPerPiece = 5;
};

struct TQuadraticSpline {
  // The off-curve points in order; the on-curve points between two of
  // them are their midpoints.
  std::vector<TCoordinatePoint> Controls;
  double MaxError = 0;
  double RmsError = 0;
  bool WithinTolerance = false;
};

// A spline from aEnds.Start to aEnds.End through the samples (in order,
// ends excluded). aWeights gives each step from one sample to the next
// (from Start to the first sample, ..., from the last to End) its share of
// the parameter: more weight puts more pieces there. The number of pieces
// grows from aPieces until the tolerance is met or the limit is reached.
TQuadraticSpline FitOpenQuadraticSpline(const TSplineEnds& aEnds, const std::vector<TCoordinatePoint>& aSamples,
                                        const std::vector<double>& aWeights, int32_t aPieces,
                                        const TSplineTolerance& aTolerance);

// A closed spline through the samples of a closed run; aWeights[i] is the
// step from sample i to sample i + 1 (the last one back to sample 0).
TQuadraticSpline FitClosedQuadraticSpline(const std::vector<TCoordinatePoint>& aSamples,
                                          const std::vector<double>& aWeights, int32_t aPieces,
                                          const TSplineTolerance& aTolerance);

}  // namespace glyphtide
