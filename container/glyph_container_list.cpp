/*
 * Collects glyph pointers, passes reference marking on to the glyphs and sorts them by metrics,
 * code point, index or name. The metric sorts read the default master layer through one helper
 * and, like the code point sort, settle ties by glyph index, so their result does not depend on
 * the earlier order. Sorting by name works differently: it first writes sort names into the glyphs
 * and then compares those. The list may hold duplicates unless glyphs are added through the unique
 * methods.
 */
#include "container/glyph_container_list.h"

#include <algorithm>
#include <utility>

#include "container/font_container.h"
#include "container/glyph_order.h"

namespace glyphtide {

namespace {

// The default master layer's rounded advance and side bearings; a glyph
// without that layer counts as 0.
struct TIntMetrics {
  int32_t AW = 0;
  int32_t LSB = 0;
  int32_t RSB = 0;
};

// Glyphs without a default layer sort as 0: ahead of positive values, but behind negative side
// bearings.
TIntMetrics IntMetricsOf(const TGlyphContainer* aGlyph) {
  const TOutlineMetrics* metrics = aGlyph->DefaultMetrics();
  if (metrics == nullptr) return {};
  return {metrics->IntValueAW(), metrics->IntValueLSB(), metrics->IntValueRSB()};
}

}  // namespace

void TGlyphContainerList::AddUnique(TGlyphContainer* aGlyph) {
  if (IndexOf(aGlyph) < 0) AddRef(aGlyph);
}

// Each glyph is searched for in the whole list, so the cost grows with the product of both
// lengths. Order of first appearance is kept.
void TGlyphContainerList::AddUniqueRange(const TGlyphContainerList& aGlyphs) {
  for (TGlyphContainer* glyph : aGlyphs.Values()) AddUnique(glyph);
}

void TGlyphContainerList::Assign(const TGlyphContainerList& aList) {
  // Without this test, assigning a list to itself would clear it before anything was copied.
  if (&aList == this) return;
  Clear();
  for (TGlyphContainer* glyph : aList) AddRef(glyph);
}

// Compares pointers in order: the same glyphs in another order do not match.
bool TGlyphContainerList::Matches(const TGlyphContainerList& aOther) const { return Values() == aOther.Values(); }

void TGlyphContainerList::ClearReferences() const {
  for (TGlyphContainer* glyph : *this) glyph->ClearReferences();
}

void TGlyphContainerList::ReferenceGlyphs() const {
  for (TGlyphContainer* glyph : *this) glyph->Reference();
}

bool TGlyphContainerList::IsReferenced() const {
  // One referenced glyph is enough; an empty list gives false.
  return std::any_of(begin(), end(), [](const TGlyphContainer* aGlyph) { return aGlyph->ReferenceCount() > 0; });
}

void TGlyphContainerList::SortByAdvanceWidth() {
  Sort([](const TGlyphContainer* a, const TGlyphContainer* b) {
    // Two glyphs of width 500 with indexes 7 and 3 come out as 3, then 7.
    return std::pair(IntMetricsOf(a).AW, a->GlyphIndex()) < std::pair(IntMetricsOf(b).AW, b->GlyphIndex());
  });
}

void TGlyphContainerList::SortByLSB() {
  Sort([](const TGlyphContainer* a, const TGlyphContainer* b) {
    return std::pair(IntMetricsOf(a).LSB, a->GlyphIndex()) < std::pair(IntMetricsOf(b).LSB, b->GlyphIndex());
  });
}

void TGlyphContainerList::SortByRSB() {
  Sort([](const TGlyphContainer* a, const TGlyphContainer* b) {
    return std::pair(IntMetricsOf(a).RSB, a->GlyphIndex()) < std::pair(IntMetricsOf(b).RSB, b->GlyphIndex());
  });
}

void TGlyphContainerList::SortByCodePoint() {
  Sort([](const TGlyphContainer* a, const TGlyphContainer* b) {
    // Unmapped glyphs have a negative first code point and so come first, ordered among themselves
    // by index.
    return std::pair(a->FirstCodePoint(), a->GlyphIndex()) < std::pair(b->FirstCodePoint(), b->GlyphIndex());
  });
}

void TGlyphContainerList::SortByGlyphId() {
  Sort([](const TGlyphContainer* a, const TGlyphContainer* b) { return a->GlyphIndex() < b->GlyphIndex(); });
}

void TGlyphContainerList::SortByGlyphName(TFontContainer& aFontContainer) {
  // Sort names are cleared throughout the font, not just in this list, so glyphs outside it are
  // left without one. The new names must be in place before Sort, whose comparison reads them.
  for (TGlyphContainer* glyph : aFontContainer) glyph->SetSortName({});
  for (TGlyphContainer* glyph : *this) glyph->SetSortName(RecommendedSortName(aFontContainer, *glyph));
  Sort([](const TGlyphContainer* a, const TGlyphContainer* b) { return a->SortName() < b->SortName(); });
}

}  // namespace glyphtide
