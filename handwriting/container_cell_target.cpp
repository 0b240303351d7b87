/*
 * Turns one traced cell into a mapped glyph, and cuts the font back to its former glyph count when
 * a step throws. Missing or empty contours return before the master check, so they add nothing and
 * raise nothing.
 */
#include "handwriting/container_cell_target.h"

#include "container/font_container.h"
#include "outline/outline_base.h"

namespace glyphtide {

void TContainerCellTarget::AddCellGlyph(int32_t aCodepoint, std::unique_ptr<TOutlineContours> aContours) {
  if (!aContours || aContours->Count() == 0) return;
  if (fFontContainer.FontMasters().DefaultMaster() == nullptr)
    RaiseError(u"The font has no default master for the traced glyphs.");
  // Taken before AddGlyph, since the handler needs the count without the new glyph.
  const int32_t count = fFontContainer.Count();
  TGlyphContainer* glyph = fFontContainer.AddGlyph();
  try {
    TOutlineBase* outline = glyph->MainOutline();
    outline->Elements().AddContours(*aContours);
    outline->Changed();
    fFontContainer.AddCharacter(aCodepoint, glyph->GlyphIndex());
  } catch (...) {
    // A glyph half made leaves the font again.
    fFontContainer.SetGlyphCount(count);
    throw;
  }
}

}  // namespace glyphtide
