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
void TFontContainer::CalcColorLayerSortNames() {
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
    }
  }
}

// The sort is stable, so ties the criterion leaves open keep their order.
void TFontContainer::SortGlyphs(TGlyphSortBy aSortBy) {
  BeginUpdate();
  try {
    UpdateIndexes();
    auto less = [aSortBy](const TGlyphContainer* a, const TGlyphContainer* b) {
      return CompareGlyphs(aSortBy, *a, *b) < 0;
    };
    if (aSortBy == gsbRecommended) CalcRecommendedSortNames();
    Sort(less);
    if (aSortBy == gsbRecommended) {
      CalcColorLayerSortNames();
      Sort(less);
    }
    GlyphIndexesChanged();
  } catch (...) {
    EndUpdate(true);
    throw;
  }
  EndUpdate(true);
}

}  // namespace glyphtide
