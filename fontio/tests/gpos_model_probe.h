// The values the layout model gives at one layer of the design space, as
// the variable-layout tests compare them with fontTools and HarfBuzz: the
// first pair item or single item that holds the glyphs, and one anchor of a
// glyph's anchor sets.
#pragma once

#include <cstdint>
#include <string>

#include "layout/tables/glyph_id_list.h"

namespace glyphtide {

class TBaseLayer;
class TFontContainer;

namespace testing {

class TGPOSModelProbe {
 public:
  TGPOSModelProbe(TFontContainer& aFont, const TBaseLayer& aLayer) : fFont(aFont), fLayer(aLayer) {}

  // The first glyph's x advance of the first pair item holding both glyphs; 0 when none.
  int32_t Pair(TGlyphID aLeft, TGlyphID aRight) const;
  // "xpla ypla" of the first single item holding the glyph; "none" when none.
  std::string Single(TGlyphID aGlyph) const;
  // "x y" (or "x") of one anchor of the first set of that side; aCaret
  // picks the "caret" class, else any other.
  std::string Anchor(TGlyphID aGlyph, bool aMark, bool aCaret, int32_t aComponent, bool aWithY = true) const;
  // "x y" of the base glyph's anchor of the class that the mark glyph's
  // first mark anchor set has.
  std::string BaseAnchorForMark(TGlyphID aBase, TGlyphID aMark) const;
  // How many anchor sets of the font have more than one master layer.
  int32_t VaryingAnchorSets() const;
  // How many master layers the first pair item holding both glyphs has.
  int32_t PairLayerCount(TGlyphID aLeft, TGlyphID aRight) const;

 private:
  TFontContainer& fFont;
  const TBaseLayer& fLayer;
};

}  // namespace testing
}  // namespace glyphtide
