// Valid glyph names and file names, and the names of glyph types.
#pragma once

#include "fontdata/font_enums.h"
#include "foundation/text.h"

namespace glyphtide {

// ".notdef", ".null" and "nonmarkingreturn" stay; otherwise blanks become
// "_", every character other than ".", digits, ASCII letters and "_" is
// dropped, a "_" is put in front when the name then starts with "." or a
// digit, and the result is cut to 63 characters.
TText MakeValidGlyphName(TTextView aName);
// Trimmed, without the characters " * / : < > ? \ |, trimmed again; "file" when nothing is left.
TText MakeValidFileName(TTextView aName);
// "Empty", "Simple", "Composite", "Hybrid", "Unknown" otherwise.
TText GlyphTypeName(TGlyphType aType);

}  // namespace glyphtide
