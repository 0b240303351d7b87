// The line format of translation files "lang.*": entries
//   key = "escaped text";
// where the key is an element name with an optional property suffix, and
// comment lines starting with ";", "#", "/*" or "//".
#pragma once

#include "foundation/text.h"

namespace glyphtide {

struct TLangLine {
  bool fOk = false;
  TText fElement;
  TText fSuffix;  // "", "Text", "TextPrompt", "Hint", "Items[i]" or "Forms[i]"
  TText fValue;   // unescaped
};

// The parts of an entry line; fOk is false for anything that is no entry.
TLangLine ParseLangLine(TTextView aLine);
// After leading characters <= U+0020: ";", "#", "/*" or "//".
bool IsLangComment(TTextView aLine);
// \n gives CR LF, \t a tab, \\ and \" themselves; other escapes and
// characters below U+0020 are dropped.
TText UnescapeLangText(TTextView aText);
// Each line through EscapeLangLine, joined by the two characters "\n".
TText EscapeLangText(TTextView aText);
// Drops characters below U+0020 and puts a backslash before " and \.
TText EscapeLangLine(TTextView aLine);
// Blanks and "=" become ".".
TText NormalizeLangKey(TTextView aKey);

}  // namespace glyphtide
