/*
 * Measures the kerning of two glyphs by shaping them as a small run of their own and reading the
 * adjustments left on the first record. Failures that raise an Exception become an empty result,
 * so callers need no handler for them.
 */
#include "layout/shaping/member_kerning.h"

#include "container/glyph_container.h"
#include "foundation/exceptions.h"
#include "layout/model/ot_feature_tag_list.h"
#include "layout/shaping/feature_stages.h"
#include "layout/shaping/glyph_run.h"
#include "variations/font_master.h"

namespace glyphtide {

namespace {

constexpr int32_t kMemberKerningMilliseconds = 2000;

}  // namespace

std::optional<TFontContainer::TMemberKerning> ShapedMemberKerning(TFontContainer& aFont, TGlyphContainer& aFirst,
                                                                  TGlyphContainer& aSecond,
                                                                  const TFontMaster& aMaster) {
  try {
    TGlyphRun run(aFont);
    run.SetTraceEnabled(false);
    run.AddGlyph(&aFirst, aMaster);
    run.AddGlyph(&aSecond, aMaster);
    if (run.Count() != 1) return std::nullopt;
    run.Prepare(kMemberKerningMilliseconds);
    // Checked again because Prepare may change the segments, and Segment(0) must hold both glyphs.
    if (run.Count() != 1) return std::nullopt;
    TOpenTypeFeatureTagRecList features;
    features.AddFeature(TOpenTypeFeatureTagRec(OTSignature("kern")));
    TGlyphRunSegment& segment = run.Segment(0);
    ApplyToRun(aFont.FeatureSet(), segment, features, 0, false);
    // A substitution could merge or split the pair, and record 0 would then no longer stand for
    // the first glyph.
    if (segment.Count() != 2) return std::nullopt;
    return TFontContainer::TMemberKerning{segment.Record(0).XAdvance(), segment.Record(0).XPlacementVal()};
  } catch (const Exception&) {
    return std::nullopt;
  }
}

}  // namespace glyphtide
