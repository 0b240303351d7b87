// The canvas' own clear and its lazily made Cairo context against Cairo
// drawing the same: cleared pixels equal Cairo's source paint, glyph fills
// on reused pool memory equal fills after a Cairo paint on fresh memory.
#include "outline/drawing/canvas.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "outline/drawing/bitmap_pool.h"
#include "outline/drawing/canvas_bitmap.h"
#include "outline/drawing/outline_drawing.h"
#include "outline/drawing/path_data.h"
#include "outline/drawing/tests/drawing_test_support.h"
#include "outline/tests/outline_test_font.h"
#include "testing/sfnt_test_support.h"

namespace glyphtide {
namespace {

using testing::PixelsOf;

double Channel(TAlphaColor aColor, int aShift) { return ((aColor >> aShift) & 0xFF) / 255.0; }

// What the canvas cleared through Cairo: a source-operator paint.
bool CairoClear(TCanvas& aCanvas, TAlphaColor aColor) {
  return aCanvas.DrawWithContext([&](cairo_t* aContext) {
    cairo_set_operator(aContext, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(aContext, Channel(aColor, 16), Channel(aColor, 8), Channel(aColor, 0), Channel(aColor, 24));
    cairo_paint(aContext);
    return true;
  });
}

constexpr TAlphaColor kColors[] = {0x00000000, 0x00FF8040, 0xFFFFFFFF, 0xFF123456, 0x80FF0000, 0x01FFFFFF,
                                   0x7F808080, 0xFE0A0B0C, 0x40C0FFEE, 0xC0336699};

TEST(CanvasTest, ClearEqualsCairosSourcePaint) {
  for (const TAlphaColor color : kColors) {
    TCanvasBitmap ours(13, 7), cairo(13, 7);
    TCanvasScene oursScene(ours.Canvas()), cairoScene(cairo.Canvas());
    ASSERT_TRUE(oursScene.Open() && cairoScene.Open());
    ours.Canvas().Clear(0xFF00FF00);  // over something drawn, too
    ours.Canvas().Clear(color);
    ASSERT_TRUE(CairoClear(cairo.Canvas(), color));
    EXPECT_EQ(PixelsOf(ours), PixelsOf(cairo)) << std::hex << color;
  }
}

// Saves made when the context comes inside nested scenes are restored by
// their EndScene: Cairo reports no unbalanced restore and draws afterwards.
TEST(CanvasTest, ContextMadeInsideNestedScenesStaysBalanced) {
  TCanvasBitmap bitmap(8, 8);
  TCanvas& canvas = bitmap.Canvas();
  ASSERT_TRUE(canvas.BeginScene());
  ASSERT_TRUE(canvas.BeginScene());
  canvas.Clear(0xFFFFFFFF);
  canvas.Fill.Color = 0xFF0000FF;
  canvas.FillRect({0, 0, 4, 4}, 1);
  canvas.EndScene();
  canvas.EndScene();
  EXPECT_EQ(bitmap.Pixel(1, 1), 0xFF0000FFu);
  EXPECT_EQ(bitmap.Pixel(6, 6), 0xFFFFFFFFu);
  ASSERT_TRUE(canvas.BeginScene());
  EXPECT_TRUE(canvas.DrawWithContext([](cairo_t*) { return true; }));
  canvas.Fill.Color = 0xFF00FF00;
  canvas.FillRect({4, 4, 8, 8}, 1);
  canvas.EndScene();
  EXPECT_EQ(bitmap.Pixel(6, 6), 0xFF00FF00u);
  EXPECT_EQ(canvas.SceneDepth(), 0);
}

// Cleared to 0 is skipped while the pixels are known to be 0; anything
// drawn or written through Map ends that knowledge.
TEST(CanvasTest, ClearToZeroAfterWritesClearsThem) {
  struct Case {
    const char* name;
    void (*write)(TCanvasBitmap&);
  };
  const Case cases[] = {
      {"glyph fill", [](TCanvasBitmap& b) {
         TPathData path;
         path.MoveTo({1, 1});
         path.LineTo({5, 1});
         path.LineTo({5, 5});
         path.ClosePath();
         TCanvasScene scene(b.Canvas());
         b.Canvas().FillGlyphPath(path, 1);
       }},
      {"rectangle", [](TCanvasBitmap& b) {
         TCanvasScene scene(b.Canvas());
         b.Canvas().FillRect({0, 0, 3, 3}, 1);
       }},
      {"mapped write", [](TCanvasBitmap& b) {
         TBitmapData data;
         ASSERT_TRUE(b.Map(maWrite, data));
         data.ScanLine(2)[3] = 0xFFFFFFFF;
         b.Unmap(maWrite);
       }},
      {"mapped write before the canvas", [](TCanvasBitmap& b) {
         TBitmapData data;
         ASSERT_TRUE(b.Map(maReadWrite, data));
         data.ScanLine(2)[3] = 0xFFFFFFFF;
       }},
  };
  for (const Case& c : cases) {
    TCanvasBitmap bitmap(6, 6);
    if (std::string(c.name) != "mapped write before the canvas") bitmap.Canvas();
    c.write(bitmap);
    ASSERT_NE(PixelsOf(bitmap), std::vector<uint32_t>(36, 0)) << c.name;
    TCanvasScene scene(bitmap.Canvas());
    bitmap.Canvas().Clear(0);
    EXPECT_EQ(PixelsOf(bitmap), std::vector<uint32_t>(36, 0)) << c.name;
  }
}

// Every 20th DejaVu Sans glyph at 120 px per em over three backgrounds,
// drawn into pool bitmaps whose memory held other glyphs, equals the same
// fill after a Cairo paint on a bitmap of its own.
TEST(CanvasTest, PoolFillsEqualFillsAfterCairosClearOnFreshBitmaps) {
  testing::TGlyfFile file(testing::kDejaVuSans);
  testing::TTestFont font;
  testing::LoadGlyfFont(file, font);
  const double scale = 120.0 / 2048.0;
  int32_t compared = 0;
  for (const TAlphaColor background : {0x00000000u, 0xFFFFFFFFu, 0x80336699u}) {
    TOutlineDrawOptions options = testing::FillOptions();
    options.BackgroundColor = background;
    for (int32_t gid = 0; gid < font.GlyphCount(); gid += 20) {
      const TOutlineBase& outline = font[gid].fOutline;
      if (!outline.HasOutlines()) continue;
      const TDoubleRect box = outline.BoundingBoxInk();
      const int32_t width = int32_t(std::ceil((box.Right - box.Left) * scale)) + 4;
      const int32_t height = int32_t(std::ceil((box.Bottom - box.Top) * scale)) + 4;
      TOutlinePositionScaleTransformData transform;
      transform.Scale = scale;
      transform.Origin = {float(2.3 - box.Left * scale), float(height - 2.6 + box.Top * scale)};
      TPoolBitmapLock lock(GlobalBitmapPool(), width, height);
      outline.DrawOnBitmap(lock.Bitmap().Canvas(), options, transform);

      TCanvasBitmap reference(width, height);
      TPathData closed, open;
      outline.AddToPath(closed, open, options, transform.Matrix());
      {
        TCanvasScene scene(reference.Canvas());
        ASSERT_TRUE(CairoClear(reference.Canvas(), background));
        reference.Canvas().Fill.Color = options.FillColor;
        reference.Canvas().FillGlyphPath(closed, 1);
      }
      ASSERT_EQ(PixelsOf(lock.Bitmap()), PixelsOf(reference)) << "glyph " << gid << " over " << std::hex << background;
      ++compared;
    }
  }
  EXPECT_GT(compared, 800);
}

}  // namespace
}  // namespace glyphtide
