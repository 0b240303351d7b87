// Shaping one script segment with a font's layout model: the script and
// language system for the segment, the segment's feature settings, and the
// lookups of the chosen features. Plain mode applies exactly the caller's
// features, every substitution lookup before every positioning lookup, each
// in lookup-list order. Staged mode and the character-level preparation
// are not supported yet and raise before the segment changes.
#pragma once

#include <cstdint>

#include "layout/model/ot_feature_tag_list.h"

namespace glyphtide {

class TFeatureSetLookupList;
class TGlyphRunSegment;
class TOpenTypeFeatureExList;
class TOpenTypeFeatureLanguage;
class TOpenTypeFeatureScript;
class TOpenTypeFeatureSet;

// The tag whose four bytes are all 1: turns on the character-level
// preparation in plain mode.
inline constexpr uint32_t kNormalizeFeatureTag = 0x01010101;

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

}  // namespace glyphtide
