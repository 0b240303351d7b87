// Glyph names made from the character database: the fixed names, the
// glyph list's names of Latin-1 and general punctuation, and the names
// derived from a character's Unicode name, script and properties
// ("A-cyrl", "beh-arab.init", "gravecomb", "Oneromannumeral").
#pragma once

#include <cstdint>

#include "fontdata/glyph_names.h"
#include "fontdata/unicode_names.h"
#include "fontdata/unicode_scripts.h"

namespace glyphtide {

// The fixed name of the code point ("hyphenminus", "nbspace", ...), else empty.
TText GlyphNameException(int32_t aCodepoint);

// The fixed name, else for U+0000..00FF and U+2000..206F the glyph list's
// name, else DeriveGlyphName; empty for controls and ranges.
TText GlyphNameForUnicodeMapping(const TUnicodeMapping& aMapping, const TGlyphNames* aGlyphList = AglfnGlyphList(),
                                 const TUnicodeScripts* aScripts = UnicodeScripts(),
                                 const TUnicodeNames* aNames = UnicodeNames());

// The name made from the character's Unicode name. aScripts gives the
// script suffix, aNames the categories of decomposition parts; either may
// be none.
TText DeriveGlyphName(const TUnicodeMapping& aMapping, const TUnicodeScripts* aScripts = UnicodeScripts(),
                      const TUnicodeNames* aNames = UnicodeNames());

// "stroke" turned into "bar" or "slash" for the letters whose stroke is
// named so, and the fixed names of the crossed d, t and k letters.
TText ApplyStrokeNames(int32_t aCodepoint, TTextView aName);

}  // namespace glyphtide
