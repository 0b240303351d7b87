// The tables an export copies as they are (unknown to the engine, such as
// MATH): which of them may refer to glyphs by index, so that the glyph
// order must stay for them to stay valid.
#pragma once

#include "fontdata/font_table.h"

namespace glyphtide {

class TFontContainer;

// Unknown tables known to hold no glyph index ("ltag", "trak", "feat",
// "fdsc", "FFTM"): they stay valid whatever the glyph order.
bool HoldsNoGlyphIndex(const TTag& aTag);
// True when aFont carries an unknown table that may hold glyph indexes:
// every glyph counts as used, so the order and the table stay.
bool KeepsTableWithGlyphIndexes(TFontContainer& aFont);

}  // namespace glyphtide
