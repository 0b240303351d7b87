// The names the font step derives from the family and style the user
// chose: the full font name and the file-safe form that proposes file
// names.
#pragma once

#include "fontdata/font_enums.h"
#include "foundation/text.h"

namespace glyphtide {

// " Italic", " Bold" or " Bold Italic"; nothing for the other styles.
TText StyleSuffix(TFontSubfamilyStyle aStyle);
// The family followed by the style's suffix.
TText FullFontNameOf(TTextView aFamily, TFontSubfamilyStyle aStyle);
// The first aMaxUnits UTF-16 units of aName, one less when the cut would
// split a surrogate pair: the name ends on a whole character.
TText CutAtCharacter(TTextView aName, size_t aMaxUnits);
// Trimmed, the characters " * / : < > ? \ | removed, trimmed again;
// "file" when nothing is left.
TText FileSafeName(TTextView aName);

}  // namespace glyphtide
