/*
 * Adds a style word to the end of a font name, or cuts one off and returns the two parts.
 */
#include "fontdata/style_names.h"

namespace glyphtide {

TText AppendSubfamilyStyleName(TTextView aName, TFontSubfamilyStyle aStyle) {
  TText result(aName);
  switch (aStyle) {
    case fsfsItalic:
      return result + u" Italic";
    case fsfsBold:
      return result + u" Bold";
    case fsfsBoldItalic:
      return result + u" Bold Italic";
    case fsfsVariable:
    case fsfsRegular:
      break;
  }
  return result;
}

void SplitStyleSuffix(TTextView aName, bool aWithBold, TText& aRest, TText& aStyle) {
  // "Bold Italic" must precede "Italic", or "Foo Bold Italic" would lose only its last word.
  static constexpr TTextView cWithBold[] = {u"Bold Italic", u"Bold", u"Italic", u"Regular"};
  // Without aWithBold the search starts at "Italic", so "Foo Bold Italic" splits into "Foo Bold "
  // and "Italic".
  const TTextView* first = aWithBold ? cWithBold : cWithBold + 2;
  for (const TTextView* suffix = first; suffix != std::end(cWithBold); ++suffix) {
    if (EndsWith(aName, *suffix)) {
      aRest = TText(aName.substr(0, aName.size() - suffix->size()));
      aStyle = TText(*suffix);
      return;
    }
  }
  aRest = TText(aName);
  aStyle = u"Regular";
}

}  // namespace glyphtide
