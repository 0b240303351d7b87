/*
 * Reduces texts to the characters allowed in PostScript names or to plain printable ASCII.
 */
#include "fontdata/postscript_names.h"

#include <algorithm>

namespace glyphtide {

namespace {

bool IsPrintableAscii(char16_t c) { return c >= 33 && c <= 126; }

bool IsPostScriptNameChar(char16_t c) {
  // The excluded characters are delimiters in PostScript syntax and would end a name early.
  return IsPrintableAscii(c) && TTextView(u"%()/<>[]{}").find(c) == TTextView::npos;
}

}  // namespace

TText RemoveHyphens(TTextView s) {
  TText result(s);
  std::erase(result, u'-');
  return result;
}

TText FilterPostScriptName(TTextView s) {
  TText result;
  std::copy_if(s.begin(), s.end(), std::back_inserter(result), IsPostScriptNameChar);
  return result;
}

TText BuildPostScriptName(TTextView aFamily, TTextView aStyle) {
  // Hyphens go before joining, so the one added below is the only one and marks where the style
  // begins.
  TText name = RemoveHyphens(aFamily);
  const TText style = RemoveHyphens(aStyle);
  if (!style.empty()) name += u"-" + style;
  return FilterPostScriptName(name);
}

TText ToPrintableAsciiText(TTextView s) {
  TText result;
  for (char16_t c : s) {
    if (c <= 32) {
      // A blank is added only after another character, so "a", tab, "é", tab, "b" gives "a b" even
      // though the dropped letter stood between the tabs. Trim removes one left at the end.
      if (!result.empty() && result.back() != u' ') result += u' ';
    } else if (IsPrintableAscii(c)) {
      result += c;
    }
  }
  return Trim(result);
}

}  // namespace glyphtide
