// Style words of font names.
#pragma once

#include "fontdata/font_enums.h"
#include "foundation/text.h"

namespace glyphtide {

// aName, a blank and "Italic", "Bold" or "Bold Italic"; aName unchanged for
// the variable and regular styles.
TText AppendSubfamilyStyleName(TTextView aName, TFontSubfamilyStyle aStyle);

// Cuts the first style suffix that ends aName (case-sensitive): with
// aWithBold "Bold Italic", then "Bold"; then "Italic"; then "Regular". The
// blank before it stays on aRest. Without a match aStyle is "Regular" and
// aRest is aName.
void SplitStyleSuffix(TTextView aName, bool aWithBold, TText& aRest, TText& aStyle);

}  // namespace glyphtide
