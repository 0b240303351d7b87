// Rounding helpers of the font code. Rounding is to nearest with ties to
// even everywhere; MulDivRound alone rounds halves away from zero.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace glyphtide {

// Nearest integer as a double, halves to even.
inline double RoundHalfEven(double aValue) { return std::nearbyint(aValue); }

// Nearest 32-bit integer, halves to even; out-of-range values clamp and NaN gives 0.
inline int32_t RoundToInt(double aValue) {
  if (std::isnan(aValue)) return 0;
  const double r = std::nearbyint(aValue);
  if (r <= static_cast<double>(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
  if (r >= static_cast<double>(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(r);
}

// Nearest 64-bit integer, halves to even; out-of-range values clamp and NaN gives 0.
inline int64_t RoundToInt64(double aValue) {
  if (std::isnan(aValue)) return 0;
  const double r = std::nearbyint(aValue);
  if (r <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
  if (r >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(r);
}

}  // namespace glyphtide
