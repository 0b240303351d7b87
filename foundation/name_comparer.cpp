/*
 * Feeds both bytes of each UTF-16 unit into a 32-bit hash; unsigned arithmetic wraps, and an empty
 * text returns the starting value.
 */
#include "foundation/name_comparer.h"

namespace glyphtide {

uint32_t TNameEqComp::GetHashCode(TTextView aValue) const {
  constexpr uint32_t kOffsetBasis = 2166136261u;
  constexpr uint32_t kPrime = 16777619u;
  uint32_t hash = kOffsetBasis;
  for (const char16_t c : aValue) {
    hash = (hash ^ static_cast<uint8_t>(c & 0xFF)) * kPrime;
    hash = (hash ^ static_cast<uint8_t>(c >> 8)) * kPrime;
  }
  return hash;
}

}  // namespace glyphtide
