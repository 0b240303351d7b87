// Glyph rasters, the optical distance, the spacing engine and the job.
#include <gtest/gtest.h>

#include <algorithm>

#include "handwriting/optical_metrics.h"
#include "handwriting/optical_metrics_thread.h"
#include "handwriting/tests/finishing_fixtures.h"
#include "outline/drawing/canvas_bitmap.h"

namespace glyphtide {
namespace {

using testing::TFinishingFont;

// A white bitmap of aWidth x 400 with columns [aLeft, aRight] inked in rows [aTop, aBottom).
void InkBitmap(TCanvasBitmap& aBitmap, int32_t aWidth, int32_t aTop, int32_t aBottom, int32_t aLeft, int32_t aRight) {
  aBitmap.SetSize(aWidth, 400);
  TBitmapData data;
  ASSERT_TRUE(aBitmap.Map(maWrite, data));
  for (int32_t y = 0; y < 400; ++y)
    for (int32_t x = 0; x < aWidth; ++x)
      data.ScanLine(y)[x] = (y >= aTop && y < aBottom && x >= aLeft && x <= aRight) ? 0xFF000000u : 0xFFFFFFFFu;
  aBitmap.Unmap(maWrite);
}

// The bar has straight edges over 200 of 400 rows, so the gap is the same in each of them and the
// 400 close matches are twice the 200 edge rows. The loop holds the buffered and the plain
// measurement to the same numbers, so a change that moves one of them fails here.
TEST(CharacterRaster, HalfHeightGlyphsAllCloseGiveCloseCount400AndDOverOneAndAHalf) {
  TCanvasBitmap bitmap;
  TCharacterRaster left(1, 1000), right(2, 1000);
  InkBitmap(bitmap, 14, 100, 300, 1, 10);
  left.Build(bitmap);
  right.Build(bitmap);
  // The outline width is the last inked column minus the first, 10 - 1 = 9, not the ten columns
  // covered.
  left.SetOutlineWidth(9);
  ASSERT_EQ(left.SideCoordinatesRight().Count(), 200);
  TEdgeMatchBuffer buffer;
  for (bool plain : {false, true}) {
    const TEdgeDistanceMeasure r =
        plain ? left.MeasureEdgeDistancePlain(right, 1.0, 5) : left.MeasureEdgeDistance(right, 1.0, 5, buffer);
    EXPECT_TRUE(r.Found) << plain;
    EXPECT_EQ(r.CloseCount, 400) << plain;
    EXPECT_EQ(r.BandCount, 400) << plain;
    EXPECT_DOUBLE_EQ(OpticalDistance(r, 400), r.BandAverage / 1.5) << plain;
    EXPECT_NEAR(r.BandAverage, 0.7 * 5, 1e-9) << plain;  // every row matched at 5 px
  }
}

// A target of 0 must still count as found with a kern of 0, so that it differs from a pair that
// could not be measured.
TEST(CharacterRaster, TargetZeroMeasuresOnceAndGivesKernZero) {
  TCanvasBitmap bitmap;
  TCharacterRaster left(1, 1000), right(2, 1000);
  InkBitmap(bitmap, 14, 100, 300, 1, 10);
  left.Build(bitmap);
  right.Build(bitmap);
  left.SetOutlineWidth(9);
  TEdgeMatchBuffer buffer;
  for (bool plain : {false, true}) {
    const TPairMetrics pair = plain ? left.CalculateOpticalDistancePlain(right, 0.2, 0)
                                    : left.CalculateOpticalDistance(right, 0.2, 0, buffer);
    EXPECT_TRUE(pair.Found) << plain;
    EXPECT_EQ(pair.KernValue, 0) << plain;
  }
}

// No glyph is added to the font: the block comes from index -1 itself, with an edge entry in each
// of its 400 rows.
TEST(CharacterRaster, NegativeIndexIsOneHundredColumnsOfInk) {
  TFinishingFont f;
  TCanvasBitmap bitmap;
  TCharacterRaster raster(-1, 1000);
  raster.PrepareOutline(f.font, *f.font.FontMasters().DefaultMaster(), bitmap, 400, 0.2);
  EXPECT_EQ(raster.CharWidth(), 100);
  EXPECT_EQ(raster.ActualHeight(), 400);
  ASSERT_EQ(raster.SideCoordinatesLeft().Count(), 400);
  EXPECT_EQ(raster.SideCoordinatesLeft()[0].Coordinate.X, 0);
  EXPECT_EQ(raster.SideCoordinatesRight()[399].Coordinate.X, 99);
}

TEST(CharacterRaster, SymmetryScore) {
  TCanvasBitmap bitmap;
  TCharacterRaster symmetric(1, 1000), skewed(2, 1000);
  InkBitmap(bitmap, 30, 50, 350, 3, 20);
  symmetric.Build(bitmap);
  EXPECT_DOUBLE_EQ(symmetric.Symmetric(), 1.0);
  bitmap.SetSize(30, 400);
  TBitmapData data;
  ASSERT_TRUE(bitmap.Map(maWrite, data));
  // The bar keeps ten columns but slides right by k = y % 5. Left plus right edge is 11 + 2k,
  // which strays from its mean 15 by -4, -2, 0, 2 and 4: the mean square is 40 / 5 = 8, the root
  // 2.83 pixels.
  for (int32_t y = 0; y < 400; ++y)
    for (int32_t x = 0; x < 30; ++x) data.ScanLine(y)[x] = (x >= 1 + y % 5 && x <= 10 + y % 5) ? 0xFF000000u : 0xFFFFFFFFu;
  bitmap.Unmap(maWrite);
  skewed.Build(bitmap);  // rms of (left + right) is 2 x sqrt(2) px: above 1 px at 1000 units
  EXPECT_EQ(skewed.Symmetric(), 0.0);
}

// Hostile glyphs: each gives a bounded raster and no write out of bounds.
TEST(CharacterRaster, OutsideGlyphsStayInsideTheRaster) {
  // Without the cap, the expected width is the ink in pixels plus 3, at 200 / upem pixels per
  // unit: 100 units at 1000 give 20 + 3 = 23, and 8 units at 16 give 100 + 3 = 103. Rows follow
  // the same scale up to 400; the 3000-unit glyph would need 600.
  struct TCase {
    int32_t upem;
    testing::TRect rect;
    int32_t width;
    int32_t rows;
  } cases[] = {
      {1000, {-32767, -32767, 65534, 65534}, 2001, 400},  // capped width, every row clipped
      {1000, {0, -500, 100, 3000}, 23, 400},              // taller than the raster
      {16, {0, 0, 8, 8}, 103, 100},                       // 200 / 16 pixels per unit
      {16384, {0, 0, 8192, 16384}, 103, 200},
  };
  for (const TCase& c : cases) {
    TFinishingFont f(c.upem);
    const int32_t glyph = f.Glyph('a', {c.rect}).GlyphIndex();
    TOpticalMetrics engine(f.font, *f.font.FontMasters().DefaultMaster());
    engine.BuildChar(glyph);
    const TCharacterRaster& raster = *engine.FindRaster(glyph);
    EXPECT_EQ(raster.CharWidth(), c.width) << c.upem;
    EXPECT_EQ(raster.ActualHeight(), 400);
    EXPECT_NEAR(raster.SideCoordinatesLeft().Count(), c.rows, 1) << c.upem;
  }
}

// Two kinds of failure are kept apart. Lookup by glyph index hands back a pair with Found false,
// both for an empty outline and for index 999; lookup by character returns nullptr when the
// character has no glyph.
TEST(OpticalMetrics, EmptyAndMissingGlyphsGiveNoPair) {
  TFinishingFont f;
  const int32_t a = f.Glyph('a', {{0, 0, 400, 500}}).GlyphIndex();
  const int32_t space = f.Glyph(' ', {}).GlyphIndex();
  TOpticalMetrics engine(f.font, *f.font.FontMasters().DefaultMaster());
  engine.SetFaultFactor1(25);
  EXPECT_FALSE(engine.KernValueOfGlyphIndexes(a, space, 'a', ' ')->Found);
  EXPECT_FALSE(engine.KernValueOfGlyphIndexes(a, 999, 'a', 0)->Found);
  EXPECT_TRUE(engine.KernValueOfGlyphIndexes(a, a, 'a', 'a')->Found);
  EXPECT_EQ(engine.KernValueOfChars('a', 'q'), nullptr);
}

// The pair cache is dropped when the clamped value changes, not whenever the setter is called.
// With 0.5 in force, 0.6 clamps to 0.5 again and the pair stays; 0.01 becomes 0.05, a real change,
// and the count falls to 0.
TEST(OpticalMetrics, SettersClampAndKeepThePairCache) {
  TFinishingFont f;
  const int32_t a = f.Glyph('a', {{0, 0, 400, 500}}).GlyphIndex();
  TOpticalMetrics engine(f.font, *f.font.FontMasters().DefaultMaster());
  EXPECT_EQ(engine.UpemPerc(), 0.27);
  engine.SetUpemPerc(0.9);
  EXPECT_EQ(engine.UpemPerc(), 0.5);
  engine.KernValueOfGlyphIndexes(a, a, 'a', 'a');
  ASSERT_EQ(engine.PairCount(), 1);
  engine.SetUpemPerc(0.6);
  EXPECT_EQ(engine.PairCount(), 1);
  engine.SetUpemPerc(0.01);
  EXPECT_EQ(engine.UpemPerc(), 0.05);
  EXPECT_EQ(engine.PairCount(), 0);
  engine.SetMarginPerc(0.01);
  EXPECT_EQ(engine.MarginPerc(), 0.03);
  engine.SetRasterHeight(100);
  EXPECT_EQ(engine.RasterHeight(), 400);
  engine.BuildChar(a);
  EXPECT_EQ(engine.FindRaster(a)->ActualHeight(), 400);
  EXPECT_DOUBLE_EQ(engine.ScaleFactor(), 0.2);
}

// The common advance is the larger of the average and 90 % of the widest. For 400, 420, 600 the
// average is 473, so 0.9 x 600 = 540 wins; for 580, 590, 600 the average 590 beats 540.
TEST(OpticalMetrics, TabularFigures) {
  struct TCase {
    std::vector<int32_t> advances;
    int32_t target;
  } cases[] = {{{400, 420, 600}, 540},
               {{580, 590, 600}, 590},
               // Every advance negative: the largest is -100, the average -200 is not above -90.
               {{-100, -200, -300}, -90}};
  for (const TCase& c : cases) {
    TFinishingFont f;
    TCharMetricsObjectList list;
    for (size_t i = 0; i < c.advances.size(); ++i) {
      f.Glyph('0' + static_cast<int32_t>(i), {{0, 0, 300, 700}});
      list.SetLSB('0' + static_cast<int32_t>(i), 40);
      // Ink of 300 plus the left bearing 40 leaves advance - 340 for the right: an advance of 400
      // gives 60.
      list.SetRSB('0' + static_cast<int32_t>(i), c.advances[i] - 340);
    }
    TOpticalMetrics engine(f.font, *f.font.FontMasters().DefaultMaster());
    engine.CalculateTabularFigures(list);
    for (int32_t i = 0; i < list.Count(); ++i) EXPECT_EQ(300 + list[i].lsb + list[i].rsb, c.target) << i;
  }
}

TEST(OpticalMetrics, FinalCorrectionsOfOverhangsAndSymmetry) {
  TFinishingFont f;
  // The small box sits off centre, at 100 to 150 of 600, so x is not mirror-symmetric and its
  // bearings are raised to 50 instead of averaged. The plain box o has its 40 and 46 evened out to
  // 86 / 2 = 43.
  const int32_t x = f.Glyph('x', {{0, 0, 600, 500}, {100, 600, 50, 50}}).GlyphIndex();
  const int32_t o = f.Glyph('o', {{0, 0, 500, 500}}).GlyphIndex();
  TOpticalMetrics engine(f.font, *f.font.FontMasters().DefaultMaster());
  engine.BuildChar(x);
  engine.BuildChar(o);
  TCharMetricsObjectList list;
  list.SetLSB('x', -400);
  list.SetRSB('x', -100);
  list.SetLSB('o', 40);
  list.SetRSB('o', 46);
  list.SetLSB('q', -999);  // unmapped: unchanged
  TOpticalMetricsThread::FinalCorrections(engine, list);
  EXPECT_EQ(list.CharMetricsByCodePoint('x')->lsb, 50);
  EXPECT_EQ(list.CharMetricsByCodePoint('x')->rsb, 50);
  EXPECT_EQ(list.CharMetricsByCodePoint('o')->lsb, 43);
  EXPECT_EQ(list.CharMetricsByCodePoint('o')->rsb, 43);
  EXPECT_EQ(list.CharMetricsByCodePoint('q')->lsb, -999);
}

// With capitals but no lower case, the job must still space the capitals and add no entries for a
// to z. With Figures at 2 the figure 1 gets no entry; at 0 both figures come to nearly one
// advance, though their inks are 100 and 400 wide.
TEST(OpticalMetrics, JobWithoutLowerCaseAndFigureModes) {
  for (int32_t figures : {0, 2}) {
    TFinishingFont f;
    for (int32_t c = 'A'; c <= 'D'; ++c) f.Glyph(c, {{0, 0, 400 + 20.0 * (c - 'A'), 700}});
    f.Glyph('1', {{0, 0, 100, 700}});
    f.Glyph('8', {{0, 0, 400, 700}});
    TOpticalMetrics engine(f.font, *f.font.FontMasters().DefaultMaster());
    engine.SetUpemPerc(0.25);
    engine.SetFaultFactor1(25);
    engine.Figures = figures;
    TCharMetricsObjectList list;
    TOpticalMetricsThread job;
    job.OpticalMetrics = &engine;
    job.vCharMetricsList = &list;
    std::vector<int32_t> progress;
    job.ExecuteByGlyphtide([&](TTextView, int32_t aPercent) { progress.push_back(aPercent); });
    for (int32_t c = 'a'; c <= 'z'; ++c) EXPECT_EQ(list.CharMetricsByCodePoint(c), nullptr);
    for (int32_t c = 'A'; c <= 'D'; ++c) EXPECT_NE(list.CharMetricsByCodePoint(c), nullptr) << c;
    EXPECT_EQ(list.CharMetricsByCodePoint('1') != nullptr, figures != 2);
    if (figures == 0) {
      // Two equal whole bearings cannot keep an odd sum: 87 becomes 86 or 88. The tolerance of 2
      // leaves room for that on both figures.
      const TCharMetrics& one = *list.CharMetricsByCodePoint('1');
      const TCharMetrics& eight = *list.CharMetricsByCodePoint('8');
      // Equal advances, but for the halving of symmetric glyphs' sums.
      EXPECT_NEAR(100 + one.lsb + one.rsb, 400 + eight.lsb + eight.rsb, 2);
    }
    // On an empty list min_element returns end, which must not be dereferenced, so the test has to
    // stop here.
    ASSERT_FALSE(progress.empty());
    EXPECT_GE(*std::min_element(progress.begin(), progress.end()), 0);
    EXPECT_LE(*std::max_element(progress.begin(), progress.end()), 100);
  }
}

// The stop callback answers true at its first call, so the job must end before it caches a pair or
// writes a metric. It also has to accept an empty progress callback.
TEST(OpticalMetrics, AStoppedJobEndsWithoutCorrections) {
  TFinishingFont f;
  for (int32_t c = 'a'; c <= 'e'; ++c) f.Glyph(c, {{0, 0, 400, 500}});
  TOpticalMetrics engine(f.font, *f.font.FontMasters().DefaultMaster());
  engine.SetFaultFactor1(25);
  TCharMetricsObjectList list;
  TOpticalMetricsThread job;
  job.OpticalMetrics = &engine;
  job.vCharMetricsList = &list;
  job.ExecuteByGlyphtide({}, [] { return true; });
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(engine.PairCount(), 0);
}

// The composite's component points at glyph index 500, which the font does not have, while both
// bearings ask for base(). The engine must still return a pair, and the right index shows that it
// was filled in for a.
TEST(OpticalMetrics, BaseGlyphMetricsWithAMissingFirstMember) {
  TFinishingFont f;
  const int32_t a = f.Glyph('a', {{0, 0, 400, 500}}).GlyphIndex();
  TGlyphContainer& composite = f.Glyph(0xE1, {});
  composite.MainOutline()->Elements().AddComponent()->Component().GlyphIndexOrg = 500;
  composite.DefaultMetrics()->SetExpressionLSB(u"base()");
  composite.DefaultMetrics()->SetExpressionRSB(u"base()");
  TOpticalMetrics engine(f.font, *f.font.FontMasters().DefaultMaster());
  engine.UseBaseGlyphMetrics = true;
  engine.SetFaultFactor1(25);
  TKernPair* pair = engine.KernValueOfChars(0xE1, 'a');
  ASSERT_NE(pair, nullptr);
  EXPECT_EQ(pair->GlyphIndexRight, a);
}

}  // namespace
}  // namespace glyphtide
