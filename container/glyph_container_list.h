// The non-owning glyph list passed between operations (a class's glyphs,
// a selection): glyphs stand in it in any order, also more than once.
#pragma once

#include "container/glyph_container.h"
#include "foundation/object_list.h"

namespace glyphtide {

class TFontContainer;

class TGlyphContainerList : public TObjectList<TGlyphContainer> {
 public:
  TGlyphContainerList() : TObjectList<TGlyphContainer>(false) {}

  // Appends unless the glyph is listed already.
  void AddUnique(TGlyphContainer* aGlyph);
  void AddUniqueRange(const TGlyphContainerList& aGlyphs);
  // The glyphs of aList in order, duplicates included; shared, not copied.
  void Assign(const TGlyphContainerList& aList);
  // The same glyph object at every position.
  bool Matches(const TGlyphContainerList& aOther) const;
  bool ValidIndex(int32_t aIndex) const { return aIndex >= 0 && aIndex < Count(); }

  // The glyphs' scratch reference counts: to 0, then one per occurrence.
  void ClearReferences() const;
  void ReferenceGlyphs() const;
  // A listed glyph's count is above 0.
  bool IsReferenced() const;

  // The sorts are stable. Metric sorts read the default master layer
  // (a glyph without one counts as 0), then the glyph index.
  void SortByAdvanceWidth();
  void SortByLSB();
  void SortByRSB();
  // By first code point, unmapped glyphs (-1) first, then by glyph index.
  void SortByCodePoint();
  void SortByGlyphId();
  void SortByGlyphIndex() { SortByGlyphId(); }
  // By recommended sort name; every glyph of aFontContainer loses its key first.
  void SortByGlyphName(TFontContainer& aFontContainer);
};

}  // namespace glyphtide
