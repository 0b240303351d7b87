// Drawing a glyph layer onto a canvas, into a picture and into a rectangle
// of a picture.
#include "container/font_container.h"
#include "container/glyph_container.h"
#include "container/glyph_layer.h"
#include "container/glyph_layer_kinds.h"
#include "outline/drawing/bitmap32.h"
#include "outline/drawing/bitmap_drawing.h"
#include "outline/outline_base.h"

namespace glyphtide {

namespace {

// Adapts a layer to the interface DrawLayerIntoBitmap draws through. It keeps only a reference, so
// the layer must outlive it; DrawAlpha passes a temporary that lives until the call returns.
class TLayerDrawing : public IDrawableLayer {
 public:
  explicit TLayerDrawing(const TBaseGlyphLayer& aLayer) : fLayer(aLayer) {}
  void DrawOnBitmap(TCanvas& aCanvas, const TOutlineDrawOptions& aOptions,
                    const TOutlinePositionScaleTransformData& aTransform) const override {
    fLayer.DrawOnBitmap(aCanvas, aOptions, aTransform);
  }

 private:
  const TBaseGlyphLayer& fLayer;
};

}  // namespace

void TGlyphLayerNew::DrawMaskOnBitmap(
    TCanvas& aCanvas, const TOutlineDrawOptions& aOutlineDrawOptions,
    const TOutlinePositionScaleTransformData& aOutlinePositionScaleTransformData) const {
  // HasMask comes first because MaskOutline would create an empty mask just to draw it.
  if (!HasMask() || GlyphContainer().ModeNormalized(aOutlineDrawOptions.GlyphDrawMode) != gdmMonochrome) return;
  MaskOutline().DrawOnBitmap(aCanvas, aOutlineDrawOptions, aOutlinePositionScaleTransformData);
}

// Chooses the drawing by the glyph's normalized mode. A mode without a case of its own, such as
// gdmColorSBIX, draws nothing.
void TBaseGlyphLayer::DrawOnBitmap(TCanvas& aCanvas, const TOutlineDrawOptions& aOutlineDrawOptions,
                                   const TOutlinePositionScaleTransformData& aOutlinePositionScaleTransformData) const {
  TGlyphContainer& glyph = GlyphContainer();
  switch (glyph.ModeNormalized(aOutlineDrawOptions.GlyphDrawMode)) {
    case gdmMonochrome: Outline().DrawOnBitmap(aCanvas, aOutlineDrawOptions, aOutlinePositionScaleTransformData); break;
    case gdmColorCOLR:
    case gdmColorDev: {
      const TFontContainer* font = FontContainer();
      // The palette is looked up by index below, so a missing font or an index outside the
      // palettes ends the drawing here.
      if (!font || !font->Palettes().ValidIndex(aOutlineDrawOptions.PaletteIndex)) break;
      glyph.ColorGlyphs().DrawOnBitmap(aCanvas, aOutlineDrawOptions, aOutlinePositionScaleTransformData,
                                       font->Palettes().Items(aOutlineDrawOptions.PaletteIndex));
      break;
    }
    case gdmColorSVG: {
      const TFontContainer* font = FontContainer();
      if (!font) break;
      DrawSvgGlyph(aCanvas, glyph.ColorSVGDocument(), font->GlobalMetrics().UnitsPerEm(), aOutlineDrawOptions,
                   aOutlinePositionScaleTransformData);
      break;
    }
    default: break;
  }
}

void TBaseGlyphLayer::DrawAlpha(TBitmap32& aBitmap, const TOutlineDrawOptions& aOutlineDrawOptions,
                                const TOutlinePositionScaleTransformData& aOutlinePositionScaleTransformData) const {
  DrawLayerIntoBitmap(aBitmap, TLayerDrawing(*this), aOutlineDrawOptions, aOutlinePositionScaleTransformData);
}

// Draws into a temporary picture of the rectangle's size and then puts that picture on the canvas.
// The transform is passed by value, so the shift below stays local. An empty or inverted rectangle
// draws nothing.
void TBaseGlyphLayer::DrawCanvas(TBitmap32& aCanvas, const TRect& aDestRect,
                                 const TOutlineDrawOptions& aOutlineDrawOptions,
                                 TOutlinePositionScaleTransformData aOutlinePositionScaleTransformData) const {
  const int32_t width = RectWidth(aDestRect), height = RectHeight(aDestRect);
  if (width <= 0 || height <= 0) return;
  // Moves the origin from canvas to picture coordinates: an X of 120 with the rectangle's left
  // edge at 100 becomes 20.
  aOutlinePositionScaleTransformData.Origin.X -= static_cast<float>(aDestRect.Left);
  aOutlinePositionScaleTransformData.Origin.Y -= static_cast<float>(aDestRect.Top);
  TBitmap32 picture(width, height);
  // When the background is not filled, the canvas pixels are copied in first. The glyph is then
  // drawn over what was there, and the pixels around it survive when the picture replaces the
  // whole rectangle.
  if (!aOutlineDrawOptions.FillBackground) {
    for (int32_t y = 0; y < height; ++y)
      for (int32_t x = 0; x < width; ++x)
        picture.SetPixel(x, y, aCanvas.PixelS(aDestRect.Left + x, aDestRect.Top + y));
  }
  DrawAlpha(picture, aOutlineDrawOptions, aOutlinePositionScaleTransformData);
  StretchBitmapToCanvas(aCanvas, aDestRect, picture);
}

}  // namespace glyphtide
