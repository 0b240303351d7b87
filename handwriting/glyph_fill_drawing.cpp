#include "handwriting/glyph_fill_drawing.h"

#include "container/font_container.h"
#include "outline/drawing/canvas.h"
#include "outline/drawing/canvas_bitmap.h"
#include "outline/drawing/position_scale_transform.h"
#include "outline/outline_base.h"

namespace glyphtide {

namespace {

constexpr TAlphaColor kOpaqueWhite = 0xFFFFFFFFu;

void DrawGlyph(TCanvasBitmap& aBitmap, const TFontContainer& aFont, const TOutlineBase& aOutline, double aOriginX,
               double aOriginY, double aScale, const TBaseLayer* aLayer, bool aFillBackground) {
  if (aBitmap.Empty()) return;
  TOutlineDrawOptions options;
  aFont.InitOutlineDrawOptions(options, 96, gdmMonochrome, gomFMX_Winding, true, false);
  options.FillColor = claBlack;
  options.DrawLine = false;
  options.FillBackground = aFillBackground;
  options.BackgroundColor = kOpaqueWhite;
  options.ShowMetrics = false;
  options.ShowNodes = false;
  TOutlinePositionScaleTransformData transform;
  transform.Layer = aLayer;
  transform.Origin = TPointF{static_cast<float>(aOriginX), static_cast<float>(aOriginY)};
  transform.Scale = aScale;
  aOutline.DrawOnBitmap(aBitmap.Canvas(), options, transform);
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

}  // namespace glyphtide
