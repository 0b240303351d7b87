/*
 * Gathers features per fallback tag while scripts are passed to Consider, then adds those of the
 * best tag found to the scripts given to AppendTo. All candidate scripts have to be considered
 * first, since a later one may outrank those seen so far. Features are held as pointers to the
 * model's objects and compared by address.
 */
#include "layout/tables/script_fallback.h"

#include <unordered_set>

#include "layout/model/language_system.h"
#include "layout/model/script.h"

namespace glyphtide {

namespace {

// The order is the priority: each index is also the slot in fCandidates, which Chosen searches
// from the front.
constexpr std::array<uint32_t, 3> kFallbackTags{OTSignature("DFLT"), OTSignature("dflt"), OTSignature("latn")};

void Collect(std::vector<TOpenTypeFeature*>& aTarget, const TOpenTypeFeatureLanguage& aLanguage) {
  // Seeded with what the target already holds, so repeated calls add no duplicates and keep the
  // first order.
  std::unordered_set<const TOpenTypeFeature*> held(aTarget.begin(), aTarget.end());
  for (TOpenTypeFeature* feature : aLanguage.Features())
    if (held.insert(feature).second) aTarget.push_back(feature);
}

}  // namespace

void TScriptFallback::Consider(const TOpenTypeFeatureScript& aScript) {
  for (size_t i = 0; i < kFallbackTags.size(); ++i) {
    if (aScript.Tag().Signature != kFallbackTags[i]) continue;
    TLanguages& languages = fCandidates[i];
    // Set even when the script has no features, so an empty higher-ranked script still hides the
    // lower ones.
    languages.Present = true;
    if (const TOpenTypeFeatureLanguage* language = aScript.DefaultLanguage()) Collect(languages.Default, *language);
    for (const TOpenTypeFeatureLanguage* language : aScript.Languages())
      Collect(languages.ByTag[language->Tag().Signature], *language);
  }
}

const TScriptFallback::TLanguages* TScriptFallback::Chosen() const {
  for (const TLanguages& languages : fCandidates)
    if (languages.Present) return &languages;
  return nullptr;
}

void TScriptFallback::Append(TOpenTypeFeatureLanguage& aLanguage, const TFeatures& aFeatures) {
  TOpenTypeFeatureReferenceList& target = aLanguage.Features();
  std::unordered_set<const TOpenTypeFeature*> held(target.begin(), target.end());
  for (TOpenTypeFeature* feature : aFeatures)
    if (held.insert(feature).second) target.AddRef(feature);
}

void TScriptFallback::AppendTo(TOpenTypeFeatureScript& aScript) const {
  const TLanguages* fallback = Chosen();
  if (fallback == nullptr) return;
  if (!fallback->Default.empty()) Append(*aScript.ForceLanguage(cDefaultLanguageTag), fallback->Default);
  for (TOpenTypeFeatureLanguage* language : aScript.Languages()) {
    // A tag the fallback lists without features adds nothing; its default features serve only when
    // the tag is absent.
    const auto own = fallback->ByTag.find(language->Tag().Signature);
    Append(*language, own != fallback->ByTag.end() ? own->second : fallback->Default);
  }
}

}  // namespace glyphtide
