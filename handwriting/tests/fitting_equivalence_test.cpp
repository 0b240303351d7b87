// The fitting measures spans on prepared curve samples, skips trials it has
// measured before and stops measuring a trial once it cannot win. These
// tests hold it against the plain form of the same computation: a march
// that adds the step to t, every trial measured in full.
#include <algorithm>
#include <cmath>
#include <random>

#include "foundation/rounding.h"
#include "handwriting/dynamic_integer_array.h"
#include "handwriting/quadratic_samples.h"
#include "testing/test_support.h"
#include "tracer_fixtures.h"

namespace glyphtide {
namespace {

using testing::TTestTracer;
using TPoints = std::vector<TCoordinatePoint>;

TCoordinatePoint PlainQuadratic(const TCoordinatePoint& P0, const TCoordinatePoint& C, const TCoordinatePoint& P2,
                                double t) {
  // The three weights u * u, 2 * t * u and t * t add up to 1, so t = 0 gives P0 and t = 1 gives
  // P2.
  const double u = 1 - t;
  return {u * u * P0.X + 2 * t * u * C.X + t * t * P2.X, u * u * P0.Y + 2 * t * u * C.Y + t * t * P2.Y};
}

double PlainSquaredDistance(const TCoordinatePoint& a, const TCoordinatePoint& b) {
  return (a.X - b.X) * (a.X - b.X) + (a.Y - b.Y) * (a.Y - b.Y);
}

// aSpan holds P0, the interior points and P2.
TSegmentFit PlainMeasure(const TPoints& aSpan, TCoordinatePoint C) {
  const TCoordinatePoint P0 = aSpan.front(), P2 = aSpan.back();
  // The control point is held inside the box of the two end points, so a trial outside it measures
  // the nearest point of the box. With P0 (0, 0) and P2 (10, 4), C (12, -3) becomes (10, 0).
  C.X = std::clamp(C.X, double(RoundToInt(std::min(P0.X, P2.X))), double(RoundToInt(std::max(P0.X, P2.X))));
  C.Y = std::clamp(C.Y, double(RoundToInt(std::min(P0.Y, P2.Y))), double(RoundToInt(std::max(P0.Y, P2.Y))));
  const int32_t k = int32_t(aSpan.size()) - 2;
  // The sample density follows the length of the control polygon. A length of 30 gives 5 * 50 =
  // 250 and a step of 1 / 251; from 180 on the cap of 1000 takes over.
  const double samples = 5 * (std::nearbyint(CoordinateDistance(P0, C) + CoordinateDistance(C, P2)) + 20);
  const double step = 1 / std::min(samples + 1, 1000.0);
  TSegmentFit fit;
  double t = 0, sum = 0, run = 0;
  for (int32_t j = 1; j <= k; ++j) {
    double best = 9999999.0, bestT = -1;
    // The march starts at the previous point's parameter, so matches cannot run backwards along
    // the curve. It stops at the first sample that is no closer, which makes the match the first
    // local minimum, not the nearest point of the whole curve.
    for (double sample = t; sample <= 1; sample += step) {
      const double d = PlainSquaredDistance(aSpan[size_t(j)], PlainQuadratic(P0, C, P2, sample));
      if (!(d < best)) break;
      best = d;
      bestT = sample;
    }
    t = bestT;
    const double d = PlainSquaredDistance(aSpan[size_t(j)], PlainQuadratic(P0, C, P2, t));
    // A run adds up the squared distances of neighbouring points and ends at a point closer than
    // 0.1. Distances 0.5, 0.3, 0.05, 0.4 give runs 0.5, 0.8, 0, 0.4, so MaxRun is 0.8.
    run = d < 0.1 ? 0 : run + d;
    fit.MaxRun = std::max(fit.MaxRun, run);
    fit.MaxError = std::max(fit.MaxError, d);
    // Points near the span's ends weigh more: 3 for the outermost, 2 for the next. Both factors
    // meet when k is 2, so each of the two points then weighs 6; a single interior point weighs 3.
    double weight = 1;
    if (j == 1 || j == k) weight *= 3;
    if (j == 2 || j == k - 1) weight *= 2;
    sum += d * weight;
  }
  // The divisor is the square of the number of steps, not the number of points: with k = 4 the sum
  // is divided by 25.
  fit.MeanError = sum / (double(k + 1) * double(k + 1));
  // Straight means exactly horizontal or vertical with the control point on the line; a diagonal
  // line does not count.
  fit.Straight = (P0.X == C.X && C.X == P2.X) || (P0.Y == C.Y && C.Y == P2.Y);
  fit.ControlPoint = C;
  return fit;
}

TSegmentFit PlainSearch(const TPoints& aSpan, TCoordinatePoint aStart, double aStep) {
  static constexpr int kDirections[8][2] = {{1, 1}, {0, 1}, {1, 0}, {-1, 1}, {1, -1}, {-1, 0}, {0, -1}, {-1, -1}};
  // The start itself is measured first, so the search returns it when no trial does better.
  TSegmentFit best = PlainMeasure(aSpan, aStart);
  TCoordinatePoint current = aStart;
  double step = aStep;
  do {
    const TCoordinatePoint base = current;
    // All eight trials are laid around base, even after one of them has won, and only a strictly
    // smaller error replaces the best. On a tie the earlier direction stays, so the order of
    // kDirections is part of the result.
    for (const auto& direction : kDirections) {
      const TCoordinatePoint trial{base.X + direction[0] * step, base.Y + direction[1] * step};
      const TSegmentFit r = PlainMeasure(aSpan, trial);
      if (r.MeanError < best.MeanError) {
        best = r;
        // The next pass starts from the unclamped trial, while best.ControlPoint holds the clamped
        // one; the two can differ.
        current = trial;
      }
    }
    // The step halves after each pass, improved or not. A start of 8 gives passes at 8, 4, 2, 1,
    // 0.5 and 0.25, then 0.125 ends the loop.
    step /= 2;
  } while (step >= 0.2);
  return best;
}

// A lattice walk that bends: right and down steps drawn with a drifting
// preference, then closed back to the start out of the span.
TPoints RandomSpan(std::mt19937& aRandom, int32_t aSteps) {
  // The result has aSteps + 1 points, starts at the origin, and neither coordinate ever decreases.
  // Closing the polygon is left to the caller.
  TPoints points{{0, 0}};
  std::uniform_real_distribution<double> unit(0, 1);
  double preference = unit(aRandom);
  for (int32_t i = 0; i < aSteps; ++i) {
    // The drift is at most 0.15 a step, which bends the walk gradually; the limits keep both
    // directions possible.
    preference = std::clamp(preference + (unit(aRandom) - 0.5) * 0.3, 0.05, 0.95);
    TCoordinatePoint next = points.back();
    (unit(aRandom) < preference ? next.X : next.Y) += 1;
    points.push_back(next);
  }
  return points;
}

void ExpectSameFit(const TSegmentFit& aActual, const TSegmentFit& aExpected, const std::string& aWhat) {
  // The doubles must be equal without a tolerance, so even a changed order of additions can fail
  // here. Accepted is left out because PlainMeasure does not set it; the search test checks it on
  // its own.
  EXPECT_EQ(aActual.MeanError, aExpected.MeanError) << aWhat;
  EXPECT_EQ(aActual.MaxError, aExpected.MaxError) << aWhat;
  EXPECT_EQ(aActual.MaxRun, aExpected.MaxRun) << aWhat;
  EXPECT_EQ(aActual.ControlPoint, aExpected.ControlPoint) << aWhat;
  EXPECT_EQ(aActual.Straight, aExpected.Straight) << aWhat;
}

// The measuring runs with the march on 256-bit vectors where the processor
// has them and with the 128-bit march otherwise; both must match.
class FittingMarch : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam() && !WideMarchAvailable()) GTEST_SKIP() << "no AVX2";
    AllowWideMarch(GetParam());
  }
  // The switch is not tied to a tracer, so it is turned back on for whatever test runs next.
  // TearDown also runs after a skip in SetUp.
  void TearDown() override { AllowWideMarch(true); }
};

INSTANTIATE_TEST_SUITE_P(Marches, FittingMarch, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& aInfo) { return aInfo.param ? "Wide" : "Narrow"; });

TEST_P(FittingMarch, MeasureMatchesThePlainMarch) {
  std::mt19937 random(14);
  std::uniform_real_distribution<double> offset(-8, 8);
  for (int round = 0; round < 60; ++round) {
    // The spans grow from 5 points in round 0 to 182 in round 59.
    const TPoints span = RandomSpan(random, 4 + round * 3);
    TTestTracer tracer;
    TPoints closed = span;
    // The extra corner closes the polygon outside the measured span, which stays points 0 to e.
    closed.push_back({0, span.back().Y});
    const TContour& contour = tracer.AddPolygon(closed);
    const int32_t e = int32_t(span.size()) - 1;
    for (int trial = 0; trial < 5; ++trial) {
      // The control point lies up to 16 units from the middle on each axis, so short spans also
      // exercise the clamping to the end points' box.
      const TCoordinatePoint C{span.back().X / 2 + offset(random) * 2, span.back().Y / 2 + offset(random) * 2};
      ExpectSameFit(tracer.MeasureFitError(contour, 0, e, C), PlainMeasure(span, C),
                    "span " + std::to_string(round) + " trial " + std::to_string(trial));
    }
  }
}

TEST_P(FittingMarch, SearchMatchesThePlainPatternSearch) {
  std::mt19937 random(8122);
  for (int round = 0; round < 25; ++round) {
    const TPoints span = RandomSpan(random, 6 + round * 4);
    TTestTracer tracer;
    TPoints closed = span;
    closed.push_back({0, span.back().Y});
    const TContour& contour = tracer.AddPolygon(closed);
    const int32_t e = int32_t(span.size()) - 1;
    const TCoordinatePoint start{span.back().X * 0.7, span.back().Y * 0.3};
    // Half the number of points: the first span has 7, so the step starts at 3.5 and five passes
    // run, the last at 0.21875.
    const double step = (e + 1) / 2.0;
    const TSegmentFit actual = tracer.SearchControlPoint(contour, 0, e, start.Round(), step);
    const TSegmentFit expected = PlainSearch(span, start.Round(), step);
    ExpectSameFit(actual, expected, "span " + std::to_string(round));
    // The tracer's own acceptance rule is applied to the plain result, so only the measured values
    // can make the two differ.
    EXPECT_EQ(actual.Accepted, tracer.FitAccepted(expected)) << round;
  }
}

TEST(FittingEquivalence, SamplesAccumulateTheStep) {
  // Apart from 1, the divisors are ones the step formula yields: lengths 0, 1, 50 and 179 give
  // 101, 106, 351 and 996, and 1000 is the cap.
  for (const int32_t divisor : {1, 101, 106, 351, 996, 1000}) {
    const TQuadraticSamples& samples = TQuadraticSamples::ForDivisor(divisor);
    const double step = 1 / double(divisor);
    ASSERT_GT(samples.Count, 0);
    EXPECT_EQ(samples.T.front(), 0);
    // T must be a running sum, not i * step: the two round differently, and the plain march adds.
    for (int32_t i = 1; i < samples.Count; ++i) ASSERT_EQ(samples.T[size_t(i)], samples.T[size_t(i) - 1] + step);
    EXPECT_LE(samples.T.back(), 1);
    // One more step would pass 1, so the table holds every sample the plain loop would visit.
    EXPECT_GT(samples.T.back() + step, 1) << divisor;
    const double t = samples.T[size_t(samples.Count / 2)], u = 1 - t;
    EXPECT_EQ(samples.Mid[size_t(samples.Count / 2)], 2 * t * u);
    EXPECT_EQ(samples.Start[size_t(samples.Count / 2)], u * u);
  }
}

TEST(FittingEquivalence, GridMemoryTakenAgainStartsClean) {
  {
    // 30 x 20 and 20 x 30 both need 600 cells, so the second grid may get the memory this one
    // gives back at the end of the block. A leftover 7 or 99 would show there.
    TDynamicIntegerArray first(30, 20, 7);
    first.SetValue(3, 4, 99);
  }
  TDynamicIntegerArray second(20, 30, 0);
  for (int32_t column = 0; column < 30; ++column)
    for (int32_t row = 0; row < 20; ++row) ASSERT_EQ(second.GetValue(row, column), 0);
  // A larger grid with another fill value, checked at its last cell.
  TDynamicIntegerArray third(40, 40, -1);
  EXPECT_EQ(third.GetValue(39, 39), -1);
}

}  // namespace
}  // namespace glyphtide
