/*
 * Pairs features with the lookup lists to apply for them and can point redirected entries back at
 * the feature's own list.
 */
#include "layout/model/feature_ex_list.h"

#include <memory>

#include "layout/model/feature.h"
#include "layout/model/feature_reference_list.h"

namespace glyphtide {

void TOpenTypeFeatureExList::Build(const TOpenTypeFeatureReferenceList& aFeatures) {
  for (TOpenTypeFeature* feature : aFeatures) {
    auto entry = std::make_unique<TOpenTypeFeatureEx>(FeatureSet());
    entry->SourceFeature = feature;
    // Points at the feature's live list, not a copy, so later changes to that list show through
    // the entry.
    entry->TargetLookups = &feature->Lookups();
    Add(std::move(entry));
  }
}

int32_t TOpenTypeFeatureExList::FindByFeature(const TOpenTypeFeature* aFeature) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (Items(i)->SourceFeature == aFeature) return i;
  return -1;
}

void TOpenTypeFeatureExList::ResetTargetLookups() const {
  for (TOpenTypeFeatureEx* entry : *this) {
    entry->TargetFeature = nullptr;
    entry->TargetLookups = &entry->SourceFeature->Lookups();
  }
}

}  // namespace glyphtide
