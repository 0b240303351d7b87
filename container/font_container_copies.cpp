/*
 * Copies the contents of one font into another. AssignTL14 empties the target and fills it inside
 * one update bracket, using CopyCharacters and CopyRawTables for their parts. The order of its
 * steps counts: masters come before the layer that is looked up among them, and glyphs before the
 * characters that point to them.
 */
#include "container/font_container.h"
#include "container/font_layout.h"
#include "container/glyph_index_lookup.h"
#include "fontdata/font_exception.h"
#include "fontdata/font_table.h"
#include "foundation/streams.h"

namespace glyphtide {

// By glyph index, without converting code points.
void TFontContainer::CopyCharacters(const TFontContainer& aSource) {
  const TCharacterList& characters = *aSource.fCharacters;
  // A character on glyph 7 of the source lands on glyph 7 here, so the glyphs must already be in
  // the same order.
  for (int32_t i = 0; i < characters.Count(); ++i)
    AddCharacter(characters[i]->Codepoint(), IndexOfGlyph(aSource, characters[i]->Glyph()));
}

void TFontContainer::CopyRawTables(const TFontContainer& aSource) {
  fUnknownTables.Assign(aSource.fUnknownTables);
  fHintingTables.Assign(aSource.fHintingTables);
}

void TFontContainer::AssignTL14(const TFontContainer& aSource) {
  BeginUpdate();
  try {
    ClearAll();
    fPalettes->Assign(*aSource.fPalettes);
    fColorPaletteIndex = aSource.fColorPaletteIndex;
    fColorPaletteEntryIndex = aSource.fColorPaletteEntryIndex;
    fFontId = aSource.fFontId;
    fIncludesVertical = aSource.fIncludesVertical;
    fIsSymbol = aSource.fIsSymbol;
    fVariationAxes->Assign(*aSource.fVariationAxes);
    fFontMasters->Assign(*aSource.fFontMasters);
    fVarInstances->Assign(*aSource.fVarInstances);
    // The default instance can be the dummy, so its values have to come along too.
    fVarInstances->Dummy().Assign(aSource.fVarInstances->Dummy());
    fStyleAttributes->Assign(*aSource.fStyleAttributes);
    fVariableFonts->Assign(*aSource.fVariableFonts);
    const TBaseLayer* layer = aSource.fLayerInstance->Layer();
    TFontMaster* master = nullptr;
    // The source's layer belongs to the source font. A master of the same name is taken from the
    // masters just copied; failing that, the layer's tuple sets the position.
    if (layer != nullptr && fFontMasters->FindByName(layer->Name(), master)) fLayerInstance->SetLayer(*master);
    else if (layer != nullptr) fLayerInstance->SetInstance(layer->Tuple());
    fTags->Assign(*aSource.fTags);
    fGlobalMetrics->Assign(*aSource.fGlobalMetrics);
    AssignGlyphs(aSource);
    CopyCharacters(aSource);
    fUniVarSequences->Assign(*aSource.fUniVarSequences);
    CopyRawTables(aSource);
    fGaspRanges->Assign(*aSource.fGaspRanges);
    // The layout refers to glyphs and masters, which are in place now.
    fLayout->AssignFrom(aSource);
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(false);
}

}  // namespace glyphtide
