// Whether a code point is a Unicode letter (general category Lu, Ll, Lt,
// Lm or Lo), from a table the build derives from UnicodeData.txt, so the
// answer does not depend on the process locale.
#pragma once

#include <cstddef>
#include <cstdint>

namespace glyphtide {

struct TCodepointRange {
  char32_t First;
  char32_t Last;
};

// Sorted, disjoint ranges.
extern const TCodepointRange kUnicodeLetterRanges[];
extern const size_t kUnicodeLetterRangeCount;

bool IsUnicodeLetter(char32_t aCodepoint);

}  // namespace glyphtide
