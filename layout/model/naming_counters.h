// Counters for generated names: how many features share a tag, and running
// numbers per lookup type.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/model/lookup_type_kind.h"
#include "layout/model/ot_tag.h"

namespace glyphtide {

class TAbstractFeatureSetLookup;

struct TFeatureNamingEntry {
  TOpenTypeFeatureTagRec Feature;
  int32_t Count = 0;
};

class TFeatureNamingCounter {
 public:
  // The tag's count after adding 1; a new tag starts at 1.
  int32_t IncGetCount(TOpenTypeFeatureTagRec aFeature);
  // 0 for a tag never counted.
  int32_t GetCount(TOpenTypeFeatureTagRec aFeature) const;
  const std::vector<TFeatureNamingEntry>& Entries() const { return fEntries; }

 private:
  std::vector<TFeatureNamingEntry> fEntries;
};

struct TLookupNamingEntry {
  TLookupTypeKind LookupType = 0;
  int32_t Count = 0;
};

class TLookupNamingCounter {
 public:
  int32_t IncGetCount(TLookupTypeKind aLookupType);
  // By the lookup's own type.
  int32_t IncGetCount(const TAbstractFeatureSetLookup& aLookup);
  const std::vector<TLookupNamingEntry>& Entries() const { return fEntries; }

 private:
  std::vector<TLookupNamingEntry> fEntries;
};

}  // namespace glyphtide
