#include "container/font_container.h"
#include "container/glyph_container.h"
#include "container/glyph_index_lookup.h"
#include "container/glyph_layers.h"

namespace glyphtide {

namespace {

// Members of a copied layer name the source font's glyphs: bind them to
// the glyphs of the same indexes in the copy.
void RebindMembers(const TFontContainer& aSource, TFontContainer& aCopy, TBaseGlyphLayer& aLayer) {
  TOutlineElements& elements = aLayer.Outline().Elements();
  for (int32_t i = 0; i < elements.Count(); ++i) {
    TOutlineComponent* component = elements[i]->AsComponent();
    if (component == nullptr) continue;
    TCompositeMember& member = component->Component();
    const TGlyphContainer* glyph = AsGlyphContainer(member.Glyph());
    const int32_t index = glyph != nullptr ? IndexOfGlyph(aSource, glyph) : member.GlyphIndexOrg;
    if (aCopy.ValidGlyphId(index)) member.BindGlyph(aCopy.Glyph(index), index);
  }
}

// The master of aTarget standing for aMaster of aSource: the one at the same
// position when both fonts have as many masters (a whole-font copy), else
// the one of the same name (a font imported as one master).
const TFontMaster* CorrespondingMaster(const TFontContainer& aSource, const TFontMaster& aMaster,
                                       const TFontContainer& aTarget) {
  const TFontMasters& masters = aTarget.FontMasters();
  if (masters.Count() == aSource.FontMasters().Count()) {
    const int32_t index = aSource.FontMasters().IndexOf(aMaster);
    return index >= 0 ? &masters[index] : nullptr;
  }
  TFontMaster* master = nullptr;
  return masters.FindByName(aMaster.Name(), master) ? master : nullptr;
}

}  // namespace

// Each layer draws this font's glyph at the source layer glyph's index
// (the list's index error when this font has no such glyph).
void TGlyphContainer::CopyColorLayers(const TGlyphContainer& aSource) {
  fColorGlyphs.Clear();
  const TColorGlyphs& source = aSource.fColorGlyphs;
  for (int32_t i = 0; i < source.Count(); ++i) {
    const TColorGlyph& layer = source.GetItem(i);
    const int32_t index = aSource.fFontContainer->IndexOf(layer.Glyph);
    fColorGlyphs.Add(*fFontContainer->Items(index), layer.PaletteEntryIndex);
  }
}

void TGlyphContainer::AssignTL14(const TGlyphContainer& aSource, IMemberGlyphMap* aMembers) {
  fName = aSource.fName;
  fSortName = aSource.fSortName;
  fTagObject.Assign(aSource.fTagObject);
  fExpressionLSB = aSource.fExpressionLSB;
  fExpressionRSB = aSource.fExpressionRSB;
  fExpressionAW = aSource.fExpressionAW;
  fExpressionTSB = aSource.fExpressionTSB;
  fExpressionBSB = aSource.fExpressionBSB;
  fExpressionAH = aSource.fExpressionAH;
  fFlags = aSource.fFlags;
  fOTType = aSource.fOTType;
  fLigaCompCount = aSource.fLigaCompCount;
  fLigaCompCountCalc = aSource.fLigaCompCountCalc;
  fOTTypeCalc = aSource.fOTTypeCalc;
  SortInputsChanged();  // name, sort name and classes
  fExportOptions = aSource.fExportOptions;
  fAutoAttach = aSource.fAutoAttach;
  fGlyphNote = aSource.fGlyphNote;
  fLastChange = aSource.fLastChange;
  fFallbackCodePoint = aSource.fFallbackCodePoint;
  ColorSVG = aSource.ColorSVG;
  fColorSVGDocument.Clear();
  if (!aSource.fColorSVGDocument.Bytes().empty())
    fColorSVGDocument.WriteBuffer(aSource.fColorSVGDocument.Bytes().data(),
                                  static_cast<int64_t>(aSource.fColorSVGDocument.Bytes().size()));
  fColorSVGDocument.SetPosition(0);

  const TFontContainer& sourceFont = *aSource.fFontContainer;
  CopyColorLayers(aSource);
  for (const auto& layer : aSource.fLayers) {
    const TFontMaster* master = CorrespondingMaster(sourceFont, layer->Master(), *fFontContainer);
    if (master == nullptr) continue;
    TGlyphLayerMaster& target = fLayers.ForceMaster(*master, false);
    target.CopyFrom(*layer, aMembers);
    RebindMembers(sourceFont, *fFontContainer, target);
  }
}

}  // namespace glyphtide
