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

// The sort is stable, so ties the criterion leaves open keep their order.
void TFontContainer::SortGlyphs(TGlyphSortBy aSortBy) {
  BeginUpdate();
  try {
    UpdateIndexes();
    if (aSortBy == gsbRecommended) CalcRecommendedSortNames();
    Sort([aSortBy](const TGlyphContainer* a, const TGlyphContainer* b) { return CompareGlyphs(aSortBy, *a, *b) < 0; });
    GlyphIndexesChanged();
  } catch (...) {
    EndUpdate(true);
    throw;
  }
  EndUpdate(true);
}

}  // namespace glyphtide
