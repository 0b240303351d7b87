/*
 * Flattens the hierarchy of scripts, language systems, features and lookups into rows, and answers
 * pair-adjustment questions without building rows. Update counts the paths, checks the limit and
 * then fills the rows through ForEachPath; the Remove methods only shrink that table until the
 * next Update. Rows are plain pointers into the feature set, so they do not follow later changes
 * to it and must not be used after its objects are gone.
 */
#include "layout/model/feature_array.h"

#include <algorithm>
#include <unordered_set>

#include "foundation/format.h"
#include "layout/model/feature.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/language_system.h"
#include "layout/model/script.h"

namespace glyphtide {

namespace {

// The language systems of a script in row order.
template <class TVisit>
bool ForEachLanguage(TOpenTypeFeatureScript& aScript, TVisit&& aVisit) {
  // The default language system is optional. A visit that answers false ends the script's walk at
  // once, and the result passes that stop on to the caller.
  if (TOpenTypeFeatureLanguage* language = aScript.DefaultLanguage())
    if (!aVisit(*language)) return false;
  for (TOpenTypeFeatureLanguage* language : aScript.Languages())
    if (!aVisit(*language)) return false;
  return true;
}

// Adds up list lengths instead of visiting rows: three language systems sharing a feature of four
// lookups take three additions to reach 12. The sum is 64-bit so that it can exceed the row limit
// without wrapping.
int64_t PathCount(const TOpenTypeFeatureSet& aFeatureSet) {
  int64_t count = 0;
  for (TOpenTypeFeatureScript* script : aFeatureSet.Scripts())
    ForEachLanguage(*script, [&](TOpenTypeFeatureLanguage& aLanguage) {
      for (const TOpenTypeFeature* feature : aLanguage.Features()) count += feature->Lookups().Count();
      return true;
    });
  return count;
}

// The paths of the questions: a feature that many language systems share
// is walked once (its later rows add no lookup); false when a visit
// stopped the walk.
template <class TVisit>
bool ForEachFeatureOnce(const TOpenTypeFeatureSet& aFeatureSet, TVisit&& aVisit) {
  std::unordered_set<const TOpenTypeFeature*> seen;
  for (TOpenTypeFeatureScript* script : aFeatureSet.Scripts()) {
    const bool goOn = ForEachLanguage(*script, [&](TOpenTypeFeatureLanguage& aLanguage) {
      for (TOpenTypeFeature* feature : aLanguage.Features()) {
        // Keyed by the feature object, not its tag, so two features with equal tags are both
        // walked. A shared feature is reported with the script and language system that reach it
        // first.
        if (!seen.insert(feature).second) continue;
        for (TAbstractFeatureSetLookup* lookup : feature->Lookups())
          if (!aVisit(TOpenTypeFeatureArrayEntry{script, &aLanguage, feature, lookup})) return false;
      }
      return true;
    });
    if (!goOn) return false;
  }
  return true;
}

// True for GPOS lookups of type 2 and for lookups that belong to neither table. A GSUB lookup of
// type 2 gives false, and so does a GPOS lookup of type 4.
bool IsPairAdjustmentOrUnknown(const TAbstractFeatureSetLookup& aLookup) {
  return !aLookup.IsGSUB() && !(aLookup.IsGPOS() && aLookup.GetLookupType() != TOpenTypeFeatureArray::kPairAdjustment);
}

}  // namespace

TOpenTypeFeatureArray::TOpenTypeFeatureArray(TOpenTypeFeatureSet& aFeatureSet) : fFeatureSet(&aFeatureSet) { Update(); }

bool TOpenTypeFeatureArray::ForEachPath(const TOpenTypeFeatureSet& aFeatureSet,
                                        const std::function<bool(const TOpenTypeFeatureArrayEntry&)>& aVisit) {
  for (TOpenTypeFeatureScript* script : aFeatureSet.Scripts()) {
    // A return inside the lambda leaves only the current script, so goOn is needed to end the
    // outer loop as well.
    const bool goOn = ForEachLanguage(*script, [&](TOpenTypeFeatureLanguage& aLanguage) {
      for (TOpenTypeFeature* feature : aLanguage.Features())
        for (TAbstractFeatureSetLookup* lookup : feature->Lookups())
          if (!aVisit({script, &aLanguage, feature, lookup})) return false;
      return true;
    });
    if (!goOn) return false;
  }
  return true;
}

void TOpenTypeFeatureArray::Update() {
  fEntries.clear();
  // Counting before reserving keeps an oversized set from allocating its rows. The count equals
  // the number of visits below because both walks use ForEachLanguage and the same feature lists.
  // Exactly kMaxRows rows are accepted, a number that also fits the 32-bit Count().
  const int64_t count = PathCount(*fFeatureSet);
  if (count > kMaxRows)
    TOpenTypeFeatureSet::RaiseError(u"The feature array would hold %d rows, more than %d", {count, kMaxRows});
  fEntries.reserve(static_cast<size_t>(count));
  ForEachPath(*fFeatureSet, [this](const TOpenTypeFeatureArrayEntry& aEntry) {
    fEntries.push_back(aEntry);
    return true;
  });
}

bool TOpenTypeFeatureArray::LookupExists(const TAbstractFeatureSetLookup* aLookup) const {
  return std::any_of(fEntries.begin(), fEntries.end(),
                     [aLookup](const TOpenTypeFeatureArrayEntry& aEntry) { return aEntry.Lookup == aLookup; });
}

// One pass that keeps the order of the rows that stay.
void TOpenTypeFeatureArray::RemoveIf(const std::function<bool(const TOpenTypeFeatureArrayEntry&)>& aCondition) {
  std::erase_if(fEntries, aCondition);
}

void TOpenTypeFeatureArray::RemoveGSUB() {
  RemoveIf([](const TOpenTypeFeatureArrayEntry& aEntry) { return aEntry.Lookup->IsGSUB(); });
}

void TOpenTypeFeatureArray::RemoveGPOS() {
  RemoveIf([](const TOpenTypeFeatureArrayEntry& aEntry) { return aEntry.Lookup->IsGPOS(); });
}

void TOpenTypeFeatureArray::RemoveGSUBLookupType(TLookupTypeKind aLookupType) {
  RemoveIf([aLookupType](const TOpenTypeFeatureArrayEntry& aEntry) {
    // The type is compared only within GSUB, so a GPOS row with the same type code stays.
    return aEntry.Lookup->IsGSUB() && aEntry.Lookup->GetLookupType() == aLookupType;
  });
}

void TOpenTypeFeatureArray::RemoveGPOSLookupType(TLookupTypeKind aLookupType) {
  RemoveIf([aLookupType](const TOpenTypeFeatureArrayEntry& aEntry) {
    return aEntry.Lookup->IsGPOS() && aEntry.Lookup->GetLookupType() == aLookupType;
  });
}

void TOpenTypeFeatureArray::RemoveAllGSUBLookupsExcept(TLookupTypeKind aLookupType) {
  RemoveIf([aLookupType](const TOpenTypeFeatureArrayEntry& aEntry) {
    return aEntry.Lookup->IsGSUB() && aEntry.Lookup->GetLookupType() != aLookupType;
  });
}

void TOpenTypeFeatureArray::RemoveAllGPOSLookupsExcept(TLookupTypeKind aLookupType) {
  RemoveIf([aLookupType](const TOpenTypeFeatureArrayEntry& aEntry) {
    return aEntry.Lookup->IsGPOS() && aEntry.Lookup->GetLookupType() != aLookupType;
  });
}

void TOpenTypeFeatureArray::RemoveAllFeaturesExcept(TOpenTypeFeatureTagRec aTag) {
  RemoveIf([aTag](const TOpenTypeFeatureArrayEntry& aEntry) { return !(aEntry.Feature->Tag() == aTag); });
}

void TOpenTypeFeatureArray::RemoveDuplicateLookups() {
  std::unordered_set<const TAbstractFeatureSetLookup*> seen;
  // The set is captured by reference because the condition is passed around as a function object
  // that may be copied; all copies then share one record of the lookups met.
  RemoveIf([&seen](const TOpenTypeFeatureArrayEntry& aEntry) { return !seen.insert(aEntry.Lookup).second; });
}

TText TOpenTypeFeatureArray::DumpToString() const {
  Check(false, u"No longer working");
  return TText();
}

std::vector<TAbstractFeatureSetLookup*> TOpenTypeFeatureArray::PairAdjustmentLookups(
    const TOpenTypeFeatureSet& aFeatureSet) {
  std::vector<TAbstractFeatureSetLookup*> result;
  std::unordered_set<const TAbstractFeatureSetLookup*> seen;
  ForEachFeatureOnce(aFeatureSet, [&](const TOpenTypeFeatureArrayEntry& aEntry) {
    // The set only rejects repeats; the vector keeps the order of first use, which the unordered
    // set could not give.
    if (IsPairAdjustmentOrUnknown(*aEntry.Lookup) && seen.insert(aEntry.Lookup).second)
      result.push_back(aEntry.Lookup);
    return true;
  });
  return result;
}

bool TOpenTypeFeatureArray::HasPairAdjustmentFeature(const TOpenTypeFeatureSet& aFeatureSet,
                                                     TOpenTypeFeatureTagRec aTag) {
  // The visit answers false on a match, so a stopped walk means found and the result is negated
  // below. A set without paths is walked to the end and gives false.
  const bool walkedAll = ForEachFeatureOnce(aFeatureSet, [aTag](const TOpenTypeFeatureArrayEntry& aEntry) {
    return !(aEntry.Feature->Tag() == aTag && IsPairAdjustmentOrUnknown(*aEntry.Lookup));
  });
  return !walkedAll;
}

}  // namespace glyphtide
