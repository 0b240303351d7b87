// Conversions between Unicode and the character codes of Windows code
// pages, the system ANSI code page and the symbol-font area F000..F0FF.
// Every function gives -1 (or empty text) for "no code" and raises nothing.
#pragma once

#include <cstdint>

#include "foundation/text.h"

namespace glyphtide {

// The code page that stands for the system ANSI code page: Windows-1252.
// Code page 0 means the same.
inline constexpr int32_t kAnsiCodePage = 1252;

// A single-byte code (0..255) or a double-byte code (upper byte first) of
// aCodePage as one UTF-16 unit; -1 when invalid or not exactly one unit.
int32_t CodePageCodeToUnicode(int32_t aCode, int32_t aCodePage);
// The code of the character in aCodePage (one byte, or upper * 256 + lower
// for two); -1 when the code page has no code for it.
int32_t UnicodeToCodePageCode(int32_t aCodepoint, int32_t aCodePage);

// The text's bytes in aCodePage, one character per byte holding the byte's
// value; characters without a code become the code page's default "?".
TText UnicodeToCodePageString(TTextView aText, int32_t aCodePage);
// The reverse: a text of bytes (one per character, or two per character
// when the first character is 256 or above) decoded from aCodePage; empty
// when the bytes are invalid.
TText CodePageStringToUnicode(TTextView aText, int32_t aCodePage);

// The Unicode value of an ANSI code; codes above EFFF lose F000 first;
// -1 for negative codes, codes of 256 and above, and undecodable bytes.
int32_t AnsiCodeToUnicode(int64_t aCode);
// F000 + the character's ANSI byte when that byte converts back to the
// character, else -1.
int32_t UnicodeToSymbolCode(int32_t aCodepoint);

}  // namespace glyphtide
