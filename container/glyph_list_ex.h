// The owning glyph list: the base of the font container, the holder of
// deleted glyphs and the glyph sets of change reports. Membership tests sort
// the list by object identity; they are for glyph sets, not for a container.
#pragma once

#include <cstdint>

#include "container/glyph_container.h"
#include "foundation/object_list.h"

namespace glyphtide {

class TGlyphListEx : public TObjectList<TGlyphContainer> {
 public:
  explicit TGlyphListEx(bool aOwnsObjects = true) : TObjectList<TGlyphContainer>(aOwnsObjects) {}

  bool Sorted() const { return fSorted; }
  // Leftmost equal item or the insertion position, in identity order.
  bool Find(const TGlyphContainer* aGlyphContainer, int32_t& aIndex);
  bool ExistsEx(const TGlyphContainer* aGlyphContainer);
  // Inserts a glyph owned elsewhere at its identity position; false when present.
  bool AddUnique(TGlyphContainer* aGlyphContainer);

 protected:
  void Notify(TGlyphContainer* aItem, TObjectListNotification aAction) override;

 private:
  bool fSorted = false;
};

}  // namespace glyphtide
