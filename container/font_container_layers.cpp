/*
 * Offers the font as an IOutlineFont, created on first use and then kept, and shifts a given
 * member glyph sideways in the main outlines that use it.
 */
#include "container/font_container.h"
#include "container/font_outline_view.h"

namespace glyphtide {

IOutlineFont& TFontContainer::OutlineFont() const {
  if (!fOutlineFont) fOutlineFont = std::make_unique<TFontOutlineView>(const_cast<TFontContainer&>(*this));
  return *fOutlineFont;
}

void TFontContainer::MoveCompositeMembers(const TGlyphContainer& aMember, double aDiffX) {
  for (int32_t i = 0; i < Count(); ++i)
    if (TOutlineBase* outline = Items(i)->MainOutline()) outline->MoveGlyph(&aMember, aDiffX, 0);
}

}  // namespace glyphtide
