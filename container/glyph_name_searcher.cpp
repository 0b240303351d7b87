#include "container/glyph_name_searcher.h"

#include "container/glyph_container.h"

namespace glyphtide {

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
  size_t size = 16;
  while (size < 2 * aGlyphs.size()) size *= 2;
  fSlots.assign(size, {});
  const size_t mask = size - 1;
  const std::hash<TTextView> hash;
  for (size_t item = 0; item < aGlyphs.size(); ++item) {
    const TTextView name = NameOf(item);
    const size_t code = hash(name);
    size_t at = code & mask;
    for (; fSlots[at].Item >= 0; at = (at + 1) & mask)
      if (fSlots[at].Hash == code && NameOf(static_cast<size_t>(fSlots[at].Item)) == name) break;
    if (fSlots[at].Item < 0) fSlots[at] = {code, static_cast<int32_t>(item)};
  }
}

void TGlyphNameSearcher::Clear() {
  fGlyphs.clear();
  fNames.clear();
  fNameEnds.clear();
  fSlots.clear();
}

bool TGlyphNameSearcher::Matches(const std::vector<TGlyphContainer*>& aGlyphs) const {
  if (fGlyphs != aGlyphs) return false;
  for (size_t i = 0; i < fGlyphs.size(); ++i)
    if (fGlyphs[i]->Name() != NameOf(i)) return false;
  return true;
}

TGlyphContainer* TGlyphNameSearcher::Find(TTextView aName) const {
  if (fSlots.empty()) return nullptr;
  const size_t mask = fSlots.size() - 1;
  const size_t code = std::hash<TTextView>()(aName);
  for (size_t at = code & mask; fSlots[at].Item >= 0; at = (at + 1) & mask) {
    const size_t item = static_cast<size_t>(fSlots[at].Item);
    if (fSlots[at].Hash == code && NameOf(item) == aName) return fGlyphs[item];
  }
  return nullptr;
}

void TGlyphNameSearcher::Forget(const std::function<bool(const TGlyphContainer*)>& aLeaving) {
  for (const TSlot& slot : fSlots) {
    if (slot.Item < 0) continue;
    TGlyphContainer*& glyph = fGlyphs[static_cast<size_t>(slot.Item)];
    if (glyph != nullptr && aLeaving(glyph)) glyph = nullptr;
  }
}

}  // namespace glyphtide
