// The items of a simple substitution subtable by the glyphs of their first
// input class: the items that may start at a glyph, in item order, without
// a walk over every item. It remembers the items, their input classes and
// the first classes' glyphs it was made from and tells when it no longer
// describes them.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "layout/model/glyph_class_index.h"

namespace glyphtide {

class TGlyphContainer;
class TGSUBSimpleList;

class TFirstInputIndex {
 public:
  void Build(const TGSUBSimpleList& aItems);
  bool Describes(const TGSUBSimpleList& aItems) const;
  // The items whose first input class holds aGlyph, in item order (Class:
  // the item's index), each with the glyph's first position in that class.
  std::span<const TGlyphClassIndex::TEntry> Find(const TGlyphContainer* aGlyph) const {
    return fFirstClasses.Find(aGlyph);
  }
  // The glyphs of the first input classes.
  const TGlyphClassIndex& FirstGlyphs() const { return fFirstClasses; }

 private:
  TGlyphClassIndex fFirstClasses;   // per item its first input class
  uint64_t fItemsStamp = 0;
  std::vector<uint64_t> fInputStamps;  // per item, its input list
};

}  // namespace glyphtide
