// Ranges of glyph names in definition lists: "A-Z", "one-nine", "01-12",
// "uni0410-uni042F", "u1F600-u1F602", "a.sc-e.sc".
#pragma once

#include <cstdint>

#include "foundation/text.h"

namespace glyphtide {

enum class TLoopType { ltNone, ltChar, ltDigit, ltNumber, ltHex };
using enum TLoopType;

// One range: the values vFirst..vLast, each written as an item of its kind
// between vBefore and vAfter.
struct TLoopInfo {
  TLoopType vLoopType = ltNone;
  int32_t vLength = 0;  // digits of each item (ltNumber, ltHex); 1 for ltChar
  int32_t vFirst = -1;
  int32_t vLast = -1;
  TText vBefore;
  TText vAfter;

  void Init() { *this = TLoopInfo(); }
  int64_t Count() const { return vLoopType == ltNone ? 0 : int64_t(vLast) - vFirst + 1; }
  // vBefore + the item of aValue + vAfter.
  TText NameOf(int32_t aValue) const;
};

// The range from aFirst to aLast, ltNone when the two ends form none.
TLoopInfo GetLoopInfo(TTextView aFirst, TTextView aLast);

}  // namespace glyphtide
