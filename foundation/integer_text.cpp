/*
 * Turns a text into a 64-bit integer in one pass: trim, sign and prefix, digits, then range.
 * Digits gather in an unsigned magnitude checked against a limit before each step, and the sign is
 * applied at the end. The caller's aValue is written only on success.
 */
#include "foundation/integer_text.h"

namespace glyphtide {

namespace {

TTextView TrimBlanks(TTextView aText) {
  size_t start = 0, end = aText.size();
  while (start < end && aText[start] <= u' ') ++start;
  while (end > start && aText[end - 1] <= u' ') --end;
  // A view into the caller's text, not a copy; an all-blank text gives an empty view.
  return aText.substr(start, end - start);
}

int DigitValue(char16_t c, int aBase) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (aBase == 16 && c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (aBase == 16 && c >= u'a' && c <= u'f') return c - u'a' + 10;
  return -1;
}

// Moves past a sign at aPosition, if there is one.
void TakeSign(TTextView aText, size_t& aPosition, bool& aNegative) {
  if (aPosition >= aText.size() || (aText[aPosition] != u'-' && aText[aPosition] != u'+')) return;
  aNegative = aText[aPosition++] == u'-';
}

bool TakeHexadecimalPrefix(TTextView aText, size_t& aPosition) {
  if (aPosition < aText.size() && aText[aPosition] == u'$') {
    ++aPosition;
    return true;
  }
  if (aPosition + 1 < aText.size() && aText[aPosition] == u'0' &&
      (aText[aPosition + 1] == u'x' || aText[aPosition + 1] == u'X')) {
    aPosition += 2;
    return true;
  }
  return false;
}

}  // namespace

bool TryParseIntegerText(TTextView aText, const TIntegerTextFormat& aFormat, int64_t& aValue) {
  const TTextView text = TrimBlanks(aText);
  size_t i = 0;
  bool negative = false;
  const bool signFirst = aFormat.SignedHexadecimal || !aFormat.Hexadecimal;
  if (signFirst) TakeSign(text, i, negative);
  const bool hexadecimal = aFormat.Hexadecimal && TakeHexadecimalPrefix(text, i);
  // With signed hexadecimal off the prefix is tried first. "-$10" then has its sign taken here,
  // and "$" fails as a decimal digit.
  if (!signFirst && !hexadecimal) TakeSign(text, i, negative);
  if (i >= text.size()) return false;

  const int base = hexadecimal ? 16 : 10;
  const bool twosComplement = hexadecimal && (aFormat.HexadecimalBits == 32 || aFormat.HexadecimalBits == 64);
  // A negative decimal may be one larger in magnitude, which lets INT64_MIN through.
  const uint64_t limit = twosComplement ? (aFormat.HexadecimalBits == 64 ? UINT64_MAX : UINT32_MAX)
                                        : uint64_t{INT64_MAX} + (negative ? 1 : 0);
  uint64_t magnitude = 0;
  bool overflow = false;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i], base);
    if (digit < 0) return false;
    // Tests magnitude * base + digit > limit without computing it. For "9223372036854775808" the
    // last step compares 922337203685477580 with 922337203685477579 and overflows; with a "-" the
    // limit is one higher and it fits. The loop goes on after an overflow so that a later bad
    // character is still refused.
    if (magnitude > (limit - uint64_t(digit)) / uint64_t(base)) overflow = true;
    if (!overflow) magnitude = magnitude * uint64_t(base) + uint64_t(digit);
  }

  int64_t value;
  if (overflow) {
    if (aFormat.Overflow == TIntegerOverflow::ioFail) return false;
    value = negative ? aFormat.Min : aFormat.Max;
  } else {
    // Sign-extends from 32 bits: "$FFFFFFFF" becomes -1, and "-$FFFFFFFF" then gives 1.
    if (twosComplement && aFormat.HexadecimalBits == 32) magnitude = uint64_t(int64_t(int32_t(uint32_t(magnitude))));
    // Negating as unsigned avoids signed overflow for the magnitude of INT64_MIN.
    value = int64_t(negative ? 0 - magnitude : magnitude);
  }
  if (value < aFormat.Min || value > aFormat.Max) {
    if (aFormat.Overflow == TIntegerOverflow::ioFail) return false;
    value = value < aFormat.Min ? aFormat.Min : aFormat.Max;
  }
  aValue = value;
  return true;
}

}  // namespace glyphtide
