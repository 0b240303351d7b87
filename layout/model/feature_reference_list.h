// How language systems name their features: references to features of the
// set's feature list, in order.
#pragma once

#include "fontdata/ot_tag.h"
#include "layout/model/feature.h"
#include "layout/model/feature_set_lists.h"

namespace glyphtide {

class TOpenTypeFeatureReferenceList : public TFeatureSetReferenceList<TOpenTypeFeature> {
 public:
  explicit TOpenTypeFeatureReferenceList(TOpenTypeFeatureSet* aFeatureSet) : TFeatureSetReferenceList(aFeatureSet) {}

  TOpenTypeFeature* FindByTag(TOpenTypeFeatureTagRec aTag) const;
  TOpenTypeFeature* FindByEnum(TOpenTypeFeatureEnum aTag) const { return FindByTag(TOpenTypeFeatureTagRec(aTag)); }
  TOpenTypeFeature* FindByName(TTextView aName) const;
  void AssignByRef(const TOpenTypeFeatureList& aObject);
  void AssignByRef(const TOpenTypeFeatureReferenceList& aObject);
  // Appends every feature of aFeatures with that tag, present or not.
  void AddFeaturesByTagByRef(const TOpenTypeFeatureReferenceList& aFeatures, TOpenTypeFeatureTagRec aTag);
  // This set's features at the ids of aSource's features.
  void Assign(const TOpenTypeFeatureReferenceList& aSource);
  void ReferenceLookups(bool aIncludeRev) const;
  void RemoveLookup(const TAbstractFeatureSetLookup* aLookup) const;

  void LoadFromProjectStream(TStream& aStream) override;
};

}  // namespace glyphtide
