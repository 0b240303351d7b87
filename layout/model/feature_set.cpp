#include "layout/model/feature_set.h"

#include "container/font_container.h"

namespace glyphtide {

TOpenTypeFeatureSet::TOpenTypeFeatureSet(TFontContainer* aFontContainer) : fFontContainer(aFontContainer) {}

TOpenTypeFeatureSet::~TOpenTypeFeatureSet() = default;

void TOpenTypeFeatureSet::SetIsReadOnly(bool aValue) { fIsReadOnly = aValue; }

void TOpenTypeFeatureSet::EndUpdate() {
  --fUpdateCount;
  Changed();
}

void TOpenTypeFeatureSet::Changed() {
  if (fUpdateCount == 0) UpdateReferenceCounters();
}

void TOpenTypeFeatureSet::Clear(bool /*aFull*/) {}

bool TOpenTypeFeatureSet::IsEmpty() const { return true; }

void TOpenTypeFeatureSet::RebuildIds() {
  if (fFontContainer != nullptr) fFontContainer->VariationAxes().RebuildIds();
}

void TOpenTypeFeatureSet::ClearReferences() {}

void TOpenTypeFeatureSet::UpdateReferenceCounters() { ClearReferences(); }

void TOpenTypeFeatureSet::PrepareForGlyphDeletion() { RebuildIds(); }

void TOpenTypeFeatureSet::DeleteMarkedGlyphs() {}

TOpenTypeFeatureSet& GetFontFeatureSet(TFontContainer& aFontContainer) { return aFontContainer.FeatureSet(); }

}  // namespace glyphtide
