// The bisection step of the optical distance (TCharacterRaster::MeasureEdgeStep),
// which sums the band's weights with a polynomial sine and decides from that
// sum wherever its error bound allows, against the exact measurement: its
// decision at targets on, next to and near the exact optical distance, and
// the polynomial against std::sin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "handwriting/character_raster.h"
#include "outline/drawing/canvas_bitmap.h"

// File-local names in a namespace of their own: unity batches put this
// file beside others with helpers of the same names.
namespace glyphtide::edge_step_test {
namespace {

TEST(EdgeDistanceStep, WeightSineStaysWithinItsBoundOverTheBand) {
  double worst = 0;
  constexpr int32_t kSamples = 1 << 20;
  for (int32_t i = 0; i <= kSamples; ++i) {
    // The arguments as the band gives them: pi * (d - min) / 15 for d - min in [0, 15].
    const double x = std::numbers::pi * (15.0 * i / kSamples) / 15;
    worst = std::max(worst, std::abs(WeightSine(x) - std::sin(x)));
  }
  EXPECT_LT(worst, kWeightSineError / 10);
  EXPECT_EQ(WeightSine(std::numbers::pi / 2), 1.0);
}

// A raster whose rows aTop .. aTop + aRows - 1 hold ink from a wandering
// left edge, each row aRun pixels wide.
void DrawStroke(TCanvasBitmap& aBitmap, std::mt19937& aRandom, int32_t aTop, int32_t aRows, int32_t aRun) {
  constexpr int32_t kWidth = 90, kHeight = 400;
  aBitmap.SetSize(kWidth, kHeight);
  TBitmapData data;
  ASSERT_TRUE(aBitmap.Map(maWrite, data));
  std::uniform_int_distribution<int32_t> step(-2, 2);
  int32_t from = 30;
  for (int32_t y = 0; y < kHeight; ++y) {
    from = std::clamp(from + step(aRandom), 0, kWidth - aRun - 1);
    const bool inked = y >= aTop && y < aTop + aRows;
    for (int32_t x = 0; x < kWidth; ++x)
      data.ScanLine(y)[x] = inked && x >= from && x < from + aRun ? 0xFF000000u : 0xFFFFFFFFu;
  }
  aBitmap.Unmap(maWrite);
}

struct TStrokeCase {
  const char* Name;
  int32_t LeftTop, LeftRows, RightTop, RightRows;
};

TEST(EdgeDistanceStep, DecidesAsTheExactMeasurementAtTargetsOnAndNearItsDistance) {
  const std::vector<TStrokeCase> cases{
      {"tall against tall", 40, 300, 60, 280},
      {"tall against short", 40, 300, 250, 60},
      {"short against tall", 280, 40, 20, 360},
      {"apart in height", 20, 80, 300, 80},
  };
  TCanvasBitmap bitmap;
  TEdgeMatchBuffer buffer;
  // Both sums of the band: four distances at a time (where the processor
  // has AVX2) and one at a time.
  for (const bool wide : {true, false}) {
    AllowWideSummary(wide);
    std::mt19937 random(1217);
    int32_t decided = 0, near = 0;
    for (const TStrokeCase& c : cases) {
      TCharacterRaster left(1, 1000), right(2, 1000);
      DrawStroke(bitmap, random, c.LeftTop, c.LeftRows, 12);
      left.Build(bitmap);
      DrawStroke(bitmap, random, c.RightTop, c.RightRows, 12);
      right.Build(bitmap);
      left.SetOutlineWidth(60);
      // Whole offsets with a whole width give whole distances within a row,
      // which land on the bands' ends.
      for (const double offset : {-30.0, -2.0, 0.5, 4.75, 11.0, 23.0, 47.0, 90.0, 1.0, 2.0, 3.0, 5.0, 7.0}) {
        buffer.ForgetPartners();
        const TEdgeDistanceMeasure exact = left.MeasureEdgeDistance(right, 0.2, offset, buffer);
        const double distance = OpticalDistance(exact, left.ActualHeight());
        const double inf = std::numeric_limits<double>::infinity();
        // On the distance, one ulp either side, a few ulps and a thousandth off.
        const std::vector<double> targets{distance,
                                          std::nextafter(distance, -inf),
                                          std::nextafter(distance, inf),
                                          distance * (1 - 1e-14),
                                          distance * (1 + 1e-14),
                                          distance * (1 - 1e-3),
                                          distance * (1 + 1e-3)};
        for (size_t k = 0; k < targets.size(); ++k) {
          const std::string what = std::string(c.Name) + " offset " + std::to_string(offset) + " target " +
                                   std::to_string(k) + (wide ? " wide" : " narrow");
          TEdgeDistanceMeasure counts;
          const TEdgeDistanceStep step = left.MeasureEdgeStep(right, 0.2, offset, targets[k], buffer, &counts);
          EXPECT_EQ(counts.CloseCount, exact.CloseCount) << what;
          EXPECT_EQ(counts.BandCount, exact.BandCount) << what;
          EXPECT_EQ(counts.Count3, exact.Count3) << what;
          EXPECT_EQ(counts.Count6, exact.Count6) << what;
          EXPECT_EQ(counts.Count9, exact.Count9) << what;
          EXPECT_EQ(step.Found, exact.Found) << what;
          EXPECT_EQ(step.Least, exact.Least) << what;
          EXPECT_EQ(step.WithinTarget, exact.Found && !(distance > targets[k])) << what;
          // A thousandth off, the cheap sum decides alone.
          if (k >= 5 && exact.BandCount > 0) {
            EXPECT_FALSE(step.Exact) << what;
            ++decided;
          }
          if (k < 5 && step.Exact) ++near;
        }
      }
    }
    EXPECT_GT(decided, 40);  // the cases measure real bands
    EXPECT_GT(near, 40);     // and the targets next to the distance reach the exact sum
  }
  AllowWideSummary(true);
}

// One buffer through measurements that change the pair, a raster drawn
// anew or the scale (so the left glyph's width in pixels) from one to the
// next: what it carries from the last never applies to the next.
TEST(EdgeDistanceStep, ABufferCarriesNothingToAnotherPairRasterOrWidth) {
  std::mt19937 random(90);
  TCanvasBitmap bitmap;
  TCharacterRaster a(1, 1000), b(2, 1000), c(3, 1000);
  // a and c alike in size: their profiles have as many entries.
  DrawStroke(bitmap, random, 50, 300, 10);
  a.Build(bitmap);
  DrawStroke(bitmap, random, 70, 260, 14);
  b.Build(bitmap);
  DrawStroke(bitmap, random, 50, 300, 10);
  c.Build(bitmap);
  for (TCharacterRaster* raster : {&a, &b, &c}) raster->SetOutlineWidth(40);
  struct TStep {
    TCharacterRaster* Left;
    TCharacterRaster* Right;
    double Scale;
    bool DrawLeftAgain;
  };
  const std::vector<TStep> steps{{&a, &b, 1.0, false}, {&c, &b, 1.0, false}, {&c, &b, 0.5, false},
                                 {&c, &b, 0.5, true},  {&a, &b, 0.5, false}, {&a, &b, 1.0, false}};
  TEdgeMatchBuffer buffer;
  for (const double offset : {3.0, 3.4, 2.9, 3.1})
    for (size_t k = 0; k < steps.size(); ++k) {
      const TStep& step = steps[k];
      if (step.DrawLeftAgain) {
        DrawStroke(bitmap, random, 50, 300, 10);
        step.Left->Build(bitmap);
      }
      const TEdgeDistanceMeasure fast = step.Left->MeasureEdgeDistance(*step.Right, step.Scale, offset, buffer);
      const TEdgeDistanceMeasure plain = step.Left->MeasureEdgeDistancePlain(*step.Right, step.Scale, offset);
      const std::string what = "step " + std::to_string(k) + " offset " + std::to_string(offset);
      EXPECT_EQ(fast.BandAverage, plain.BandAverage) << what;  // bit for bit
      EXPECT_EQ(fast.CloseCount, plain.CloseCount) << what;
      EXPECT_EQ(fast.Least, plain.Least) << what;
      EXPECT_TRUE(plain.Found) << what;
    }
}

}  // namespace
}  // namespace glyphtide::edge_step_test
