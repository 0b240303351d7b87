/*
 * Converts between doubles and the two fixed-point types, where the whole part is signed and the
 * fraction always counts upwards from it.
 */
#include "fontdata/fixed_point.h"

#include <algorithm>
#include <cmath>

#include "foundation/rounding.h"

namespace glyphtide {

double FixedToDouble(int32_t aValue) { return (aValue >> 16) + (aValue & 0xFFFF) / 65536.0; }

// For -0.25 the low half is C000, or 0.75, and the high half is -1, or FFFF; together FFFFC000.
int32_t DoubleToFixed(double aValue) {
  const uint32_t low = static_cast<uint32_t>(RoundToInt64(aValue * 65536.0)) & 0xFFFFu;
  const uint32_t high = static_cast<uint32_t>(RoundToInt64(aValue - low / 65536.0)) & 0xFFFFu;
  return static_cast<int32_t>((high << 16) | low);
}

bool IsFixedValue(double aValue) {
  const int64_t raw = RoundToInt64(aValue * 65536.0);
  return !std::isnan(aValue) && raw >= INT32_MIN && raw <= INT32_MAX;
}

double F2Dot14ToDouble(int16_t aValue) { return (aValue >> 14) + (aValue & 0x3FFF) / 16384.0; }

int16_t DoubleToF2Dot14(double aValue) {
  // 2.0 scales to 32768 and is stored as 32767, just below 2.
  return static_cast<int16_t>(std::clamp<int64_t>(RoundToInt64(aValue * 16384.0), -32768, 32767));
}

bool IsF2Dot14Value(double aValue) {
  const int64_t raw = RoundToInt64(aValue * 16384.0);
  return !std::isnan(aValue) && raw >= -32768 && raw <= 32767;
}

}  // namespace glyphtide
