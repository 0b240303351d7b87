/*
 * Checks the ways pixels travel between a plain picture and a canvas: a byte copy in both
 * directions, a nearest-pixel stretch and a layer drawn over an existing picture. Each test also
 * covers an empty source, rectangle or target, which must change nothing. Exact pixel values are
 * compared, so any blending or rounding on the way would show.
 */
#include <gtest/gtest.h>

#include "outline/drawing/bitmap32.h"
#include "outline/drawing/bitmap_drawing.h"
#include "outline/drawing/canvas_bitmap.h"
#include "outline/drawing/outline_drawing.h"
#include "outline/drawing/tests/drawing_test_support.h"
#include "outline/outline_base.h"

namespace glyphtide {
namespace {

TEST(CopyBitmapScanlinesTest, BytesMoveUnchangedBothWays) {
  TBitmap32 picture(3, 2);
  for (int32_t i = 0; i < 6; ++i) picture.Bits()[i] = 0x80402010u + uint32_t(i);  // not premultiplied
  TCanvasBitmap bitmap;
  // The flag gives the direction, not the argument order: true copies the picture into the canvas
  // bitmap, false copies the canvas bitmap back.
  ASSERT_TRUE(CopyBitmapScanlines(picture, bitmap, true));
  EXPECT_EQ(bitmap.Width(), 3);
  EXPECT_EQ(bitmap.Height(), 2);
  // Pixel (2, 1) is number 1 * 3 + 2 = 5, and 0x80402010 + 5 is 0x80402015.
  EXPECT_EQ(bitmap.Pixel(2, 1), 0x80402015u);
  TBitmap32 back;
  ASSERT_TRUE(CopyBitmapScanlines(back, bitmap, false));
  EXPECT_EQ(back, picture);
}

TEST(CopyBitmapScanlinesTest, EmptySourceGivesFalseAndLeavesTheTarget) {
  TBitmap32 empty;
  TCanvasBitmap bitmap(4, 4);
  EXPECT_FALSE(CopyBitmapScanlines(empty, bitmap, true));
  EXPECT_EQ(bitmap.Width(), 4);
  TCanvasBitmap emptyBitmap;
  TBitmap32 picture(2, 2);
  picture.Clear(clWhite32);
  EXPECT_FALSE(CopyBitmapScanlines(picture, emptyBitmap, false));
  EXPECT_EQ(picture.Pixel(1, 1), clWhite32);
}

TEST(StretchBitmapToCanvasTest, NearestPixelIntoTheRectangle) {
  TBitmap32 source(2, 2);
  source.SetPixel(0, 0, 1);
  source.SetPixel(1, 0, 2);
  source.SetPixel(0, 1, 3);
  source.SetPixel(1, 1, 4);
  TBitmap32 canvas(6, 6);
  // The right and bottom edges are exclusive, so the target is 4 x 4 and each source pixel covers
  // 2 x 2: columns 1 and 2 show source column 0, columns 3 and 4 show column 1.
  StretchBitmapToCanvas(canvas, {1, 1, 5, 5}, source);
  EXPECT_EQ(canvas.Pixel(1, 1), 1u);
  EXPECT_EQ(canvas.Pixel(2, 2), 1u);
  EXPECT_EQ(canvas.Pixel(3, 1), 2u);
  EXPECT_EQ(canvas.Pixel(1, 4), 3u);
  EXPECT_EQ(canvas.Pixel(4, 4), 4u);
  EXPECT_EQ(canvas.Pixel(0, 0), 0u);
  EXPECT_EQ(canvas.Pixel(5, 5), 0u);
  // Clipped to the canvas; an empty rectangle draws nothing.
  TBitmap32 small(3, 3);
  // The mapping follows the whole rectangle, not its visible part. At 8 wide, each source pixel
  // covers 4, so canvas columns 0 and 1 show source column 0, and column 2 already shows column 1.
  StretchBitmapToCanvas(small, {-2, -2, 6, 6}, source);
  EXPECT_EQ(small.Pixel(0, 0), 1u);
  EXPECT_EQ(small.Pixel(2, 2), 4u);
  TBitmap32 untouched(3, 3);
  StretchBitmapToCanvas(untouched, {1, 1, 1, 3}, source);
  EXPECT_EQ(untouched.Pixel(1, 1), 0u);
}

// The smallest layer that can be drawn: it passes the call on to one outline, so the test needs no
// font.
class TOutlineLayer : public IDrawableLayer {
 public:
  void DrawOnBitmap(TCanvas& aCanvas, const TOutlineDrawOptions& aOptions,
                    const TOutlinePositionScaleTransformData& aTransform) const override {
    fOutline.DrawOnBitmap(aCanvas, aOptions, aTransform);
  }
  TOutlineBase fOutline;
};

TEST(DrawLayerIntoBitmapTest, DrawsOverThePictureUnlessTheBackgroundIsFilled) {
  TOutlineLayer layer;
  testing::AddTestContour(layer.fOutline.Elements(), {{0, 0}, {0, 4}, {4, 4}, {4, 0}});
  TOutlinePositionScaleTransformData transform;
  // At scale 1 the 4 x 4 square lands on columns 0 to 3 and rows 4 to 7, so (1, 6) lies inside it
  // and (6, 1) shows what is behind.
  transform.Origin = {0, 8};
  TOutlineDrawOptions options = testing::FillOptions();
  options.FillBackground = false;
  TBitmap32 picture(8, 8);
  picture.Clear(clWhite32);
  DrawLayerIntoBitmap(picture, layer, options, transform);
  EXPECT_EQ(picture.Pixel(1, 6), clBlack32);
  EXPECT_EQ(picture.Pixel(6, 1), clWhite32);
  options.FillBackground = true;
  options.BackgroundColor = claRed;
  DrawLayerIntoBitmap(picture, layer, options, transform);
  EXPECT_EQ(picture.Pixel(1, 6), clBlack32);
  EXPECT_EQ(picture.Pixel(6, 1), Color32(255, 0, 0));
  TBitmap32 empty;
  DrawLayerIntoBitmap(empty, layer, options, transform);
  EXPECT_TRUE(empty.Empty());
}

}  // namespace
}  // namespace glyphtide
