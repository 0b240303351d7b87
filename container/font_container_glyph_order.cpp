#include "container/complex_glyph_name.h"
#include "container/font_container.h"
#include "container/glyph_order.h"

namespace glyphtide {

void TFontContainer::CalcRecommendedSortNames() {
  for (TGlyphContainer* glyph : *this) glyph->SetSortName({});
  BeginFastGlyphNameSearch();
  struct TEndSearch {
    TFontContainer* fFont;
    ~TEndSearch() { fFont->EndFastGlyphNameSearch(); }
  } endSearch{this};
  for (TGlyphContainer* glyph : *this) glyph->SetSortName(RecommendedSortName(*this, *glyph));
}

// Unmapped colour-layer glyphs take their colour glyph's base key, so they
// sort right after it; glyph indexes are still those before the sort.
// True when any glyph got a name.
bool TFontContainer::CalcColorLayerSortNames() {
  bool named = false;
  for (TGlyphContainer* glyph : *this) {
    const TColorGlyphs& layers = glyph->ColorGlyphs();
    if (layers.Count() == 0) continue;
    const TComplexGlyphName name(glyph->Name());
    TGlyphContainer* base = glyph;
    TGlyphContainer* component = nullptr;
    if (!name.Ligatures().empty() && GlyphByName(name.LigatureWithoutSuffix(0), component)) base = component;
    if (base->ColorGlyphs().Count() == 0) continue;
    const TText key = RecommendedSortKey(*this, *base);
    for (int32_t i = 0; i < layers.Count(); ++i) {
      TGlyphContainer* layer = layers.Glyph(i);
      if (layer == glyph || layer->PreferredCodePoint() >= 0) continue;
      layer->SetSortName(key + u"-3-" + layer->Name() + u"-" + IntToText(layer->GlyphIndex()) + u"_");
      named = true;
    }
  }
  return named;
}

namespace {

// Sorts the glyphs by their sort names, compared as compact keys found by
// glyph index; by the names themselves when the indexes are no permutation.
void SortBySortNames(TFontContainer& aFont) {
  const size_t count = static_cast<size_t>(aFont.Count());
  std::vector<std::string> keys(count);
  std::vector<bool> seen(count, false);
  for (const TGlyphContainer* glyph : aFont) {
    const size_t index = static_cast<size_t>(glyph->GlyphIndex());
    if (glyph->GlyphIndex() < 0 || index >= count || seen[index]) {
      aFont.Sort([](const TGlyphContainer* a, const TGlyphContainer* b) {
        return CompareGlyphs(gsbRecommended, *a, *b) < 0;
      });
      return;
    }
    seen[index] = true;
    keys[index] = CompactSortKey(glyph->SortName());
  }
  aFont.Sort([&keys](const TGlyphContainer* a, const TGlyphContainer* b) {
    return keys[static_cast<size_t>(a->GlyphIndex())] < keys[static_cast<size_t>(b->GlyphIndex())];
  });
}

}  // namespace

// The sort is stable, so ties the criterion leaves open keep their order.
void TFontContainer::SortGlyphs(TGlyphSortBy aSortBy) {
  BeginUpdate();
  try {
    UpdateIndexes();
    if (aSortBy == gsbRecommended) {
      CalcRecommendedSortNames();
      SortBySortNames(*this);
      if (CalcColorLayerSortNames()) SortBySortNames(*this);
    } else {
      Sort([aSortBy](const TGlyphContainer* a, const TGlyphContainer* b) { return CompareGlyphs(aSortBy, *a, *b) < 0; });
    }
    GlyphIndexesChanged();
  } catch (...) {
    EndUpdate(true);
    throw;
  }
  EndUpdate(true);
}

}  // namespace glyphtide
