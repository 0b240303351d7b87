/*
 * Holds the ordered layers of a color glyph, each a glyph pointer with a palette entry index, and
 * draws them in list order. Edits go through methods that check the index and then call Changed,
 * which passes the news to OnChange when it is set. The glyphs are referenced, not copied, so
 * entries of glyphs about to be deleted have to be dropped with RemoveDeletedGlyphs while those
 * glyphs still exist.
 */
#include "container/color_glyphs.h"

#include <algorithm>

#include "container/glyph_container.h"
#include "container/glyph_layer_kinds.h"
#include "container/glyph_layers.h"
#include "fontdata/font_records.h"
#include "foundation/format.h"
#include "foundation/object_list.h"
#include "outline/drawing/outline_drawing.h"
#include "outline/drawing/position_scale_transform.h"
#include "outline/outline_base.h"

namespace glyphtide {

TColorGlyphs::TColorGlyphs() {
  // The callback captures this, so it is tied to the address of this object.
  fSelection.OnNotify = [this] {
    fStates.Include(lsSelectionChanged);
    if (OnSelectionChange) OnSelectionChange();
  };
}

void TColorGlyphs::CheckIndex(int32_t aIndex, int32_t aCount) const {
  if (aIndex < 0 || aIndex >= aCount)
    RaiseErrorAs<EObjectListError>(SafeFormat(u"List index out of bounds (%d)", {aIndex}));
}

void TColorGlyphs::Changed() const {
  if (OnChange) OnChange();
}

void TColorGlyphs::Add(TGlyphContainer& aGlyph, int32_t aPaletteEntryIndex) {
  fColorGlyphs.push_back({&aGlyph, aPaletteEntryIndex});
  Changed();
}

void TColorGlyphs::Insert(int32_t aIndex, TGlyphContainer& aGlyph, int32_t aPaletteEntryIndex) {
  // One more than Count() is allowed, so that inserting at Count() appends.
  CheckIndex(aIndex, Count() + 1);
  fColorGlyphs.insert(fColorGlyphs.begin() + aIndex, {&aGlyph, aPaletteEntryIndex});
  Changed();
}

void TColorGlyphs::Delete(int32_t aIndex) {
  CheckIndex(aIndex, Count());
  fColorGlyphs.erase(fColorGlyphs.begin() + aIndex);
  Changed();
}

void TColorGlyphs::Clear() {
  fColorGlyphs.clear();
  Changed();
}

void TColorGlyphs::ChangeGlyphOrder(int32_t aFrom, int32_t aTo) {
  CheckIndex(aFrom, Count());
  // aTo is the final position, counted after the removal: moving 0 to 2 in A B C D gives B C D,
  // then B C A D. The highest aTo, Count() - 1, is then the end of the shortened list.
  CheckIndex(aTo, Count());
  const TColorGlyph moved = fColorGlyphs[size_t(aFrom)];
  fColorGlyphs.erase(fColorGlyphs.begin() + aFrom);
  fColorGlyphs.insert(fColorGlyphs.begin() + aTo, moved);
  Changed();
}

void TColorGlyphs::SetPaletteEntryIndex(int32_t aMemberIndex, int32_t aPaletteEntryIndex) {
  CheckIndex(aMemberIndex, Count());
  fColorGlyphs[size_t(aMemberIndex)].PaletteEntryIndex = aPaletteEntryIndex;
  Changed();
}

void TColorGlyphs::Assign(const TColorGlyphs& aSrc) {
  // Assigning a list to itself sends no notice. Otherwise both lists name the same glyphs
  // afterwards, and the selection is left as it was.
  if (&aSrc == this) return;
  fColorGlyphs = aSrc.fColorGlyphs;
  Changed();
}

const TColorGlyph& TColorGlyphs::GetItem(int32_t aIndex) const {
  // The returned reference points into the list, so adding or deleting entries can invalidate it.
  CheckIndex(aIndex, Count());
  return fColorGlyphs[size_t(aIndex)];
}

bool TColorGlyphs::Contains(const TGlyphContainer& aGlyph) const {
  return std::any_of(fColorGlyphs.begin(), fColorGlyphs.end(), [&](const TColorGlyph& c) { return c.Glyph == &aGlyph; });
}

bool TColorGlyphs::UsesEntry(int32_t aPaletteEntryIndex) const {
  return std::any_of(fColorGlyphs.begin(), fColorGlyphs.end(),
                     [&](const TColorGlyph& c) { return c.PaletteEntryIndex == aPaletteEntryIndex; });
}

void TColorGlyphs::ShiftEntries(int32_t aFrom, int32_t aDelta) {
  bool changed = false;
  for (TColorGlyph& layer : fColorGlyphs) {
    // The foreground entry is a marker, not a position in the palette, so it never moves. With
    // aFrom 2 and aDelta 1, entries 1, 2, 5 become 1, 3, 6.
    if (layer.PaletteEntryIndex == kForegroundPaletteEntry || layer.PaletteEntryIndex < aFrom) continue;
    layer.PaletteEntryIndex += aDelta;
    changed = true;
  }
  // One notice covers the whole shift, and none is sent when no entry moved.
  if (changed) Changed();
}

bool TColorGlyphs::HasMemberChanges() const {
  return std::any_of(fColorGlyphs.begin(), fColorGlyphs.end(),
                     [](const TColorGlyph& c) { return c.Glyph->States().Contains(gsOutlineChanged); });
}

void TColorGlyphs::RemoveDeletedGlyphs() {
  // Runs backwards so that a deletion does not shift entries still to be tested. Each removal
  // sends its own change notice.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (fColorGlyphs[size_t(i)].Glyph->IsDeletePending()) Delete(i);
}

TDoubleRect TColorGlyphs::GetBoundingBox(const TBaseLayer& aLayer) const {
  if (fColorGlyphs.empty()) return {};
  // The first glyph's box starts the union, so the default rectangle returned for an empty list
  // takes no part in it.
  TDoubleRect box = fColorGlyphs.front().Glyph->BoundingBoxInk(aLayer);
  for (size_t i = 1; i < fColorGlyphs.size(); ++i)
    box = DoubleRectUnion(box, fColorGlyphs[i].Glyph->BoundingBoxInk(aLayer));
  return box;
}

void TColorGlyphs::DrawOnBitmap(TCanvas& aCanvas, const TOutlineDrawOptions& aOutlineDrawOptions,
                                const TOutlinePositionScaleTransformData& aOutlinePositionScaleTransformData,
                                const TFontPalette& aFontPalette) const {
  // A copy, because fill color and background settings change from layer to layer.
  TOutlineDrawOptions options = aOutlineDrawOptions;
  // With no color layers or no layer to draw for, only the background is painted.
  if (fColorGlyphs.empty() || aOutlinePositionScaleTransformData.Layer == nullptr) {
    DrawGlyphBackground(aCanvas, options, aOutlinePositionScaleTransformData);
    return;
  }
  for (const TColorGlyph& layer : fColorGlyphs) {
    if (options.FillOutline) options.FillColor = aFontPalette.GetColor(layer.PaletteEntryIndex);
    const std::unique_ptr<TLayerInstance> instance =
        layer.Glyph->Layers()->InstanceNeededEx(*aOutlinePositionScaleTransformData.Layer);
    if (instance) instance->Layer().Outline().DrawOnBitmap(aCanvas, options, aOutlinePositionScaleTransformData);
    // Switched off after the first entry, since a later one filling the background would cover the
    // layers already drawn.
    options.FillBackground = false;
    options.ShowMetrics = false;
  }
}

}  // namespace glyphtide
