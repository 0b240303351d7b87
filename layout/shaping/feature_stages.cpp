#include "layout/shaping/feature_stages.h"

#include "container/font_container.h"
#include "layout/model/feature.h"
#include "layout/model/feature_ex_list.h"
#include "layout/model/feature_reference_list.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/language_system.h"
#include "layout/model/lookup_reference_list.h"
#include "layout/model/lookup_type_kind.h"
#include "fontdata/ot_scripts.h"
#include "layout/model/script.h"
#include "layout/shaping/glyph_run.h"
#include "layout/shaping/glyph_run_segment.h"

namespace glyphtide {

namespace {

// The first entry naming the lookup under a listed feature; none when no
// listed feature references it.
const TOpenTypeFeatureEx* EntryForLookup(const TOpenTypeFeatureExList& aFeatures,
                                         const TOpenTypeFeatureTagRecList& aFeatureTags,
                                         const TAbstractFeatureSetLookup* aLookup) {
  for (int32_t i = 0; i < aFeatures.Count(); ++i) {
    const TOpenTypeFeatureEx* entry = aFeatures.Items(i);
    if (entry->SourceFeature == nullptr || entry->TargetLookups == nullptr) continue;
    if (!aFeatureTags.Contains(entry->SourceFeature->Tag())) continue;
    if (entry->TargetLookups->IndexOf(const_cast<TAbstractFeatureSetLookup*>(aLookup)) >= 0) return entry;
  }
  return nullptr;
}

void ApplyLookupsOfKind(const TFeatureSetLookupList& aLookups, TGlyphRunSegment& aScriptSegment,
                        const TOpenTypeFeatureExList& aFeatures, const TOpenTypeFeatureTagRecList& aFeatureTags,
                        int32_t aAlternateIndex, bool (*aIsKind)(TLookupTypeKind)) {
  for (int32_t i = 0; i < aLookups.Count(); ++i) {
    TAbstractFeatureSetLookup* lookup = aLookups.Items(i);
    if (!aIsKind(lookup->GetLookupType())) continue;
    const TOpenTypeFeatureEx* entry = EntryForLookup(aFeatures, aFeatureTags, lookup);
    if (entry == nullptr) continue;
    aScriptSegment.DebugData().StoreFeature(*entry);
    aScriptSegment.DebugData().StoreLookup(lookup, -1);
    lookup->ApplyToRunFull(aScriptSegment, aAlternateIndex);
  }
}

}  // namespace

void ApplyToRun(const TOpenTypeFeatureSet& aFeatureSet, TGlyphRunSegment& aScriptSegment,
                TOpenTypeFeatureTagRecList& aFeatureTags, int32_t aAlternateIndex, bool aLayoutMode) {
  TOpenTypeFeatureScript* script = nullptr;
  TOpenTypeFeatureLanguage* language = nullptr;
  for (TOpenTypeFeatureScript* candidate : aFeatureSet.Scripts())
    if (candidate->Tag() == aScriptSegment.Script() && candidate->DefaultLanguage() != nullptr) {
      script = candidate;
      language = candidate->DefaultLanguage();
      break;
    }
  if (script == nullptr) {
    script = aFeatureSet.Scripts().FindByTag(cDefaultScriptTag);
    language = script != nullptr ? script->DefaultLanguage() : nullptr;
    if (language == nullptr) script = nullptr;
  }
  ApplyToRunSL(aFeatureSet, script, language, aScriptSegment, aFeatureTags, aAlternateIndex, aLayoutMode);
}

void ApplyToRunSL(const TOpenTypeFeatureSet& aFeatureSet, TOpenTypeFeatureScript* aScript,
                  TOpenTypeFeatureLanguage* aLang, TGlyphRunSegment& aScriptSegment,
                  TOpenTypeFeatureTagRecList& aFeatureTags, int32_t aAlternateIndex, bool aLayoutMode) {
  if (aLayoutMode) aScriptSegment.RaiseError(u"Staged shaping is not supported yet");
  if (aFeatureTags.Contains(TOpenTypeFeatureTagRec(kNormalizeFeatureTag)))
    aScriptSegment.RaiseError(u"The character-level preparation of shaping is not supported yet");
  TOTLFDebugData& trace = aScriptSegment.DebugData();
  trace.Start();
  trace.StoreScriptLanguage(aScript, aLang, aScriptSegment.Script());
  if (aScriptSegment.Root() != nullptr && aScriptSegment.Root()->FontContainer().IsVariable())
    aScriptSegment.StoreInstance();
  aScriptSegment.StoreGlyphNames(u"Input", true);
  if (aScript != nullptr && aLang != nullptr)
    ApplyLanguageFeatures(*aLang, aFeatureSet.Lookups(), aScriptSegment, aFeatureTags, aAlternateIndex, aLayoutMode);
  aScriptSegment.StoreGlyphNames(u"Output", false);
}

void ApplyLanguageFeatures(TOpenTypeFeatureLanguage& aLanguage, const TFeatureSetLookupList& aLookups,
                           TGlyphRunSegment& aScriptSegment, TOpenTypeFeatureTagRecList& aFeatureTags,
                           int32_t aAlternateIndex, bool aLayoutMode) {
  if (aLayoutMode) aScriptSegment.RaiseError(u"Staged shaping is not supported yet");
  OverrideFeatureSettings(aScriptSegment, aFeatureTags);
  TOpenTypeFeatureExList features(aLookups.FeatureSet());
  features.Build(aLanguage.Features());
  ApplyFeaturesInLookupOrder(aLookups, aScriptSegment, features, aFeatureTags, aAlternateIndex);
}

void OverrideFeatureSettings(TGlyphRunSegment& aScriptSegment, TOpenTypeFeatureTagRecList& aFeatureTags) {
  if (aScriptSegment.ClearCurrentFeatureTags()) aFeatureTags.Clear();
  aFeatureTags.DoInclude(aScriptSegment.FeatureTagsInclude());
  aFeatureTags.DoExclude(aScriptSegment.FeatureTagsExclude());
}

void ApplyFeaturesInLookupOrder(const TFeatureSetLookupList& aLookups, TGlyphRunSegment& aScriptSegment,
                                const TOpenTypeFeatureExList& aFeatures, const TOpenTypeFeatureTagRecList& aFeatureTags,
                                int32_t aAlternateIndex) {
  ApplyLookupsOfKind(aLookups, aScriptSegment, aFeatures, aFeatureTags, aAlternateIndex, IsGSUBLookupType);
  aScriptSegment.CalcComponentIndex();
  ApplyLookupsOfKind(aLookups, aScriptSegment, aFeatures, aFeatureTags, aAlternateIndex, IsGPOSLookupType);
}

}  // namespace glyphtide
