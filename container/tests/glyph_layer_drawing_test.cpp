/*
 * Draws glyph layers into small bitmaps and reads single pixels to tell what was painted. A 100
 * unit square at 0.1 pixels per unit covers 10 by 10 pixels, so one pixel inside it and one
 * outside are enough. Bitmaps are first filled with a colour that no drawing uses, which makes
 * "nothing drawn" distinct from "background drawn". The tests cover the choice between outline and
 * SVG document, the mask, and the placing of a glyph inside a rectangle of a larger canvas.
 */
#include <gtest/gtest.h>

#include <string>

#include "container/tests/layers_test_support.h"
#include "outline/drawing/bitmap32.h"
#include "outline/drawing/canvas_bitmap.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::AddSquare;
using testing::TLayersFont;

// Black glyph on an opaque white background. Tests that must see what lay beneath switch
// FillBackground off.
TOutlineDrawOptions Fill(TGlyphDrawMode aMode) {
  TOutlineDrawOptions options;
  options.GlyphDrawMode = aMode;
  options.GlyphOutlineMode = gomFMX_Winding;
  options.FillOutline = true;
  options.FillColor = claBlack;
  options.FillBackground = true;
  options.BackgroundColor = 0xFFFFFFFF;
  return options;
}

// aX and aY are the pixel at which the glyph's origin lands, with the baseline on row aY; aScale
// is in pixels per font unit.
TOutlinePositionScaleTransformData At(float aX, float aY, double aScale) {
  TOutlinePositionScaleTransformData t;
  t.Origin = {aX, aY};
  t.Scale = aScale;
  return t;
}

// SVG counts y downwards, so the rectangle from y = -100 to 0 stands on the baseline and covers
// the same area as the square from (0, 0) to (100, 100).
const char kBlueSquare[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg"><rect x="0" y="-100" width="100" height="100" fill="#0000ff"/></svg>)";

TEST(GlyphLayerDrawing, ModeChoosesOutlineOrSvgDocument) {
  TLayersFont f;
  TGlyphContainer& glyph = f.Glyph(u"a");
  TGlyphLayerMaster& main = TLayersFont::Main(glyph);
  AddSquare(main.Outline(), 0, 0, 100);
  // One byte less than the array, to leave out the terminating zero.
  glyph.ColorSVGDocument().WriteBuffer(kBlueSquare, sizeof kBlueSquare - 1);
  struct Case {
    TGlyphDrawMode mode;
    uint32_t inside;
  };
  // The glyph has an outline and an SVG document but no COLR or SBIX data. For those two modes the
  // pixel keeps its first colour: not even the background is painted, although the options ask for
  // it.
  for (const Case c : {Case{gdmMonochrome, 0xFF000000}, Case{gdmColorSVG, 0xFF0000FF},
                       Case{gdmColorIfAvailable, 0xFF0000FF}, Case{gdmColorCOLR, 0x11111111},
                       Case{gdmColorSBIX, 0x11111111}}) {
    TCanvasBitmap bitmap(20, 20);
    TBitmapData data;
    bitmap.Map(maWrite, data);
    // 400 is 20 * 20 pixels, written as one run.
    std::fill(data.Bits, data.Bits + 400, 0x11111111u);
    bitmap.Unmap(maWrite);
    // 100 units at 0.1 pixels per unit: x 5..15, y 5..15 above the baseline at row 15.
    main.DrawOnBitmap(bitmap.Canvas(), Fill(c.mode), At(5, 15, 0.1));
    EXPECT_EQ(bitmap.Pixel(10, 10), c.inside) << int(c.mode);
  }
}

// The mask draws for a monochrome glyph only; a layer without a mask draws nothing.
TEST(GlyphLayerDrawing, MaskDrawsOnlyForMonochromeGlyphs) {
  TLayersFont f;
  TGlyphContainer& plain = f.Glyph(u"a");
  TGlyphContainer& coloured = f.Glyph(u"b");
  coloured.ColorSVGDocument().WriteBuffer(kBlueSquare, sizeof kBlueSquare - 1);
  TGlyphContainer& unmasked = f.Glyph(u"c");
  AddSquare(TLayersFont::Main(plain).MaskOutline(), 0, 0, 100);
  AddSquare(TLayersFont::Main(coloured).MaskOutline(), 0, 0, 100);
  AddSquare(TLayersFont::Main(unmasked).Outline(), 0, 0, 100);
  struct Case {
    TGlyphContainer* glyph;
    TGlyphDrawMode mode;
    uint32_t inside;
  };
  // A glyph with an SVG document counts as coloured just when the mode lets colour be used, so the
  // same mask is drawn for gdmMonochrome and left out for gdmColorIfAvailable.
  for (const Case c : {Case{&plain, gdmMonochrome, 0xFF000000}, Case{&plain, gdmColorIfAvailable, 0xFF000000},
                       Case{&coloured, gdmMonochrome, 0xFF000000}, Case{&coloured, gdmColorIfAvailable, 0x11111111},
                       Case{&unmasked, gdmMonochrome, 0x11111111}}) {
    TCanvasBitmap bitmap(20, 20);
    TBitmapData data;
    bitmap.Map(maWrite, data);
    std::fill(data.Bits, data.Bits + 400, 0x11111111u);
    bitmap.Unmap(maWrite);
    TOutlineDrawOptions options = Fill(c.mode);
    // A white background would hide whether the mask was left out.
    options.FillBackground = false;
    TLayersFont::Main(*c.glyph).DrawMaskOnBitmap(bitmap.Canvas(), options, At(5, 15, 0.1));
    EXPECT_EQ(bitmap.Pixel(10, 10), c.inside) << testing::Show(c.glyph->Name()) << " " << int(c.mode);
  }
  EXPECT_FALSE(TLayersFont::Main(unmasked).HasMask()) << "drawing makes no mask";
}

TEST(GlyphLayerDrawing, DrawAlphaAndDrawCanvasPlaceTheGlyph) {
  TLayersFont f;
  TGlyphContainer& glyph = f.Glyph(u"a");
  TGlyphLayerMaster& main = TLayersFont::Main(glyph);
  AddSquare(main.Outline(), 0, 0, 100);
  TBitmap32 picture(20, 20);
  main.DrawAlpha(picture, Fill(gdmMonochrome), At(5, 15, 0.1));
  EXPECT_EQ(picture.Pixel(10, 10), clBlack32);
  EXPECT_EQ(picture.Pixel(2, 2), clWhite32);

  // The same transform through a rectangle at (30, 40): the glyph keeps its
  // place on the canvas; outside the rectangle nothing changes.
  TBitmap32 canvas(60, 70);
  canvas.Clear(Color32(0, 255, 0));
  TOutlineDrawOptions over = Fill(gdmMonochrome);
  over.FillBackground = false;
  // The origin (35, 55) is (5, 15) from the rectangle's corner (30, 40), as in the picture above,
  // so canvas pixel (40, 50) matches picture pixel (10, 10).
  main.DrawCanvas(canvas, {30, 40, 50, 60}, over, At(35, 55, 0.1));
  EXPECT_EQ(canvas.Pixel(40, 50), clBlack32);
  EXPECT_EQ(canvas.Pixel(32, 42), Color32(0, 255, 0));  // drawn over what was there
  EXPECT_EQ(canvas.Pixel(10, 50), Color32(0, 255, 0));
  // The rectangle has left equal to right. It is empty, so nothing is painted, not even the
  // background; the next call with a real width does paint it.
  main.DrawCanvas(canvas, {30, 40, 30, 60}, Fill(gdmMonochrome), At(35, 55, 0.1));
  EXPECT_EQ(canvas.Pixel(32, 42), Color32(0, 255, 0));
  main.DrawCanvas(canvas, {30, 40, 50, 60}, Fill(gdmMonochrome), At(35, 55, 0.1));
  EXPECT_EQ(canvas.Pixel(32, 42), clWhite32);
}

}  // namespace
}  // namespace glyphtide
