// Which object of one feature set became which object of another: the
// splitter's map from (half, source object) to the object made for it.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <utility>
#include <vector>

namespace glyphtide {

class TAbstractFeatureSetObject;
class TOpenTypeFeatureSet;

struct TJoinSplitHelperEntry {
  TOpenTypeFeatureSet* FeatureSet = nullptr;       // where Source lives; not owned
  const TAbstractFeatureSetObject* Source = nullptr;  // not owned
  TAbstractFeatureSetObject* Dest = nullptr;          // not owned
};

class TJoinSplitHelper {
 public:
  void Add(TOpenTypeFeatureSet* aFeatureSet, const TAbstractFeatureSetObject* aSource,
           TAbstractFeatureSetObject* aDest);
  // The first entry of that set and source; false leaves aDest as it was.
  bool Find(const TOpenTypeFeatureSet* aFeatureSet, const TAbstractFeatureSetObject* aSource,
            TAbstractFeatureSetObject*& aDest) const;
  const std::vector<TJoinSplitHelperEntry>& Entries() const { return fEntries; }

 private:
  struct TKeyHash {
    size_t operator()(const std::pair<const void*, const void*>& aKey) const {
      return std::hash<const void*>()(aKey.first) * 31 + std::hash<const void*>()(aKey.second);
    }
  };

  std::vector<TJoinSplitHelperEntry> fEntries;
  // The index of the first entry per (set, source).
  std::unordered_map<std::pair<const void*, const void*>, size_t, TKeyHash> fFirst;
};

}  // namespace glyphtide
