// Shaping one script segment with a font's layout model: the script and
// language system for the segment, the character-level preparation, the
// segment's feature settings, and the lookups of the chosen features.
// Plain mode applies exactly the caller's features, every substitution
// lookup before every positioning lookup, each in lookup-list order. Staged
// mode applies the features of a fixed table of stages per script family,
// then the caller's others, with feature variations, each lookup at most
// once per pass.
//
// Not thread-safe per font: shaping fills caches inside the font's layout
// model (the subtables' start-glyph filters, pair match indexes and
// first-input indexes) and in its outlines (bounding boxes), so one font is
// shaped by one thread at a time. The export threads work on a copy of
// the font, whose caches are their own.
#pragma once

#include <cstdint>
#include <vector>

#include "layout/model/ot_feature_tag_list.h"

namespace glyphtide {

class TFeatureLookupChoice;
class TFeatureSetLookupList;
class TGlyphRunSegment;
class TOpenTypeFeatureExList;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;
class TOpenTypeFeatureSet;

// The tag whose four bytes are all 1: turns on the character-level
// preparation in plain mode.
inline constexpr uint32_t kNormalizeFeatureTag = 0x01010101;

// The substitution pass, or the positioning pass.
enum class TShapingPass : uint8_t { spSubstitution, spPositioning };
using enum TShapingPass;

// The first script of the set with the segment's tag and a default
// language system gives the language system, else 'DFLT's default one, else
// none. aFeatureTags may change (feature-settings segments).
void ApplyToRun(const TOpenTypeFeatureSet& aFeatureSet, TGlyphRunSegment& aScriptSegment,
                TOpenTypeFeatureTagRecList& aFeatureTags, int32_t aAlternateIndex, bool aLayoutMode);
// With a given script and language system (either may be none).
void ApplyToRunSL(const TOpenTypeFeatureSet& aFeatureSet, TOpenTypeFeatureScript* aScript,
                  TOpenTypeFeatureLanguage* aLang, TGlyphRunSegment& aScriptSegment,
                  TOpenTypeFeatureTagRecList& aFeatureTags, int32_t aAlternateIndex, bool aLayoutMode);
// The segment's settings, the working feature list, then the mode.
void ApplyLanguageFeatures(TOpenTypeFeatureLanguage& aLanguage, const TFeatureSetLookupList& aLookups,
                           TGlyphRunSegment& aScriptSegment, TOpenTypeFeatureTagRecList& aFeatureTags,
                           int32_t aAlternateIndex, bool aLayoutMode);
// The segment's include and exclude lists (and its clear flag) on aFeatureTags.
void OverrideFeatureSettings(TGlyphRunSegment& aScriptSegment, TOpenTypeFeatureTagRecList& aFeatureTags);
// Plain mode.
void ApplyFeaturesInLookupOrder(const TFeatureSetLookupList& aLookups, TGlyphRunSegment& aScriptSegment,
                                const TOpenTypeFeatureExList& aFeatures, const TOpenTypeFeatureTagRecList& aFeatureTags,
                                int32_t aAlternateIndex);
// Staged mode.
void ShapeLanguagePasses(const TFeatureSetLookupList& aLookups, TGlyphRunSegment& aScriptSegment,
                         TOpenTypeFeatureExList& aFeatures, const TOpenTypeFeatureTagRecList& aFeatureTags,
                         int32_t aAlternateIndex);
inline void ShapeStaged(const TFeatureSetLookupList& aLookups, TGlyphRunSegment& aScriptSegment,
                        TOpenTypeFeatureExList& aFeatures, const TOpenTypeFeatureTagRecList& aFeatureTags,
                        int32_t aAlternateIndex) {
  ShapeLanguagePasses(aLookups, aScriptSegment, aFeatures, aFeatureTags, aAlternateIndex);
}
// The first feature variation that holds at the segment's layer for the
// pass's table points the working entries at its substitutes.
void ApplyFeatureVariations(TGlyphRunSegment& aScriptSegment, TOpenTypeFeatureExList& aFeatures, TShapingPass aPass);
// Every stage of the table that applies to the pass and the segment.
void ApplyFeatureStages(TGlyphRunSegment& aScriptSegment, int32_t aAlternateIndex, TFeatureLookupChoice& aPending,
                        TShapingPass aPass);
void ApplyFeatureTagStage(TGlyphRunSegment& aScriptSegment, int32_t aAlternateIndex, TFeatureLookupChoice& aPending,
                          TShapingPass aPass, const std::vector<uint32_t>& aStage);
// The pending lookups of the pass that features of aTags reference, in
// lookup-list order, each once; they leave the pending list.
void ApplyLookupsForTags(TGlyphRunSegment& aScriptSegment, int32_t aAlternateIndex, TFeatureLookupChoice& aPending,
                         TShapingPass aPass, const TOpenTypeFeatureTagRecList& aTags);
// The stages of the pass for the segment's script and direction, in order.
std::vector<std::vector<uint32_t>> FeatureStagesFor(TShapingPass aPass, uint32_t aScript, bool aLeftToRight);

}  // namespace glyphtide
