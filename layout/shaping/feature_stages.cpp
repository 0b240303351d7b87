/*
 * Applies a feature set to one script segment of a glyph run. ApplyToRun picks the script and its
 * default language, ApplyToRunSL prepares and finishes the segment, and ApplyLanguageFeatures
 * settles the tags and builds the working list. Layout mode then makes a substitution and a
 * positioning pass, each with feature variations, fixed stages and finally the requested tags;
 * otherwise lookups run plainly in list order. Within a layout pass one TFeatureLookupChoice
 * remembers what has run, so a lookup shared by several stages is applied once.
 */
#include "layout/shaping/feature_stages.h"

#include <vector>

#include "container/font_container.h"
#include "fontdata/ot_scripts.h"
#include "layout/model/feature.h"
#include "layout/model/feature_ex_list.h"
#include "layout/model/feature_reference_list.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/feature_variation.h"
#include "layout/model/language_system.h"
#include "layout/model/lookup_reference_list.h"
#include "layout/model/lookup_type_kind.h"
#include "layout/model/script.h"
#include "layout/shaping/feature_lookup_choice.h"
#include "layout/shaping/glyph_run.h"
#include "layout/shaping/glyph_run_segment.h"
#include "variations/base_layer_instance.h"

namespace glyphtide {

namespace {

using TStage = std::vector<uint32_t>;

// Packs tags the way OTSignature does, first character in the lowest byte: 'latn' gives
// 0x6E74616C. Each tag needs four characters, and the unsigned casts keep a negative char from
// filling the higher bytes.
TStage Stage(std::initializer_list<const char*> aTags) {
  TStage stage;
  for (const char* tag : aTags)
    stage.push_back(uint32_t(uint8_t(tag[0])) | uint32_t(uint8_t(tag[1])) << 8 | uint32_t(uint8_t(tag[2])) << 16 |
                    uint32_t(uint8_t(tag[3])) << 24);
  return stage;
}

// One stage for everything, so lookups run in lookup-list order whatever the order of the tags
// here. Substitution and positioning tags stand together because the pass filters lookups by kind.
const std::vector<TStage>& LatinStages() {
  static const std::vector<TStage> stages{Stage({"locl", "ccmp", "calt", "clig", "liga", "rclt", "rlig", "rand",
                                                 "abvm", "blwm", "mark", "mkmk", "curs", "dist", "kern"})};
  return stages;
}

// Stages run one after another, so a later one sees the glyphs an earlier one left, even if its
// lookups stand earlier in the list. Within a stage the lookup list decides the order. 'rphf' must
// stay alone, as ApplyFeatureStages recognises it by a stage of one tag.
const std::vector<TStage>& OtherStages() {
  static const std::vector<TStage> stages{
      Stage({"locl", "ccmp", "nukt", "akhn"}),
      Stage({"rphf"}),
      Stage({"pref"}),
      Stage({"rkrf", "abvf", "blwf", "half", "pstf", "vatu", "cjct"}),
      Stage({"isol"}),
      Stage({"fina"}),
      Stage({"fin2"}),
      Stage({"fin3"}),
      Stage({"medi"}),
      Stage({"med2"}),
      Stage({"init"}),
      Stage({"abvs", "blws", "calt", "clig", "haln", "liga", "pres", "psts", "rclt", "rlig"}),
      Stage({"rand", "abvm", "blwm", "mark", "mkmk", "curs", "dist", "kern"})};
  return stages;
}

bool (*KindOf(TShapingPass aPass))(TLookupTypeKind) {
  return aPass == spSubstitution ? IsGSUBLookupType : IsGPOSLookupType;
}

TOpenTypeFeatureTagRecList TagList(const TStage& aStage) {
  TOpenTypeFeatureTagRecList tags;
  for (uint32_t tag : aStage) tags.AddFeature(TOpenTypeFeatureTagRec(tag));
  return tags;
}

void ApplyChosen(TGlyphRunSegment& aScriptSegment, const TLookupChoice& aChoice, int32_t aAlternateIndex) {
  aScriptSegment.DebugData().StoreFeature(*aChoice.Entry);
  aScriptSegment.DebugData().StoreLookup(aChoice.Lookup, -1);
  aChoice.Lookup->ApplyToRunFull(aScriptSegment, aAlternateIndex);
}

// Each lookup is visited once, so one that several requested features reference still runs a
// single time, under the first matching entry.
void ApplyLookupsOfKind(const TFeatureSetLookupList& aLookups, TGlyphRunSegment& aScriptSegment,
                        const TFeatureLookupChoice& aChoice, const TOpenTypeFeatureTagRecList& aFeatureTags,
                        int32_t aAlternateIndex, bool (*aIsKind)(TLookupTypeKind)) {
  for (int32_t i = 0; i < aLookups.Count(); ++i) {
    TAbstractFeatureSetLookup* lookup = aLookups.Items(i);
    if (!aIsKind(lookup->GetLookupType())) continue;
    const TOpenTypeFeatureEx* entry = aChoice.EntryFor(lookup, aFeatureTags);
    if (entry == nullptr) continue;
    ApplyChosen(aScriptSegment, TLookupChoice{i, lookup, entry}, aAlternateIndex);
  }
}

}  // namespace

void ApplyToRun(const TOpenTypeFeatureSet& aFeatureSet, TGlyphRunSegment& aScriptSegment,
                TOpenTypeFeatureTagRecList& aFeatureTags, int32_t aAlternateIndex, bool aLayoutMode) {
  TOpenTypeFeatureScript* script = nullptr;
  TOpenTypeFeatureLanguage* language = nullptr;
  // A script that matches but has no default language is passed over, and the default script is
  // tried instead.
  for (TOpenTypeFeatureScript* candidate : aFeatureSet.Scripts())
    if (candidate->Tag() == aScriptSegment.Script() && candidate->DefaultLanguage() != nullptr) {
      script = candidate;
      language = candidate->DefaultLanguage();
      break;
    }
  if (script == nullptr) {
    script = aFeatureSet.Scripts().FindByTag(cDefaultScriptTag);
    language = script != nullptr ? script->DefaultLanguage() : nullptr;
    // Script and language are given together or not at all. With neither, ApplyToRunSL still
    // prepares the segment but applies no lookups.
    if (language == nullptr) script = nullptr;
  }
  ApplyToRunSL(aFeatureSet, script, language, aScriptSegment, aFeatureTags, aAlternateIndex, aLayoutMode);
}

void ApplyToRunSL(const TOpenTypeFeatureSet& aFeatureSet, TOpenTypeFeatureScript* aScript,
                  TOpenTypeFeatureLanguage* aLang, TGlyphRunSegment& aScriptSegment,
                  TOpenTypeFeatureTagRecList& aFeatureTags, int32_t aAlternateIndex, bool aLayoutMode) {
  TOTLFDebugData& trace = aScriptSegment.DebugData();
  trace.Start();
  trace.StoreScriptLanguage(aScript, aLang, aScriptSegment.Script());
  const uint32_t arabic = OTSignature("arab");
  // Stops before the glyphs are touched when Arabic text would be laid out with another script's
  // features. A null script is let through, as it brings no lookups.
  if (aLayoutMode && aScript != nullptr && aScriptSegment.Script().Signature == arabic &&
      aScript->Tag().Signature != arabic) {
    trace.StoreError(u"Script mismatch; ensure the OpenType features are within the correct script");
    return;
  }
  // ApplyFeatureVariations reads this instance later, so it must be stored before any lookup runs.
  if (aScriptSegment.Root() != nullptr && aScriptSegment.Root()->FontContainer().IsVariable())
    aScriptSegment.StoreInstance();
  aScriptSegment.StoreGlyphNames(u"Input", true);
  // Without half forms (plain lookups that leave 'half' out) the halants stay.
  aScriptSegment.ReorderPreBaseMatras(!aLayoutMode &&
                                      !aFeatureTags.Contains(TOpenTypeFeatureTagRec(OTSignature("half"))));
  // This test and the one for 'half' see the caller's tags as passed in; the segment's own
  // includes and excludes are merged only in ApplyLanguageFeatures.
  if (aLayoutMode || aFeatureTags.Contains(TOpenTypeFeatureTagRec(kNormalizeFeatureTag)))
    aScriptSegment.ScriptShapeOpenType();
  aScriptSegment.ValidateGlyphType();
  if (aScript != nullptr && aLang != nullptr)
    ApplyLanguageFeatures(*aLang, aFeatureSet.Lookups(), aScriptSegment, aFeatureTags, aAlternateIndex, aLayoutMode);
  // Done after the lookups, which therefore still meet the join controls in the run.
  aScriptSegment.HideJoinControls();
  aScriptSegment.StoreGlyphNames(u"Output", false);
}

void ApplyLanguageFeatures(TOpenTypeFeatureLanguage& aLanguage, const TFeatureSetLookupList& aLookups,
                           TGlyphRunSegment& aScriptSegment, TOpenTypeFeatureTagRecList& aFeatureTags,
                           int32_t aAlternateIndex, bool aLayoutMode) {
  // Edits the caller's list itself, so a list reused for another segment carries these changes
  // along.
  OverrideFeatureSettings(aScriptSegment, aFeatureTags);
  TOpenTypeFeatureExList features(aLookups.FeatureSet());
  features.Build(aLanguage.Features());
  if (aLayoutMode)
    ShapeLanguagePasses(aLookups, aScriptSegment, features, aFeatureTags, aAlternateIndex);
  else
    ApplyFeaturesInLookupOrder(aLookups, aScriptSegment, features, aFeatureTags, aAlternateIndex);
}

// The order matters: clearing first keeps the segment's own includes, and excluding last means a
// tag in both lists ends up left out.
void OverrideFeatureSettings(TGlyphRunSegment& aScriptSegment, TOpenTypeFeatureTagRecList& aFeatureTags) {
  if (aScriptSegment.ClearCurrentFeatureTags()) aFeatureTags.Clear();
  aFeatureTags.DoInclude(aScriptSegment.FeatureTagsInclude());
  aFeatureTags.DoExclude(aScriptSegment.FeatureTagsExclude());
}

// All substitutions come before any positioning, even where a GPOS lookup stands earlier in the
// list. The component indices are computed between them, from the substituted glyphs. No
// variations are applied here, so one choice object serves both kinds.
void ApplyFeaturesInLookupOrder(const TFeatureSetLookupList& aLookups, TGlyphRunSegment& aScriptSegment,
                                const TOpenTypeFeatureExList& aFeatures, const TOpenTypeFeatureTagRecList& aFeatureTags,
                                int32_t aAlternateIndex) {
  const TFeatureLookupChoice choice(aLookups, aFeatures);
  ApplyLookupsOfKind(aLookups, aScriptSegment, choice, aFeatureTags, aAlternateIndex, IsGSUBLookupType);
  aScriptSegment.CalcComponentIndex();
  ApplyLookupsOfKind(aLookups, aScriptSegment, choice, aFeatureTags, aAlternateIndex, IsGPOSLookupType);
}

// Each pass starts with all lookups pending. Variations can give an entry other target lookups, so
// Rebuild must follow them; without it the maps would still name the old ones.
void ShapeLanguagePasses(const TFeatureSetLookupList& aLookups, TGlyphRunSegment& aScriptSegment,
                         TOpenTypeFeatureExList& aFeatures, const TOpenTypeFeatureTagRecList& aFeatureTags,
                         int32_t aAlternateIndex) {
  TFeatureLookupChoice pending(aLookups, aFeatures);
  for (TShapingPass pass : {spSubstitution, spPositioning}) {
    pending.ResetPending();
    ApplyFeatureVariations(aScriptSegment, aFeatures, pass);
    pending.Rebuild();
    ApplyFeatureStages(aScriptSegment, aAlternateIndex, pending, pass);
    // The requested tags take effect only here, after the stages, which do not consult them.
    // Lookups a stage has already run are no longer pending and are not repeated.
    ApplyLookupsForTags(aScriptSegment, aAlternateIndex, pending, pass, aFeatureTags);
    if (pass == spSubstitution) aScriptSegment.CalcComponentIndex();
  }
}

// Targets are reset first, so replacements made for substitution do not carry over into
// positioning. Without a layer or a matching variation the features keep their own lookups. The
// caller must rebuild its TFeatureLookupChoice afterwards.
void ApplyFeatureVariations(TGlyphRunSegment& aScriptSegment, TOpenTypeFeatureExList& aFeatures, TShapingPass aPass) {
  aFeatures.ResetTargetLookups();
  const TBaseLayer* layer = aScriptSegment.LayerInstance().Layer();
  if (layer == nullptr || aFeatures.FeatureSet() == nullptr) return;
  TOpenTypeFeatureVariation* variation =
      aFeatures.FeatureSet()->Variations().FindReplacement(*layer, aPass == spSubstitution ? ltGSUB : ltGPOS);
  if (variation == nullptr) return;
  TOTLFDebugData& trace = aScriptSegment.DebugData();
  trace.StoreVariation(variation, variation->Conditions().GetDisplayName());
  for (TVarFeatureSubstitution* substitution : variation->Substitutions()) {
    if (substitution->FeatureFrom() == nullptr || substitution->FeatureTo() == nullptr) continue;
    const int32_t index = aFeatures.FindByFeature(substitution->FeatureFrom());
    // A replacement for a feature outside the working list has nothing to act on.
    if (index < 0) continue;
    trace.StoreVariationSubstitution(substitution->FeatureFrom(), substitution->FeatureTo());
    TOpenTypeFeatureEx* entry = aFeatures.Items(index);
    // SourceFeature stays as it was, so the entry is still found under its original tag.
    // TargetLookups points into the replacing feature, which must outlive the working list.
    entry->TargetFeature = substitution->FeatureTo();
    entry->TargetLookups = &substitution->FeatureTo()->Lookups();
  }
}

// The direction stages exist only for substitution and come before the script's own. Left-to-right
// 'latn' gets 3 plus 1 stages for substitution and 1 for positioning; other scripts get 16 and 13.
std::vector<std::vector<uint32_t>> FeatureStagesFor(TShapingPass aPass, uint32_t aScript, bool aLeftToRight) {
  std::vector<TStage> stages;
  if (aPass == spSubstitution) {
    stages.push_back(Stage({"rvrn"}));
    if (aLeftToRight) {
      stages.push_back(Stage({"ltrm"}));
      stages.push_back(Stage({"ltra"}));
    } else {
      stages.push_back(Stage({"rtlm"}));
      stages.push_back(Stage({"rtla"}));
    }
  }
  const std::vector<TStage>& family = aScript == OTSignature("latn") ? LatinStages() : OtherStages();
  stages.insert(stages.end(), family.begin(), family.end());
  return stages;
}

void ApplyFeatureStages(TGlyphRunSegment& aScriptSegment, int32_t aAlternateIndex, TFeatureLookupChoice& aPending,
                        TShapingPass aPass) {
  for (const TStage& stage : FeatureStagesFor(aPass, aScriptSegment.Script().Signature, aScriptSegment.LTR())) {
    // The reph forms, then each moves behind the syllable it opens.
    const bool rephs = aPass == spSubstitution && stage.size() == 1 && stage.front() == OTSignature("rphf");
    // Candidates are collected before the 'rphf' lookups change the glyphs, then moved once those
    // have run.
    const std::vector<int32_t> candidates = rephs ? aScriptSegment.RephCandidates() : std::vector<int32_t>{};
    ApplyFeatureTagStage(aScriptSegment, aAlternateIndex, aPending, aPass, stage);
    if (!candidates.empty()) aScriptSegment.MoveRephs(candidates);
  }
}

void ApplyFeatureTagStage(TGlyphRunSegment& aScriptSegment, int32_t aAlternateIndex, TFeatureLookupChoice& aPending,
                          TShapingPass aPass, const std::vector<uint32_t>& aStage) {
  ApplyLookupsForTags(aScriptSegment, aAlternateIndex, aPending, aPass, TagList(aStage));
}

void ApplyLookupsForTags(TGlyphRunSegment& aScriptSegment, int32_t aAlternateIndex, TFeatureLookupChoice& aPending,
                         TShapingPass aPass, const TOpenTypeFeatureTagRecList& aTags) {
  // The choice is made once, before the first lookup runs, and comes sorted by list position.
  // Marking each lookup applied is what keeps later stages of the same pass from running it again.
  const std::vector<TLookupChoice> chosen = aPending.PendingFor(aTags, KindOf(aPass));
  for (const TLookupChoice& choice : chosen) {
    aPending.SetApplied(choice.LookupPosition);
    ApplyChosen(aScriptSegment, choice, aAlternateIndex);
  }
}

}  // namespace glyphtide
