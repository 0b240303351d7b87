#include "container/glyph_container_list.h"

#include <climits>

namespace glyphtide {

void TGlyphContainerList::ClearReferences() const {
  for (TGlyphContainer* glyph : *this) glyph->ClearReferences();
}

void TGlyphContainerList::ReferenceGlyphs() const {
  for (TGlyphContainer* glyph : *this) glyph->Reference();
}

void TGlyphContainerList::SortByGlyphIndex() {
  Sort([](const TGlyphContainer* a, const TGlyphContainer* b) { return a->GlyphIndex() < b->GlyphIndex(); });
}

void TGlyphContainerList::SortByCodePoint() {
  auto key = [](const TGlyphContainer* aGlyph) {
    const int32_t codePoint = aGlyph->MapCount() > 0 ? aGlyph->FirstCodePoint() : INT32_MAX;
    return std::pair(codePoint, aGlyph->GlyphIndex());
  };
  Sort([&](const TGlyphContainer* a, const TGlyphContainer* b) { return key(a) < key(b); });
}

}  // namespace glyphtide
