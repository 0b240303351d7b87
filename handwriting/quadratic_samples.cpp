#include "handwriting/quadratic_samples.h"

#include <algorithm>
#include <array>
#include <memory>

namespace glyphtide {

namespace {

constexpr int32_t kMaxDivisor = 1000;
constexpr int32_t kChunk = 32;

TQuadraticSamples BuildSamples(int32_t aDivisor) {
  TQuadraticSamples samples;
  const double step = 1 / double(aDivisor);
  for (double t = 0; t <= 1; t += step) {
    const double u = 1 - t;
    samples.T.push_back(t);
    samples.Start.push_back(u * u);
    samples.Mid.push_back(2 * t * u);
    samples.End.push_back(t * t);
  }
  samples.Count = int32_t(samples.T.size());
  return samples;
}

thread_local std::vector<double> tX, tY;

}  // namespace

const TQuadraticSamples& TQuadraticSamples::ForDivisor(int32_t aDivisor) {
  thread_local std::array<std::unique_ptr<TQuadraticSamples>, kMaxDivisor + 1> tables;
  const size_t index = aDivisor < 1 || aDivisor > kMaxDivisor ? kMaxDivisor : size_t(aDivisor);
  if (!tables[index]) tables[index] = std::make_unique<TQuadraticSamples>(BuildSamples(int32_t(index)));
  return *tables[index];
}

TQuadraticCurveSamples::TQuadraticCurveSamples(const TQuadraticSamples& aSamples, const TCoordinatePoint& P0,
                                               const TCoordinatePoint& C, const TCoordinatePoint& P2)
    : fSamples(aSamples), fP0(P0), fC(C), fP2(P2) {
  const size_t size = size_t(aSamples.Count);
  if (tX.size() < size) {
    tX.resize(size);
    tY.resize(size);
  }
}

// A chunk at a time: most marches go on where the last one stopped.
void TQuadraticCurveSamples::Extend(int32_t aTo) {
  const int32_t to = std::min(fSamples.Count, std::max(aTo, fComputed + kChunk));
  const double* start = fSamples.Start.data();
  const double* mid = fSamples.Mid.data();
  const double* end = fSamples.End.data();
  double* x = tX.data();
  double* y = tY.data();
  for (int32_t i = fComputed; i < to; ++i) {
    x[i] = start[i] * fP0.X + mid[i] * fC.X + end[i] * fP2.X;
    y[i] = start[i] * fP0.Y + mid[i] * fC.Y + end[i] * fP2.Y;
  }
  fComputed = to;
}

int32_t TQuadraticCurveSamples::Nearest(const TCoordinatePoint& P, int32_t aFrom, double& aDistance) {
  double best = kNoDistance;
  int32_t bestIndex = -1;
  for (int32_t i = aFrom; i < fSamples.Count;) {
    if (i >= fComputed) Extend(i + 1);
    const double* x = tX.data();
    const double* y = tY.data();
    for (const int32_t computed = fComputed; i < computed; ++i) {
      const double dx = P.X - x[i], dy = P.Y - y[i];
      const double d = dx * dx + dy * dy;
      if (!(d < best)) {
        aDistance = best;
        return bestIndex;
      }
      best = d;
      bestIndex = i;
    }
  }
  aDistance = best;
  return bestIndex;
}

}  // namespace glyphtide
