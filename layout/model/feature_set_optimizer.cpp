/*
 * Prunes a feature set by running deletion and merge steps in a sequence chosen for each occasion:
 * after a font load or compile, before a split, and before a save. Deletion climbs from lookups to
 * features, languages and scripts, because emptying one level can empty the level above. Steps
 * that judge by reference count have the feature set recount first. The glyph classes are cleaned
 * last, once the objects that might use them are gone.
 */
#include "layout/model/feature_set_optimizer.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "layout/model/duplicate_features.h"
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

}  // namespace

// Matches 'z', then 'z' or a digit, then two digits: "zz01" and "z123" match, while "zero" fails
// at its second character.
bool IsNumberedZTag(TOpenTypeTagValue aTag) {
  return aTag.Char(0) == 'z' && (aTag.Char(1) == 'z' || IsDigit(aTag.Char(1))) && IsDigit(aTag.Char(2)) &&
         IsDigit(aTag.Char(3));
}

void TOpenTypeFeatureSetOptimizer::OptimizeAfterFontLoad() {
  // Some of the steps open an update of their own, so InUpdate calls nest; this outer one spans
  // the whole sequence.
  fFeatureSet->InUpdate([this] {
    DeleteNumberedZTags();
    DeleteEmptyLookups();
    DeleteEmptyFeatures();
    DeleteEmptyLanguages();
    DeleteEmptyScripts();
    OptimizeDuplicateFeatures();
    // Follows the merging of duplicates, which still exchanges features inside the variations.
    fFeatureSet->Variations().PrepareForFontSave();
    OptimizeAnchorClasses();
    CreateGeneratedNames();
    CleanUpGlyphClasses();
  });
}

// Unlike after a load, empty languages and scripts stay, and the anchors are compacted instead of
// their classes being optimized.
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
  // The call goes to every lookup, whatever its type; what it does is left to each lookup's
  // SaveToInternalStream.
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
  // An empty feature survives in two cases: a variation uses it, or it belongs to the optical size
  // group and the feature set's optical size parameters have content. In the second case the
  // parameters, not lookups, are what the feature carries.
  fFeatureSet->DeleteFeaturesIf([this](const TOpenTypeFeature* aFeature) {
    if (!aFeature->Empty() || fFeatureSet->Variations().FeatureInUse(aFeature)) return false;
    return aFeature->Tag().FeatureParamGroup() != TFeatureParamGroup::fpgOpticalSize ||
           !fFeatureSet->FeatureParams().OTLFFeatureParamOpticalSize().IncludesContent();
  });
}

void TOpenTypeFeatureSetOptimizer::DeleteEmptyLanguages() { fFeatureSet->Scripts().DeleteEmptyLanguages(); }

void TOpenTypeFeatureSetOptimizer::DeleteEmptyScripts() { fFeatureSet->Scripts().DeleteEmptyScripts(); }

void TOpenTypeFeatureSetOptimizer::DeleteUnusedFeatures() {
  // The counts are taken once, before the loop, and decide alone: a feature with lookups goes too
  // if nothing refers to it.
  fFeatureSet->UpdateReferenceCounters();
  TOpenTypeFeatureList& features = fFeatureSet->Features();
  for (int32_t i = features.Count() - 1; i >= 0; --i)
    if (features.Items(i)->RefCount() == 0) fFeatureSet->DeleteFeature(features.Items(i));
}

// Each feature, from the last, goes to the nearest earlier one it matches,
// as ReplaceFeature and DeleteFeature did one by one: the replacement
// leaves the old feature in no language system or variation, so only the
// list drops it.
void TOpenTypeFeatureSetOptimizer::OptimizeDuplicateFeatures() {
  fFeatureSet->InUpdate([this] {
    TOpenTypeFeatureList& features = fFeatureSet->Features();
    TMatchCandidates candidates(features);
    TLanguageFeatureReplacer languages(fFeatureSet->Scripts());
    std::unordered_set<const TOpenTypeFeature*> merged;
    for (int32_t i = features.Count() - 1; i >= 0; --i) {
      TOpenTypeFeature* old = features.Items(i);
      const std::vector<TOpenTypeFeature*>& earlier = candidates.TakeLast(*old);
      // Walks the candidates backwards to meet the nearest earlier feature first. If features 0, 3
      // and 5 all match and may be replaced, 5 goes to 3 and then 3 goes to 0, so uses of 5 end at
      // 0 as well.
      for (auto survivor = earlier.rbegin(); survivor != earlier.rend(); ++survivor) {
        if (!old->Matches(**survivor) || !fFeatureSet->Variations().CanReplaceFeature(old, *survivor)) continue;
        languages.Replace(old, *survivor);
        // Variations change at once, because CanReplaceFeature consults them for the next feature.
        // The language changes stay in the replacer until WriteBack.
        fFeatureSet->Variations().ReplaceFeature(old, *survivor);
        merged.insert(old);
        break;
      }
    }
    // Must come before the deletion, or language systems would still refer to the merged features.
    // The deletion itself waits until after the loop, so that the indices and candidate pointers
    // stay valid.
    languages.WriteBack();
    if (!merged.empty()) features.DeleteIf([&](const TOpenTypeFeature* f) { return merged.contains(f); });
  });
}

// The classes that the GDEF lists and used classes hold count as used.
void TOpenTypeFeatureSetOptimizer::DeleteUnreferenced() {
  fFeatureSet->UpdateReferenceCounters();
  TOpenTypeFeatureList& features = fFeatureSet->Features();
  for (int32_t i = features.Count() - 1; i >= 0; --i) {
    if (features.Items(i)->RefCount() != 0) continue;
    // The variations let go of the feature before the list deletes it, so they keep no pointer to
    // it.
    fFeatureSet->Variations().DeleteFeature(features.Items(i));
    features.Delete(i);
  }
  TFeatureSetLookupList& lookups = fFeatureSet->Lookups();
  // There is no recount between the two loops: lookups are judged by the counts taken at the top,
  // before features were deleted.
  for (int32_t i = lookups.Count() - 1; i >= 0; --i)
    if (lookups.Items(i)->RefCount() == 0) lookups.Delete(i);
  DeleteEmptySubTables();
  // Empty lookups are removed after Optimize, which may leave more of them. Useless variations go
  // before empty features, since DeleteEmptyFeatures keeps a feature that a variation still uses.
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
  // Comes second so that classes left empty by the cleaning are deleted too.
  fFeatureSet->DeleteEmptyGlyphClasses();
}

}  // namespace glyphtide
