/*
 * Looks up glyphs by name in a snapshot. Build lays the names end to end in one text and indexes
 * them by position; Find takes a position from the index and returns the glyph in that slot. The
 * index reads names through NameOf, so the text and its ends must be filled first.
 */
#include "container/glyph_name_searcher.h"

#include "container/glyph_container.h"

namespace glyphtide {

// For the names "A" and "space" the ends are 1 and 6, so item 1 is the five units from 1.
TTextView TGlyphNameSearcher::NameOf(size_t aItem) const {
  const size_t start = aItem == 0 ? 0 : fNameEnds[aItem - 1];
  return TTextView(fNames).substr(start, fNameEnds[aItem] - start);
}

void TGlyphNameSearcher::Build(const std::vector<TGlyphContainer*>& aGlyphs) {
  fGlyphs = aGlyphs;
  size_t length = 0;
  for (const TGlyphContainer* glyph : aGlyphs) length += glyph->Name().size();
  fNames.clear();
  fNames.reserve(length);
  fNameEnds.clear();
  fNameEnds.reserve(aGlyphs.size());
  for (const TGlyphContainer* glyph : aGlyphs) {
    fNames += glyph->Name();
    fNameEnds.push_back(fNames.size());
  }
  fIndex.Build(aGlyphs.size(), [this](size_t aItem) { return NameOf(aItem); });
}

void TGlyphNameSearcher::Clear() {
  fGlyphs.clear();
  fNames.clear();
  fNameEnds.clear();
  fIndex.Clear();
}

bool TGlyphNameSearcher::Matches(const std::vector<TGlyphContainer*>& aGlyphs) const {
  // A forgotten slot is nullptr, so the lists differ here and the loop meets no null, provided
  // aGlyphs holds none.
  if (fGlyphs != aGlyphs) return false;
  for (size_t i = 0; i < fGlyphs.size(); ++i)
    if (fGlyphs[i]->Name() != NameOf(i)) return false;
  return true;
}

TGlyphContainer* TGlyphNameSearcher::Find(TTextView aName) const {
  const int32_t item = fIndex.Find(aName, [this](size_t aItem) { return NameOf(aItem); });
  return item < 0 ? nullptr : fGlyphs[static_cast<size_t>(item)];
}

void TGlyphNameSearcher::Forget(const std::function<bool(const TGlyphContainer*)>& aLeaving) {
  fIndex.ForEachItem([&](size_t aItem) {
    // The slot is emptied rather than erased, because item numbers are positions in fGlyphs.
    TGlyphContainer*& glyph = fGlyphs[aItem];
    if (glyph != nullptr && aLeaving(glyph)) glyph = nullptr;
  });
}

}  // namespace glyphtide
