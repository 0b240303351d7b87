// Classes of code points used by glyph naming and character maps.
#pragma once

#include <cstdint>

namespace glyphtide {

// 0..D7FF and E000..10FFFF.
constexpr bool IsUnicodeScalarValue(int64_t v) { return (v >= 0 && v <= 0xD7FF) || (v >= 0xE000 && v <= 0x10FFFF); }

// FDD0..FDEF, the surrogates, every value ending in FFFE or FFFF, and every
// value outside 0..10FFFF.
constexpr bool IsNoncharacterOrSurrogate(int64_t v) {
  if (v < 0 || v > 0x10FFFF) return true;
  if ((v >= 0xFDD0 && v <= 0xFDEF) || (v >= 0xD800 && v <= 0xDFFF)) return true;
  return (v & 0xFFFF) >= 0xFFFE;
}

// No code point is kept out of a character map.
constexpr bool IsCmapExcludedCodepoint(int64_t) { return false; }

}  // namespace glyphtide
