// The OS/2 Unicode-range bits (ulUnicodeRange1..4, version 4) with the
// blocks each bit stands for, and the counting records of a code-point range.
#pragma once

#include <cstdint>
#include <span>

#include "container/character_container.h"
#include "foundation/object_list.h"

namespace glyphtide {

struct TCharRangeInfo {
  int32_t CountDefined = 0;
  int32_t CountUndefined = 0;
};

// The mappings of a range, in code-point order; does not own them.
class TCharacterRange : public TObjectList<TCharacterContainer> {
 public:
  TCharacterRange() : TObjectList<TCharacterContainer>(false) {}
};

// One block of a range bit, first and last code point inclusive.
struct TUnicodeRangeBlock {
  int32_t Bit;
  int32_t First;
  int32_t Last;
};

// Bits whose test is not "1 % of one of the blocks": any one counted code
// point of the non-BMP planes (57), the BMP's private use area (60) and the
// private use planes (90) sets them.
inline constexpr int32_t kNonPlane0RangeBit = 57;
inline constexpr int32_t kPrivateUseAreaRangeBit = 60;
inline constexpr int32_t kPrivateUsePlanesRangeBit = 90;
inline constexpr int32_t kGreekRangeBit = 7;
inline constexpr int32_t kMathOperatorsRangeBit = 38;
inline constexpr int32_t kUnicodeRangeBitCount = 123;

// Every block of bits 0 to 122 in bit order, each tested separately; bits
// 0 and 1 cover the printable parts of Basic Latin and Latin-1 only.
std::span<const TUnicodeRangeBlock> UnicodeRangeBlocks();

}  // namespace glyphtide
