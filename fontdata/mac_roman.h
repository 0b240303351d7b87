// Mac OS Roman through the standard Macintosh glyph order: 258 rows in the
// order of the 'post' table's standard names, each with its Unicode value
// and its Mac OS Roman code (-1 for none).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "foundation/text.h"

namespace glyphtide {

struct TMacGlyph {
  int32_t fUnicode;
  int32_t fMacCode;
  const char16_t* fName;
};

extern const std::array<TMacGlyph, 258> MacGlyphTable;

// The Unicode value of the last row with that Mac code; -1 when none (also
// for the codes 0, 13 and 240, whose rows have no Unicode value).
int32_t MacRomanToUnicode(int32_t aCode);
// The Mac code of the first row with that Unicode value; otherwise U+20AC
// gives 219, 13 gives 13, 0 gives 0, anything else -1.
int32_t UnicodeToMacRoman(int32_t aCodepoint);

// 8-bit Mac OS Roman text: LF and CR stay; a character without a Mac code
// takes the Mac code of its ANSI byte (so "?" for most); characters that
// end without a code, or with code 0, are left out.
std::string StringToMacRomanBytes(TTextView aText);
// LF and CR stay; bytes without a Unicode value become a blank below 32,
// else their ANSI character.
TText MacRomanBytesToString(std::string_view aBytes);

}  // namespace glyphtide
