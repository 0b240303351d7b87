#include "container/font_container.h"
#include "container/glyph_index_lookup.h"
#include "fontdata/font_exception.h"
#include "fontdata/font_table.h"
#include "foundation/streams.h"
#include "layout/model/feature_set.h"

namespace glyphtide {

namespace {

std::unique_ptr<TTableStream> CopyTable(const TTableStream& aSource) {
  auto table = std::make_unique<TTableStream>(aSource.TableTag());
  TMemoryStream bytes;
  aSource.SaveToStream(bytes);
  bytes.SetPosition(0);
  table->LoadFromStream(bytes);
  return table;
}

void CopyTables(const std::vector<std::unique_ptr<TTableStream>>& aSource,
                std::vector<std::unique_ptr<TTableStream>>& aTarget) {
  aTarget.clear();
  for (const auto& table : aSource) aTarget.push_back(CopyTable(*table));
}

}  // namespace

// By glyph index, without converting code points.
void TFontContainer::CopyCharacters(const TFontContainer& aSource) {
  const TCharacterList& characters = *aSource.fCharacters;
  for (int32_t i = 0; i < characters.Count(); ++i)
    AddCharacter(characters[i]->Codepoint(), IndexOfGlyph(aSource, characters[i]->Glyph()));
}

void TFontContainer::CopyRawTables(const TFontContainer& aSource) {
  CopyTables(aSource.fUnknownTables, fUnknownTables);
  CopyTables(aSource.fHintingTables, fHintingTables);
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
    fVarInstances->Dummy().Assign(aSource.fVarInstances->Dummy());
    fStyleAttributes->Assign(*aSource.fStyleAttributes);
    fVariableFonts->Assign(*aSource.fVariableFonts);
    const TBaseLayer* layer = aSource.fLayerInstance->Layer();
    TFontMaster* master = nullptr;
    if (layer != nullptr && fFontMasters->FindByName(layer->Name(), master)) fLayerInstance->SetLayer(*master);
    else if (layer != nullptr) fLayerInstance->SetInstance(layer->Tuple());
    fTags->Assign(*aSource.fTags);
    fGlobalMetrics->Assign(*aSource.fGlobalMetrics);
    AssignGlyphs(aSource);
    CopyCharacters(aSource);
    CopyRawTables(aSource);
    fGaspRanges->Assign(*aSource.fGaspRanges);
    // The layout refers to glyphs and masters, which are in place now.
    fFeatureSet->AssignTL14(aSource.FeatureSet());
  } catch (...) {
    EndUpdate(false);
    throw;
  }
  EndUpdate(false);
}

}  // namespace glyphtide
