// The glyph behind a member's glyph handle: the handles are the font's
// glyphs, so one of exactly that class is taken without the cast's search
// of the class hierarchy.
#pragma once

#include <typeinfo>

#include "container/glyph_container.h"

namespace glyphtide {

inline const TGlyphContainer* AsGlyphContainer(const TObjectEx* aGlyph) {
  if (aGlyph == nullptr) return nullptr;
  if (typeid(*aGlyph) == typeid(TGlyphContainer)) return static_cast<const TGlyphContainer*>(aGlyph);
  return dynamic_cast<const TGlyphContainer*>(aGlyph);
}

}  // namespace glyphtide
