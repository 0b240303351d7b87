// Internal: the parameter samples of the tracer's nearest-point march on a
// quadratic, and the march itself over them.
//
// A march with the step 1 / D visits the samples 0, 0 + step,
// (0 + step) + step, ... up to 1. Each sample is kept with the weights of
// the curve's three points at it, so that the curve point
// ((1 - t)^2 P0 + 2 t (1 - t) C) + t^2 P2 comes out exactly as computed
// from t, without computing the weights again.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "fontdata/coordinate_point.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define GLYPHTIDE_WIDE_MARCH 1
#endif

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

// Inline: the fitting calls the march once per point of every trial.
// Every curve point is ((1 - t)^2 P0 + 2 t (1 - t) C) + t^2 P2 and every
// distance dx^2 + dy^2, in this order, whichever way it is computed.
inline double TQuadraticCurveSamples::Distance(const TCoordinatePoint& P, int32_t i) const {
  const size_t k = size_t(i);
  const double x = fSamples.Start[k] * fP0.X + fSamples.Mid[k] * fC.X + fSamples.End[k] * fP2.X;
  const double y = fSamples.Start[k] * fP0.Y + fSamples.Mid[k] * fC.Y + fSamples.End[k] * fP2.Y;
  const double dx = P.X - x, dy = P.Y - y;
  return dx * dx + dy * dy;
}

inline int32_t TQuadraticCurveSamples::Nearest(const TCoordinatePoint& P, int32_t aFrom, double& aDistance) const {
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

// Whether the march may run on 256-bit vectors: the processor has AVX2 and
// the tests have not switched it off.
bool WideMarchAvailable();
// For the tests, which hold both marches against the plain computation.
void AllowWideMarch(bool aAllow);

#ifdef GLYPHTIDE_WIDE_MARCH

// TQuadraticCurveSamples with the march eight samples at a time, for code
// compiled for AVX2 only; the same products, sums and comparisons, none of
// them contracted (the target has no fused multiply-add).
class TWideQuadraticCurveSamples {
 public:
  TWideQuadraticCurveSamples(const TQuadraticSamples& aSamples, const TCoordinatePoint& P0, const TCoordinatePoint& C,
                             const TCoordinatePoint& P2)
      : fSamples(aSamples), fP0(P0), fC(C), fP2(P2) {}

  __attribute__((target("avx2"))) int32_t Nearest(const TCoordinatePoint& P, int32_t aFrom, double& aDistance) const;

  static constexpr double kNoDistance = TQuadraticCurveSamples::kNoDistance;

 private:
  __attribute__((target("avx2"))) double Distance(const TCoordinatePoint& P, int32_t i) const {
    const size_t k = size_t(i);
    const double x = fSamples.Start[k] * fP0.X + fSamples.Mid[k] * fC.X + fSamples.End[k] * fP2.X;
    const double y = fSamples.Start[k] * fP0.Y + fSamples.Mid[k] * fC.Y + fSamples.End[k] * fP2.Y;
    const double dx = P.X - x, dy = P.Y - y;
    return dx * dx + dy * dy;
  }

  const TQuadraticSamples& fSamples;
  TCoordinatePoint fP0, fC, fP2;
};

__attribute__((target("avx2"))) inline int32_t TWideQuadraticCurveSamples::Nearest(const TCoordinatePoint& P,
                                                                                   int32_t aFrom,
                                                                                   double& aDistance) const {
  double best = kNoDistance;
  int32_t bestIndex = -1;
  int32_t i = std::max(aFrom, 0);
  const int32_t count = fSamples.Count;
  const double* start = fSamples.Start.data();
  const double* mid = fSamples.Mid.data();
  const double* end = fSamples.End.data();
  const __m256d p0x = _mm256_set1_pd(fP0.X), p0y = _mm256_set1_pd(fP0.Y), cx = _mm256_set1_pd(fC.X),
                cy = _mm256_set1_pd(fC.Y), p2x = _mm256_set1_pd(fP2.X), p2y = _mm256_set1_pd(fP2.Y),
                px = _mm256_set1_pd(P.X), py = _mm256_set1_pd(P.Y);
  const auto distances = [&](int32_t k) __attribute__((target("avx2"))) {
    const __m256d s = _mm256_loadu_pd(start + k), m = _mm256_loadu_pd(mid + k), e = _mm256_loadu_pd(end + k);
    const __m256d x = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(s, p0x), _mm256_mul_pd(m, cx)), _mm256_mul_pd(e, p2x));
    const __m256d y = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(s, p0y), _mm256_mul_pd(m, cy)), _mm256_mul_pd(e, p2y));
    const __m256d dx = _mm256_sub_pd(px, x), dy = _mm256_sub_pd(py, y);
    return _mm256_add_pd(_mm256_mul_pd(dx, dx), _mm256_mul_pd(dy, dy));
  };
  // The march goes on past eight samples when each comes closer than the
  // one before.
  for (; i + 8 <= count; i += 8) {
    const __m256d d0 = distances(i), d1 = distances(i + 4);
    // The distances one sample back: best, d0, d1, d2 and d3, d4, d5, d6.
    const __m256d before0 = _mm256_blend_pd(_mm256_permute4x64_pd(d0, 0x90), _mm256_set1_pd(best), 1);
    const __m256d before1 = _mm256_shuffle_pd(_mm256_permute2f128_pd(d0, d1, 0x21), d1, 0x5);
    const int closer = _mm256_movemask_pd(_mm256_cmp_pd(d0, before0, _CMP_LT_OQ)) |
                       (_mm256_movemask_pd(_mm256_cmp_pd(d1, before1, _CMP_LT_OQ)) << 4);
    alignas(32) double d[8];
    _mm256_store_pd(d, d0);
    _mm256_store_pd(d + 4, d1);
    if (closer == 0xFF) {
      best = d[7];
      bestIndex = i + 7;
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
  for (; i < count; ++i) {
    const double d = Distance(P, i);
    if (!(d < best)) break;
    best = d;
    bestIndex = i;
  }
  aDistance = best;
  return bestIndex;
}

#endif

}  // namespace glyphtide
