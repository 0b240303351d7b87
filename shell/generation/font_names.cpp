/*
 * Builds font names and file names from the user's text by plain string work, without any state.
 * FullFontNameOf joins family and style suffix; the other two shorten or filter a name.
 */
#include "shell/generation/font_names.h"

namespace glyphtide {

TText StyleSuffix(TFontSubfamilyStyle aStyle) {
  switch (aStyle) {
    case fsfsItalic:
      return u" Italic";
    case fsfsBold:
      return u" Bold";
    case fsfsBoldItalic:
      return u" Bold Italic";
    default:
      return {};
  }
}

TText FullFontNameOf(TTextView aFamily, TFontSubfamilyStyle aStyle) { return TText(aFamily) + StyleSuffix(aStyle); }

TText CutAtCharacter(TTextView aName, size_t aMaxUnits) {
  if (aName.size() <= aMaxUnits) return TText(aName);
  size_t cut = aMaxUnits;
  const auto isHighSurrogate = [](char16_t c) { return c >= 0xD800 && c <= 0xDBFF; };
  const auto isLowSurrogate = [](char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; };
  // With a limit of 31 and a surrogate pair in units 31 and 32, the result has 30 units.
  if (cut > 0 && isHighSurrogate(aName[cut - 1]) && isLowSurrogate(aName[cut])) --cut;
  return TText(aName.substr(0, cut));
}

TText FileSafeName(TTextView aName) {
  TText result;
  for (char16_t c : Trim(aName))
    if (TTextView(u"\"*/:<>?\\|").find(c) == TTextView::npos) result += c;
  // Removing a character can bare a space: "? Ink" becomes " Ink" and then "Ink".
  result = Trim(result);
  return result.empty() ? TText(u"file") : result;
}

}  // namespace glyphtide
