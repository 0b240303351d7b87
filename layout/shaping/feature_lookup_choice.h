// Which feature of the working list a lookup is applied under, found in
// time linear in the features' lookup references: a map from each lookup to
// the entries that reference it (working-list order), the entries by tag,
// the lookups' positions in the lookup list and which of them have run.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "layout/model/ot_feature_tag_list.h"

namespace glyphtide {

class TAbstractFeatureSetLookup;
class TFeatureSetLookupList;
class TOpenTypeFeatureEx;
class TOpenTypeFeatureExList;

// One lookup to apply and the entry it runs under.
struct TLookupChoice {
  int32_t LookupPosition = 0;
  TAbstractFeatureSetLookup* Lookup = nullptr;
  const TOpenTypeFeatureEx* Entry = nullptr;
};

class TFeatureLookupChoice {
 public:
  TFeatureLookupChoice(const TFeatureSetLookupList& aLookups, const TOpenTypeFeatureExList& aFeatures);

  // Again after the entries' target lookups changed (feature variations).
  void Rebuild();
  // Every lookup is pending again.
  void ResetPending();
  void SetApplied(int32_t aLookupPosition) { fApplied[size_t(aLookupPosition)] = true; }

  // The first entry with a tag of aTags that references the lookup; none
  // when there is none.
  const TOpenTypeFeatureEx* EntryFor(const TAbstractFeatureSetLookup* aLookup,
                                     const TOpenTypeFeatureTagRecList& aTags) const;
  // The pending lookups of the kind that entries with a tag of aTags
  // reference, in lookup-list order, each with its first such entry.
  std::vector<TLookupChoice> PendingFor(const TOpenTypeFeatureTagRecList& aTags,
                                        bool (*aIsKind)(int32_t)) const;

 private:
  const TFeatureSetLookupList& fLookups;
  const TOpenTypeFeatureExList& fFeatures;
  std::unordered_map<const TAbstractFeatureSetLookup*, int32_t> fPositions;
  std::unordered_map<const TAbstractFeatureSetLookup*, std::vector<int32_t>> fEntriesOfLookup;
  std::unordered_map<uint32_t, std::vector<int32_t>> fEntriesOfTag;
  std::vector<bool> fApplied;
};

}  // namespace glyphtide
