// The COLR layers of a glyph as far as its layers use them: the glyphs
// drawn as its colour layers, in order, and the colour-layer selection.
#pragma once

#include <cstdint>
#include <vector>

#include "outline/element_selection.h"

namespace glyphtide {

class TGlyphContainer;

class TColorGlyphs {
 public:
  TColorGlyphs() = default;
  TColorGlyphs(const TColorGlyphs&) = delete;
  TColorGlyphs& operator=(const TColorGlyphs&) = delete;

  int32_t Count() const { return static_cast<int32_t>(fGlyphs.size()); }
  bool ValidIndex(int32_t aIndex) const { return aIndex >= 0 && aIndex < Count(); }
  // The glyph drawn as colour layer aIndex; nil outside the list.
  TGlyphContainer* Glyph(int32_t aIndex) const { return ValidIndex(aIndex) ? fGlyphs[static_cast<size_t>(aIndex)] : nullptr; }
  void Add(TGlyphContainer& aGlyph) { fGlyphs.push_back(&aGlyph); }
  void Clear() { fGlyphs.clear(); }

  TElementSelection& Selection() { return fSelection; }

 private:
  std::vector<TGlyphContainer*> fGlyphs;  // not owned
  TElementSelection fSelection;
};

}  // namespace glyphtide
