// The layout model as one flat table: a row per (script, language system,
// feature, lookup) path of a feature set, narrowed by removals. The rows
// refer to the set's objects and copy nothing. Paths multiply (a thousand
// language systems sharing a feature of a thousand lookups make a million
// rows), so the questions callers ask are answered while walking the paths.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "fontdata/ot_tag.h"
#include "foundation/exceptions.h"
#include "layout/model/lookup_type_kind.h"

namespace glyphtide {

class TAbstractFeatureSetLookup;
class TOpenTypeFeature;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;
class TOpenTypeFeatureSet;

struct TOpenTypeFeatureArrayEntry {
  TOpenTypeFeatureScript* Script = nullptr;      // not owned
  TOpenTypeFeatureLanguage* Language = nullptr;  // not owned
  TOpenTypeFeature* Feature = nullptr;           // not owned
  TAbstractFeatureSetLookup* Lookup = nullptr;   // not owned
};

class TOpenTypeFeatureArray : public TObjectEx {
 public:
  // Update refuses more rows than this.
  static constexpr int64_t kMaxRows = 10'000'000;
  // The internal code of pair adjustment.
  static constexpr TLookupTypeKind kPairAdjustment = 2;

  explicit TOpenTypeFeatureArray(TOpenTypeFeatureSet& aFeatureSet);

  const std::vector<TOpenTypeFeatureArrayEntry>& Entries() const { return fEntries; }
  int32_t Count() const { return static_cast<int32_t>(fEntries.size()); }

  // Rebuilds the rows: per script its default language system, then its
  // other language systems; per language system each feature's lookups in
  // order. More than kMaxRows raises and leaves the rows empty.
  void Update();
  bool LookupExists(const TAbstractFeatureSetLookup* aLookup) const;
  void RemoveGSUB();
  void RemoveGPOS();
  void RemoveGSUBLookupType(TLookupTypeKind aLookupType);
  void RemoveGPOSLookupType(TLookupTypeKind aLookupType);
  // Rows of lookups of the other table stay.
  void RemoveAllGSUBLookupsExcept(TLookupTypeKind aLookupType);
  void RemoveAllGPOSLookupsExcept(TLookupTypeKind aLookupType);
  void RemoveAllFeaturesExcept(TOpenTypeFeatureTagRec aTag);
  // The first row of every lookup survives.
  void RemoveDuplicateLookups();
  // Retired: reports and answers an empty text.
  TText DumpToString() const;

  // Calls aVisit for every path in row order until it answers false; false
  // when a visit stopped the walk.
  static bool ForEachPath(const TOpenTypeFeatureSet& aFeatureSet,
                          const std::function<bool(const TOpenTypeFeatureArrayEntry&)>& aVisit);
  // The kerning converter's question: every pair-adjustment lookup that a
  // path reaches, once, in order of first use.
  static std::vector<TAbstractFeatureSetLookup*> PairAdjustmentLookups(const TOpenTypeFeatureSet& aFeatureSet);
  // The importer's question: whether a path reaches a pair-adjustment
  // lookup under aTag; it stops at the first such row.
  static bool HasPairAdjustmentFeature(const TOpenTypeFeatureSet& aFeatureSet, TOpenTypeFeatureTagRec aTag);

 private:
  void RemoveIf(const std::function<bool(const TOpenTypeFeatureArrayEntry&)>& aCondition);

  TOpenTypeFeatureSet* fFeatureSet;  // not owned
  std::vector<TOpenTypeFeatureArrayEntry> fEntries;
};

}  // namespace glyphtide
