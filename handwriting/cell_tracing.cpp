/*
 * Sets up the bitmap tracer for one cell and gives its outlines in font units, with the scale
 * derived from the template's row count and cell area height.
 */
#include "handwriting/cell_tracing.h"

#include "foundation/rounding.h"
#include "handwriting/bitmap_to_contours.h"

namespace glyphtide {

double CellGlyphScale(int32_t aRows, double aCellAreaHeight, double aScalePercent) {
  // For example, 10 rows, a height of 2867.2 pixels and 100 percent give 12.5.
  return aRows * 2867.2 / aCellAreaHeight * 1.25 * aScalePercent / 100.0;
}

std::unique_ptr<TOutlineContours> TraceCell(const TBitmap32& aCell, double aScale, double aBaselineOffset) {
  auto result = std::make_unique<TOutlineContours>();
  if (aCell.Empty()) return result;
  TBitmapToContours tracer;
  tracer.SetErode(0);
  tracer.SetThreshold(kCellTraceThreshold);
  tracer.SetSmoothFilter(0);
  tracer.SetPixelTrace(false);
  tracer.SetInvertBitmap(false);
  tracer.SetMultiplier(aScale * kCellTraceFactor);
  // The offset gets the same factor as the pixels, so it stays aligned with the outline.
  tracer.SetGlyphPosition({0, -RoundToInt(aBaselineOffset * aScale * kCellTraceFactor)});
  tracer.SetBitmapPositionOrigin(bpoLeftBottom);
  tracer.SetBitmapPositionType(bptImage);
  tracer.ConversionBitmapOrg() = aCell;
  tracer.ExecuteWithoutMultiThreadingEx();
  if (tracer.Contours().Count() > 0) result->AddContours(tracer.Contours());
  return result;
}

}  // namespace glyphtide
