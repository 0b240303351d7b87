/*
 * Scales an integer by a ratio and rounds the result into the int32 range.
 */
#include "fontdata/comparisons.h"

#include <limits>

namespace glyphtide {

int32_t MulDivRound(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const double quotient = static_cast<double>(static_cast<int64_t>(a) * b) / c;
  const double rounded = std::round(quotient);
  // Clamping comes before the cast, because converting a double outside the int32 range is
  // undefined.
  if (rounded <= std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  if (rounded >= std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(rounded);
}

}  // namespace glyphtide
