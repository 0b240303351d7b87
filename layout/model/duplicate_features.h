// Internal: the bookkeeping of merging equal features after a read, so that
// the merge is linear in the features and their references. Used by
// feature_set_optimizer.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace glyphtide {

class TAbstractFeatureSetLookup;
class TOpenTypeFeature;
class TOpenTypeFeatureList;
class TOpenTypeFeatureReferenceList;
class TOpenTypeFeatureScriptList;

// The features by tag, lookup count and each lookup they hold, in list
// order. A feature matches only features of its tag and count that hold
// every lookup it holds, so the earlier holders of its rarest lookup are
// all that can match it.
class TMatchCandidates {
 public:
  explicit TMatchCandidates(const TOpenTypeFeatureList& aFeatures);
  // Takes out aFeature, which must be the last feature not taken yet, and
  // answers the features before it that hold its rarest lookup.
  const std::vector<TOpenTypeFeature*>& TakeLast(const TOpenTypeFeature& aFeature);

 private:
  using TKey = std::tuple<uint32_t, int32_t, const TAbstractFeatureSetLookup*>;
  std::map<TKey, std::vector<TOpenTypeFeature*>> fHolders;
};

// The feature lists of every language system, for replacing many features
// in turn as TOpenTypeFeatureSet::ReplaceFeature does (each place of the
// old feature from the last, taken by the new one unless the list holds it
// already): a replacement touches only the lists that hold the old
// feature, and each changed list is written back once.
class TLanguageFeatureReplacer {
 public:
  explicit TLanguageFeatureReplacer(const TOpenTypeFeatureScriptList& aScripts);
  void Replace(const TOpenTypeFeature* aOld, TOpenTypeFeature* aNew);
  void WriteBack();

 private:
  struct TLanguageSlots {
    TOpenTypeFeatureReferenceList* fList = nullptr;
    std::vector<TOpenTypeFeature*> fSlots;                                     // nil where a feature left
    std::unordered_map<const TOpenTypeFeature*, std::vector<size_t>> fPlaces;  // ascending slots
    bool fChanged = false;
  };

  void Add(TOpenTypeFeatureReferenceList& aList);

  std::vector<TLanguageSlots> fLanguages;
  std::unordered_map<const TOpenTypeFeature*, std::unordered_set<size_t>> fListedIn;
};

}  // namespace glyphtide
