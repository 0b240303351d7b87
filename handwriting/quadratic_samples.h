// Internal: the parameter samples of the tracer's nearest-point march on a
// quadratic. A march with the step 1 / D visits the samples 0, 0 + step,
// (0 + step) + step, ... up to 1; each sample is kept with the weights of
// the curve's three points at it, so that the curve point
// ((1 - t)^2 P0 + 2 t (1 - t) C) + t^2 P2 comes out exactly as computed
// from t, without computing the weights again.
#pragma once

#include <cstdint>
#include <vector>

namespace glyphtide {

struct TQuadraticSamples {
  // Each list holds Count samples and kPadding copies of the last one, so
  // that blocks of kPadding + 1 samples can be read from any sample on.
  static constexpr int32_t kPadding = 3;

  std::vector<double> T;      // the accumulated parameters
  std::vector<double> Start;  // (1 - t)^2
  std::vector<double> Mid;    // 2 t (1 - t)
  std::vector<double> End;    // t^2
  int32_t Count = 0;

  // The samples of the step 1 / aDivisor, for aDivisor 1 .. 1000; built once
  // per thread and divisor.
  static const TQuadraticSamples& ForDivisor(int32_t aDivisor);
};

}  // namespace glyphtide
