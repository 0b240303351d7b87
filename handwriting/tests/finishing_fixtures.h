// Fonts for the finishing stages: a default master and glyphs of
// rectangles, mapped to code points.
#pragma once

#include <initializer_list>

#include "container/font_container.h"
#include "fontdata/font_data_module.h"
#include "handwriting/finishing_context.h"
#include "handwriting/font_template.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"

namespace glyphtide::testing {

struct TRect {
  double left, bottom, width, height;
};

inline void AddRect(TOutlineBase& aOutline, const TRect& r) {
  // The corners run lower left, upper left, upper right, lower right: clockwise with y up, the
  // direction TrueType uses for filled contours. Reversing them would turn the rectangle into a
  // hole by that convention.
  TContour& contour = aOutline.Elements().AddPath(bcQuadraticTTF)->Contour();
  contour.AddNewPointDouble(r.left, r.bottom, true);
  contour.AddNewPointDouble(r.left, r.bottom + r.height, true);
  contour.AddNewPointDouble(r.left + r.width, r.bottom + r.height, true);
  contour.AddNewPointDouble(r.left + r.width, r.bottom, true);
  aOutline.Changed();
}

struct TFinishingFont {
  TFontContainer font;
  TFontTemplate templ;
  // Stays below font and templ: members are built in declaration order, and this initializer uses
  // both.
  TFinishingContext context{font, templ, 0, {}, {}, {}};

  explicit TFinishingFont(int32_t aUnitsPerEm = 1000) {
    // The font data is global, so it is set up only if no earlier fixture did so.
    if (!GlobalDataModule()) InitFontData();
    font.GlobalMetrics().SetUnitsPerEm(aUnitsPerEm);
    font.FontMasters().AddDefault();
  }
  // A glyph of rectangles mapped to aCodepoint (none for 0), its side
  // bearings 60/80.
  TGlyphContainer& Glyph(int32_t aCodepoint, std::initializer_list<TRect> aRects) {
    TGlyphContainer* glyph = font.AddGlyph();
    for (const TRect& r : aRects) AddRect(*glyph->MainOutline(), r);
    // A glyph with an empty rectangle list, such as a space, has no ink to measure bearings from
    // and keeps its metrics as created.
    if (glyph->MainOutline()->HasOutlines()) glyph->DefaultMetrics()->InitSB(60, 80);
    if (aCodepoint > 0) font.AddCharacter(aCodepoint, glyph->GlyphIndex());
    return *glyph;
  }
  int32_t Index(int32_t aCodepoint) { return font.GlyphIndexByCodepoint(aCodepoint); }
  // Needs a code point that Glyph() has mapped, since the lookup goes through Index().
  TDoubleRect Ink(int32_t aCodepoint) {
    return font.Glyph(Index(aCodepoint))->MainOutline()->BoundingBoxInk();
  }
};

}  // namespace glyphtide::testing
