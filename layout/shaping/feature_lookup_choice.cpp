/*
 * Indexes the working list of features so that shaping can ask which lookups to run and under
 * which entry. The constructor records each lookup's position once, while Rebuild refills the maps
 * that follow the entries' targets. PendingFor chooses lookups but marks nothing; the caller
 * reports each through SetApplied. Both lists are held by reference and must outlive the object.
 */
#include "layout/shaping/feature_lookup_choice.h"

#include <algorithm>

#include "layout/model/feature.h"
#include "layout/model/feature_ex_list.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/lookup_reference_list.h"

namespace glyphtide {

TFeatureLookupChoice::TFeatureLookupChoice(const TFeatureSetLookupList& aLookups,
                                           const TOpenTypeFeatureExList& aFeatures)
    : fLookups(aLookups), fFeatures(aFeatures) {
  fPositions.reserve(size_t(aLookups.Count()));
  for (int32_t i = 0; i < aLookups.Count(); ++i) fPositions.emplace(aLookups.Items(i), i);
  ResetPending();
  Rebuild();
}

void TFeatureLookupChoice::Rebuild() {
  fEntriesOfLookup.clear();
  fEntriesOfTag.clear();
  for (int32_t i = 0; i < fFeatures.Count(); ++i) {
    const TOpenTypeFeatureEx* entry = fFeatures.Items(i);
    // Entries skipped here enter neither map, which is why EntryFor and PendingFor use the two
    // pointers without a check.
    if (entry->SourceFeature == nullptr || entry->TargetLookups == nullptr) continue;
    fEntriesOfTag[entry->SourceFeature->Tag().Signature].push_back(i);
    for (TAbstractFeatureSetLookup* lookup : *entry->TargetLookups) {
      std::vector<int32_t>& entries = fEntriesOfLookup[lookup];
      // Entries are visited in rising order, so a repeat within one feature can only equal the
      // last index.
      if (entries.empty() || entries.back() != i) entries.push_back(i);
    }
  }
}

void TFeatureLookupChoice::ResetPending() { fApplied.assign(size_t(fLookups.Count()), false); }

const TOpenTypeFeatureEx* TFeatureLookupChoice::EntryFor(const TAbstractFeatureSetLookup* aLookup,
                                                         const TOpenTypeFeatureTagRecList& aTags) const {
  const auto found = fEntriesOfLookup.find(aLookup);
  if (found == fEntriesOfLookup.end()) return nullptr;
  for (int32_t index : found->second) {
    const TOpenTypeFeatureEx* entry = fFeatures.Items(index);
    if (aTags.Contains(entry->SourceFeature->Tag())) return entry;
  }
  return nullptr;
}

std::vector<TLookupChoice> TFeatureLookupChoice::PendingFor(const TOpenTypeFeatureTagRecList& aTags,
                                                            bool (*aIsKind)(int32_t)) const {
  std::vector<int32_t> entries;
  for (TOpenTypeFeatureTagRec tag : aTags) {
    const auto found = fEntriesOfTag.find(tag.Signature);
    if (found != fEntriesOfTag.end()) entries.insert(entries.end(), found->second.begin(), found->second.end());
  }
  // Tags were gathered in the caller's order; sorting returns to working-list order, so the first
  // entry found below is the earliest.
  std::sort(entries.begin(), entries.end());
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
  std::unordered_map<int32_t, size_t> chosen;
  std::vector<TLookupChoice> choices;
  for (int32_t index : entries) {
    const TOpenTypeFeatureEx* entry = fFeatures.Items(index);
    for (TAbstractFeatureSetLookup* lookup : *entry->TargetLookups) {
      const auto position = fPositions.find(lookup);
      if (position == fPositions.end() || fApplied[size_t(position->second)]) continue;
      if (!aIsKind(lookup->GetLookupType())) continue;
      // Only the first entry for a position is kept: if entries 2 and 5 both reference lookup 7,
      // it runs once, under entry 2.
      if (chosen.emplace(position->second, choices.size()).second)
        choices.push_back(TLookupChoice{position->second, lookup, entry});
    }
  }
  std::sort(choices.begin(), choices.end(),
            [](const TLookupChoice& a, const TLookupChoice& b) { return a.LookupPosition < b.LookupPosition; });
  return choices;
}

}  // namespace glyphtide
