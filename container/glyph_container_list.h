// The non-owning glyph list passed between operations (a class's glyphs,
// a selection): glyphs stand in it in any order, also more than once.
#pragma once

#include "container/glyph_container.h"
#include "foundation/object_list.h"

namespace glyphtide {

class TGlyphContainerList : public TObjectList<TGlyphContainer> {
 public:
  TGlyphContainerList() : TObjectList<TGlyphContainer>(false) {}

  // The glyphs' scratch reference counts: to 0, then one per occurrence.
  void ClearReferences() const;
  void ReferenceGlyphs() const;
  void SortByGlyphIndex();
  // By first code point; unmapped glyphs last, then by glyph index.
  void SortByCodePoint();
};

}  // namespace glyphtide
