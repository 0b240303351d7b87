/*
 * Finds features that may be equal and swaps merged ones in the language systems' lists.
 * TMatchCandidates narrows the comparison to earlier features sharing a tag, lookup count and
 * lookup; the full comparison is left to the caller. TLanguageFeatureReplacer works on copies of
 * the lists, indexed by feature, so Replace calls build on each other and the real lists change
 * only in WriteBack.
 */
#include "layout/model/duplicate_features.h"

#include <algorithm>
#include <functional>

#include "layout/model/feature.h"
#include "layout/model/feature_reference_list.h"
#include "layout/model/language_system.h"
#include "layout/model/script.h"

namespace glyphtide {

namespace {

std::tuple<uint32_t, int32_t, const TAbstractFeatureSetLookup*> HolderKey(const TOpenTypeFeature& aFeature,
                                                                          const TAbstractFeatureSetLookup* aLookup) {
  return {aFeature.Tag().Signature, aFeature.Lookups().Count(), aLookup};
}

// Each lookup of the feature once; a feature of none holds nil.
std::vector<const TAbstractFeatureSetLookup*> HeldLookups(const TOpenTypeFeature& aFeature) {
  std::vector<const TAbstractFeatureSetLookup*> held(aFeature.Lookups().begin(), aFeature.Lookups().end());
  // std::less orders pointers to unrelated objects consistently, which the plain operator does not
  // promise.
  std::sort(held.begin(), held.end(), std::less<>());
  held.erase(std::unique(held.begin(), held.end()), held.end());
  // The nil entry gives features without lookups a common key, so they can still be found as
  // candidates for each other.
  if (held.empty()) held.push_back(nullptr);
  return held;
}

}  // namespace

TMatchCandidates::TMatchCandidates(const TOpenTypeFeatureList& aFeatures) {
  for (TOpenTypeFeature* feature : aFeatures)
    for (const TAbstractFeatureSetLookup* lookup : HeldLookups(*feature))
      fHolders[HolderKey(*feature, lookup)].push_back(feature);
}

const std::vector<TOpenTypeFeature*>& TMatchCandidates::TakeLast(const TOpenTypeFeature& aFeature) {
  const std::vector<TOpenTypeFeature*>* rarest = nullptr;
  for (const TAbstractFeatureSetLookup* lookup : HeldLookups(aFeature)) {
    std::vector<TOpenTypeFeature*>& holders = fHolders[HolderKey(aFeature, lookup)];
    // Holders are in list order, so going from the last feature to the first finds aFeature at the
    // back. Its tag and lookups must be unchanged since construction, or the key would lead to
    // another list.
    holders.pop_back();
    // With 5 earlier holders of one lookup and 2 of another, the 2 are answered. The reference
    // shows later removals too.
    if (rarest == nullptr || holders.size() < rarest->size()) rarest = &holders;
  }
  return *rarest;
}

TLanguageFeatureReplacer::TLanguageFeatureReplacer(const TOpenTypeFeatureScriptList& aScripts) {
  for (const TOpenTypeFeatureScript* script : aScripts) {
    if (TOpenTypeFeatureLanguage* language = script->DefaultLanguage()) Add(language->Features());
    for (TOpenTypeFeatureLanguage* language : script->Languages()) Add(language->Features());
  }
}

void TLanguageFeatureReplacer::Add(TOpenTypeFeatureReferenceList& aList) {
  const size_t index = fLanguages.size();
  TLanguageSlots& language = fLanguages.emplace_back();
  language.fList = &aList;
  language.fSlots.assign(aList.begin(), aList.end());
  for (size_t slot = 0; slot < language.fSlots.size(); ++slot) {
    language.fPlaces[language.fSlots[slot]].push_back(slot);
    fListedIn[language.fSlots[slot]].insert(index);
  }
}

void TLanguageFeatureReplacer::Replace(const TOpenTypeFeature* aOld, TOpenTypeFeature* aNew) {
  const auto listing = fListedIn.find(aOld);
  if (listing == fListedIn.end()) return;
  // Moved out before the erase; adding aNew to the map below could also invalidate the iterator.
  const std::unordered_set<size_t> languages = std::move(listing->second);
  fListedIn.erase(listing);
  for (const size_t index : languages) {
    TLanguageSlots& language = fLanguages[index];
    const auto places = language.fPlaces.find(aOld);
    if (places == language.fPlaces.end()) continue;
    const std::vector<size_t> slots = std::move(places->second);
    language.fPlaces.erase(places);
    language.fChanged = true;
    // From the last place back: replacing A by C in A, B, A gives nil, B, C.
    for (auto slot = slots.rbegin(); slot != slots.rend(); ++slot) {
      language.fSlots[*slot] = nullptr;
      std::vector<size_t>& newPlaces = language.fPlaces[aNew];
      // The list already holds aNew, so this place stays nil and no duplicate arises.
      if (!newPlaces.empty()) continue;
      language.fSlots[*slot] = aNew;
      newPlaces.push_back(*slot);
      fListedIn[aNew].insert(index);
    }
  }
}

void TLanguageFeatureReplacer::WriteBack() {
  for (TLanguageSlots& language : fLanguages) {
    // Unchanged lists are not cleared and refilled.
    if (!language.fChanged) continue;
    language.fList->Clear();
    for (TOpenTypeFeature* feature : language.fSlots)
      if (feature != nullptr) language.fList->AddRef(feature);
  }
}

}  // namespace glyphtide
