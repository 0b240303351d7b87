// The working list the shaping engine builds from a language system's
// features: per feature the lookups to apply, which the engine may point
// elsewhere while it works. Entries own nothing they point at.
#pragma once

#include <cstdint>

#include "layout/model/feature_set_lists.h"
#include "layout/model/feature_set_object.h"

namespace glyphtide {

class TFeatureSetLookupReferenceList;
class TOpenTypeFeature;
class TOpenTypeFeatureReferenceList;

class TOpenTypeFeatureEx : public TAbstractFeatureSetObject {
 public:
  using TAbstractFeatureSetObject::TAbstractFeatureSetObject;

  TOpenTypeFeature* SourceFeature = nullptr;
  TOpenTypeFeature* TargetFeature = nullptr;
  TFeatureSetLookupReferenceList* TargetLookups = nullptr;
};

class TOpenTypeFeatureExList : public TFeatureSetObjectList<TOpenTypeFeatureEx> {
 public:
  explicit TOpenTypeFeatureExList(TOpenTypeFeatureSet* aFeatureSet)
      : TFeatureSetObjectList<TOpenTypeFeatureEx>(aFeatureSet, true) {}

  // Appends one entry per feature, its lookups the feature's own list.
  void Build(const TOpenTypeFeatureReferenceList& aFeatures);
  int32_t FindByFeature(const TOpenTypeFeature* aFeature) const;
  void ResetTargetLookups() const;
};

}  // namespace glyphtide
