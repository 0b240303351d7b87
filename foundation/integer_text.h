// The one parser of integer texts. Its options cover the forms the program
// reads: decimal with an optional sign, hexadecimal after "$" or "0x", a
// range, and what a value outside it gives.
#pragma once

#include <cstdint>

#include "foundation/text.h"

namespace glyphtide {

enum class TIntegerOverflow {
  ioFail,   // the text is refused
  ioClamp,  // the nearest bound of the range; a text too long for 64 bits gives the bound of its sign
};

struct TIntegerTextFormat {
  // "$", "0x" or "0X" before hexadecimal digits of either case.
  bool Hexadecimal = true;
  // A sign may stand before the hexadecimal prefix ("-$10"); when false only
  // decimal texts take a sign and "-$10" is refused.
  bool SignedHexadecimal = true;
  // 0: hexadecimal digits give a magnitude as decimal ones do. 32 or 64: a
  // hexadecimal text may fill that many bits, read as two's complement
  // ("$FFFFFFFF" is -1 for 32), and a sign before it negates that value.
  int HexadecimalBits = 0;
  int64_t Min = INT64_MIN;
  int64_t Max = INT64_MAX;
  TIntegerOverflow Overflow = TIntegerOverflow::ioFail;
};

// Blanks (characters up to U+0020) around the text are ignored. False, with
// aValue untouched, for an empty text, a sign or prefix without digits, any
// other character, or a value outside the range under ioFail.
bool TryParseIntegerText(TTextView aText, const TIntegerTextFormat& aFormat, int64_t& aValue);

}  // namespace glyphtide
