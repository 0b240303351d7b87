// The model's text type and the places where texts change encoding.
//
// Every text of the model is UTF-16 (std::u16string): the length limits and
// index rules of font data and of the user interface count UTF-16 code units.
// File paths are std::filesystem::path, converted in foundation/text_paths.h.
// Conversions live here and there only.
#pragma once

#include <string>
#include <string_view>

namespace glyphtide {

using TText = std::u16string;
using TTextView = std::u16string_view;

// UTF-8 <-> UTF-16. Invalid input sequences become U+FFFD; unpaired
// surrogates are written as U+FFFD in UTF-8.
std::string ToUtf8(TTextView aText);
TText FromUtf8(std::string_view aText);

// 8-bit Latin-1 (ISO 8859-1) <-> UTF-16; characters above U+00FF become '?'.
TText FromLatin1(std::string_view aText);
std::string ToLatin1(TTextView aText);

TText IntToText(long long aValue);

// ASCII-only case mapping and comparison; other characters are left alone.
char16_t AsciiUpper(char16_t c);
char16_t AsciiLower(char16_t c);
TText AsciiUpperCase(TTextView aText);
TText AsciiLowerCase(TTextView aText);
bool SameTextAscii(TTextView a, TTextView b);
int CompareTextAscii(TTextView a, TTextView b);

// Case-insensitive comparison over the full Unicode simple case folding
// that the C library knows (towlower on each code point).
bool SameText(TTextView a, TTextView b);
int CompareText(TTextView a, TTextView b);
TText UpperCase(TTextView aText);
TText LowerCase(TTextView aText);

// Removes characters <= U+0020 at both ends, like the platform's Trim.
TText Trim(TTextView aText);
TText TrimLeft(TTextView aText);
TText TrimRight(TTextView aText);

bool StartsWith(TTextView aText, TTextView aPrefix);
bool EndsWith(TTextView aText, TTextView aSuffix);

// Code points of a UTF-16 text; unpaired surrogates come out as themselves.
std::u32string ToCodepoints(TTextView aText);
TText FromCodepoint(char32_t aCodepoint);
TText FromCodepoints(std::u32string_view aCodepoints);

}  // namespace glyphtide
