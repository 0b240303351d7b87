#include "handwriting/quadratic_samples.h"

#include <array>
#include <memory>

namespace glyphtide {

namespace {

constexpr int32_t kMaxDivisor = 1000;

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
  for (int32_t i = 0; i < TQuadraticSamples::kPadding; ++i) {
    samples.T.push_back(samples.T.back());
    samples.Start.push_back(samples.Start.back());
    samples.Mid.push_back(samples.Mid.back());
    samples.End.push_back(samples.End.back());
  }
  return samples;
}

}  // namespace

const TQuadraticSamples& TQuadraticSamples::ForDivisor(int32_t aDivisor) {
  thread_local std::array<std::unique_ptr<TQuadraticSamples>, kMaxDivisor + 1> tables;
  const size_t index = aDivisor < 1 || aDivisor > kMaxDivisor ? kMaxDivisor : size_t(aDivisor);
  if (!tables[index]) tables[index] = std::make_unique<TQuadraticSamples>(BuildSamples(int32_t(index)));
  return *tables[index];
}

}  // namespace glyphtide
