/*
 * Renders small outlines into an off-screen bitmap and compares pixels or covered area with values
 * worked out by hand. Contours are given in font units with y pointing up, and the transform's
 * origin is the canvas position of font point (0, 0), so a point lands at origin x + x times scale
 * and origin y - y times scale. Pixels are compared exactly where edges fall on whole pixels,
 * while round or slanted shapes are judged by area with a tolerance for antialiasing. The
 * background and metric cases sample points on both sides of an expected edge.
 */
#include "outline/drawing/outline_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "outline/drawing/canvas_bitmap.h"
#include "outline/drawing/tests/drawing_test_support.h"
#include "outline/outline_base.h"

namespace glyphtide {
namespace {

using testing::AddTestContour;
using testing::CoveredArea;
using testing::FillOptions;

constexpr TAlphaColor kWhite = 0xFFFFFFFF;

// Passing the bitmap's height as aY puts font y 0 on the bottom edge of the canvas, which is how
// most cases here place their outline.
TOutlinePositionScaleTransformData Transform(float aX, float aY, double aScale) {
  TOutlinePositionScaleTransformData t;
  t.Origin = {aX, aY};
  t.Scale = aScale;
  return t;
}

// Pixels are read as 0xAARRGGBB, so the shift brings the wanted channel down and the cast drops
// whatever lies above it.
uint8_t Alpha(uint32_t aPixel) { return static_cast<uint8_t>(aPixel >> 24); }
uint8_t Red(uint32_t aPixel) { return static_cast<uint8_t>(aPixel >> 16); }

TEST(OutlineDrawingTest, UninitializedModeRaisesEvenWithoutElements) {
  TOutlineElements elements(nullptr);
  TCanvasBitmap bitmap(8, 8);
  TOutlineDrawOptions options = FillOptions(gomNotInitialized);
  // The try block gives access to the message text, which EXPECT_THROW alone would not compare.
  try {
    DrawOutlineElements(bitmap.Canvas(), elements, options, Transform(0, 8, 1));
    FAIL() << "no exception";
  } catch (const EOutlineDrawingException& e) {
    EXPECT_EQ(e.Message(), u"Invalid GlyphOutlineMode");
  }
  // Raised before the canvas size is looked at.
  TCanvasBitmap empty;
  EXPECT_THROW(DrawOutlineElements(empty.Canvas(), elements, options, Transform(0, 0, 1)), EOutlineDrawingException);
}

TEST(OutlineDrawingTest, CanvasOfWidthZeroDrawsNothing) {
  TOutlineElements elements(nullptr);
  AddTestContour(elements, {{0, 0}, {0, 10}, {10, 10}, {10, 0}});
  TCanvasBitmap empty;
  // The square would be visible on a real canvas and the fill mode is a usable one, so the missing
  // canvas width is what this call exercises.
  EXPECT_NO_THROW(DrawOutlineElements(empty.Canvas(), elements, FillOptions(), Transform(0, 10, 1)));
}

TEST(OutlineDrawingTest, ScaledStrokeWidth) {
  struct Case {
    float width;
    double scale;
    float expected;
  };
  // The expected values fit width x min(1, 4 x scale) with a floor of 1: 2 at 0.2 gives 1.6, 2 at
  // 0.1 gives 0.8 and is raised to 1, and 3 at 4 stays 3 because enlarging does not widen the
  // stroke.
  for (const Case c : {Case{2, 0.1, 1}, Case{2, 0.2, 1.6f}, Case{2, 0.25, 2}, Case{0.5, 1, 1}, Case{3, 4, 3}}) {
    EXPECT_FLOAT_EQ(ScaledStrokeWidth(c.width, Transform(0, 0, c.scale)), c.expected)
        << c.width << " at " << c.scale;
  }
}

TEST(OutlineDrawingTest, SquareFillsItsPixelsExactly) {
  TOutlineElements elements(nullptr);
  AddTestContour(elements, {{2, 2}, {2, 6}, {6, 6}, {6, 2}});
  TCanvasBitmap bitmap(10, 10);
  DrawOutlineElements(bitmap.Canvas(), elements, FillOptions(), Transform(0, 10, 1));
  // Font (2..6, 2..6) lands on canvas x 2..6, y 4..8.
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 0; x < 10; ++x) {
      // Pixel n covers n to n + 1, so edges at 2 and 6 fill columns 2 to 5. Font y 2 becomes 10 -
      // 2 = 8 and font y 6 becomes 4. Checking the pixels outside as well catches an edge that
      // spills over by antialiasing.
      const bool inside = x >= 2 && x < 6 && y >= 4 && y < 8;
      EXPECT_EQ(bitmap.Pixel(x, y), inside ? claBlack : 0u) << x << "," << y;
    }
}

TEST(OutlineDrawingTest, FillColourBlendsOverBackground) {
  TOutlineElements elements(nullptr);
  AddTestContour(elements, {{0, 0}, {0, 4}, {4, 4}, {4, 0}});
  TCanvasBitmap bitmap(4, 4);
  TOutlineDrawOptions options = FillOptions();
  options.BackgroundColor = kWhite;
  options.FillColor = 0x80FF0000;  // half-transparent red
  DrawOutlineElements(bitmap.Canvas(), elements, options, Transform(0, 4, 1));
  // Alpha 0x80 is 128 of 255. Red is full in both colours and stays 255, while green shows the
  // blend: 255 x (1 - 128 / 255) = 127. The opaque background keeps the result opaque.
  const uint32_t p = bitmap.Pixel(1, 1);
  EXPECT_EQ(Alpha(p), 255);
  EXPECT_EQ(Red(p), 255);
  EXPECT_NEAR(static_cast<int>((p >> 8) & 0xFF), 127, 1);
}

// Two squares drawn as one outline, the second inside the first with the same direction.
TEST(OutlineDrawingTest, FillRulesDifferOnNestedSameDirectionContours) {
  TOutlineElements elements(nullptr);
  AddTestContour(elements, {{0, 0}, {0, 30}, {30, 30}, {30, 0}});
  AddTestContour(elements, {{10, 10}, {10, 20}, {20, 20}, {20, 10}});
  TCanvasBitmap winding(30, 30), alternate(30, 30);
  DrawOutlineElements(winding.Canvas(), elements, FillOptions(gomFMX_Winding), Transform(0, 30, 1));
  DrawOutlineElements(alternate.Canvas(), elements, FillOptions(gomFMX_Alternate), Transform(0, 30, 1));
  // The inner square is enclosed twice in the same direction, giving winding number 2. That is
  // non-zero, so the winding rule fills it, but even, so the alternate rule leaves a hole. Pixel
  // (5, 5) is enclosed once and filled under the alternate rule too.
  EXPECT_EQ(Alpha(winding.Pixel(15, 15)), 255);
  EXPECT_EQ(Alpha(alternate.Pixel(15, 15)), 0);
  EXPECT_EQ(Alpha(alternate.Pixel(5, 5)), 255);
  EXPECT_NEAR(CoveredArea(alternate), 900 - 100, 0.5);
}

TEST(OutlineDrawingTest, RoundCappedStrokeCoversItsArea) {
  // A 45-degree open segment of length 100 stroked 12 pixels wide.
  const double length = 100, width = 12;
  TOutlineElements elements(nullptr);
  // Each leg of the diagonal is 100 / sqrt(2), about 70.7, which makes the segment itself 100
  // long.
  const double d = length / std::numbers::sqrt2;
  AddTestContour(elements, {{30, 30}, {30 + d, 30 + d}}, false);
  TOutlineDrawOptions options = FillOptions(gomFMX_OpenContours);
  options.StrokeWidth = static_cast<float>(width);
  TCanvasBitmap bitmap(160, 160);
  DrawOutlineElements(bitmap.Canvas(), elements, options, Transform(0, 160, 1));
  // The body is 100 x 12 = 1200, and the two half-round caps form one circle of radius 6, about
  // 113.1. The total is about 1313, and 1 % leaves some 13 pixels for the antialiased slanted
  // edges.
  const double expected = length * width + std::numbers::pi * (width / 2) * (width / 2);
  EXPECT_NEAR(CoveredArea(bitmap), expected, expected * 0.01);
}

TEST(OutlineDrawingTest, OpenContoursAreNotFilled) {
  TOutlineElements elements(nullptr);
  AddTestContour(elements, {{0, 0}, {0, 20}, {20, 20}, {20, 0}}, false);
  TCanvasBitmap bitmap(20, 20);
  DrawOutlineElements(bitmap.Canvas(), elements, FillOptions(), Transform(0, 20, 1));
  EXPECT_EQ(CoveredArea(bitmap), 0);
  // Closed for drawing, and filled in edit mode.
  TOutlineDrawOptions options = FillOptions();
  options.OpenContourMode = ocmClose;
  // The same bitmap is drawn on again. The check before has shown it to be blank, so the 20 x 20 =
  // 400 covered pixels come from this call.
  DrawOutlineElements(bitmap.Canvas(), elements, options, Transform(0, 20, 1));
  EXPECT_NEAR(CoveredArea(bitmap), 400, 0.5);
}

TEST(OutlineDrawingTest, LineStrokedWithPenWidth) {
  TOutlineElements elements(nullptr);
  AddTestContour(elements, {{10, 10}, {10, 50}, {50, 50}, {50, 10}});
  TOutlineDrawOptions options = FillOptions();
  options.FillOutline = false;
  options.DrawLine = true;
  options.LineColor = claRed;
  // The pen is centred on the 40 pixel square, 1 pixel to each side, which gives the outer side of
  // 42 and the inner side of 38. The band is 1764 - 1444 = 320, and each rounded outer corner
  // loses 1 - pi / 4, about 0.21, leaving roughly 319.1.
  options.PenWidth = 2;
  TCanvasBitmap bitmap(60, 60);
  DrawOutlineElements(bitmap.Canvas(), elements, options, Transform(0, 60, 1));
  // The band between the 42 and 38 pixel squares, its outer corners rounded.
  EXPECT_NEAR(CoveredArea(bitmap), 42 * 42 - 38 * 38 - 4 * (1 - std::numbers::pi / 4), 1);
  // The centre would be covered if the outline were filled as well. Column 10 lies within the left
  // band, which spans x 9 to 11.
  EXPECT_EQ(bitmap.Pixel(30, 30), 0u);
  EXPECT_EQ(Red(bitmap.Pixel(10, 30)), 255);
}

TEST(OutlineDrawingTest, UnderlineAndStrikethroughBars) {
  // No contours are added, so the bars must be drawn from the options alone.
  TOutlineElements elements(nullptr);
  TOutlineDrawOptions options = FillOptions();
  options.LineColor = claRed;
  options.AdvanceWidth = 40;
  options.ShowUnderline = true;
  // Both bar positions are top edges in font units, and the thickness extends downwards from them.
  // With the origin at row 50, -10 becomes row 60 and 30 becomes row 20.
  options.UnderlinePosition = -10;
  options.UnderlineThickness = 5;
  options.ShowStrikethrough = true;
  options.StrikethroughPosition = 30;
  options.StrikethroughSize = 4;
  TCanvasBitmap bitmap(60, 80);
  DrawOutlineElements(bitmap.Canvas(), elements, options, Transform(10, 50, 1));
  // Underline: font y -10..-15 at x 0..40 lands on canvas rows 60..65, columns 10..50.
  EXPECT_EQ(bitmap.Pixel(10, 60), claRed);
  EXPECT_EQ(bitmap.Pixel(49, 64), claRed);
  EXPECT_EQ(bitmap.Pixel(50, 62), 0u);
  EXPECT_EQ(bitmap.Pixel(20, 65), 0u);
  // Strikethrough: font y 30..26, canvas rows 20..24.
  EXPECT_EQ(bitmap.Pixel(30, 20), claRed);
  EXPECT_EQ(bitmap.Pixel(30, 24), 0u);
  // The bars do not overlap, so the areas add up to 200 + 160 = 360. The total also shows that
  // nothing else was drawn.
  EXPECT_NEAR(CoveredArea(bitmap), 40 * 5 + 40 * 4, 0.5);
}

TEST(OutlineDrawingTest, NodesAreDotsOfTheirRadius) {
  TOutlineElements elements(nullptr);
  // The middle point is off the curve, so the contour yields two dots of the larger radius and one
  // of the smaller.
  AddTestContour(elements, {{20, 20}, {60, 20, false}, {60, 60}});
  TOutlineDrawOptions options = FillOptions();
  options.FillOutline = false;
  options.ShowNodes = true;
  options.NodeColor = claBlack;
  options.NodeRadiusOn = 4;
  options.NodeRadiusOff = 2;
  TCanvasBitmap bitmap(80, 80);
  DrawOutlineElements(bitmap.Canvas(), elements, options, Transform(0, 80, 1));
  // The squared radii are 16, 4 and 16, giving pi x 36, about 113.1. The dots lie 40 pixels apart,
  // so no area is shared between them.
  const double expected = std::numbers::pi * (16 + 4 + 16);
  EXPECT_NEAR(CoveredArea(bitmap), expected, expected * 0.02);
  EXPECT_EQ(Alpha(bitmap.Pixel(20, 60)), 255);  // on-curve point (20, 20)
}

TEST(DrawCanvasBackgroundTest, ClearAndTags) {
  struct Case {
    bool fill, includeLayerTag;
    TAlphaColor glyphTag, layerTag;
    uint32_t left, right;
  };
  // A tag colour of 0 means no tag. With the layer tag included, the glyph tag keeps to the left
  // part even when there is no layer colour, and the right part stays background. Without it the
  // glyph tag spans the whole canvas and the layer colour is ignored.
  const Case cases[] = {
      {false, true, claRed, claBlack, 0x11223344, 0x11223344},  // nothing at all without FillBackground
      {true, true, 0, 0, kWhite, kWhite},                       // only cleared
      {true, true, claRed, 0, claRed, kWhite},
      {true, true, claRed, claBlack, claRed, claBlack},
      {true, false, claRed, claBlack, claRed, claRed},
      {true, false, 0, claBlack, kWhite, kWhite},
  };
  for (const Case& c : cases) {
    TCanvasBitmap bitmap(10, 4);
    TBitmapData data;
    bitmap.Map(maWrite, data);
    // The 40 pixels are 10 x 4. The pattern differs from every colour in the options, so an
    // untouched pixel can be told from one that was cleared.
    std::fill(data.Bits, data.Bits + 40, 0x11223344u);
    bitmap.Unmap(maWrite);
    TOutlineDrawOptions options;
    options.FillBackground = c.fill;
    options.BackgroundColor = kWhite;
    options.IncludeLayerTag = c.includeLayerTag;
    options.GlyphTagColor = c.glyphTag;
    options.LayerTagColor = c.layerTag;
    DrawCanvasBackground(bitmap.Canvas(), options);
    EXPECT_EQ(bitmap.Pixel(1, 1), c.left);
    EXPECT_EQ(bitmap.Pixel(8, 1), c.right);
  }
}

TEST(DrawMetricAreasTest, AdvanceZeroTintsTheCanvas) {
  TCanvasBitmap bitmap(40, 40);
  TOutlineDrawOptions options = FillOptions();
  options.BackgroundColor = kWhite;
  options.ShowMetrics = true;
  options.LineColor = claBlack;
  options.AdvanceWidth = 0;
  TOutlineElements elements(nullptr);
  // A zero advance leaves no span between the bearings, so the samples at x 30 and x 5, on either
  // side of the origin at x 20, must show the same tint.
  DrawOutlineElements(bitmap.Canvas(), elements, options, Transform(20, 30, 1));
  // White darkened by 4 % black: 255 x 0.96 = 244.8.
  EXPECT_NEAR(Red(bitmap.Pixel(30, 10)), 245, 1);
  EXPECT_NEAR(Red(bitmap.Pixel(5, 10)), 245, 1);
  // The left area's outline runs down x = 20; the baseline across y = 30.
  EXPECT_LT(Red(bitmap.Pixel(20, 10)), 245);
  EXPECT_LT(Red(bitmap.Pixel(5, 30)), 245);
}

TEST(DrawMetricAreasTest, SideBearingsOutsideTheAdvanceAreShaded) {
  TCanvasBitmap bitmap(60, 40);
  TOutlineDrawOptions options = FillOptions();
  options.BackgroundColor = 0xFFC8C8C8;  // 200 grey
  options.ShowMetrics = true;
  options.LineColor = claBlack;
  options.AdvanceWidth = 20;
  TOutlineElements elements(nullptr);
  DrawOutlineElements(bitmap.Canvas(), elements, options, Transform(20, 30, 1));
  // Outside: 200 x 0.6 + 170 x 0.4 = 188; inside the advance (x 20..40) 200.
  EXPECT_NEAR(Red(bitmap.Pixel(10, 10)), 188, 1);
  EXPECT_NEAR(Red(bitmap.Pixel(50, 10)), 188, 1);
  // The advance runs from origin x 20 to 20 + 20 = 40. Its inside must keep the background
  // exactly, hence no tolerance here.
  EXPECT_EQ(Red(bitmap.Pixel(30, 10)), 200);
  EXPECT_LT(Red(bitmap.Pixel(30, 30)), 200);  // baseline
}

TEST(DrawMetricAreasTest, SlantedEdgesCrossTheBaselineAtTheUnslantedPositions) {
  TCanvasBitmap bitmap(80, 60);
  TOutlineDrawOptions options = FillOptions();
  options.BackgroundColor = 0xFFC8C8C8;
  options.ShowMetrics = true;
  options.AdvanceWidth = 20;
  // At 45 degrees the sideways shift equals the height above the baseline. At row 20, 20 pixels
  // above row 40, the span 30..50 has moved to 10..30, so x 11 is inside and x 35 outside. At row
  // 39 the shift is below one pixel, so x 31 is still inside and x 28 outside.
  options.SlantAngle = 45;
  TOutlineElements elements(nullptr);
  DrawOutlineElements(bitmap.Canvas(), elements, options, Transform(30, 40, 1));
  // At the baseline the advance spans x 30..50; 20 rows higher the edges move 20 pixels left.
  EXPECT_EQ(Red(bitmap.Pixel(31, 39)), 200);
  EXPECT_NEAR(Red(bitmap.Pixel(28, 39)), 188, 1);
  EXPECT_EQ(Red(bitmap.Pixel(11, 20)), 200);
  EXPECT_NEAR(Red(bitmap.Pixel(35, 20)), 188, 1);
}

}  // namespace
}  // namespace glyphtide
