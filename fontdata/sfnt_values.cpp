/*
 * Computes the three binary-search header fields from the largest power of two that fits the
 * count.
 */
#include "fontdata/sfnt_values.h"

namespace glyphtide {

TBinarySearchParams CalcBinarySearchParams(uint32_t aCount, uint32_t aUnitSize) {
  if (aCount == 0) return {};
  const uint32_t power = std::bit_floor(aCount);
  const auto selector = static_cast<uint32_t>(std::countr_zero(power));
  // For 10 units of 16 bytes power is 8 and selector 3, which gives 16 * 8 = 128, 3 and 16 * 2 =
  // 32.
  return {static_cast<uint16_t>(aUnitSize * power), static_cast<uint16_t>(selector),
          static_cast<uint16_t>(aUnitSize * (aCount - power))};
}

void CalcBinarySearchParams(uint32_t aCount, uint32_t aUnitSize, uint16_t& aSearchRange, uint16_t& aEntrySelector,
                            uint16_t& aRangeShift) {
  const TBinarySearchParams params = CalcBinarySearchParams(aCount, aUnitSize);
  aSearchRange = params.searchRange;
  aEntrySelector = params.entrySelector;
  aRangeShift = params.rangeShift;
}

}  // namespace glyphtide
