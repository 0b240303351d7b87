// A glyph's index in its font without scanning the glyph list.
#pragma once

#include <cstdint>

#include "container/font_container.h"
#include "container/glyph_container.h"

namespace glyphtide {

// aFont.IndexOf(aGlyph), trying the glyph's own index first (it may be
// stale inside an update bracket); -1 at once for a glyph made by another font.
inline int32_t IndexOfGlyph(const TFontContainer& aFont, const TGlyphContainer* aGlyph) {
  if (aGlyph == nullptr || aGlyph->FontContainer() != &aFont) return -1;
  const int32_t hint = aGlyph->GlyphIndex();
  if (aFont.ValidGlyphId(hint) && aFont.Items(hint) == aGlyph) return hint;
  return aFont.IndexOf(aGlyph);
}

}  // namespace glyphtide
