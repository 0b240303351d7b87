/*
 * Keeps running counts in small vectors that are searched linearly, with one entry per tag or
 * lookup type in the order first counted.
 */
#include "layout/model/naming_counters.h"

#include "layout/model/feature_set_lookup.h"

namespace glyphtide {

int32_t TFeatureNamingCounter::IncGetCount(TOpenTypeFeatureTagRec aFeature) {
  // The entry is changed in place, so three calls with one tag return 1, 2 and 3 and leave a
  // single entry.
  for (TFeatureNamingEntry& entry : fEntries)
    if (entry.Feature == aFeature) return ++entry.Count;
  fEntries.push_back({aFeature, 1});
  return 1;
}

int32_t TFeatureNamingCounter::GetCount(TOpenTypeFeatureTagRec aFeature) const {
  for (const TFeatureNamingEntry& entry : fEntries)
    if (entry.Feature == aFeature) return entry.Count;
  return 0;
}

int32_t TLookupNamingCounter::IncGetCount(TLookupTypeKind aLookupType) {
  for (TLookupNamingEntry& entry : fEntries)
    if (entry.LookupType == aLookupType) return ++entry.Count;
  fEntries.push_back({aLookupType, 1});
  return 1;
}

int32_t TLookupNamingCounter::IncGetCount(const TAbstractFeatureSetLookup& aLookup) {
  return IncGetCount(aLookup.GetLookupType());
}

}  // namespace glyphtide
