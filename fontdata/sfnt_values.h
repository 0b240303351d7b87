// Range checks, clamps and byte swaps of sfnt values, and the binary-search
// fields of the cmap, kern and table-directory headers.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>

namespace glyphtide {

inline int32_t ClampToUInt16(int64_t aValue) { return static_cast<int32_t>(std::clamp<int64_t>(aValue, 0, 65535)); }
inline int32_t ClampToInt16(int64_t aValue) { return static_cast<int32_t>(std::clamp<int64_t>(aValue, -32768, 32767)); }
inline bool IsInt8Value(int64_t aValue) { return aValue >= -128 && aValue <= 127; }
inline bool IsInt16Value(int64_t aValue) { return aValue >= -32768 && aValue <= 32767; }
inline bool IsUInt16Value(int64_t aValue) { return aValue >= 0 && aValue <= 65535; }
inline bool IsUInt32Value(int64_t aValue) { return aValue >= 0 && aValue <= 4294967295LL; }

inline uint16_t SwapUInt16(uint16_t aValue) { return static_cast<uint16_t>((aValue >> 8) | (aValue << 8)); }
inline int16_t SwapInt16(int16_t aValue) { return static_cast<int16_t>(SwapUInt16(static_cast<uint16_t>(aValue))); }
inline uint32_t SwapUInt32(uint32_t aValue) {
  return (aValue >> 24) | ((aValue >> 8) & 0xFF00u) | ((aValue << 8) & 0xFF0000u) | (aValue << 24);
}
inline int32_t SwapInt32(int32_t aValue) { return static_cast<int32_t>(SwapUInt32(static_cast<uint32_t>(aValue))); }
inline int32_t SwapFixed(int32_t aValue) { return SwapInt32(aValue); }
inline int64_t SwapInt64(int64_t aValue) {
  const auto v = static_cast<uint64_t>(aValue);
  return static_cast<int64_t>((static_cast<uint64_t>(SwapUInt32(static_cast<uint32_t>(v))) << 32) |
                              SwapUInt32(static_cast<uint32_t>(v >> 32)));
}

struct TBinarySearchParams {
  uint16_t searchRange = 0;
  uint16_t entrySelector = 0;
  uint16_t rangeShift = 0;
  friend bool operator==(const TBinarySearchParams&, const TBinarySearchParams&) = default;
};

// With p the largest power of two <= n: unitSize * p, log2 p and
// unitSize * (n - p), each kept in 16 bits; all 0 for n = 0.
TBinarySearchParams CalcBinarySearchParams(uint32_t aCount, uint32_t aUnitSize);
void CalcBinarySearchParams(uint32_t aCount, uint32_t aUnitSize, uint16_t& aSearchRange, uint16_t& aEntrySelector,
                            uint16_t& aRangeShift);

}  // namespace glyphtide
