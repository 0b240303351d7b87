// The older project stream's glyph sections, read only: one properties
// record and one outline record per existing glyph, in glyph order. Every
// count, text and offset is checked against the stream and a class or tag
// out of range raises EReadError.
//
// Sections: legacy_glyph_records.cpp (one glyph's records),
// legacy_glyph_sections.cpp (the container's sections).
#pragma once

#include <cstdint>

#include "container/font_container.h"

namespace glyphtide {

// Versions 1 to kLegacyGlyphVersionMax are read.
inline constexpr int32_t kLegacyGlyphVersionMax = 6;

// Name, tag, class and metrics of the default master layer, as many as the
// version holds.
void LoadPropertiesFromStreamTL13(TGlyphContainer& aGlyph, TStream& aStream, int32_t aVersion);
// The default master layer's outline; before version 2 its side bearing
// and advance follow.
void LoadGlyphOutlineFromProjectStreamTL13(TGlyphContainer& aGlyph, TStream& aStream, int32_t aVersion);

// Big-endian version and end-offset list, then one outline record per
// listed glyph; ends the bracket with EndUpdate(aUpdate).
void LoadGlyphOutlinesFromStreamTL13(TFontContainer& aFont, TStream& aStream, bool aUpdate);
// Little-endian version (0: nothing follows), 4 ignored bytes, then the
// properties of the first aGlyphCount glyphs.
void LoadGlyphPropsFromStreamTL13(TFontContainer& aFont, TStream& aStream, int32_t aGlyphCount);

}  // namespace glyphtide
