/*
 * Finds the letter range for a code point by binary search over the sorted table.
 */
#include "foundation/unicode_letters.h"

#include <algorithm>

namespace glyphtide {

bool IsUnicodeLetter(char32_t aCodepoint) {
  const TCodepointRange* end = kUnicodeLetterRanges + kUnicodeLetterRangeCount;
  const TCodepointRange* range = std::upper_bound(
      kUnicodeLetterRanges, end, aCodepoint, [](char32_t aValue, const TCodepointRange& aRange) {
        return aValue < aRange.First;
      });
  // The search stops at the first range starting after the code point, so only its predecessor can
  // match.
  return range != kUnicodeLetterRanges && aCodepoint <= (range - 1)->Last;
}

}  // namespace glyphtide
