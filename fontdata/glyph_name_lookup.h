// Glyph names and code points through the process-wide glyph-name lists;
// every function works without the lists, falling back to "uXXXX" names.
#pragma once

#include <cstdint>

#include "fontdata/glyph_names.h"

namespace glyphtide {

class TIntegerList;

// The glyph list's name of the code point, else empty.
TText AglfnGlyphName(int32_t aCodepoint);
// The code point of the glyph list's item named exactly aName, else -1.
int32_t AglfnGlyphNameToCodepoint(TTextView aName);
// The newer form of a legacy name, else empty.
TText LegacyToNewGlyphName(TTextView aName);

// ".null" for 0, "nonmarkingreturn" for 9, 10 and 13, else the derived
// list's name (empty when unnamed).
TText DefaultGlyphName(int32_t aCodepoint);
// DefaultGlyphName as a view, valid while the derived list stands.
TTextView DefaultGlyphNameView(int32_t aCodepoint);
// Without a derived list aFallback. Else as DefaultGlyphName, with
// aFallback for unnamed code points, or the "uXXXX" form when aFallback is
// empty.
TText DefaultGlyphNameEx(int32_t aCodepoint, TTextView aFallback);

// The code points that the (trimmed) name stands for: a listed name, a
// "uni" name of groups of four hexadecimal digits, or a "u" name of four to
// six digits. False when none is found, or when a "uni" group is invalid
// (the code points before it stay in aList).
bool GlyphNameToCodepoints(TTextView aName, TIntegerList& aList);
// The code point when the name stands for exactly one, else -1.
int32_t GlyphNameToSingleCodepoint(TTextView aName);

}  // namespace glyphtide
