// The colour layers of a glyph: other glyphs drawn bottom layer first, each
// in a palette entry's colour (kForegroundPaletteEntry: the text colour),
// and the layer selection of an editor.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "container/font_palette.h"
#include "container/glyph_layer.h"
#include "fontdata/double_rect.h"
#include "outline/element_selection.h"

namespace glyphtide {

class TBaseLayer;
class TCanvas;
class TGlyphContainer;
struct TOutlineDrawOptions;
struct TOutlinePositionScaleTransformData;

struct TColorGlyph {
  TGlyphContainer* Glyph = nullptr;  // not owned
  int32_t PaletteEntryIndex = 0;
};

class TColorGlyphs {
 public:
  TColorGlyphs();
  TColorGlyphs(const TColorGlyphs&) = delete;
  TColorGlyphs& operator=(const TColorGlyphs&) = delete;

  // Each change of the list fires OnChange; index errors change nothing.
  void Add(TGlyphContainer& aGlyph, int32_t aPaletteEntryIndex);
  void Insert(int32_t aIndex, TGlyphContainer& aGlyph, int32_t aPaletteEntryIndex);
  void Delete(int32_t aIndex);
  void Clear();
  void ChangeGlyphOrder(int32_t aFrom, int32_t aTo);
  void SetPaletteEntryIndex(int32_t aMemberIndex, int32_t aPaletteEntryIndex);
  // The same glyphs and entries as aSrc.
  void Assign(const TColorGlyphs& aSrc);

  int32_t Count() const { return static_cast<int32_t>(fColorGlyphs.size()); }
  bool ValidIndex(int32_t aIndex) const { return aIndex >= 0 && aIndex < Count(); }
  // Index errors outside the list.
  const TColorGlyph& GetItem(int32_t aIndex) const;
  // The glyph drawn as layer aIndex; nil outside the list.
  TGlyphContainer* Glyph(int32_t aIndex) const { return ValidIndex(aIndex) ? fColorGlyphs[size_t(aIndex)].Glyph : nullptr; }
  bool Contains(const TGlyphContainer& aGlyph) const;
  bool UsesEntry(int32_t aPaletteEntryIndex) const;
  // Every entry at or above aFrom (the foreground entry aside) moved by aDelta.
  void ShiftEntries(int32_t aFrom, int32_t aDelta);
  // A layer glyph whose outline changed.
  bool HasMemberChanges() const;
  // Removes the layers whose glyph is about to be deleted.
  void RemoveDeletedGlyphs();

  TElementSelection& ColorGlyphSelection() { return fSelection; }
  TElementSelection& Selection() { return fSelection; }
  const TLayerStates& States() const { return fStates; }
  void ResetStates() { fStates = {}; }

  // The union of the layer glyphs' ink boxes at aLayer; zero without layers.
  TDoubleRect GetBoundingBox(const TBaseLayer& aLayer) const;
  // Each layer filled with its entry's colour of aFontPalette; background
  // and metrics once, with the bottom layer.
  void DrawOnBitmap(TCanvas& aCanvas, const TOutlineDrawOptions& aOutlineDrawOptions,
                    const TOutlinePositionScaleTransformData& aOutlinePositionScaleTransformData,
                    const TFontPalette& aFontPalette) const;

  std::function<void()> OnChange;
  std::function<void()> OnSelectionChange;

 private:
  void CheckIndex(int32_t aIndex, int32_t aCount) const;
  void Changed() const;

  std::vector<TColorGlyph> fColorGlyphs;
  TElementSelection fSelection;
  TLayerStates fStates;
};

}  // namespace glyphtide
