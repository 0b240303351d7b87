/*
 * Converts between single-byte text and UTF-16, one unit for one byte in both directions. Only 80
 * to 9F hex needs the table; other bytes equal their character codes.
 */
#include "fontdata/ansi_code_page.h"

#include <cstdint>

namespace glyphtide {

namespace {

// The characters of the bytes 80 to 9F hex; the five unassigned bytes keep their own code.
constexpr char16_t cHighControls[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t ByteToChar(uint8_t aByte) {
  if (aByte >= 0x80 && aByte <= 0x9F) return cHighControls[aByte - 0x80];
  return aByte;
}

char CharToByte(char16_t aChar) {
  if (aChar < 0x80 || (aChar >= 0xA0 && aChar <= 0xFF)) return static_cast<char>(aChar);
  // The table index gives the byte: U+201A is at index 2 and becomes 82 hex. U+0080 isn't in the
  // table and ends as '?'.
  for (int i = 0; i < 32; ++i) {
    if (cHighControls[i] == aChar) return static_cast<char>(0x80 + i);
  }
  return '?';
}

}  // namespace

TText AnsiToText(std::string_view aBytes) {
  TText result(aBytes.size(), u'\0');
  char16_t* out = result.data();
  for (const char c : aBytes) *out++ = ByteToChar(static_cast<uint8_t>(c));
  return result;
}

std::string TextToAnsi(TTextView aText) {
  std::string result;
  result.reserve(aText.size());
  // Works on UTF-16 units, so a surrogate pair turns into two question marks.
  for (char16_t c : aText) result += CharToByte(c);
  return result;
}

}  // namespace glyphtide
