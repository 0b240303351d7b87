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

TText FileSafeName(TTextView aName) {
  TText result;
  for (char16_t c : Trim(aName))
    if (TTextView(u"\"*/:<>?\\|").find(c) == TTextView::npos) result += c;
  result = Trim(result);
  return result.empty() ? TText(u"file") : result;
}

}  // namespace glyphtide
