#include "layout/model/feature_set_optimizer.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <tuple>
#include <vector>

#include "layout/model/feature.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_params.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/feature_variation.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/script.h"

namespace glyphtide {

namespace {

bool IsDigit(char aChar) { return aChar >= '0' && aChar <= '9'; }

// The features by tag, lookup count and each lookup they hold, in list
// order. A feature matches only features of its tag and count that hold
// every lookup it holds, so the earlier holders of its rarest lookup are
// all that can match it.
class TMatchCandidates {
 public:
  explicit TMatchCandidates(const TOpenTypeFeatureList& aFeatures) {
    for (TOpenTypeFeature* feature : aFeatures)
      for (const TAbstractFeatureSetLookup* lookup : Held(*feature)) fHolders[Key(*feature, lookup)].push_back(feature);
  }

  // Takes out aFeature, which must be the last feature not taken yet, and
  // answers the features before it that hold its rarest lookup.
  const std::vector<TOpenTypeFeature*>& TakeLast(const TOpenTypeFeature& aFeature) {
    const std::vector<TOpenTypeFeature*>* rarest = nullptr;
    for (const TAbstractFeatureSetLookup* lookup : Held(aFeature)) {
      std::vector<TOpenTypeFeature*>& holders = fHolders[Key(aFeature, lookup)];
      holders.pop_back();
      if (rarest == nullptr || holders.size() < rarest->size()) rarest = &holders;
    }
    return *rarest;
  }

 private:
  using TKey = std::tuple<uint32_t, int32_t, const TAbstractFeatureSetLookup*>;

  static TKey Key(const TOpenTypeFeature& aFeature, const TAbstractFeatureSetLookup* aLookup) {
    return {aFeature.Tag().Signature, aFeature.Lookups().Count(), aLookup};
  }
  // Each lookup of the feature once; a feature of none holds nil.
  static std::vector<const TAbstractFeatureSetLookup*> Held(const TOpenTypeFeature& aFeature) {
    std::vector<const TAbstractFeatureSetLookup*> held(aFeature.Lookups().begin(), aFeature.Lookups().end());
    std::sort(held.begin(), held.end(), std::less<>());
    held.erase(std::unique(held.begin(), held.end()), held.end());
    if (held.empty()) held.push_back(nullptr);
    return held;
  }

  std::map<TKey, std::vector<TOpenTypeFeature*>> fHolders;
};

}  // namespace

bool IsNumberedZTag(TOpenTypeTagValue aTag) {
  return aTag.Char(0) == 'z' && (aTag.Char(1) == 'z' || IsDigit(aTag.Char(1))) && IsDigit(aTag.Char(2)) &&
         IsDigit(aTag.Char(3));
}

void TOpenTypeFeatureSetOptimizer::OptimizeAfterFontLoad() {
  fFeatureSet->InUpdate([this] {
    DeleteNumberedZTags();
    DeleteEmptyLookups();
    DeleteEmptyFeatures();
    DeleteEmptyLanguages();
    DeleteEmptyScripts();
    OptimizeDuplicateFeatures();
    fFeatureSet->Variations().PrepareForFontSave();
    OptimizeAnchorClasses();
    CreateGeneratedNames();
    CleanUpGlyphClasses();
  });
}

void TOpenTypeFeatureSetOptimizer::OptimizeAfterFontCompile() {
  fFeatureSet->InUpdate([this] {
    DeleteNumberedZTags();
    DeleteEmptyLookups();
    DeleteEmptyFeatures();
    OptimizeDuplicateFeatures();
    fFeatureSet->Variations().PrepareForFontSave();
    CompactAnchors();
    CreateGeneratedNames();
    CleanUpGlyphClasses();
  });
}

void TOpenTypeFeatureSetOptimizer::OptimizeBeforeSplit() {
  fFeatureSet->InUpdate([this] {
    PrepareReverseChainLookups();
    OptimizeDuplicateFeatures();
    DeleteUnreferenced();
  });
}

void TOpenTypeFeatureSetOptimizer::PrepareReverseChainLookups() {
  for (TAbstractFeatureSetLookup* lookup : fFeatureSet->Lookups()) lookup->SaveToInternalStream();
}

void TOpenTypeFeatureSetOptimizer::OptimizeForSave() {
  fFeatureSet->InUpdate([this] {
    DeleteEmptyFeatures();
    DeleteUnusedFeatures();
    OptimizeDuplicateFeatures();
  });
}

void TOpenTypeFeatureSetOptimizer::OptimizeGeneric() { DeleteUnreferenced(); }

// The default language system of a script is not in its list and stays.
void TOpenTypeFeatureSetOptimizer::DeleteNumberedZTags() {
  fFeatureSet->InUpdate([this] {
    for (TOpenTypeFeatureScript* script : fFeatureSet->Scripts()) {
      TOpenTypeFeatureLanguageList& languages = script->Languages();
      for (int32_t i = languages.Count() - 1; i >= 0; --i)
        if (IsNumberedZTag(languages.Items(i)->Tag())) languages.Delete(i);
    }
    fFeatureSet->DeleteFeaturesIf([](const TOpenTypeFeature* aFeature) { return IsNumberedZTag(aFeature->Tag()); });
  });
}

void TOpenTypeFeatureSetOptimizer::DeleteEmptyLookups() { fFeatureSet->Lookups().DeleteEmptyLookups(); }

void TOpenTypeFeatureSetOptimizer::DeleteEmptySubTables() { fFeatureSet->Lookups().DeleteEmptySubTables(); }

void TOpenTypeFeatureSetOptimizer::DeleteEmptyFeatures() {
  fFeatureSet->DeleteFeaturesIf([this](const TOpenTypeFeature* aFeature) {
    if (!aFeature->Empty() || fFeatureSet->Variations().FeatureInUse(aFeature)) return false;
    return aFeature->Tag().FeatureParamGroup() != TFeatureParamGroup::fpgOpticalSize ||
           !fFeatureSet->FeatureParams().OTLFFeatureParamOpticalSize().IncludesContent();
  });
}

void TOpenTypeFeatureSetOptimizer::DeleteEmptyLanguages() { fFeatureSet->Scripts().DeleteEmptyLanguages(); }

void TOpenTypeFeatureSetOptimizer::DeleteEmptyScripts() { fFeatureSet->Scripts().DeleteEmptyScripts(); }

void TOpenTypeFeatureSetOptimizer::DeleteUnusedFeatures() {
  fFeatureSet->UpdateReferenceCounters();
  TOpenTypeFeatureList& features = fFeatureSet->Features();
  for (int32_t i = features.Count() - 1; i >= 0; --i)
    if (features.Items(i)->RefCount() == 0) fFeatureSet->DeleteFeature(features.Items(i));
}

void TOpenTypeFeatureSetOptimizer::OptimizeDuplicateFeatures() {
  TMatchCandidates candidates(fFeatureSet->Features());
  fFeatureSet->DeleteFeaturesIf([&](TOpenTypeFeature* aOld) {
    const std::vector<TOpenTypeFeature*>& earlier = candidates.TakeLast(*aOld);
    for (auto survivor = earlier.rbegin(); survivor != earlier.rend(); ++survivor) {
      if (!aOld->Matches(**survivor) || !fFeatureSet->Variations().CanReplaceFeature(aOld, *survivor)) continue;
      fFeatureSet->ReplaceFeature(aOld, *survivor);
      return true;
    }
    return false;
  });
}

// The classes that the GDEF lists and used classes hold count as used.
void TOpenTypeFeatureSetOptimizer::DeleteUnreferenced() {
  fFeatureSet->UpdateReferenceCounters();
  TOpenTypeFeatureList& features = fFeatureSet->Features();
  for (int32_t i = features.Count() - 1; i >= 0; --i) {
    if (features.Items(i)->RefCount() != 0) continue;
    fFeatureSet->Variations().DeleteFeature(features.Items(i));
    features.Delete(i);
  }
  TFeatureSetLookupList& lookups = fFeatureSet->Lookups();
  for (int32_t i = lookups.Count() - 1; i >= 0; --i)
    if (lookups.Items(i)->RefCount() == 0) lookups.Delete(i);
  DeleteEmptySubTables();
  fFeatureSet->Optimize();
  DeleteEmptyLookups();
  DeleteUselessVariations();
  DeleteEmptyFeatures();
  DeleteEmptyLanguages();
  DeleteEmptyScripts();
  fFeatureSet->GlyphClasses().CleanClasses({});
}

void TOpenTypeFeatureSetOptimizer::DeleteUselessVariations() {
  TOpenTypeFeatureVariationList& variations = fFeatureSet->Variations();
  for (int32_t i = variations.Count() - 1; i >= 0; --i)
    if (variations.Items(i)->Substitutions().Useless()) variations.Delete(i);
}

void TOpenTypeFeatureSetOptimizer::CreateGeneratedNames() { fFeatureSet->CreatePrettyNamesEx(false, false); }

void TOpenTypeFeatureSetOptimizer::CleanUpGlyphClasses() {
  fFeatureSet->GlyphClasses().CleanClasses({gcfSingleOnly, gcfEmpty});
  fFeatureSet->DeleteEmptyGlyphClasses();
}

}  // namespace glyphtide
