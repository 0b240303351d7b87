// PostScript names of fonts and printable ASCII forms of texts.
#pragma once

#include "foundation/text.h"

namespace glyphtide {

TText RemoveHyphens(TTextView s);
// Only the characters 33..126 other than % ( ) / < > [ ] { }.
TText FilterPostScriptName(TTextView s);
// Family and style without hyphens, joined by "-" when there is a style,
// then filtered: "My-Font", "Bold Italic" give "MyFont-BoldItalic".
TText BuildPostScriptName(TTextView aFamily, TTextView aStyle);
// Characters 33..126 kept, runs of characters 0..32 collapsed to one blank,
// everything else dropped; trimmed.
TText ToPrintableAsciiText(TTextView s);

}  // namespace glyphtide
