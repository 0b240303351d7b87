// The master operations of the feature set: every subtable keeps its values
// per font master, and these operations forward to them.
#include "layout/anchors/glyph_anchors.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/feature_variation.h"

namespace glyphtide {

// By lookup name and type; source lookups without a counterpart are skipped.
void TOpenTypeFeatureSet::ImportMaster(TFontMaster* aDstMaster, const TOpenTypeFeatureSet& aSrcFeatureSet,
                                       TFontMaster* aSrcMaster) {
  fAnchors->ImportMaster(aDstMaster, aSrcFeatureSet.Anchors(), aSrcMaster);
  for (const TAbstractFeatureSetLookup* source : aSrcFeatureSet.Lookups()) {
    TAbstractFeatureSetLookup* lookup = fLookups->FindByName(source->Name());
    if (lookup != nullptr && lookup->GetLookupType() == source->GetLookupType())
      lookup->ImportMaster(aDstMaster, *source, aSrcMaster);
  }
}

void TOpenTypeFeatureSet::DeleteMaster(TFontMaster* aFontMaster) {
  fAnchors->DeleteMaster(aFontMaster);
  fLookups->DeleteMaster(aFontMaster);
}

void TOpenTypeFeatureSet::DeleteVarLayers() {
  fAnchors->DeleteVarLayers();
  fLookups->DeleteVarLayers();
  fVariations->Clear();
}

void TOpenTypeFeatureSet::ForceDefault(TFontMaster* aMaster) {
  fLookups->ForceDefault(aMaster);
  fAnchors->ForceDefault(aMaster);
}

void TOpenTypeFeatureSet::ForceIntersections() {
  fLookups->ForceIntersections();
  fAnchors->ForceIntersections();
}

void TOpenTypeFeatureSet::Reinterpolate(TFontMaster* aFontMaster) {
  fAnchors->Reinterpolate(aFontMaster);
  for (TAbstractFeatureSetLookup* lookup : *fLookups) lookup->Reinterpolate(aFontMaster);
}

}  // namespace glyphtide
