// An OpenType feature of the layout model: a tag, the lookups that
// implement it and the bytes of its feature parameters; and the set's
// owning feature list with its naming rules and sort orders.
//
// Sections: feature.cpp (the feature), feature_list.cpp (the list).
#pragma once

#include <cstdint>
#include <memory>

#include "fontdata/ot_tag.h"
#include "foundation/streams.h"
#include "layout/model/feature_set_lists.h"
#include "layout/model/feature_set_object.h"
#include "layout/model/lookup_reference_list.h"

namespace glyphtide {

class TOpenTypeFeature : public TAbstractFeatureSetObject {
  GLYPHTIDE_FEATURE_SET_OBJECT_CLASS(TOpenTypeFeature)
 public:
  TOpenTypeFeature(TOpenTypeFeatureSet* aFeatureSet, TOpenTypeFeatureTagRec aTag);
  TOpenTypeFeature(TOpenTypeFeatureSet* aFeatureSet, TOpenTypeFeatureEnum aTag)
      : TOpenTypeFeature(aFeatureSet, TOpenTypeFeatureTagRec(aTag)) {}

  TOpenTypeFeatureTagRec Tag() const { return fTag; }
  void SetTag(TOpenTypeFeatureTagRec aValue) { fTag = aValue; }
  TMemoryStream& FeatureParams() const { return *fFeatureParams; }
  TFeatureSetLookupReferenceList& Lookups() const { return *fLookups; }

  TText GetDisplayName() const override;
  TText GetDisplayNameEx() const override;
  bool GetEmpty() const override { return fLookups->Empty(); }
  void LoadFromProjectStreamTL13(TStream& aStream) override;
  void SaveToProjectStreamTL14(TStream& aStream) const override;

  // Same tag, as many lookups, each of this feature's lookups also in aFeature's.
  bool Matches(const TOpenTypeFeature& aFeature) const;
  void ReferenceLookups(bool aIncludeRev) const;
  void RemoveLookup(const TAbstractFeatureSetLookup* aLookup) { fLookups->RemoveAll(aLookup); }

 protected:
  void DoAssign(const TAbstractFeatureSetObject& aObject) override;

 private:
  TOpenTypeFeatureTagRec fTag;
  std::unique_ptr<TMemoryStream> fFeatureParams;
  std::unique_ptr<TFeatureSetLookupReferenceList> fLookups;
};

class TOpenTypeFeatureList : public TFeatureSetObjectList<TOpenTypeFeature> {
 public:
  TOpenTypeFeatureList(TOpenTypeFeatureSet* aFeatureSet, bool aOwnsObjects)
      : TFeatureSetObjectList<TOpenTypeFeature>(aFeatureSet, aOwnsObjects) {}

  TOpenTypeFeature* FindByTag(TOpenTypeFeatureTagRec aTag) const;
  TOpenTypeFeature* FindByName(TTextView aName) const;
  // A non-blank trimmed name that no other feature has, ASCII case ignored.
  bool HasUniqueName(const TOpenTypeFeature* aFeature) const;
  bool IncludesLookup(const TAbstractFeatureSetLookup* aLookup) const;
  void ForceUniqueName(TOpenTypeFeature* aFeature) const;
  // Names every feature from the feature registry; aForce renames named ones too.
  void CreatePrettyNames(bool aForce) const;
  void ForceValidNames() const;
  void Assign(const TOpenTypeFeatureList& aFeatureList);
  void AssignByRef(const TOpenTypeFeatureList& aFeatureList);
  void RemoveLookup(const TAbstractFeatureSetLookup* aLookup) const;
  // Both sorts are stable.
  void SortByTag();
  void SortByNaturalName();

  void LoadFromProjectStream(TStream& aStream) override;
};

}  // namespace glyphtide
