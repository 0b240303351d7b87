// Fixtures of the container tests: a font with n glyphs and glyphs with a
// default master layer whose outline, members and advance the test sets.
#pragma once

#include <vector>

#include "container/font_container.h"
#include "fontdata/font_data_module.h"
#include "variations/font_master.h"

namespace glyphtide::testing {

inline void EnsureFontData() {
  if (!GlobalDataModule()) InitFontData();
}

// The font's default master, added when the font has none.
inline TFontMaster& EnsureDefaultMaster(TFontContainer& aFont) {
  TFontMasters& masters = aFont.FontMasters();
  return masters.DefaultMaster() != nullptr ? *masters.DefaultMaster() : masters.AddDefault();
}

// The glyph's layer of the default master, added when missing.
inline TGlyphLayerMaster& GiveLayers(TGlyphContainer& aGlyph) {
  return aGlyph.Layers()->ForceMaster(EnsureDefaultMaster(*aGlyph.FontContainer()), false);
}

// A closed quadratic square path.
inline void AddSquare(TOutlineBase& aOutline, double aLeft, double aBottom, double aSize) {
  TContour& contour = aOutline.Elements().AddPath(bcQuadraticTTF)->Contour();
  contour.AddNewPointDouble(aLeft, aBottom, true);
  contour.AddNewPointDouble(aLeft, aBottom + aSize, true);
  contour.AddNewPointDouble(aLeft + aSize, aBottom + aSize, true);
  contour.AddNewPointDouble(aLeft + aSize, aBottom, true);
  aOutline.Changed();
}

// Members bound to the glyphs as they are (cycles included).
inline void SetMembers(TGlyphLayerMaster& aLayer, const std::vector<TGlyphContainer*>& aMembers) {
  for (TGlyphContainer* member : aMembers)
    aLayer.Outline().Elements().AddComponent()->Component().BindGlyph(member, member->GlyphIndex());
  aLayer.Outline().Changed();
}

}  // namespace glyphtide::testing
