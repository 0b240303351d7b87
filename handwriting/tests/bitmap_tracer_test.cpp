/*
 * Checks how a picture becomes outlines, from the integer grid and the resampling up to finished
 * glyph contours. A tracer gets its picture through ConversionBitmapOrg and is then run in one of
 * several ways. TraceOnly stops at polygons on the pixel lattice, y downwards;
 * ExecuteWithoutMultiThreadingEx goes on to simplified contours in glyph coordinates, y upwards;
 * PreviewContours gives a bitmap and leaves the contours empty; Init followed by Start does the
 * whole conversion on a worker thread. Init fills the grid from the picture, so tests that read or
 * overwrite single grid values do so after it.
 */
#include <algorithm>

#include "handwriting/bitmap_resample.h"
#include "handwriting/dynamic_integer_array.h"
#include "testing/test_support.h"
#include "tracer_fixtures.h"

namespace glyphtide {
namespace {

using testing::PictureFromRows;
using testing::PictureWithBlock;
using testing::PointsOf;
using testing::RowsOf;
using testing::TTestTracer;

using TPoints = std::vector<TCoordinatePoint>;

// The row comes first: 3 rows, 2 columns, every cell starting at 7. Both flags are off at first,
// so row 3 and column -1 throw for reads and writes alike.
TEST(DynamicIntegerArray, OutsideReadsFollowTheFlags) {
  TDynamicIntegerArray grid(3, 2, 7);
  grid.SetValue(2, 1, 9);
  EXPECT_EQ(grid.GetValue(2, 1), 9);
  EXPECT_EQ(grid.GetValue(0, 0), 7);
  EXPECT_THROW(grid.GetValue(3, 0), EDynamicIntegerArrayError);
  EXPECT_THROW(grid.SetValue(0, -1, 1), EDynamicIntegerArrayError);

  // The value read outside is set apart from the permission to read there. With the border
  // allowed, rows -1 and 3 and column 2 give -5, while row -2 is two steps out and still throws.
  grid.SetOutOfBoundingValue(-5);
  grid.SetAllowOneBorderAroundActualArray(true);
  EXPECT_EQ(grid.GetValue(-1, 1), -5);
  EXPECT_EQ(grid.GetValue(3, 7), -5);  // Row = Rows, whatever the column
  EXPECT_EQ(grid.GetValue(1, 2), -5);
  EXPECT_THROW(grid.GetValue(-2, 0), EDynamicIntegerArrayError);  // beyond the border
  grid.SetValue(-1, 0, 4);                                        // swallowed
  grid.SetAllowOneBorderAroundActualArray(false);
  // The border flag goes off first, so that this flag alone accounts for the result. It sets no
  // limit on the distance: row -2, column 100 reads -5, and the write to 50, 50 must pass without
  // an exception.
  grid.SetAllowOutOfBoundingBox(true);
  EXPECT_EQ(grid.GetValue(-2, 100), -5);
  grid.SetValue(50, 50, 1);
  EXPECT_THROW(TDynamicIntegerArray(-1, 2, 0), EDynamicIntegerArrayError);
}

// Points lie on pixel corners, one per unit of edge, so a 3 x 3 square gives 12 and not 4. A
// contour starts at the top left corner of its topmost row and runs clockwise on screen. Pixels
// that touch only at a corner stay separate contours, both passing through (2, 2). The last three
// cases need lattice lines one past the last pixel: ink in column 3 of a picture 4 wide has its
// right edge at x = 4.
TEST(BitmapTracer, LatticePolygonsOfSmallShapes) {
  const struct {
    const char* Name;
    std::vector<std::string> Rows;
    std::vector<TPoints> Expected;
  } cases[] = {
      {"single pixel", {"...", ".#.", "..."}, {{{1, 1}, {2, 1}, {2, 2}, {1, 2}}}},
      {"3x3 square, top edge first",
       {".....", ".###.", ".###.", ".###.", "....."},
       {{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {3, 4}, {2, 4}, {1, 4}, {1, 3}, {1, 2}}}},
      {"pixels touching at a corner",
       {"....", ".#..", "..#.", "...."},
       {{{1, 1}, {2, 1}, {2, 2}, {1, 2}}, {{2, 2}, {3, 2}, {3, 3}, {2, 3}}}},
      {"ink in the last column", {"...#", "...#", "...."}, {{{3, 0}, {4, 0}, {4, 1}, {4, 2}, {3, 2}, {3, 1}}}},
      {"ink in the last row", {"....", "....", ".##."}, {{{1, 2}, {2, 2}, {3, 2}, {3, 3}, {2, 3}, {1, 3}}}},
      {"ink in the last corner pixel", {"..", ".#"}, {{{1, 1}, {2, 1}, {2, 2}, {1, 2}}}},
  };
  for (const auto& c : cases) {
    TTestTracer tracer;
    tracer.ConversionBitmapOrg() = PictureFromRows(c.Rows);
    tracer.TraceOnly();
    ASSERT_EQ(tracer.Contours().Count(), int32_t(c.Expected.size())) << c.Name;
    for (size_t i = 0; i < c.Expected.size(); ++i)
      EXPECT_EQ(PointsOf(*tracer.Contours()[int32_t(i)]), c.Expected[i]) << c.Name << " contour " << i;
  }
}

TEST(BitmapTracer, GridLeftByAnEarlierPictureDoesNotShow) {
  // A grid freed by one tracer is taken again by the next on this thread,
  // its old values still in it.
  {
    // The inner scope matters: this tracer must be destroyed before the next one is constructed,
    // or its grid could not be taken again. Its picture is all ink and larger than the next, so a
    // stale value would show as extra or misshapen contours.
    TTestTracer inked;
    inked.ConversionBitmapOrg() = PictureWithBlock(30, 20, 0, 0, 30, 20, clBlack32);
    inked.TraceOnly();
    ASSERT_EQ(inked.Contours().Count(), 1);
  }
  TTestTracer tracer;
  tracer.ConversionBitmapOrg() = PictureFromRows({".....", "...#.", "....."});
  tracer.TraceOnly();
  ASSERT_EQ(tracer.Contours().Count(), 1);
  EXPECT_EQ(PointsOf(*tracer.Contours()[0]), (TPoints{{3, 1}, {4, 1}, {4, 2}, {3, 2}}));
}

// The direction of a contour is what tells ink from a hole, and the outer edge comes first in the
// list. SignedArea2 returns twice the enclosed area, hence the factor 2 in the expected values.
// The hole has 8 points because its 2 x 2 pixels have a rim of 8 unit edges.
TEST(BitmapTracer, RingGivesTwoContoursOfOppositeTurn) {
  TTestTracer tracer;
  tracer.ConversionBitmapOrg() = PictureFromRows({
      "......",
      ".####.",
      ".#..#.",
      ".#..#.",
      ".####.",
      "......",
  });
  tracer.TraceOnly();
  ASSERT_EQ(tracer.Contours().Count(), 2);
  const double outer = testing::SignedArea2(*tracer.Contours()[0]);
  const double hole = testing::SignedArea2(*tracer.Contours()[1]);
  EXPECT_EQ(outer, 2 * 16);  // 4 x 4 pixels, clockwise on screen
  EXPECT_EQ(hole, -2 * 4);   // 2 x 2 pixels, the other way round
  EXPECT_EQ(tracer.Contours()[1]->Count(), 8);
}

// A grey equal to the threshold is still ink: 159 against 159 traces, 160 does not. Inverted, a
// threshold of 128 becomes 255 - 128 = 127, so 127 is ink and 128 is background.
TEST(BitmapTracer, GreyThresholdAndInversion) {
  // The values as the grid holds them: with InvertBitmap already inverted,
  // and the threshold then inverted too.
  const struct {
    int32_t Grey;
    uint8_t Threshold;
    bool Invert;
    bool Ink;
  } cases[] = {
      {0, 159, false, true},    {158, 159, false, true},  {159, 159, false, true},
      {160, 159, false, false}, {255, 159, false, false}, {127, 128, true, true},
      {128, 128, true, false},  {0, 128, true, true},     {255, 128, true, false},
  };
  for (const auto& c : cases) {
    TTestTracer tracer;
    tracer.SetThreshold(c.Threshold);
    tracer.SetInvertBitmap(c.Invert);
    tracer.ConversionBitmapOrg() = PictureWithBlock(5, 5, 0, 0, 0, 0, clWhite32);
    // Init has to come before the values are written, since it fills the grid from the white
    // picture. TraceFromGreys then starts from the grid, so the greys under test skip the colour
    // conversion and its rounding. The rim stays at 255 to keep the 3 x 3 block clear of the edge.
    tracer.Init();
    for (int32_t y = 0; y < 5; ++y)
      for (int32_t x = 0; x < 5; ++x) tracer.SetGridValue(x, y, x >= 1 && x < 4 && y >= 1 && y < 4 ? c.Grey : 255);
    tracer.TraceFromGreys();
    EXPECT_EQ(tracer.Contours().Count(), c.Ink ? 1 : 0)
        << "grey " << c.Grey << " threshold " << int(c.Threshold) << " invert " << c.Invert;
  }
}

// Both shifts round down, so results can be one off the expected grey. Magenta has luminance 255 x
// (61 + 21) >> 8 = 81, then 255 - (255 x 174 >> 8) = 255 - 173 = 82. Opaque black ends at 1, not
// 0. Inversion comes last: grey 158 gives 159, then 255 - 159 = 96.
TEST(BitmapTracer, GreyValuesCompositeOverWhite) {
  // Luminance (G 174 + R 61 + B 21) >> 8, then 255 - ((A (255 - L)) >> 8).
  const struct {
    TColor32 Color;
    bool Invert;
    int32_t Grey;
  } cases[] = {
      {Color32(0, 0, 0, 0), false, 255},     // transparent: white
      {Color32(0, 0, 0, 0x80), false, 128},  // 255 - (128 x 255 >> 8)
      {Color32(0, 0, 0, 0x60), false, 160},  // 255 - (96 x 255 >> 8)
      {Color32(255, 0, 255), false, 82},     // luminance 81
      {Color32(0, 255, 0), false, 174},      // luminance 173
      {Color32(158, 158, 158), false, 159},  // opaque, so 255 x (255 - L) >> 8 loses one
      {Color32(159, 159, 159), false, 160}, {Color32(255, 255, 255), false, 255},
      {Color32(0, 0, 0), false, 1},         {Color32(158, 158, 158), true, 96},
  };
  for (const auto& c : cases) {
    TTestTracer tracer;
    tracer.SetInvertBitmap(c.Invert);
    tracer.ConversionBitmapOrg() = PictureWithBlock(3, 3, 1, 1, 2, 2, c.Color);
    tracer.Init();
    EXPECT_EQ(tracer.GridValue(1, 1), c.Grey) << std::hex << c.Color;
    // The pixel outside the block is white, so it reads 255, or 0 once inverted.
    EXPECT_EQ(tracer.GridValue(0, 0), c.Invert ? 0 : 255);
  }
}

// A positive Erode grows the ink and a negative one shrinks it, diagonal neighbours included: the
// 3 x 3 block becomes a full 5 x 5 square or its single middle pixel. The picture's edge does not
// shrink ink, so in the case with the hole the outer frame stays.
TEST(BitmapTracer, PreviewShowsSmoothedAndGrownInk) {
  const std::vector<std::string> block = {
      ".......", ".......", "..###..", "..###..", "..###..", ".......", ".......",
  };
  const struct {
    const char* Name;
    std::vector<std::string> Rows;
    int32_t SmoothFilter;
    int32_t Erode;
    std::vector<std::string> Expected;
  } cases[] = {
      {"no filter", block, 0, 0, block},
      {"3x3 kernel rounds the corners",
       block,
       1,
       0,
       {".......", ".......", "...#...", "..###..", "...#...", ".......", "......."}},
      {"3x3 kernel drops a lone pixel", {"...", ".#.", "..."}, 1, 0, {"...", "...", "..."}},
      {"growing by one pixel",
       block,
       0,
       1,
       {".......", ".#####.", ".#####.", ".#####.", ".#####.", ".#####.", "......."}},
      {"shrinking by one pixel",
       block,
       0,
       -1,
       {".......", ".......", ".......", "...#...", ".......", ".......", "......."}},
      {"shrinking fills a one-pixel hole and opens its rim",
       {"#####", "#####", "##.##", "#####", "#####"},
       0,
       -1,
       {"#####", "#...#", "#.#.#", "#...#", "#####"}},
      {"a filter number without a kernel keeps the ink", block, 3, 0, block},
  };
  for (const auto& c : cases) {
    TTestTracer tracer;
    tracer.SetSmoothFilter(c.SmoothFilter);
    tracer.SetErode(c.Erode);
    tracer.ConversionBitmapOrg() = PictureFromRows(c.Rows);
    EXPECT_EQ(RowsOf(tracer.PreviewContours()), c.Expected) << c.Name;
    // The preview stops at the bitmap, so no contours may be left behind by it.
    EXPECT_EQ(tracer.Contours().Count(), 0) << c.Name;
  }
}

TEST(BitmapTracer, KernelSmoothingTreatsOutsideAsBackground) {
  // Of the 5 x 5 kernel a corner pixel keeps the weights 37 of 84 inside
  // the picture: (47 x 255) div 84 = 142 is not below 95; its neighbour
  // keeps 49: (35 x 255) div 84 = 106. The pixel after that keeps 56:
  // (28 x 255) div 84 = 85 is below.
  TTestTracer tracer;
  // By symmetry each corner loses three pixels: the corner itself and its neighbour along either
  // edge.
  tracer.SetSmoothFilter(2);
  tracer.ConversionBitmapOrg() = PictureWithBlock(6, 6, 0, 0, 6, 6, clBlack32);
  EXPECT_EQ(RowsOf(tracer.PreviewContours()),
            (std::vector<std::string>{"..##..", ".####.", "######", "######", ".####.", "..##.."}));
}

// A width of 101 x 0.5 = 50.5 goes to the even 50, where rounding halves up would give 51. The
// height, 50 x 0.5 = 25, is exact.
TEST(BitmapTracer, ResizeRoundsHalvesToEven) {
  TTestTracer tracer;
  tracer.SetResize(0.5);
  tracer.ConversionBitmapOrg() = PictureWithBlock(101, 50, 0, 0, 0, 0, clWhite32);
  const TBitmap32& preview = tracer.PreviewContours();
  EXPECT_EQ(preview.Width(), 50);
  EXPECT_EQ(preview.Height(), 25);
}

// The block's edges, 4 to 12 and 4 to 16, are even, so halving puts them on whole pixels and no
// grey rim arises that the threshold would have to decide. The result is 4 x 6 pixels from (2, 2),
// with one point per unit of its rim.
TEST(BitmapTracer, ResampledSourceKeepsTheInk) {
  TTestTracer tracer;
  tracer.SetResize(0.5);
  tracer.SetThreshold(159);
  tracer.ConversionBitmapOrg() = PictureWithBlock(20, 20, 4, 4, 12, 16, clBlack32);
  tracer.TraceOnly();
  ASSERT_EQ(tracer.Contours().Count(), 1);
  const TPoints points = PointsOf(*tracer.Contours()[0]);
  EXPECT_EQ(points.front(), (TCoordinatePoint{2, 2}));
  EXPECT_EQ(points.size(), size_t(2 * (4 + 6)));
}

// Each target pixel covers 2 x 2 source pixels. Black and white average to 127.5, rounded to 128;
// opaque black beside a transparent pixel stays black and gets the alpha 128 instead. A target
// without width is left empty.
TEST(BitmapResample, AveragesTheCoveredArea) {
  TBitmap32 source(4, 2);
  for (int32_t y = 0; y < 2; ++y) {
    source.SetPixel(0, y, clBlack32);
    source.SetPixel(1, y, clWhite32);
    source.SetPixel(2, y, clBlack32);
    source.SetPixel(3, y, Color32(0, 0, 0, 0));  // lends no colour
  }
  TBitmap32 target;
  ResampleBitmap(source, target, 2, 1);
  ASSERT_EQ(target.Width(), 2);
  EXPECT_EQ(target.Pixel(0, 0), Color32(128, 128, 128));
  EXPECT_EQ(target.Pixel(1, 0), Color32(0, 0, 0, 128));
  ResampleBitmap(source, target, 0, 3);
  EXPECT_TRUE(target.Empty());
}

// With the cell settings the full conversion drops a contour of one pixel, and pixel tracing is
// what keeps it.
TEST(BitmapTracer, DotDisappearsUnlessPixelTrace) {
  for (const bool pixelTrace : {false, true}) {
    TTestTracer tracer;
    tracer.UseCellSettings();
    tracer.SetPixelTrace(pixelTrace);
    tracer.ConversionBitmapOrg() = PictureFromRows({"...", ".#.", "..."});
    tracer.ExecuteWithoutMultiThreadingEx();
    if (!pixelTrace) {
      EXPECT_EQ(tracer.Contours().Count(), 0);
      continue;
    }
    ASSERT_EQ(tracer.Contours().Count(), 1);
    // Glyph coordinates (x, 3 - y) of the lattice points.
    EXPECT_EQ(PointsOf(*tracer.Contours()[0]), (TPoints{{1, 2}, {2, 2}, {2, 1}, {1, 1}}));
  }
}

// The 12 lattice points shrink to the corners, since points along a straight edge add nothing. The
// picture is 5 high, so y becomes 5 - y: the top edge at 1 lands at 4 and the bottom edge at 4
// lands at 1.
TEST(BitmapTracer, SquareBecomesFourOnCurvePoints) {
  TTestTracer tracer;
  tracer.UseCellSettings();
  tracer.ConversionBitmapOrg() = PictureFromRows({".....", ".###.", ".###.", ".###.", "....."});
  tracer.ExecuteWithoutMultiThreadingEx();
  ASSERT_EQ(tracer.Contours().Count(), 1);
  const TContour& square = *tracer.Contours()[0];
  EXPECT_EQ(PointsOf(square), (TPoints{{1, 4}, {4, 4}, {4, 1}, {1, 1}}));
  for (const TTrueTypePoint* p : square) EXPECT_TRUE(p->OnCurve);
  EXPECT_EQ(tracer.CountoursBoundingRectangle(), (TDoubleRect{1, 1, 4, 4}));
}

// The block touches the right and bottom edges, so its outline must reach x = 8 and, flipped, y =
// 8 - 8 = 0.
TEST(BitmapTracer, LastRowAndColumnReachTheGlyph) {
  TTestTracer tracer;
  tracer.UseCellSettings();
  tracer.ConversionBitmapOrg() = PictureWithBlock(8, 8, 4, 4, 8, 8, clBlack32);
  tracer.ExecuteWithoutMultiThreadingEx();
  ASSERT_EQ(tracer.Contours().Count(), 1);
  EXPECT_EQ(PointsOf(*tracer.Contours()[0]), (TPoints{{4, 4}, {8, 4}, {8, 0}, {4, 0}}));
}

// A bitmap without pixels and one without ink must both end normally with nothing traced.
TEST(BitmapTracer, EmptyPicturesGiveNoContours) {
  const TBitmap32 pictures[] = {TBitmap32(), PictureWithBlock(10, 10, 0, 0, 0, 0, clWhite32)};
  for (const TBitmap32& picture : pictures) {
    TTestTracer tracer;
    tracer.UseCellSettings();
    tracer.ConversionBitmapOrg() = picture;
    tracer.ExecuteWithoutMultiThreadingEx();
    EXPECT_EQ(tracer.Contours().Count(), 0);
  }
  TTestTracer shrunk;
  // 10 x 0.001 = 0.01 rounds to 0, so the scaled picture has no pixels even though the source is
  // all ink.
  shrunk.SetResize(0.001);
  shrunk.ConversionBitmapOrg() = PictureWithBlock(10, 10, 0, 0, 10, 10, clBlack32);
  shrunk.ExecuteWithoutMultiThreadingEx();
  EXPECT_EQ(shrunk.Contours().Count(), 0);
}

// The limit applies to the lattice points, before straight edges are simplified. At 11 it drops
// the larger square, although that one would have ended with only 4 points.
TEST(BitmapTracer, PointCountFilterDropsLongContours) {
  TTestTracer tracer;
  tracer.UseCellSettings();
  tracer.SetMaximumPointsInCountour(11);
  tracer.ConversionBitmapOrg() = PictureFromRows({
      ".........",
      ".###.....",
      ".###..##.",
      ".###..##.",
      ".........",
  });
  tracer.ExecuteWithoutMultiThreadingEx();
  // The 3 x 3 square has 12 lattice points, the 2 x 2 one 8.
  ASSERT_EQ(tracer.Contours().Count(), 1);
  EXPECT_EQ(PointsOf(*tracer.Contours()[0]), (TPoints{{6, 3}, {8, 3}, {8, 1}, {6, 1}}));
}

TEST(BitmapTracer, FailedConversionHandsBackNoContours) {
  TTestTracer tracer;
  tracer.UseCellSettings();
  std::vector<std::pair<TText, int32_t>> reports;
  tracer.OnProgress = [&](TProgressThreadEx&, const TText& aTitle, int32_t aPercentage) {
    reports.emplace_back(aTitle, aPercentage);
    // The step "Clean up contours" follows the retrieval, so the failure comes when contours may
    // already exist and must be discarded. Throwing for this title alone lets the closing report
    // get through.
    if (aTitle == u"Clean up contours") throw Exception(u"out of memory");
  };
  tracer.ConversionBitmapOrg() = PictureWithBlock(40, 40, 5, 5, 30, 30, clBlack32);
  // The exception must not leave this call. It shows only as a last report at 100 percent, with a
  // fixed text in place of the exception's own.
  tracer.ExecuteWithoutMultiThreadingEx();
  EXPECT_EQ(tracer.Contours().Count(), 0);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(testing::Show(reports.back().first), "Image is too complex. The operation is cancelled.");
  EXPECT_EQ(reports.back().second, 100);
}

TEST(BitmapTracer, ProgressTitlesFollowTheSteps) {
  TTestTracer tracer;
  tracer.UseCellSettings();
  std::vector<std::pair<TText, int32_t>> reports;
  tracer.OnProgress = [&](TProgressThreadEx&, const TText& aTitle, int32_t aPercentage) {
    reports.emplace_back(aTitle, aPercentage);
  };
  tracer.ConversionBitmapOrg() = PictureWithBlock(60, 60, 10, 10, 50, 50, clBlack32);
  tracer.ExecuteWithoutMultiThreadingEx();
  const std::vector<TText> order = {u"Start Generating",
                                    u"Analyze Image",
                                    u"Smooth Image",
                                    u"Erode or Dilate",
                                    u"Retrieving Contours",
                                    u"Clean up contours",
                                    u"Calculate Glyph Coordinates"};
  ASSERT_FALSE(reports.empty());
  size_t position = 0;
  int32_t last = -1;
  for (const auto& [title, percentage] : reports) {
    // The search starts at the current title, not after it, so a step may report repeatedly and
    // steps may be skipped, but none may come back: "Analyze Image" after "Smooth Image" is not
    // found and fails.
    const auto it = std::find(order.begin() + position, order.end(), title);
    ASSERT_NE(it, order.end()) << testing::Show(title);
    position = size_t(it - order.begin());
    EXPECT_GE(percentage, last);
    last = percentage;
    if (title == u"Retrieving Contours") {
      EXPECT_LE(percentage, 99);
    }
  }
  EXPECT_EQ(tracer.Contours().Count(), 1);
}

TEST(BitmapTracer, TerminatedRunHandsBackNoContours) {
  TTestTracer tracer;
  tracer.UseCellSettings();
  tracer.ConversionBitmapOrg() = PictureWithBlock(20, 20, 5, 5, 15, 15, clBlack32);
  // The request comes before the run starts, and the synchronous run must honour it as well.
  tracer.Terminate();
  tracer.ExecuteWithoutMultiThreadingEx();
  EXPECT_EQ(tracer.Contours().Count(), 0);
}

// The picture has a hole, so the order and direction of several contours are compared along with
// their points.
TEST(BitmapTracer, WorkerRunMatchesTheSynchronousRun) {
  const TBitmap32 picture = PictureFromRows({
      "..........",
      "..####....",
      ".######...",
      ".##..###..",
      ".##...##..",
      ".#######..",
      "..#####...",
      "..........",
  });
  TTestTracer synchronous;
  synchronous.UseCellSettings();
  synchronous.ConversionBitmapOrg() = picture;
  synchronous.ExecuteWithoutMultiThreadingEx();

  TTestTracer worker;
  worker.UseCellSettings();
  worker.ConversionBitmapOrg() = picture;
  bool finished = false;
  worker.OnFinished = [&](TProgressThreadEx&, TProgressThreadState, const TText&) { finished = true; };
  // Unlike the synchronous call, Start is preceded here by an explicit Init, which prepares the
  // grid from the picture.
  worker.Init();
  worker.Start();
  ASSERT_TRUE(worker.WaitFor(120000));
  EXPECT_TRUE(finished);
  EXPECT_EQ(worker.FinishedState(), tfCompleted);
  ASSERT_EQ(worker.Contours().Count(), synchronous.Contours().Count());
  // Without this check two empty results would count as a match.
  ASSERT_GT(worker.Contours().Count(), 0);
  for (int32_t i = 0; i < worker.Contours().Count(); ++i)
    EXPECT_EQ(PointsOf(*worker.Contours()[i]), PointsOf(*synchronous.Contours()[i]));
}

TEST(BitmapTracer, PreviewLeavesThePreparedGridAlone) {
  TTestTracer tracer;
  tracer.UseCellSettings();
  tracer.ConversionBitmapOrg() = PictureWithBlock(20, 20, 5, 5, 15, 15, clBlack32);
  tracer.Init();
  // The preview must work on values of its own: if it shrank the grid that Init prepared, the run
  // started below would find no ink. Row 10 crosses the middle of the block, so its being blank
  // proves that the shrinking took effect.
  tracer.SetErode(-20);  // the preview shows nothing left
  EXPECT_EQ(RowsOf(tracer.PreviewContours())[10], "....................");
  tracer.SetErode(0);
  tracer.Start();
  ASSERT_TRUE(tracer.WaitFor(120000));
  ASSERT_EQ(tracer.Contours().Count(), 1);
  EXPECT_EQ(PointsOf(*tracer.Contours()[0]), (TPoints{{5, 15}, {15, 15}, {15, 5}, {5, 5}}));
}

}  // namespace
}  // namespace glyphtide
