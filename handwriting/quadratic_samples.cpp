/*
 * Builds the weight tables that the nearest-point marches read, one per divisor and thread on
 * first use, and answers whether the wide march may run.
 */
#include "handwriting/quadratic_samples.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <memory>

namespace glyphtide {

namespace {

constexpr int32_t kMaxDivisor = 1000;

TQuadraticSamples BuildSamples(int32_t aDivisor) {
  TQuadraticSamples samples;
  const double step = 1 / double(aDivisor);
  // About aDivisor + 1 samples; the accumulated parameter may take one more.
  for (std::vector<double>* values : {&samples.T, &samples.Start, &samples.Mid, &samples.End})
    values->reserve(size_t(aDivisor) + 2);
  // The parameter is summed, so rounding decides whether a last sample near 1 is taken. Divisor 4
  // is exact: 0, 0.25, 0.5, 0.75, 1, with weights 0.5625, 0.375, 0.0625 at 0.25.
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

}  // namespace

const TQuadraticSamples& TQuadraticSamples::ForDivisor(int32_t aDivisor) {
  // Being per thread, the tables need no lock, but a returned reference is valid only until its
  // thread ends.
  thread_local std::array<std::unique_ptr<TQuadraticSamples>, kMaxDivisor + 1> tables;
  // Divisors outside 1 .. 1000 use the table for 1000, so 0 never reaches the division.
  const size_t index = aDivisor < 1 || aDivisor > kMaxDivisor ? kMaxDivisor : size_t(aDivisor);
  if (!tables[index]) tables[index] = std::make_unique<TQuadraticSamples>(BuildSamples(int32_t(index)));
  return *tables[index];
}

namespace {

std::atomic<bool> gWideMarchAllowed{true};

}  // namespace

bool WideMarchAvailable() {
#ifdef GLYPHTIDE_WIDE_MARCH
  static const bool available = __builtin_cpu_supports("avx2");
  return available && gWideMarchAllowed.load(std::memory_order_relaxed);
#else
  return false;
#endif
}

void AllowWideMarch(bool aAllow) { gWideMarchAllowed = aAllow; }

}  // namespace glyphtide
