// Adobe StandardEncoding, the built-in encoding of CFF fonts.
#pragma once

#include <cstdint>

namespace glyphtide {

// The Unicode value of the glyph StandardEncoding puts at aCode (0 .. 255),
// by the Adobe Glyph List, or -1 for codes without a glyph. Of the two
// values the list gives some names, space is U+0020, hyphen U+002D,
// fraction U+2044, periodcentered U+2219 and macron U+00AF.
int32_t StandardEncodingToUnicode(int32_t aCode);

}  // namespace glyphtide
