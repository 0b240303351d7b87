#include "handwriting/quadratic_samples.h"

#include <algorithm>
#include <array>
#include <memory>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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
  return samples;
}

}  // namespace

const TQuadraticSamples& TQuadraticSamples::ForDivisor(int32_t aDivisor) {
  thread_local std::array<std::unique_ptr<TQuadraticSamples>, kMaxDivisor + 1> tables;
  const size_t index = aDivisor < 1 || aDivisor > kMaxDivisor ? kMaxDivisor : size_t(aDivisor);
  if (!tables[index]) tables[index] = std::make_unique<TQuadraticSamples>(BuildSamples(int32_t(index)));
  return *tables[index];
}

// Every curve point is ((1 - t)^2 P0 + 2 t (1 - t) C) + t^2 P2 and every
// distance dx^2 + dy^2, in this order, whichever way it is computed.
double TQuadraticCurveSamples::Distance(const TCoordinatePoint& P, int32_t i) const {
  const size_t k = size_t(i);
  const double x = fSamples.Start[k] * fP0.X + fSamples.Mid[k] * fC.X + fSamples.End[k] * fP2.X;
  const double y = fSamples.Start[k] * fP0.Y + fSamples.Mid[k] * fC.Y + fSamples.End[k] * fP2.Y;
  const double dx = P.X - x, dy = P.Y - y;
  return dx * dx + dy * dy;
}

int32_t TQuadraticCurveSamples::Nearest(const TCoordinatePoint& P, int32_t aFrom, double& aDistance) const {
  double best = kNoDistance;
  int32_t bestIndex = -1;
  int32_t i = std::max(aFrom, 0);
  const int32_t count = fSamples.Count;
#ifdef __SSE2__
  // Four samples at a time: the march goes on past them when each comes
  // closer than the one before.
  const double* start = fSamples.Start.data();
  const double* mid = fSamples.Mid.data();
  const double* end = fSamples.End.data();
  const __m128d p0x = _mm_set1_pd(fP0.X), p0y = _mm_set1_pd(fP0.Y), cx = _mm_set1_pd(fC.X), cy = _mm_set1_pd(fC.Y),
                p2x = _mm_set1_pd(fP2.X), p2y = _mm_set1_pd(fP2.Y), px = _mm_set1_pd(P.X), py = _mm_set1_pd(P.Y);
  const auto distances = [&](int32_t k) {
    const __m128d s = _mm_loadu_pd(start + k), m = _mm_loadu_pd(mid + k), e = _mm_loadu_pd(end + k);
    const __m128d x = _mm_add_pd(_mm_add_pd(_mm_mul_pd(s, p0x), _mm_mul_pd(m, cx)), _mm_mul_pd(e, p2x));
    const __m128d y = _mm_add_pd(_mm_add_pd(_mm_mul_pd(s, p0y), _mm_mul_pd(m, cy)), _mm_mul_pd(e, p2y));
    const __m128d dx = _mm_sub_pd(px, x), dy = _mm_sub_pd(py, y);
    return _mm_add_pd(_mm_mul_pd(dx, dx), _mm_mul_pd(dy, dy));
  };
  for (; i + 4 <= count; i += 4) {
    const __m128d d01 = distances(i), d23 = distances(i + 2);
    const __m128d before01 = _mm_unpacklo_pd(_mm_set_sd(best), d01);
    const __m128d before23 = _mm_shuffle_pd(d01, d23, 1);
    const int closer =
        _mm_movemask_pd(_mm_cmplt_pd(d01, before01)) | (_mm_movemask_pd(_mm_cmplt_pd(d23, before23)) << 2);
    alignas(16) double d[4];
    _mm_store_pd(d, d01);
    _mm_store_pd(d + 2, d23);
    if (closer == 0xF) {
      best = d[3];
      bestIndex = i + 3;
      continue;
    }
    const int taken = __builtin_ctz(unsigned(~closer));
    if (taken > 0) {
      best = d[taken - 1];
      bestIndex = i + taken - 1;
    }
    aDistance = best;
    return bestIndex;
  }
#endif
  for (; i < count; ++i) {
    const double d = Distance(P, i);
    if (!(d < best)) break;
    best = d;
    bestIndex = i;
  }
  aDistance = best;
  return bestIndex;
}

}  // namespace glyphtide
