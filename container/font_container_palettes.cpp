// The font's palettes and the palette work that touches every glyph's
// colour layers.
#include "container/font_container.h"
#include "container/glyph_container.h"
#include "fontdata/global_metrics.h"

namespace glyphtide {

namespace {

constexpr TAlphaColor kBlue = 0xFF0000FF;

}  // namespace

int32_t TFontContainer::ColorPaletteIndex() {
  // The index is repaired when read, so palettes can be removed without updating it here.
  if (!fPalettes->ValidIndex(fColorPaletteIndex)) fColorPaletteIndex = 0;
  return fColorPaletteIndex;
}

void TFontContainer::SetColorPaletteIndex(int32_t aValue) {
  // Compared with the repaired index: with two palettes and a stale 5 stored, setting 0 changes
  // nothing and sends no notification.
  if (aValue == ColorPaletteIndex()) return;
  BeginUpdate();
  fColorPaletteIndex = aValue;
  FontSettingsChanged();
  EndUpdate();
}

int32_t TFontContainer::ColorPaletteEntryIndex() {
  if (!fPalettes->ValidEntryIndex(fColorPaletteEntryIndex)) fColorPaletteEntryIndex = 0;
  return fColorPaletteEntryIndex;
}

void TFontContainer::AddDefaultPalette() { AddDefaultColors(fPalettes->Add()); }

void TFontContainer::InitPalette() {
  if (fPalettes->Count() == 0) AddDefaultPalette();
  InitPaletteIndexes();
}

// Needs at least one palette, as it reads the first. InitPalette adds one beforehand, and the
// stream loader checks the count.
void TFontContainer::InitPaletteIndexes() {
  const int32_t closest = fPalettes->Items(0).FindClosestColor(kBlue);
  fColorPaletteIndex = 0;
  fColorPaletteEntryIndex = closest;
}

void TFontContainer::InsertPaletteColor(int32_t aIndex, TAlphaColor aColor) {
  for (int32_t i = 0; i < fPalettes->Count(); ++i) fPalettes->Items(i).Insert(aIndex, aColor);
  // Layers refer to colours by number, so they move along with the entries: after an insert at 2,
  // a layer using entry 2 uses 3 and keeps its colour.
  for (TGlyphContainer* glyph : *this) glyph->ColorGlyphs().ShiftEntries(aIndex, 1);
}

void TFontContainer::DeletePaletteColor(int32_t aIndex) {
  // Every palette holds the entry before any layer changes (index error otherwise).
  for (int32_t i = 0; i < fPalettes->Count(); ++i) fPalettes->Items(i).Items(aIndex);
  // The shift starts one past aIndex: deleting entry 2 turns 3 into 2, while layers that used 2
  // itself keep that number.
  for (TGlyphContainer* glyph : *this) glyph->ColorGlyphs().ShiftEntries(aIndex + 1, -1);
  for (int32_t i = 0; i < fPalettes->Count(); ++i) fPalettes->Items(i).Delete(aIndex);
}

// Appends to aGlyphList and answers from its size, so the caller must pass an empty list.
bool TFontContainer::ColorInUse(int32_t aColorIndex, std::vector<TGlyphContainer*>& aGlyphList) const {
  for (TGlyphContainer* glyph : *this)
    if (glyph->UsesColor(aColorIndex)) aGlyphList.push_back(glyph);
  return !aGlyphList.empty();
}

// Takes the entry from the first colour layer that already uses this glyph, in glyph order, and
// falls back to the one closest to blue.
int32_t TFontContainer::GetBestColorIndex(int32_t aGlyphIndex) const {
  const int32_t closest = fPalettes->Items(0).FindClosestColor(kBlue);
  const TGlyphContainer* wanted = Items(aGlyphIndex);
  for (const TGlyphContainer* glyph : *this) {
    const TColorGlyphs& layers = glyph->ColorGlyphs();
    for (int32_t i = 0; i < layers.Count(); ++i)
      if (layers.GetItem(i).Glyph == wanted) return layers.GetItem(i).PaletteEntryIndex;
  }
  return closest;
}

void TFontContainer::AddColorLayer(int32_t aBaseGlyphIndex, int32_t aGlyphIndex, int32_t aPaletteIndex) {
  TGlyphContainer* base = Items(aBaseGlyphIndex);
  TGlyphContainer* layer = Items(aGlyphIndex);
  base->ColorGlyphs().Add(*layer, aPaletteIndex);
}

void TFontContainer::ClearColorGlyphs() {
  for (TGlyphContainer* glyph : *this) glyph->ClearColorGlyphs();
}

void TFontContainer::RemoveDeletedGlyphsFromColor() {
  for (TGlyphContainer* glyph : *this) glyph->RemoveDeletedGlyphsFromColor();
}

void TFontContainer::ConvertCOLRtoSVG(bool aIncludeCPAL, bool aSingleLine) {
  const int32_t strokeWidth = fGlobalMetrics->UnitsPerEm() / 32;
  const int32_t palette = ColorPaletteIndex();
  // Glyphs that already have an SVG document keep it.
  for (TGlyphContainer* glyph : *this)
    if (glyph->ColorSVGDocument().Bytes().empty()) glyph->ConvertCOLRtoSVG(aIncludeCPAL, aSingleLine, strokeWidth, palette);
}

// Pending layers name glyphs by index, so they are bound once all glyphs exist. Palettes must be
// loaded too, since layers with an invalid glyph or palette entry are dropped.
void TFontContainer::BindPendingColorLayers() {
  for (TGlyphContainer* glyph : *this) {
    for (const auto& [index, entry] : glyph->PendingColorLayers())
      if (ValidGlyphId(index) && ValidPaletteId(entry)) glyph->ColorGlyphs().Add(*Items(index), entry);
    glyph->PendingColorLayers().clear();
  }
}

}  // namespace glyphtide
