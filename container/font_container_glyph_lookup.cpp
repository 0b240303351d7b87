#include "container/font_container.h"

namespace glyphtide {

bool TFontContainer::GlyphByName(TTextView aName, TGlyphContainer*& aGlyph) const {
  return GlyphByNameEx(aName, aGlyph, nullptr);
}

namespace {

// aText without the blanks and control characters at both ends, as Trim.
TTextView Trimmed(TTextView aText) {
  size_t end = aText.size();
  while (end > 0 && aText[end - 1] <= u' ') --end;
  size_t start = 0;
  while (start < end && aText[start] <= u' ') ++start;
  return aText.substr(start, end - start);
}

}  // namespace

bool TFontContainer::GlyphByNameEx(TTextView aName, TGlyphContainer*& aGlyph,
                                   const TGlyphContainer* aCurrent) const {
  aGlyph = nullptr;
  const TTextView name = Trimmed(aName);
  if (name.empty()) return false;
  // Renumbering changes no name; the look-up stays logically const.
  const_cast<TFontContainer*>(this)->UpdateIndexes();
  if (fFastGlyphNameSearchCount > 0) {
    aGlyph = fGlyphNameSearcher2.Find(name);
    return aGlyph != nullptr;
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

// The same glyphs in the same order under the same names as when the map
// was built.
bool TFontContainer::NameSearcherStillCurrent() const {
  return fNameSearcherValid && fGlyphNameSearcher2.Matches(Values());
}

// The map of the last search is kept while no name and no place in the list
// changed, so brackets that follow each other build it once.
void TFontContainer::BeginFastGlyphNameSearch() {
  if (fFastGlyphNameSearchCount == 0 && !NameSearcherStillCurrent()) {
    fGlyphNameSearcher2.Build(Values());
    fNameSearcherValid = true;
  }
  ++fFastGlyphNameSearchCount;
}

void TFontContainer::EndFastGlyphNameSearch() {
  if (fFastGlyphNameSearchCount > 0) --fFastGlyphNameSearchCount;
}

// Glyphs leaving the list must not be found afterwards.
void TFontContainer::ForgetGlyphNames(const std::function<bool(const TGlyphContainer*)>& aLeaving) {
  fNameSearcherValid = false;
  fGlyphNameSearcher2.Forget(aLeaving);
}

}  // namespace glyphtide
