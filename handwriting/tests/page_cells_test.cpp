#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "generation_fixtures.h"
#include "handwriting/cell_extraction.h"
#include "handwriting/cell_tracing.h"
#include "handwriting/page_images.h"
#include "handwriting/template_page_stage.h"
#include "tracer_fixtures.h"

namespace glyphtide {
namespace {

using testing::PictureFromRows;
using testing::RowsOf;

TCellQuad Rect(double l, double t, double r, double b) { return TCellQuad({{{l, t}, {r, t}, {r, b}, {l, b}}}); }

std::vector<std::string> Filtered(const std::vector<std::string>& aRows, TSmoothType aFilter) {
  TBitmap32 source = PictureFromRows(aRows);
  TBitmap32 destination = source;
  FilterCellBitmap(source, destination, 128, aFilter);
  return RowsOf(destination);
}

TEST(PageCells, GlyphScaleOfTheCellArea) {
  EXPECT_NEAR(CellGlyphScale(11, 2000, 100), 19.712, 1e-9);
  EXPECT_NEAR(CellGlyphScale(11, 2000, 50), 9.856, 1e-9);
  TGenerationSettings settings;
  settings.FontGenerationScale = 1e6;
  EXPECT_EQ(settings.ClampedScale(), 200);
  settings.FontGenerationScale = -3;
  EXPECT_EQ(settings.ClampedScale(), 50);
  settings.FontGenerationScale = NAN;
  EXPECT_EQ(settings.ClampedScale(), 100);
}

TEST(PageCells, MarginGrowsWithTheSkew) {
  auto t = testing::BuiltInTemplate(u"Basic Character Set");
  TFrameRecord f;
  f.Valid = true;
  f.TopLeft = {true, 0, 0};
  f.BottomLeft = {true, 0, 2000};
  f.TopRight = f.BottomRight = {true, 1500, 0};
  const std::pair<double, double> cases[] = {{0, 0.008}, {0.25, 0.008}, {0.3, 0.016}, {0.5, 0.016}, {0.6, 0.024}};
  for (const auto& [skew, margin] : cases) {
    f.Skew = skew;
    const TPageCellValues v = PageCellValues(*t, f, 100);
    EXPECT_DOUBLE_EQ(v.Margin, margin) << skew;
    EXPECT_NEAR(v.Scale, 19.712, 1e-9);
    EXPECT_DOUBLE_EQ(v.CapTop, 0.2 / 11);
    EXPECT_EQ(v.CapLeft + v.CapRight + v.CapBottom, 0);
  }
}

TEST(PageCells, SmoothRemovesALonePixelOnTheLightSideOfAnEdge) {
  // The centre pixel: the row above dark, the row below light, only the
  // upper corners dark in its side columns.
  EXPECT_EQ(Filtered({"###", ".#.", "..."}, stSmooth)[1][1], '.');
  EXPECT_EQ(Filtered({"#..", "##.", "#.."}, stSmooth)[1][1], '.');
  // Within a solid block the pixel stays.
  EXPECT_EQ(Filtered({"#####", "#####", "#####", "#####", "#####"}, stSmooth)[2][2], '#');
  // None keeps every pixel as it is.
  EXPECT_EQ(Filtered({"###", ".#.", "..."}, stNone), (std::vector<std::string>{"###", ".#.", "..."}));
}

TEST(PageCells, ExtremeDropsALoneDotAndClosesAOnePixelHole) {
  const auto dot = Filtered({".......", ".......", ".......", "...#...", ".......", ".......", "......."}, stExtreme);
  for (const auto& row : dot) EXPECT_EQ(row, ".......");
  const auto stroke = Filtered({"..........", ".########.", ".########.", ".###.####.", ".########.", ".########.",
                                ".........."},
                               stExtreme);
  EXPECT_EQ(stroke[3][4], '#') << "the hole closes";
  EXPECT_EQ(stroke[3][2], '#');
  EXPECT_EQ(stroke[0][0], '.');
}

TEST(PageCells, SuperAveragesOverFiveByFive) {
  // A one-pixel line is too thin for the 5 x 5 mean; a wide bar stays.
  const auto thin = Filtered({".......", ".......", ".......", "#######", ".......", ".......", "......."}, stSuper);
  EXPECT_EQ(thin[3], ".......");
  const auto wide = Filtered({".......", "#######", "#######", "#######", "#######", "#######", "......."}, stSuper);
  EXPECT_EQ(wide[3][3], '#');
}

TEST(PageCells, RowSpanHoldsExactlyThePixelsOfTheRegion) {
  struct TCase {
    const char* Name;
    std::array<TCoordinatePoint, 4> Points;
  };
  const std::vector<TCase> cases = {
      {"rectangle", {{{2, 3}, {40, 3}, {40, 30}, {2, 30}}}},
      {"fractional rectangle", {{{2.5, 3.5}, {39.5, 3.5}, {39.5, 29.5}, {2.5, 29.5}}}},
      {"turned the other way", {{{2, 3}, {2, 30}, {40, 30}, {40, 3}}}},
      {"tilted", {{{5.3, 1.2}, {41.7, 4.9}, {38.2, 33.1}, {1.4, 29.6}}}},
      {"sliver", {{{0, 10}, {44, 11}, {44, 11.4}, {0, 10.4}}}},
      {"steep", {{{20, 0}, {21.5, 0}, {24.5, 36}, {23, 36}}}},
      {"reaching beyond the box", {{{-8, -5}, {60, 2}, {50, 50}, {-3, 41}}}},
      {"a point", {{{10, 10}, {10, 10}, {10, 10}, {10, 10}}}},
  };
  for (const TCase& c : cases) {
    const TCellQuad quad(c.Points);
    for (int32_t y = -2; y < 38; ++y) {
      int32_t first = 0, end = 0;
      quad.RowSpan(y, 0, 45, first, end);
      ASSERT_LE(first, end) << c.Name << ", row " << y;
      for (int32_t x = 0; x < 45; ++x)
        EXPECT_EQ(x >= first && x < end, quad.ContainsPixel(x, y)) << c.Name << ", row " << y << ", x " << x;
    }
  }
}

TEST(PageCells, DescenderIntoTheMarginKeptPrintedLineNot) {
  TBitmap32 page(60, 60);
  page.Clear(clWhite32);
  TBlackAndWhiteGrid mask;
  mask.SetSize(60, 60);
  mask.Clear(clWhite32);
  for (int32_t x = 0; x < 60; ++x) {  // the printed cell line, part of the frame
    page.SetPixel(x, 48, clBlack32);
    mask.SetPixel(x, 48, clBlack32);
  }
  for (int32_t y = 20; y <= 47; ++y) page.SetPixel(30, y, clBlack32);  // a stroke reaching into the margin
  page.SetPixel(8, 46, clBlack32);  // ink in the margin not connected to the writing
  TBitmap32 cell;
  ExtractCellBitmap(cell, page, mask, Rect(5, 5, 55, 50), Rect(10, 10, 50, 45), 128, stNone);
  ASSERT_EQ(cell.Width(), 50);
  ASSERT_EQ(cell.Height(), 45);
  const auto rows = RowsOf(cell);
  for (int32_t y = 15; y <= 42; ++y) EXPECT_EQ(rows[y][25], '#') << y;
  EXPECT_EQ(rows[43].find('#'), std::string::npos) << "the printed line stays out";
  EXPECT_EQ(rows[41][3], '.') << "unconnected margin ink stays out";
}

TEST(PageCells, EmptyOrOffPageBoxGivesAnEmptyCell) {
  TBitmap32 page(40, 40);
  page.Clear(clBlack32);
  TBlackAndWhiteGrid mask;
  mask.SetSize(40, 40);
  mask.Clear(clWhite32);
  TBitmap32 cell(5, 5);
  cell.Clear(clBlack32);  // the previous cell's ink
  ExtractCellBitmap(cell, page, mask, Rect(10, 10, 10.2, 30), Rect(10, 10, 10.2, 30), 128, stNone);
  EXPECT_TRUE(cell.Empty());
  cell.SetSize(5, 5);
  ExtractCellBitmap(cell, page, mask, Rect(10, 10, 5000, 30), Rect(10, 10, 4000, 30), 128, stNone);
  EXPECT_TRUE(cell.Empty());
  EXPECT_EQ(TraceCell(cell, 10, 0)->Count(), 0);
}

// Without a filter the page's threshold still decides which pixels are
// ink, as the tracer reads the cell (its threshold, grey g of an opaque
// pixel read as g + 1), and the pixels keep their greys beyond that.
TEST(PageCells, CellKeepsTheInksGreysAndThePagesInk) {
  struct TGreyCase {
    int32_t Threshold;
    uint8_t Page;  // the page pixel's grey
    uint8_t Cell;  // the cell pixel's grey
  };
  const TGreyCase cases[] = {
      {128, 0, 0},     {128, 90, 90},   {128, 127, 127}, {128, 128, 159}, {128, 158, 159},
      {128, 159, 159}, {128, 200, 200}, {128, 255, 255}, {180, 150, 150}, {180, 158, 158},
      {180, 159, 158}, {180, 179, 158}, {180, 180, 180}, {180, 230, 230},
  };
  TBlackAndWhiteGrid mask;
  mask.SetSize(30, 30);
  mask.Clear(clWhite32);
  for (const TGreyCase& c : cases) {
    TBitmap32 page(30, 30);
    page.Clear(clWhite32);
    page.SetPixel(15, 15, Color32(c.Page, c.Page, c.Page));
    TBitmap32 cell;
    ExtractCellBitmap(cell, page, mask, Rect(5, 5, 25, 25), Rect(6, 6, 24, 24), c.Threshold, stNone);
    ASSERT_EQ(cell.Width(), 20);
    const TColor32 pixel = cell.Pixel(10, 10);
    EXPECT_EQ(PixelLuminance(pixel), c.Cell) << c.Threshold << " " << int32_t(c.Page);
    const int32_t tracerGrey = 255 - ((255 * (255 - PixelLuminance(pixel))) >> 8);
    EXPECT_EQ(tracerGrey <= kCellTraceThreshold, c.Page < c.Threshold) << c.Threshold << " " << int32_t(c.Page);
  }
}

// The distance of each point along the contours (every 0.1 of each
// quadratic piece) from the circle, outward positive.
std::vector<double> CircleOffsets(const TOutlineContours& aContours, double cx, double cy, double r) {
  std::vector<double> distances;
  const auto add = [&](const TCoordinatePoint& p) { distances.push_back(std::hypot(p.X - cx, p.Y - cy) - r); };
  for (int32_t c = 0; c < aContours.Count(); ++c) {
    const TContour& contour = *aContours.Items(c);
    const int32_t n = contour.Count();
    for (int32_t i = 0; i < n; ++i) {
      const TTrueTypePoint* p = contour.Items(i);
      if (!p->OnCurve) continue;
      const TTrueTypePoint* q = contour.Items((i + 1) % n);
      if (q->OnCurve) {
        for (int32_t k = 0; k < 10; ++k) add(p->Coordinate + (q->Coordinate - p->Coordinate) * (k / 10.0));
        continue;
      }
      // The off-curve points up to the next on-curve one, with the implied
      // on-curve points between them.
      TCoordinatePoint start = p->Coordinate;
      for (int32_t j = i + 1;; ++j) {
        const TCoordinatePoint control = contour.Items(j % n)->Coordinate;
        const TTrueTypePoint* next = contour.Items((j + 1) % n);
        const TCoordinatePoint end = next->OnCurve ? next->Coordinate : CoordinateMidPoint(control, next->Coordinate);
        for (int32_t k = 0; k < 10; ++k) {
          const double t = k / 10.0, u = 1 - t;
          add(start * (u * u) + control * (2 * t * u) + end * (t * t));
        }
        start = end;
        if (next->OnCurve) break;
      }
    }
  }
  return distances;
}

// An anti-aliased disc in a cell at a 300-dpi template's scale (capitals
// about 73 pixels tall), on a white page, whose threshold takes every
// pixel darker than 200 as ink: cut out of the page and traced, its
// outline lies where the grey edge says the ink ends, not around the
// thresholded pixels, which reach about a quarter pixel farther out.
TEST(PageCells, GreyEdgeOfACellIsTracedWhereTheInkEnds) {
  constexpr double cx = 50.3, cy = 49.6, r = 31.4;
  TBitmap32 page(100, 100);
  for (int32_t y = 0; y < 100; ++y)
    for (int32_t x = 0; x < 100; ++x) {
      int32_t covered = 0;
      for (int32_t sy = 0; sy < 16; ++sy)
        for (int32_t sx = 0; sx < 16; ++sx) covered += std::hypot(x + (sx + 0.5) / 16 - cx, y + (sy + 0.5) / 16 - cy) < r;
      const uint8_t grey = uint8_t(255 - (255 * covered + 128) / 256);
      page.SetPixel(x, y, Color32(grey, grey, grey));
    }
  TBlackAndWhiteGrid mask;
  mask.SetSize(100, 100);
  mask.Clear(clWhite32);
  TBitmap32 cell;
  ExtractCellBitmap(cell, page, mask, Rect(0, 0, 100, 100), Rect(0, 0, 100, 100), 200, stNone);
  // One unit per pixel, y up from the cell's bottom edge.
  const auto contours = TraceCell(cell, 1 / kCellTraceFactor, 0);
  ASSERT_EQ(contours->Count(), 1);
  const std::vector<double> offsets = CircleOffsets(*contours, cx, 100 - cy, r);
  ASSERT_GE(offsets.size(), 50u);
  double mean = 0;
  std::vector<double> distances;
  for (const double d : offsets) {
    mean += d / double(offsets.size());
    distances.push_back(std::fabs(d));
  }
  std::sort(distances.begin(), distances.end());
  EXPECT_LT(std::fabs(mean), 0.05);
  EXPECT_LT(distances[distances.size() * 95 / 100], 0.25);
}

TEST(PageCells, TracedCellSitsOnTheBaseline) {
  // A 4 x 6 block whose bottom edge is 2 pixels above the cell's bottom.
  TBitmap32 cell = PictureFromRows({"......", ".####.", ".####.", ".####.", ".####.", ".####.", ".####.", "......",
                                    "......"});
  const auto contours = TraceCell(cell, 2.0, 2);
  ASSERT_EQ(contours->Count(), 1);
  const TDoubleRect box = contours->CalculateContourVisualBoundings();
  EXPECT_NEAR(box.Left, 1 * 3.0, 1e-6);
  EXPECT_NEAR(box.Right, 5 * 3.0, 1e-6);
  EXPECT_NEAR(box.Top, 0, 1e-6) << "the ink's bottom on y = 0";
  EXPECT_NEAR(box.Bottom, 6 * 3.0, 1e-6);
}

}  // namespace
}  // namespace glyphtide
