// Rounding and the tolerant comparisons of the font model. Every tolerance
// is absolute: 1e-7 for geometry, 1e-4 for variation coordinates. Rounding
// to an integer is to nearest with ties to even (RoundToInt of
// foundation/rounding.h); only MulDivRound rounds halves away from zero.
#pragma once

#include <cmath>
#include <cstdint>

#include "foundation/rounding.h"

namespace glyphtide {

inline constexpr double cAlmostEqualTolerance = 1e-7;
inline constexpr double cRoughlyEqualTolerance = 1e-4;

// |a - b| <= 1e-7; a NaN operand is never equal.
inline bool AlmostEqual(double a, double b) { return std::fabs(a - b) <= cAlmostEqualTolerance; }
// |a - b| <= 1e-4; a NaN operand is never equal.
inline bool RoughlyEqual(double a, double b) { return std::fabs(a - b) <= cRoughlyEqualTolerance; }

inline bool LessOrAlmostEqual(double a, double b) { return a < b || AlmostEqual(a, b); }
inline bool GreaterOrAlmostEqual(double a, double b) { return a > b || AlmostEqual(a, b); }
inline bool LessNotAlmostEqual(double a, double b) { return a < b && !AlmostEqual(a, b); }
inline bool GreaterNotAlmostEqual(double a, double b) { return a > b && !AlmostEqual(a, b); }

// 1 when a is true and b false, -1 when a is false and b true, else 0.
inline int32_t CompareBooleans(bool a, bool b) { return static_cast<int32_t>(a) - static_cast<int32_t>(b); }
inline int32_t CompareInt64s(int64_t a, int64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }
// -1 when a - b < 0, 1 when a - b > 0, else 0 (also for NaN).
inline int32_t CompareDoubles(double a, double b) {
  const double d = a - b;
  return d < 0 ? -1 : (d > 0 ? 1 : 0);
}

// Compares two values after rounding them to units of 1/16384.
inline int32_t CompareAsF2Dot14(double a, double b) {
  return CompareInt64s(RoundToInt(a * 16384.0), RoundToInt(b * 16384.0));
}
inline bool F2Dot14GreaterOrEqual(double a, double b) { return CompareAsF2Dot14(a, b) >= 0; }
inline bool F2Dot14LessOrEqual(double a, double b) { return CompareAsF2Dot14(a, b) <= 0; }

// a * b / c with a 64-bit product, rounded half away from zero and clamped
// to int32; -1 when c is 0.
int32_t MulDivRound(int32_t a, int32_t b, int32_t c);

}  // namespace glyphtide
