/*
 * Derives heights, line spacing, script and line positions and caret offsets from the ink of the
 * font's glyphs and stores them in its masters. PerformMetricsHorizontal merges the boxes of the
 * masters into one result shared by the primary ones, while the other calculations look at each
 * master by itself. ItalicAngleChanged and FixLSB only pass a request on to the glyphs.
 */
#include <optional>

#include "container/font_container.h"
#include "fontdata/comparisons.h"
#include "foundation/rounding.h"

namespace glyphtide {

namespace {

// The ink box of the glyph mapped to aCodepoint at aLayer; none when unmapped.
std::optional<TDoubleRect> MappedInkBox(TFontContainer& aFont, int32_t aCodepoint, const TBaseLayer& aLayer) {
  TGlyphContainer* glyph = nullptr;
  if (!aFont.GlyphByCodepoint(aCodepoint, glyph)) return std::nullopt;
  // Holds the layer while its box is read; the box itself is returned as a copy.
  const std::unique_ptr<TLayerInstance> instance = glyph->Layers()->InstanceNeededEx(aLayer);
  return instance->Layer().Outline().BoundingBoxInk();
}

// Only four exact zeros count as empty; a box without width elsewhere does not.
bool IsEmptyBox(const TDoubleRect& aBox) {
  return aBox.Left == 0 && aBox.Top == 0 && aBox.Right == 0 && aBox.Bottom == 0;
}

// Figure, superior and inferior of the first triple whose glyphs all have
// an index above 0.
bool FindScriptTriple(TFontContainer& aFont, const TBaseLayer& aLayer, TDoubleRect (&aBoxes)[3]) {
  static constexpr int32_t kTriples[][3] = {{0x30, 0x2070, 0x2080}, {0x31, 0xB9, 0x2081}, {0x32, 0xB2, 0x2082}};
  for (const auto& triple : kTriples) {
    // Index 0 is refused like an unmapped code point. The three digits must come from one triple,
    // so a font with 0x30 and 0x2070 but no 0x2080 moves on to the digit one.
    if (aFont.GlyphIndexByCodepoint(triple[0]) <= 0 || aFont.GlyphIndexByCodepoint(triple[1]) <= 0 ||
        aFont.GlyphIndexByCodepoint(triple[2]) <= 0)
      continue;
    // The test above found a glyph for each code point, so the optional can be read without a
    // check.
    for (int i = 0; i < 3; ++i) aBoxes[i] = *MappedInkBox(aFont, triple[i], aLayer);
    return true;
  }
  return false;
}

}  // namespace

void TFontContainer::PerformMetricsCapx() {
  for (int32_t i = 0; i < fFontMasters->Count(); ++i) {
    TFontMaster& master = (*fFontMasters)[i];
    if (!master.IsPrimary()) continue;
    // Suggested from the master itself, so primary masters can end up with different heights.
    master.Metrics().SetCapHeight(SuggestedAdditionalMetricsCapHeight(master));
    master.Metrics().SetxHeight(SuggestedAdditionalMetricsxHeight(master));
  }
}

// Empty boxes (a master without outlines) do not widen the unions.
void TFontContainer::PerformMetricsHorizontal() {
  // Unset rather than zero at the start, since a union with a zero box would pull in the origin: a
  // box from 100 to 700 would grow to 0 to 700.
  std::optional<TDoubleRect> all, latin;
  for (int32_t i = 0; i < fFontMasters->Count(); ++i) {
    TFontMaster& master = (*fFontMasters)[i];
    const TDoubleRect masterAll = CalculateMetricsBoundingBoxAll(master);
    const TDoubleRect masterLatin = CalculateMetricsBoundingBox(master);
    if (!IsEmptyBox(masterAll)) all = all ? DoubleRectUnion(*all, masterAll) : masterAll;
    if (!IsEmptyBox(masterLatin)) latin = latin ? DoubleRectUnion(*latin, masterLatin) : masterLatin;
  }
  // When no master has ink, zero boxes are passed on and the result rests on the units per em.
  const TLineMetrics line =
      CalcLineMetrics(all.value_or(TDoubleRect{}), latin.value_or(TDoubleRect{}), fGlobalMetrics->UnitsPerEm());
  for (int32_t i = 0; i < fFontMasters->Count(); ++i) {
    TFontMaster& master = (*fFontMasters)[i];
    if (!master.IsPrimary()) continue;
    TVariationMetrics& metrics = master.Metrics();
    metrics.SetTypoAscender(line.TypoAscender);
    metrics.SetTypoDescender(line.TypoDescender);
    metrics.SetTypoLineGap(line.TypoLineGap);
    metrics.SetWinAscent(line.WinAscent);
    metrics.SetWinDescent(line.WinDescent);
    // Ascender and descender follow the Win values rather than the Typo ones, and their line gap
    // is zero.
    master.MetricsEx().SetAscender(line.WinAscent);
    master.MetricsEx().SetDescender(line.WinDescent);
    master.MetricsEx().SetLineGap(0);
  }
}

void TFontContainer::AutoCalcAdditionalMetrics() {
  for (int32_t i = 0; i < fFontMasters->Count(); ++i) {
    TFontMaster& master = (*fFontMasters)[i];
    if (!master.IsPrimary()) break;
    TDoubleRect triple[3];
    TScriptGlyphBoxes boxes;
    if (!fIsSymbol && FindScriptTriple(*this, master, triple)) {
      // boxes only points at locals of this round, so it must not be kept beyond the call below.
      // Symbol fonts, and fonts without a full triple, leave these three pointers as they were.
      boxes.Figure = &triple[0];
      boxes.Superior = &triple[1];
      boxes.Inferior = &triple[2];
    }
    const std::optional<TDoubleRect> underscore = MappedInkBox(*this, 0x5F, master);
    const std::optional<TDoubleRect> emDash = MappedInkBox(*this, 0x2014, master);
    // Null tells the calculation that the character is not mapped.
    boxes.Underscore = underscore ? &*underscore : nullptr;
    boxes.EmDash = emDash ? &*emDash : nullptr;
    CalcAdditionalMetrics(fIsSymbol, fGlobalMetrics->UnitsPerEm(), master.MetricsEx().ItalicAngle(), boxes,
                          master.Metrics());
  }
}

void TFontContainer::CalcCaretOffset(TFontMaster& aMaster, TGlyphContainer& aGlyph) {
  // Upright masters keep the offset they have.
  if (!aMaster.IsPrimary() || RoughlyEqual(aMaster.MetricsEx().ItalicAngle(), 0)) return;
  const std::unique_ptr<TLayerInstance> instance = aGlyph.Layers()->InstanceNeededEx(aMaster);
  const TGlyphLayerNew& layer = instance->Layer();
  if (!layer.Outline().HasOutlines()) return;
  // Half the difference of the slanted side bearings: 60 on the left and 20 on the right give 20.
  aMaster.Metrics().SetCaretOffset(
      RoundToInt((layer.Metrics().ValueLSBSlanted() - layer.Metrics().ValueRSBSlanted()) / 2));
}

void TFontContainer::CalcCaretOffsets() {
  TGlyphContainer* glyph = nullptr;
  const TFontMaster* defaultMaster = fFontMasters->DefaultMaster();
  // An offset already set in the default master stops the calculation for the other masters too.
  // The glyph measured is the capital I.
  if (!GlyphByCodepoint(0x49, glyph) || !defaultMaster || defaultMaster->Metrics().CaretOffset() != 0) return;
  for (int32_t i = 0; i < fFontMasters->Count(); ++i) CalcCaretOffset((*fFontMasters)[i], *glyph);
}

void TFontContainer::ItalicAngleChanged() {
  // Goes through each layer of a glyph, not just the default one.
  for (TGlyphContainer* glyph : *this)
    for (const auto& layer : *glyph->Layers()) layer->Outline().Changed();
}

void TFontContainer::FixLSB() {
  for (TGlyphContainer* glyph : *this)
    if (TOutlineMetrics* metrics = glyph->DefaultMetrics()) metrics->FixLSB();
}

}  // namespace glyphtide
