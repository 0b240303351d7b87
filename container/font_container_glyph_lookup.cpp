#include <iterator>

#include "container/font_container.h"

namespace glyphtide {

bool TFontContainer::GlyphByName(TTextView aName, TGlyphContainer*& aGlyph) const {
  return GlyphByNameEx(aName, aGlyph, nullptr);
}

bool TFontContainer::GlyphByNameEx(TTextView aName, TGlyphContainer*& aGlyph,
                                   const TGlyphContainer* aCurrent) const {
  aGlyph = nullptr;
  const TText name = Trim(aName);
  if (name.empty()) return false;
  // Renumbering changes no name; the look-up stays logically const.
  const_cast<TFontContainer*>(this)->UpdateIndexes();
  if (fFastGlyphNameSearchCount > 0) {
    const auto found = fGlyphNameSearcher2.find(name);
    if (found == fGlyphNameSearcher2.end()) return false;
    aGlyph = found->second;
    return true;
  }
  for (TGlyphContainer* glyph : *this) {
    if (glyph != aCurrent && glyph->Name() == name) {
      aGlyph = glyph;
      return true;
    }
  }
  return false;
}

int32_t TFontContainer::GlyphIndexByName(TTextView aName) const {
  TGlyphContainer* glyph = nullptr;
  return GlyphByName(aName, glyph) ? glyph->GlyphIndex() : -1;
}

void TFontContainer::BeginFastGlyphNameSearch() {
  if (fFastGlyphNameSearchCount == 0) {
    fGlyphNameSearcher2.clear();
    for (TGlyphContainer* glyph : *this) fGlyphNameSearcher2.try_emplace(glyph->Name(), glyph);
  }
  ++fFastGlyphNameSearchCount;
}

void TFontContainer::EndFastGlyphNameSearch() {
  if (fFastGlyphNameSearchCount > 0) --fFastGlyphNameSearchCount;
  if (fFastGlyphNameSearchCount == 0) fGlyphNameSearcher2.clear();
}

// Glyphs leaving the list must not be found afterwards.
void TFontContainer::ForgetGlyphNames(const std::function<bool(const TGlyphContainer*)>& aLeaving) {
  for (auto entry = fGlyphNameSearcher2.begin(); entry != fGlyphNameSearcher2.end();)
    entry = aLeaving(entry->second) ? fGlyphNameSearcher2.erase(entry) : std::next(entry);
}

}  // namespace glyphtide
