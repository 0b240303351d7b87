// The adjust-metrics preview: the text shaped with the kerning features and
// laid out on one line as the font spaces it now, then again with the
// optical pairs of the chosen factor in place of the current spacing.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>

#include "container/font_container.h"
#include "fontdata/double_rect.h"
#include "fontdata/font_records.h"
#include "fontdata/tag.h"
#include "foundation/rounding.h"
#include "handwriting/optical_metrics.h"
#include "layout/model/gpos_value.h"
#include "layout/shaping/feature_stages.h"
#include "layout/shaping/glyph_run.h"
#include "layout/shaping/glyph_run_drawing.h"
#include "services/widgets/dpi_helpers.h"
#include "shell/generation/adjust_metrics_form.h"
#include "variations/font_master.h"
#include "variations/font_masters.h"
#include "variations/variation_metrics.h"

namespace glyphtide {

namespace {

// Flattens the run's segments into one list in reading order of the records, replacing what aLine
// held. A record without a glyph keeps its place with index -1, so positions in the list still
// match the records. Left and base are read as they stand, so the call belongs after
// CalcPositions; the width is the glyph's advance plus its current adjustment.
void CollectLine(const TGlyphRun& aRun, std::vector<TAdjustMetricsForm::TPlacedGlyph>& aLine) {
  aLine.clear();
  for (int32_t s = 0; s < aRun.Count(); ++s) {
    const TGlyphRunSegment& segment = aRun.Segment(s);
    for (int32_t i = 0; i < segment.Count(); ++i) {
      const TGlyphPositioning& record = segment.Record(i);
      aLine.push_back({record.Glyph() != nullptr ? record.Glyph()->GlyphIndex() : -1, record.Left(), record.Base(),
                       record.AdvanceWidth() + record.XAdvance()});
    }
  }
}

// Adds aDelta to the record's advance adjustment, held to 16 bits.
void AddAdvance(TGlyphPositioning& aRecord, int32_t aDelta) {
  const int32_t current = aRecord.XAdvance();
  // The value handed on is the change and not the new total, so it is the part of aDelta that
  // still fits: with 32000 set and 1000 to add, the sum stops at 32767 and 767 is passed.
  const int32_t sum = std::clamp(current + aDelta, int32_t(std::numeric_limits<int16_t>::min()),
                                 int32_t(std::numeric_limits<int16_t>::max()));
  aRecord.SetLayoutPosValue(TOTGPOSValue(0, 0, int16_t(sum - current), 0));
}

}  // namespace

namespace {

// The clipping ascent and descent in font units, each at least 0; the
// em's when the font has no master.
std::pair<double, double> ClippingExtents(const TFontContainer& aFont, int32_t aUnitsPerEm) {
  const TFontMaster* master = aFont.FontMasters().DefaultMaster();
  // With 1000 units per em this gives 800 above the baseline and 200 below.
  if (master == nullptr) return {0.8 * aUnitsPerEm, 0.2 * aUnitsPerEm};
  const TVariationMetrics& metrics = master->Metrics();
  // The descent's sign is dropped, so -250 and 250 both count as 250 units below the baseline.
  return {std::max(0.0, double(metrics.Value(TTag("hcla")))), std::abs(double(metrics.Value(TTag("hcld"))))};
}

// Outside input: a picture no taller than a screen of text.
constexpr int32_t kMaxPreviewHeight = 2000;

}  // namespace

// Works out the height without shaping any text: the second line's top, one line's height and the
// lower inset. At 48 points, 96 dots per inch and 1000 units per em the scale is 0.064; an ascent
// of 800 and a descent of 200 put the second top 64 pixels below the inset, and a line takes 65.
int32_t TAdjustMetricsForm::PreviewHeight() const {
  // At least 1, as the scale divides by it.
  const int32_t unitsPerEm = std::max(1, fFontContainer.GlobalMetrics().UnitsPerEm());
  const double scale = ScaleFromDefaultPPI(kPreviewPoints, CurrentPPI()) * 96.0 / (unitsPerEm * 72.0);
  const auto [ascent, descent] = ClippingExtents(fFontContainer, unitsPerEm);
  // The ascent is capped before it is rounded to an integer, and the result once more in pixels,
  // so extreme metrics cannot push the conversion out of range.
  const double secondTop = std::min(RoundToInt(std::min(ascent, 1e6) * 1.25 * scale), kMaxPreviewHeight) + kInsetY;
  const double line = std::min(double(kMaxPreviewHeight), std::ceil(std::min(ascent + descent, 1e6) * scale) + 1);
  // The lower bound leaves one pixel row between the two insets.
  return int32_t(std::clamp(secondTop + line + kInsetY, double(2 * kInsetY + 1), double(kMaxPreviewHeight)));
}

// Shapes the text once and lays the same run out twice. The scale and both lines stay in
// fPreviewLines; on the early return they keep their former contents.
void TAdjustMetricsForm::DrawPreviewText(TBitmap32& aBitmap, TTextView aText) {
  const TFontMaster* master = fFontContainer.FontMasters().DefaultMaster();
  const int32_t unitsPerEm = fFontContainer.GlobalMetrics().UnitsPerEm();
  if (master == nullptr || unitsPerEm <= 0 || aBitmap.Empty()) return;
  const TVariationMetrics& metrics = master->Metrics();
  const int32_t size = ScaleFromDefaultPPI(kPreviewPoints, CurrentPPI());
  const double scale = size * 96.0 / (unitsPerEm * 72.0);
  fPreviewLines.Scale = scale;

  TGlyphRun run(fFontContainer);
  run.AddText(aText, nullptr, fLayer);
  // No time budget: the preview waits for its text.
  run.Prepare(0);
  TOpenTypeFeatureTagRecList features;
  features.Assign(fFeatureTags);
  for (int32_t s = 0; s < run.Count(); ++s) ApplyToRun(fFontContainer.FeatureSet(), run.Segment(s), features, 0, false);

  const TDoubleRect rect{double(kInsetX), double(kInsetY), double(aBitmap.Width() - kInsetX),
                         double(aBitmap.Height() - kInsetY)};
  const TRect picture{0, 0, aBitmap.Width(), aBitmap.Height()};
  TOutlineDrawOptions options;
  options.InitEx(CurrentPPI());
  TPreviewDrawColors colors;
  InitPreviewDrawColors(colors);

  run.CalcPositions(rect, scale, TPointF{float(kInsetX), float(kInsetY)}, true, false, metrics, true, false,
                    gdmMonochrome);
  DrawGlyphRunOnBitmap(aBitmap, run, nullptr, picture, scale, options, colors);
  // The second layout reuses these records, so the first line has to be collected before the
  // reset.
  CollectLine(run, fPreviewLines.First);

  // The first line's positions go before the optical pairs are applied, as these replace the
  // font's spacing and do not add to it.
  run.ResetPositions();
  ApplyOpticalPairs(run);
  // The second line begins 1.25 ascents below the inset, the same factor PreviewHeight reckons
  // with.
  const int32_t secondTop = RoundToInt(metrics.Value(TTag("hcla")) * 1.25 * scale) + kInsetY;
  run.CalcPositions(rect, scale, TPointF{float(kInsetX), float(secondTop)}, true, false, metrics, true, false,
                    gdmMonochrome);
  DrawGlyphRunOnBitmap(aBitmap, run, nullptr, picture, scale, options, colors);
  CollectLine(run, fPreviewLines.Second);
}

// Pairs are formed inside a segment only: its last record has no right neighbour and keeps its
// advance. fOpticalMetrics must be set before the call.
void TAdjustMetricsForm::ApplyOpticalPairs(TGlyphRun& aRun) {
  for (int32_t s = 0; s < aRun.Count(); ++s) {
    TGlyphRunSegment& segment = aRun.Segment(s);
    for (int32_t i = 0; i + 1 < segment.Count(); ++i) {
      TGlyphPositioning& left = segment.Record(i);
      TGlyphPositioning& right = segment.Record(i + 1);
      // Pairs are looked up by the characters of the text, also where a feature has put another
      // glyph in their place. The pair is noted before the lookup, so pairs without a value are
      // listed too.
      fPreviewLines.PairsAsked.emplace_back(left.OriginalCodepoint(), right.OriginalCodepoint());
      const TKernPair* pair = fOpticalMetrics->KernValueOfChars(left.OriginalCodepoint(), right.OriginalCodepoint());
      if (pair == nullptr || !pair->Found) continue;
      const int32_t rsb = left.Layer().Metrics().IntValueRSB();
      const int32_t lsb = right.Layer().Metrics().IntValueLSB();
      // The pair's value counts as the whole gap between the two outlines, and the side bearings
      // already supply part of it. A value of 60 with bearings of 50 and 40 changes the left
      // advance by -30.
      AddAdvance(left, pair->Value - rsb - lsb);
    }
  }
}

}  // namespace glyphtide
