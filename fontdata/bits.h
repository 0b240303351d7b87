// Bits of a 32-bit value, the bit index taken modulo 32.
#pragma once

#include <cstdint>

namespace glyphtide {

inline bool IsBitSet(uint32_t aValue, int32_t aBit) { return (aValue >> (static_cast<uint32_t>(aBit) & 31)) & 1; }
inline uint32_t IncludeBit(uint32_t aValue, int32_t aBit) {
  return aValue | (uint32_t{1} << (static_cast<uint32_t>(aBit) & 31));
}
inline uint32_t ExcludeBit(uint32_t aValue, int32_t aBit) {
  return aValue & ~(uint32_t{1} << (static_cast<uint32_t>(aBit) & 31));
}
inline uint32_t ChangeBit(uint32_t aValue, int32_t aBit, bool aOn) {
  return aOn ? IncludeBit(aValue, aBit) : ExcludeBit(aValue, aBit);
}

}  // namespace glyphtide
