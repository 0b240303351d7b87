// The envelope search of the optical distance against the plain all-pairs
// measurement it must equal to the last bit: drawn profiles with the cases
// that steer the search, sampled pairs of DejaVu Sans and a whole spacing
// job.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "container/font_container.h"
#include "fontdata/font_data_module.h"
#include "handwriting/optical_metrics.h"
#include "handwriting/optical_metrics_thread.h"
#include "outline/drawing/canvas_bitmap.h"
#include "testing/sfnt_container_loader.h"
#include "testing/sfnt_test_support.h"

namespace glyphtide {
namespace {

using TInk = std::function<bool(int32_t aX, int32_t aY)>;

void DrawInk(TCanvasBitmap& aBitmap, int32_t aWidth, const TInk& aInk, int32_t aHeight = 400) {
  aBitmap.SetSize(aWidth, aHeight);
  TBitmapData data;
  ASSERT_TRUE(aBitmap.Map(maWrite, data));
  for (int32_t y = 0; y < aHeight; ++y)
    for (int32_t x = 0; x < aWidth; ++x) data.ScanLine(y)[x] = aInk(x, y) ? 0xFF000000u : 0xFFFFFFFFu;
  aBitmap.Unmap(maWrite);
}

void ExpectSameMeasure(const TEdgeDistanceMeasure& aFast, const TEdgeDistanceMeasure& aPlain,
                       const std::string& aWhat) {
  EXPECT_EQ(aFast.Found, aPlain.Found) << aWhat;
  EXPECT_EQ(aFast.CloseCount, aPlain.CloseCount) << aWhat;
  EXPECT_EQ(aFast.BandCount, aPlain.BandCount) << aWhat;
  EXPECT_EQ(aFast.BandAverage, aPlain.BandAverage) << aWhat;  // bit for bit
  EXPECT_EQ(aFast.Count3, aPlain.Count3) << aWhat;
  EXPECT_EQ(aFast.Count6, aPlain.Count6) << aWhat;
  EXPECT_EQ(aFast.Count9, aPlain.Count9) << aWhat;
}

struct TPairProfileCase {
  const char* name;
  int32_t leftWidth, rightWidth;
  TInk left, right;
  int32_t leftHeight = 400, rightHeight = 400;
};

bool Ring(int32_t x, int32_t y, int32_t cx, int32_t cy, int32_t r0, int32_t r1) {
  const int32_t d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
  return d >= r0 * r0 && d <= r1 * r1;
}

TEST(PairMeasurement, EnvelopeSearchEqualsEveryPairOnDrawnProfiles) {
  const std::vector<TPairProfileCase> cases = {
      {"bars", 20, 20, [](int32_t x, int32_t y) { return y >= 80 && y < 300 && x >= 2 && x < 15; },
       [](int32_t x, int32_t y) { return y >= 80 && y < 300 && x >= 2 && x < 15; }},
      // The right glyph's rows lie wholly below the left glyph's, and the
      // reverse: every search starts outside the other profile.
      {"rows apart", 30, 30, [](int32_t x, int32_t y) { return y >= 20 && y < 60 && x >= 1 && x < 25; },
       [](int32_t x, int32_t y) { return y >= 250 && y < 380 && x >= 3 && x < 12; }},
      // Rows without ink inside the profiles (a dotted i beside a colon).
      {"gaps", 20, 20,
       [](int32_t x, int32_t y) { return ((y >= 60 && y < 90) || (y >= 130 && y < 300)) && x >= 4 && x < 12; },
       [](int32_t x, int32_t y) { return ((y >= 150 && y < 180) || (y >= 270 && y < 300)) && x >= 2 && x < 16; }},
      // A c against an o: the c's opening faces the o's bulge.
      {"c and o", 160, 160,
       [](int32_t x, int32_t y) { return Ring(x, y, 80, 200, 55, 75) && !(x > 80 && y > 170 && y < 230); },
       [](int32_t x, int32_t y) { return Ring(x, y, 80, 200, 55, 75); }},
      // Slanted strokes that overlap at the negative offsets.
      {"slants", 120, 120, [](int32_t x, int32_t y) { return x >= y / 4 && x < y / 4 + 12 && y >= 40; },
       [](int32_t x, int32_t y) { return x >= 100 - y / 4 && x < 112 - y / 4 && y < 390; }},
      {"empty right", 20, 20, [](int32_t x, int32_t y) { return y >= 80 && y < 300 && x >= 2 && x < 15; },
       [](int32_t, int32_t) { return false; }},
      // Edges in steps of whole pixels: many rows at equal distances and
      // offsets where two or three rows are nearest at once.
      {"stairs", 40, 40, [](int32_t x, int32_t y) { return y >= 50 && y < 350 && x >= 2 && x < 10 + (y / 6) % 5; },
       [](int32_t x, int32_t y) { return y >= 60 && y < 340 && x >= 4 + (y / 4) % 3 && x < 30; }},
      // A tall stroke against a short mark far above its middle: partners
      // more than a window of rows away.
      {"mark far above", 30, 30, [](int32_t x, int32_t y) { return y >= 200 && y < 395 && x >= 3 && x < 20; },
       [](int32_t x, int32_t y) { return y >= 5 && y < 30 && x >= 2 + y / 10 && x < 12; }},
      // Rasters of other heights: queries from rows the other raster does not have.
      {"heights differ", 30, 30, [](int32_t x, int32_t y) { return y >= 20 && y < 280 && x >= 3 && x < 20; },
       [](int32_t x, int32_t y) { return y >= 10 && y < 120 && x >= 2 + y / 20 && x < 16; }, 300, 150},
      {"taller than the envelopes", 24, 24, [](int32_t x, int32_t y) { return y >= 4000 && y < 4150 && x >= 3 && x < 16; },
       [](int32_t x, int32_t y) { return y >= 3950 && y < 4100 && x >= 1 + (y / 30) % 7 && x < 20; }, 4200, 4200},
  };
  TCanvasBitmap bitmap;
  TEdgeMatchBuffer buffer;
  for (const TPairProfileCase& c : cases) {
    TCharacterRaster left(1, 1000), right(2, 1000);
    DrawInk(bitmap, c.leftWidth, c.left, c.leftHeight);
    left.Build(bitmap);
    DrawInk(bitmap, c.rightWidth, c.right, c.rightHeight);
    right.Build(bitmap);
    left.SetOutlineWidth(c.leftWidth - 4);
    for (double offset : {-60.0, -7.25, -2.0, 0.0, 0.5, 3.5, 6.0, 12.125, 41.0}) {
      const std::string what = std::string(c.name) + " at " + std::to_string(offset);
      ExpectSameMeasure(left.MeasureEdgeDistance(right, 1.0, offset, buffer),
                        left.MeasureEdgeDistancePlain(right, 1.0, offset), what);
    }
    const TPairMetrics fast = left.CalculateOpticalDistance(right, 0.2, 25, buffer);
    const TPairMetrics plain = left.CalculateOpticalDistancePlain(right, 0.2, 25);
    EXPECT_EQ(fast.Found, plain.Found) << c.name;
    EXPECT_EQ(fast.KernValue, plain.KernValue) << c.name;
  }
}

// The values T = c + w + o at which a query pixel of one profile lies
// equally near two rows of the other (with u = aSign * x, dx = u + T):
// aSign +1 for queries from the left glyph's right edge (dx = x - qx + w + o,
// c = -qx), -1 from the right glyph's left edge (dx = qx - x + w + o, c = qx).
struct TBreakpoint {
  double T = 0;
  double C = 0;
};

void AddBreakpoints(const TSideCoordinateList& aQueries, const TSideCoordinateList& aRows, int32_t aSign,
                    std::vector<TBreakpoint>& aBreakpoints) {
  for (const TEdgeInfo& q : aQueries)
    for (int32_t i = 0; i < aRows.Count(); ++i)
      for (int32_t j = i + 1; j < aRows.Count(); ++j) {
        const double u1 = aSign * aRows[i].Coordinate.X, u2 = aSign * aRows[j].Coordinate.X;
        if (u1 == u2) continue;
        const double dy1 = aRows[i].Coordinate.Y - q.Coordinate.Y, dy2 = aRows[j].Coordinate.Y - q.Coordinate.Y;
        const double t = (u2 * u2 + dy2 * dy2 - u1 * u1 - dy1 * dy1) / (2 * (u1 - u2));
        aBreakpoints.push_back({t, -aSign * static_cast<double>(q.Coordinate.X)});
      }
}

TEST(PairMeasurement, OffsetsAFewUlpsFromWhereTheNearestRowChangesMeasureAsEveryPair) {
  // Short edges (found by a random search) where, within a few ulps of an
  // offset at which two rows lie equally near a query pixel, rounding makes
  // the row the exact comparison rejects the nearer one: the search must
  // measure both rows there.
  struct TCase {
    int32_t leftTop;
    std::vector<int32_t> leftRightEdge;  // the left glyph's rightmost ink x, row by row
    int32_t rightTop;
    std::vector<int32_t> rightLeftEdge;  // the right glyph's leftmost ink x
    double width;
  };
  const std::vector<TCase> cases = {
      {115, {10, 1, 2, 1, 9, 10, 9}, 113, {8, 5, 1, 12, 6, 6, 3}, 14.390273977454489},
      {109, {4, 2, 3, 3, 5}, 114, {8, 7}, 29.272497193460236},
      {106, {6, 8, 11, 4, 6}, 116, {14, 11}, 30.827211466376117},
      {119, {13, 8, 14, 10, 11}, 102, {8, 3, 2, 12, 11, 5, 5}, 16.634944613762382},
  };
  auto rows = [](int32_t aTop, const std::vector<int32_t>& aEdge, bool aInkLeftOf) -> TInk {
    return [aTop, aEdge, aInkLeftOf](int32_t x, int32_t y) {
      if (y < aTop || y >= aTop + static_cast<int32_t>(aEdge.size())) return false;
      const int32_t edge = aEdge[static_cast<size_t>(y - aTop)];
      return aInkLeftOf ? x <= edge : x >= edge;
    };
  };
  TCanvasBitmap bitmap;
  TEdgeMatchBuffer buffer;
  size_t tried = 0;
  for (const TCase& c : cases) {
    TCharacterRaster left(1, 1000), right(2, 1000);
    DrawInk(bitmap, 20, rows(c.leftTop, c.leftRightEdge, true), 300);
    left.Build(bitmap);
    DrawInk(bitmap, 20, rows(c.rightTop, c.rightLeftEdge, false), 300);
    right.Build(bitmap);
    left.SetOutlineWidth(c.width);
    std::vector<TBreakpoint> breakpoints;
    AddBreakpoints(left.SideCoordinatesRight(), right.SideCoordinatesLeft(), 1, breakpoints);
    AddBreakpoints(right.SideCoordinatesLeft(), left.SideCoordinatesRight(), -1, breakpoints);
    for (const TBreakpoint& b : breakpoints) {
      double offset = b.T - b.C - c.width;
      for (int32_t k = 0; k < 6; ++k) offset = std::nextafter(offset, -1e9);
      for (int32_t k = -6; k <= 6; ++k, offset = std::nextafter(offset, 1e9)) {
        ExpectSameMeasure(left.MeasureEdgeDistance(right, 1.0, offset, buffer),
                          left.MeasureEdgeDistancePlain(right, 1.0, offset),
                          "width " + std::to_string(c.width) + " offset " + std::to_string(offset) + " (" +
                              std::to_string(k) + " ulp)");
        ++tried;
      }
    }
  }
  EXPECT_GT(tried, 13u * 40);
}

TEST(PairMeasurement, ARasterBuiltAgainIsSearchedWithItsNewProfiles) {
  TCanvasBitmap bitmap;
  TEdgeMatchBuffer buffer;
  TCharacterRaster left(1, 1000), right(2, 1000);
  DrawInk(bitmap, 30, [](int32_t x, int32_t y) { return y >= 100 && y < 300 && x >= 3 && x < 20; });
  left.Build(bitmap);
  left.SetOutlineWidth(17);
  DrawInk(bitmap, 30, [](int32_t x, int32_t y) { return y >= 100 && y < 300 && x >= 2 && x < 12; });
  right.Build(bitmap);
  const TPairMetrics before = left.CalculateOpticalDistance(right, 0.2, 25, buffer);
  EXPECT_EQ(before.KernValue, left.CalculateOpticalDistancePlain(right, 0.2, 25).KernValue);
  // Both profiles move: a slant on the left glyph, a mark high on the right one.
  DrawInk(bitmap, 40, [](int32_t x, int32_t y) { return y >= 60 && y < 300 && x >= 3 + y / 12 && x < 12 + y / 12; });
  left.Build(bitmap);
  left.SetOutlineWidth(33);
  DrawInk(bitmap, 30, [](int32_t x, int32_t y) { return y >= 40 && y < 90 && x >= 12 && x < 25; });
  right.Build(bitmap);
  buffer.ForgetPartners();
  for (double offset : {-2.0, 4.5, 20.0})
    ExpectSameMeasure(left.MeasureEdgeDistance(right, 1.0, offset, buffer), left.MeasureEdgeDistancePlain(right, 1.0, offset),
                      "rebuilt at " + std::to_string(offset));
  const TPairMetrics after = left.CalculateOpticalDistance(right, 0.2, 25, buffer);
  EXPECT_EQ(after.KernValue, left.CalculateOpticalDistancePlain(right, 0.2, 25).KernValue);
  EXPECT_NE(after.KernValue, before.KernValue);
}

TEST(PairMeasurement, ThreadsMeasuringFreshRastersAtOnceAgreeWithThePlainMeasurement) {
  // The search structures of both rasters are built by whichever thread comes first.
  TCanvasBitmap bitmap;
  const TInk o = [](int32_t x, int32_t y) { return Ring(x, y, 60, 220, 40, 55); };
  const TInk v = [](int32_t x, int32_t y) {
    return y >= 150 && y < 290 && std::abs(x - 60) <= 6 + (290 - y) / 3 && std::abs(x - 60) >= (290 - y) / 3 - 6;
  };
  for (int32_t round = 0; round < 3; ++round) {
    TCharacterRaster left(1, 1000), right(2, 1000), plainLeft(1, 1000), plainRight(2, 1000);
    DrawInk(bitmap, 120, round == 1 ? v : o);
    left.Build(bitmap);
    plainLeft.Build(bitmap);
    DrawInk(bitmap, 120, round == 2 ? o : v);
    right.Build(bitmap);
    plainRight.Build(bitmap);
    for (TCharacterRaster* r : {&left, &plainLeft}) r->SetOutlineWidth(110);
    const TPairMetrics expected = plainLeft.CalculateOpticalDistancePlain(plainRight, 0.2, 25);
    std::vector<TPairMetrics> got(6);
    std::vector<std::thread> threads;
    for (size_t t = 0; t < got.size(); ++t)
      threads.emplace_back([&, t] {
        TEdgeMatchBuffer buffer;
        // Half the threads measure the pair the other way round first.
        if (t % 2) right.CalculateOpticalDistance(left, 0.2, 25, buffer);
        got[t] = left.CalculateOpticalDistance(right, 0.2, 25, buffer);
      });
    for (std::thread& thread : threads) thread.join();
    for (const TPairMetrics& g : got) {
      EXPECT_EQ(g.Found, expected.Found) << round;
      EXPECT_EQ(g.KernValue, expected.KernValue) << round;
    }
  }
}

// DejaVu Sans's glyphs in glyph order with aChars mapped through the
// font's own character map (read by FreeType).
struct TDejaVuFont {
  TFontContainer font;
  explicit TDejaVuFont(const std::u32string& aChars) {
    if (!GlobalDataModule()) InitFontData();
    testing::LoadSfntGlyphs(testing::ReadSfntFile(testing::kDejaVuSans), font);
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    if (FT_Init_FreeType(&library) != 0) return;
    if (FT_New_Face(library, testing::kDejaVuSans.c_str(), 0, &face) == 0) {
      for (char32_t cp : aChars)
        if (const FT_UInt index = FT_Get_Char_Index(face, cp); index != 0)
          font.AddCharacter(cp, static_cast<int32_t>(index));
      FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
  }
};

TEST(PairMeasurement, SampledDejaVuPairsKernAsThePlainMeasurement) {
  // Letters, digits and marks that sit high, low or apart.
  const std::u32string chars = U"AVTWYLHOnoavkrfjgy017&?.,'\"-_^:;|/()\u00C5\u00E7\u00E9 ";
  TDejaVuFont dejavu(chars);
  TFontContainer& font = dejavu.font;
  ASSERT_NE(font.FontMasters().DefaultMaster(), nullptr);
  TOpticalMetrics engine(font, *font.FontMasters().DefaultMaster());
  const double s = engine.ScaleFactor();
  std::vector<int32_t> glyphs;
  for (char32_t cp : chars) glyphs.push_back(font.GlyphIndexByCodepoint(cp));
  TEdgeMatchBuffer buffer;
  int32_t pairs = 0, nonZero = 0;
  for (size_t i = 0; i < glyphs.size(); ++i)
    for (size_t j = (i * 7) % 5; j < glyphs.size(); j += 5) {
      ASSERT_GE(glyphs[i], 0);
      ASSERT_GE(glyphs[j], 0);
      engine.BuildChar(glyphs[i]);
      engine.BuildChar(glyphs[j]);
      TCharacterRaster& left = *engine.FindRaster(glyphs[i]);
      TCharacterRaster& right = *engine.FindRaster(glyphs[j]);
      const std::string what = "U+" + std::to_string(chars[i]) + " U+" + std::to_string(chars[j]);
      const TPairMetrics fast = left.CalculateOpticalDistance(right, s, 25, buffer);
      const TPairMetrics plain = left.CalculateOpticalDistancePlain(right, s, 25);
      EXPECT_EQ(fast.Found, plain.Found) << what;
      EXPECT_EQ(fast.KernValue, plain.KernValue) << what;
      if (fast.KernValue != 0) ++nonZero;
      if (pairs % 9 == 0)
        for (double offset : {-2.0, 9.375})
          ExpectSameMeasure(left.MeasureEdgeDistance(right, s, offset, buffer),
                            left.MeasureEdgeDistancePlain(right, s, offset), what);
      ++pairs;
    }
  EXPECT_GT(pairs, 200);
  EXPECT_GT(nonZero, pairs / 2);  // the sample measures real gaps, not empty rasters
}

TEST(PairMeasurement, SpacingJobFinishesWithThePlainMeasurementsMetrics) {
  // On 4 threads the rasters are built on the workers.
  const std::u32string chars = U"HOVnoav147.,'\u00C5\u00E9";
  struct TRun {
    bool plain;
    int32_t threads;
  };
  std::vector<std::vector<int32_t>> finished, profiles;
  for (const TRun run : {TRun{true, 1}, TRun{false, 1}, TRun{false, 4}}) {
    TDejaVuFont dejavu(chars);
    TFontContainer& font = dejavu.font;
    TOpticalMetrics engine(font, *font.FontMasters().DefaultMaster());
    engine.SetUpemPerc(0.25);
    engine.SetFaultFactor1(25);
    engine.PlainMeasurement = run.plain;
    engine.MeasuringThreads = run.threads;
    TCharMetricsObjectList list;
    TOpticalMetricsThread job;
    job.OpticalMetrics = &engine;
    job.vCharMetricsList = &list;
    job.ExecuteByGlyphtide();
    EXPECT_EQ(list.Count(), static_cast<int32_t>(chars.size()));
    EXPECT_GT(engine.PairCount(), 50);
    ApplyCharMetrics(font, list);
    std::vector<int32_t> metrics, edges;
    for (char32_t cp : chars) {
      const int32_t glyph = font.GlyphIndexByCodepoint(cp);
      const TOutlineMetrics& m = *font.Glyph(glyph)->DefaultMetrics();
      metrics.insert(metrics.end(), {m.IntValueLSB(), m.IntValueRSB(), m.IntValueAW()});
      const TCharacterRaster* raster = engine.FindRaster(glyph);
      ASSERT_NE(raster, nullptr) << static_cast<uint32_t>(cp);
      edges.insert(edges.end(), {raster->CharWidth(), raster->SideCoordinatesLeft().Count()});
      for (const TEdgeInfo& e : raster->SideCoordinatesLeft()) edges.insert(edges.end(), {e.Coordinate.X, e.Coordinate.Y});
      for (const TEdgeInfo& e : raster->SideCoordinatesRight()) edges.insert(edges.end(), {e.Coordinate.X, e.Coordinate.Y});
    }
    finished.push_back(metrics);
    profiles.push_back(edges);
  }
  EXPECT_EQ(finished[1], finished[0]);
  EXPECT_EQ(finished[2], finished[0]);
  EXPECT_EQ(profiles[1], profiles[0]);
  EXPECT_EQ(profiles[2], profiles[0]);
}

TEST(PairMeasurement, PairsMeasuredAheadOnThreadsEqualPairsAskedOneByOne) {
  const std::u32string chars = U"AVTnoy7.";
  TDejaVuFont dejavu(chars);
  TFontContainer& font = dejavu.font;
  std::vector<std::pair<int32_t, int32_t>> pairs;
  for (char32_t a : chars)
    for (char32_t b : chars) pairs.emplace_back(a, b);
  pairs.emplace_back('A', 'V');  // asked twice
  pairs.emplace_back('A', 0xE000);  // unmapped: nothing cached
  TOpticalMetrics ahead(font, *font.FontMasters().DefaultMaster());
  TOpticalMetrics oneByOne(font, *font.FontMasters().DefaultMaster());
  for (TOpticalMetrics* engine : {&ahead, &oneByOne}) {
    engine->SetUpemPerc(0.25);
    engine->SetFaultFactor1(25);
  }
  ahead.MeasuringThreads = 4;
  ahead.MeasureCharPairsAhead(pairs);
  EXPECT_EQ(ahead.PairCount(), static_cast<int32_t>(chars.size() * chars.size()));
  for (const auto& [left, right] : pairs) {
    const TKernPair* expected = oneByOne.KernValueOfChars(left, right);
    const int32_t cached = ahead.PairCount();
    const TKernPair* got = ahead.KernValueOfChars(left, right);
    EXPECT_EQ(ahead.PairCount(), cached);  // nothing measured afresh
    ASSERT_EQ(got == nullptr, expected == nullptr);
    if (!got) continue;
    EXPECT_EQ(got->Found, expected->Found);
    EXPECT_EQ(got->Value, expected->Value) << left << " " << right;
    EXPECT_EQ(got->CodePointLeft, expected->CodePointLeft);
    EXPECT_EQ(got->CodePointRight, expected->CodePointRight);
  }
}

}  // namespace
}  // namespace glyphtide
