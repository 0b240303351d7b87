// How features name their lookups: references to lookups of the set's
// lookup list, in application order.
#pragma once

#include <cstdint>

#include "layout/model/feature_set_lists.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/lookup_type_kind.h"

namespace glyphtide {

class TFeatureSetLookupReferenceList : public TFeatureSetReferenceList<TAbstractFeatureSetLookup> {
 public:
  explicit TFeatureSetLookupReferenceList(TOpenTypeFeatureSet* aFeatureSet) : TFeatureSetReferenceList(aFeatureSet) {}

  void AppendByRef(const TFeatureSetLookupList& aLookups);
  void AppendByRef(const TFeatureSetLookupReferenceList& aLookups);
  void AssignByRef(const TFeatureSetLookupList& aLookups);
  void AssignByRef(const TFeatureSetLookupReferenceList& aLookups);
  // This set's lookups at the ids of aSource's lookups.
  void Assign(const TFeatureSetLookupReferenceList& aSource);
  bool ContainsLookupType(TLookupType aLookupType) const;
  TAbstractFeatureSetLookup* FindByName(TTextView aName) const;
  // Orders by position in aLookups; a lookup it lacks comes first. Stable.
  void ForceFeatureLookupOrder(const TFeatureSetLookupList& aLookups);
  void ReferenceLookups(bool aIncludeRev) const;
  // By internal lookup type, then by id.
  void SortByType();

  void LoadFromProjectStream(TStream& aStream) override;
};

}  // namespace glyphtide
