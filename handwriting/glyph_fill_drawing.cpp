/*
 * Draws a glyph outline in solid black, or hands out the path and the fill rule of such a drawing.
 * All the entry points take their options and transform from one helper, so a raster and a path
 * made with the same arguments describe the same shape. The two drawing functions differ in
 * whether the white background is painted first.
 */
#include "handwriting/glyph_fill_drawing.h"

#include "container/font_container.h"
#include "outline/drawing/canvas.h"
#include "outline/drawing/canvas_bitmap.h"
#include "outline/drawing/path_data.h"
#include "outline/drawing/position_scale_transform.h"
#include "outline/outline_base.h"

namespace glyphtide {

namespace {

constexpr TAlphaColor kOpaqueWhite = 0xFFFFFFFFu;

struct TGlyphDrawing {
  TOutlineDrawOptions Options;
  TOutlinePositionScaleTransformData Transform;
};

// The options start from the font's own setup, and the assignments after that call override it, so
// they must stay below it. No outline stroke, metrics or nodes are drawn, which leaves the fill
// alone to mark pixels.
TGlyphDrawing GlyphDrawing(const TFontContainer& aFont, double aOriginX, double aOriginY, double aScale,
                           const TBaseLayer* aLayer, bool aFillBackground) {
  TGlyphDrawing drawing;
  TOutlineDrawOptions& options = drawing.Options;
  aFont.InitOutlineDrawOptions(options, 96, gdmMonochrome, gomFMX_Winding, true, false);
  options.FillColor = claBlack;
  options.DrawLine = false;
  options.FillBackground = aFillBackground;
  options.BackgroundColor = kOpaqueWhite;
  options.ShowMetrics = false;
  options.ShowNodes = false;
  drawing.Transform.Layer = aLayer;
  // The origin is narrowed to float here.
  drawing.Transform.Origin = TPointF{static_cast<float>(aOriginX), static_cast<float>(aOriginY)};
  drawing.Transform.Scale = aScale;
  return drawing;
}

void DrawGlyph(TCanvasBitmap& aBitmap, const TFontContainer& aFont, const TOutlineBase& aOutline, double aOriginX,
               double aOriginY, double aScale, const TBaseLayer* aLayer, bool aFillBackground) {
  // An empty bitmap has no pixels to draw on, so the call does nothing.
  if (aBitmap.Empty()) return;
  const TGlyphDrawing drawing = GlyphDrawing(aFont, aOriginX, aOriginY, aScale, aLayer, aFillBackground);
  aOutline.DrawOnBitmap(aBitmap.Canvas(), drawing.Options, drawing.Transform);
  // Flushed so that the drawing has reached the pixels before a caller reads them.
  aBitmap.Canvas().Flush();
}

}  // namespace

void DrawGlyphFilled(TCanvasBitmap& aBitmap, const TFontContainer& aFont, const TOutlineBase& aOutline,
                     double aOriginX, double aOriginY, double aScale, const TBaseLayer* aLayer) {
  DrawGlyph(aBitmap, aFont, aOutline, aOriginX, aOriginY, aScale, aLayer, true);
}

void DrawGlyphInk(TCanvasBitmap& aBitmap, const TFontContainer& aFont, const TOutlineBase& aOutline, double aOriginX,
                  double aOriginY, double aScale, const TBaseLayer* aLayer) {
  DrawGlyph(aBitmap, aFont, aOutline, aOriginX, aOriginY, aScale, aLayer, false);
}

TFillRule GlyphInkPath(const TFontContainer& aFont, const TOutlineBase& aOutline, double aOriginX, double aOriginY,
                       double aScale, const TBaseLayer* aLayer, TPathData& aPath) {
  const TGlyphDrawing drawing = GlyphDrawing(aFont, aOriginX, aOriginY, aScale, aLayer, false);
  // One per thread, so calls on different threads do not share it, and its storage can be reused
  // by the next call.
  thread_local TPathData open;  // not filled: the drawing is not in edit mode
  // Whatever aPath held before is replaced, not added to.
  aPath.Clear();
  open.Clear();
  aOutline.AddToPath(aPath, open, drawing.Options, drawing.Transform.Matrix());
  // The rule is read from the options rather than fixed, so it follows the mode chosen in
  // GlyphDrawing; any mode but gomFMX_Alternate gives the nonzero rule.
  return drawing.Options.GlyphOutlineMode == gomFMX_Alternate ? frEvenOdd : frNonZero;
}

}  // namespace glyphtide
