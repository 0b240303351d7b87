// Internal: the parameter samples of the tracer's nearest-point march on a
// quadratic, and the march itself over them.
//
// A march with the step 1 / D visits the samples 0, 0 + step,
// (0 + step) + step, ... up to 1. Each sample is kept with the weights of
// the curve's three points at it, so that the curve point
// ((1 - t)^2 P0 + 2 t (1 - t) C) + t^2 P2 comes out exactly as computed
// from t, without computing the weights again.
#pragma once

#include <cstdint>
#include <vector>

#include "fontdata/coordinate_point.h"

namespace glyphtide {

struct TQuadraticSamples {
  std::vector<double> T;      // the accumulated parameters
  std::vector<double> Start;  // (1 - t)^2
  std::vector<double> Mid;    // 2 t (1 - t)
  std::vector<double> End;    // t^2
  int32_t Count = 0;

  // The samples of the step 1 / aDivisor, for aDivisor 1 .. 1000; built once
  // per thread and divisor.
  static const TQuadraticSamples& ForDivisor(int32_t aDivisor);
};

// The points of one quadratic at the samples, worked out as the marches
// reach them.
class TQuadraticCurveSamples {
 public:
  TQuadraticCurveSamples(const TQuadraticSamples& aSamples, const TCoordinatePoint& P0, const TCoordinatePoint& C,
                         const TCoordinatePoint& P2)
      : fSamples(aSamples), fP0(P0), fC(C), fP2(P2) {}

  // The march from sample aFrom on while the samples come closer to P: the
  // index of the closest sample, -1 when none was taken, and its squared
  // distance in aDistance (9999999 when none).
  int32_t Nearest(const TCoordinatePoint& P, int32_t aFrom, double& aDistance) const;

  static constexpr double kNoDistance = 9999999.0;

 private:
  // The squared distance of P from the curve point at sample i.
  double Distance(const TCoordinatePoint& P, int32_t i) const;

  const TQuadraticSamples& fSamples;
  TCoordinatePoint fP0, fC, fP2;
};

}  // namespace glyphtide
