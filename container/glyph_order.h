// Glyph order: the comparisons of the sort criteria (special leading glyphs
// first) and the text keys of the recommended order, which group glyphs by
// script, category, decomposition and numeric meaning.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fontdata/font_enums.h"
#include "foundation/text.h"

namespace glyphtide {

class TFontContainer;
class TGlyphContainer;

// 0 .notdef, 1 null, 2 carriage return, 3 space, -1 any other glyph.
int32_t LeadingGlyphLevel(const TGlyphContainer& aGlyph);
// Negative when a comes first, 0 when equal, positive when b comes first;
// every criterion but gsbAlphanumeric and gsbGlyphReorderIndex ends in the
// glyph index. gsbRecommended compares the SortName keys.
int64_t CompareGlyphs(TGlyphSortBy aSortBy, const TGlyphContainer& a, const TGlyphContainer& b);

// "10-1" .notdef, "10-2" null, "10-3" carriage return, else empty.
TText SpecialGlyphSortKey(const TGlyphContainer& aGlyph);
// The key of code point aCodepoint drawn by aGlyph, with the suffix marker.
TText CodepointSortKey(int32_t aCodepoint, const TGlyphContainer& aGlyph, TTextView aSuffixMarker);
// The glyph's key: its own code point's, its ligature components' joined by
// "-2-", or a fallback of marks, special glyphs and unresolved glyphs.
// aSources, when given, receives the other glyphs whose state was read.
TText RecommendedSortKey(const TFontContainer& aFont, TGlyphContainer& aGlyph,
                         std::vector<TGlyphContainer*>* aSources = nullptr);
// RecommendedSortKey + "-1-" + name + "-" + glyph index + "_".
TText RecommendedSortName(const TFontContainer& aFont, TGlyphContainer& aGlyph);
// The same from the key already worked out.
TText RecommendedSortName(TTextView aKey, const TGlyphContainer& aGlyph);

// A sort name as bytes whose plain byte order is the text's order of
// UTF-16 code units: a unit below 0x80 is its byte, any other three bytes
// 0x80 | bits 12-15, 0x80 | bits 6-11, 0x80 | bits 0-5.
std::string CompactSortKey(TTextView aSortName);

}  // namespace glyphtide
