// The kerning of two member glyphs of a composite, as the font's "kern"
// feature shapes them.
#pragma once

#include <optional>

#include "container/font_container.h"

namespace glyphtide {

class TFontMaster;
class TGlyphContainer;

// The two glyphs shaped at aMaster as one run with only the "kern" feature,
// 2000 ms at most: the first glyph's advance and placement adjustments.
// None unless the run is one segment that stays two glyphs, and none when
// shaping fails.
std::optional<TFontContainer::TMemberKerning> ShapedMemberKerning(TFontContainer& aFont, TGlyphContainer& aFirst,
                                                                  TGlyphContainer& aSecond, const TFontMaster& aMaster);

}  // namespace glyphtide
