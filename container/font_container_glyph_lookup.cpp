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

// The same glyphs in the same order under the same names as when the map
// was built.
bool TFontContainer::NameSearcherStillCurrent() const {
  if (!fNameSearcherValid || fNameSearcherList != Values()) return false;
  for (size_t i = 0; i < fNameSearcherList.size(); ++i)
    if (fNameSearcherList[i]->Name() != fNameSearcherNames[i]) return false;
  return true;
}

// The map of the last search is kept while no name and no place in the list
// changed, so brackets that follow each other build it once. Its keys view
// the names it was built from, kept beside it.
void TFontContainer::BeginFastGlyphNameSearch() {
  if (fFastGlyphNameSearchCount == 0 && !NameSearcherStillCurrent()) {
    fGlyphNameSearcher2.clear();
    fNameSearcherList = Values();
    fNameSearcherNames.clear();
    fNameSearcherNames.reserve(fNameSearcherList.size());
    for (const TGlyphContainer* glyph : fNameSearcherList) fNameSearcherNames.push_back(glyph->Name());
    fGlyphNameSearcher2.reserve(fNameSearcherList.size());
    for (size_t i = 0; i < fNameSearcherList.size(); ++i)
      fGlyphNameSearcher2.try_emplace(fNameSearcherNames[i], fNameSearcherList[i]);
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
  for (auto entry = fGlyphNameSearcher2.begin(); entry != fGlyphNameSearcher2.end();)
    entry = aLeaving(entry->second) ? fGlyphNameSearcher2.erase(entry) : std::next(entry);
}

}  // namespace glyphtide
