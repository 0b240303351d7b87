/*
 * Draws the records of a laid-out run in order, within one canvas scene, and answers how many it
 * went through. DrawGlyphRunOnBitmap wraps DrawGlyphRun with a pool bitmap and copies the result
 * back to the picture. One set of options and one transform serve the whole run: each segment sets
 * the layer and decorations, each record its advance, origin and, unless the fill is kept, its
 * colour, before DrawPositionedGlyph is called.
 */
#include "layout/shaping/glyph_run_drawing.h"

#include "container/glyph_container.h"
#include "container/glyph_layer_kinds.h"
#include "outline/drawing/bitmap32.h"
#include "layout/shaping/glyph_run.h"
#include "outline/drawing/bitmap_drawing.h"
#include "outline/drawing/bitmap_pool.h"
#include "outline/drawing/canvas.h"
#include "outline/drawing/canvas_bitmap.h"
#include "outline/drawing/outline_drawing.h"
#include "variations/base_layer_instance.h"
#include "variations/metrics_instance.h"
#include "variations/variation_metrics.h"

namespace glyphtide {

namespace {

// Thickness and position come from the segment's own metrics, so the lines can change from segment
// to segment. Flags are only switched on: decorations set in the caller's options stay when the
// run has none.
void TakeDecorations(const TGlyphRun& aRun, const TGlyphRunSegment& aSegment, TOutlineDrawOptions& aOptions) {
  const TVariationMetrics& metrics = aSegment.MetricsInstance().Metrics();
  if (aRun.Underline()) {
    aOptions.ShowUnderline = true;
    aOptions.UnderlineThickness = metrics.UnderlineThickness();
    aOptions.UnderlinePosition = metrics.UnderlinePosition();
  }
  if (aRun.StrikeThrough()) {
    aOptions.ShowStrikethrough = true;
    aOptions.StrikethroughSize = metrics.StrikeoutSize();
    aOptions.StrikethroughPosition = metrics.StrikeoutPosition();
  }
}

// Selection wins over glyph type, and glyph type over the plain text colour.
TAlphaColor RecordFillColor(const TGlyphPositioning& aRecord, const TGlyphPositioningList* aSelection,
                            const TPreviewDrawColors& aColors) {
  if (aSelection != nullptr && aSelection->Contains(&aRecord)) return aColors.SelectedColor;
  if (aColors.ColorByGlyphType) return aRecord.ActsAsMark() ? aColors.MarkColor : aColors.BaseColor;
  return aColors.TextColor;
}

}  // namespace

int32_t DrawGlyphRunOnBitmap(TBitmap32& aBitmap, TGlyphRun& aRun, const TGlyphPositioningList* aSelection,
                             const TRect& aRect, double aScale, const TOutlineDrawOptions& aOptions,
                             const TPreviewDrawColors& aColors) {
  if (aBitmap.Empty()) return 0;
  TPoolBitmapLock lock(GlobalBitmapPool(), aBitmap.Width(), aBitmap.Height());
  // Without a background fill the pool bitmap first takes the picture's pixels, or its own
  // contents would replace them in the copy back.
  if (!aOptions.FillBackground) CopyBitmapScanlines(aBitmap, lock.Bitmap(), true);
  const int32_t count = DrawGlyphRun(lock.Bitmap(), aRun, aSelection, aRect, aScale, aOptions, aColors);
  CopyBitmapScanlines(aBitmap, lock.Bitmap(), false);
  return count;
}

int32_t DrawGlyphRun(TCanvasBitmap& aBitmap, TGlyphRun& aRun, const TGlyphPositioningList* aSelection,
                     const TRect& /*aRect*/, double aScale, const TOutlineDrawOptions& aOptions,
                     const TPreviewDrawColors& aColors) {
  if (aBitmap.Width() <= 0 || aBitmap.Height() <= 0) return 0;
  const int64_t start = aRun.Milliseconds();
  TCanvas& canvas = aBitmap.Canvas();
  TCanvasScene scene(canvas);
  if (!scene.Open()) return 0;
  DrawCanvasBackground(canvas, aOptions);
  // The background is already painted, so the copy used for the records has the fill off.
  TOutlineDrawOptions options = aOptions;
  options.FillBackground = false;
  TOutlinePositionScaleTransformData transform;
  transform.Scale = aScale;
  int32_t count = 0;
  for (int32_t s = 0; s < aRun.Count(); ++s) {
    const TGlyphRunSegment& segment = aRun.Segment(s);
    TakeDecorations(aRun, segment, options);
    transform.Layer = segment.LayerInstance().Layer();
    for (int32_t i = 0; i < segment.Count(); ++i) {
      const TGlyphPositioning& record = segment.Record(i);
      // An advance of 600 with an adjustment of -50 gives 550.
      options.AdvanceWidth = record.AdvanceWidth() + record.XAdvance();
      if (!aColors.KeepFillColor) options.FillColor = RecordFillColor(record, aSelection, aColors);
      transform.Origin = record.GetGlyphDrawPos();
      DrawPositionedGlyph(canvas, record, options, transform);
      ++count;
      // The clock is read only past 200 records: with 1500 ms gone, drawing goes on after record
      // 200 and stops after 201. Line breaks count too, though they draw nothing.
      if (count > kGlyphRunDrawMinRecords && aRun.Milliseconds() - start > kGlyphRunDrawMilliseconds) return count;
    }
  }
  return count;
}

void DrawPositionedGlyph(TCanvas& aCanvas, const TGlyphPositioning& aPositioning, const TOutlineDrawOptions& aOptions,
                         const TOutlinePositionScaleTransformData& aTransform) {
  if (aPositioning.IsNewLine()) return;
  aPositioning.Layer().DrawOnBitmap(aCanvas, aOptions, aTransform);
}

}  // namespace glyphtide
