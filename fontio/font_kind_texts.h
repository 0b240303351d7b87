// The display text and the sort key of each font kind.
#pragma once

#include "fontdata/font_enums.h"
#include "foundation/text.h"

namespace glyphtide {

// "TrueType", "OpenType CFF", ...; "Unknown type" for the others.
TText FontTypeToString(TFontDataType aFontType);
// "A" for TrueType-outline OpenType first, then "AV", "B", ...; "H" for the others.
TText FontTypeToSortString(TFontDataType aFontType);

}  // namespace glyphtide
