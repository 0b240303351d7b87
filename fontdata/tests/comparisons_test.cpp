/*
 * Checks the rounding helpers and the comparisons at the values where their results change: ties,
 * tolerance borders, overflow and NaN. Two rounding rules stand side by side, ties to even in
 * RoundToInt and halves away from zero in MulDivRound, so one cannot replace the other. The
 * tolerant comparisons use fixed absolute differences, while the F2Dot14 ones first round to units
 * of 1/16384.
 */
#include "fontdata/comparisons.h"

#include <cmath>
#include <limits>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

constexpr double cNaN = std::numeric_limits<double>::quiet_NaN();

TEST(Rounding, RoundToIntTiesToEven) {
  struct Case {
    double value;
    int32_t expected;
  };
  // 2.5 and 3.5 go to their even neighbours 2 and 4. Values beyond 32 bits are clamped and NaN
  // gives 0, where a plain cast to int32_t would be undefined.
  const Case cases[] = {{2.5, 2},    {3.5, 4},    {-2.5, -2}, {-3.5, -4},        {0.5, 0},           {1.5, 2},
                        {2.4999, 2}, {2.5001, 3}, {-0.5, 0},  {1e12, INT32_MAX}, {-1e12, INT32_MIN}, {cNaN, 0}};
  for (const Case& c : cases) EXPECT_EQ(RoundToInt(c.value), c.expected) << c.value;
}

TEST(Rounding, MulDivRoundRoundsHalvesAwayFromZero) {
  struct Case {
    int32_t a, b, c, expected;
  };
  // 1 * 5 / 2 is 2.5 and gives 3, or -3 with one negative factor. A zero divisor gives -1, even
  // for 0 * 0.
  const Case cases[] = {
      {1, 5, 2, 3},
      {-1, 5, 2, -3},
      {1, -5, 2, -3},
      {7, 3, 0, -1},
      {0, 0, 0, -1},
      {5, 1, 2, 3},
      {3, 1, 2, 2},
      {10, 10, 3, 33},
      {2, 10, 3, 7},
      {1000000, 1000000, 1000, 1000000000},  // the product needs 64 bits
      {INT32_MAX, INT32_MAX, 1, INT32_MAX},  // clamped
  };
  for (const Case& c : cases) EXPECT_EQ(MulDivRound(c.a, c.b, c.c), c.expected) << c.a << "*" << c.b << "/" << c.c;
}

TEST(Comparisons, TolerancesAreAbsolute) {
  // A difference of exactly 1e-7, or 1e-4 for the rougher comparison, still counts as equal.
  EXPECT_TRUE(AlmostEqual(0, 1e-7));
  EXPECT_FALSE(AlmostEqual(0, 2e-7));
  EXPECT_TRUE(RoughlyEqual(0, 1e-4));
  EXPECT_FALSE(RoughlyEqual(0, 1.5e-4));
  // Large values get no relative slack.
  EXPECT_FALSE(AlmostEqual(1e9, 1e9 + 1e-3));
  EXPECT_FALSE(RoughlyEqual(1e6, 1e6 + 0.01));
  EXPECT_FALSE(AlmostEqual(cNaN, cNaN));
  EXPECT_FALSE(RoughlyEqual(cNaN, 0));
}

TEST(Comparisons, OrderedTolerantComparisons) {
  struct Case {
    double a, b;
    // In each case lessNotAlmost is the opposite of greaterOrAlmost, and greaterNotAlmost that of
    // lessOrAlmost.
    bool lessOrAlmost, greaterOrAlmost, lessNotAlmost, greaterNotAlmost;
  };
  const Case cases[] = {
      {1, 2, true, false, true, false},        {2, 1, false, true, false, true},
      {1, 1 + 5e-8, true, true, false, false}, {1 + 5e-8, 1, true, true, false, false},
      {1, 1, true, true, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LessOrAlmostEqual(c.a, c.b), c.lessOrAlmost) << c.a << " " << c.b;
    EXPECT_EQ(GreaterOrAlmostEqual(c.a, c.b), c.greaterOrAlmost) << c.a << " " << c.b;
    EXPECT_EQ(LessNotAlmostEqual(c.a, c.b), c.lessNotAlmost) << c.a << " " << c.b;
    EXPECT_EQ(GreaterNotAlmostEqual(c.a, c.b), c.greaterNotAlmost) << c.a << " " << c.b;
  }
}

TEST(Comparisons, CompareFunctions) {
  EXPECT_EQ(CompareBooleans(true, false), 1);
  EXPECT_EQ(CompareBooleans(false, true), -1);
  EXPECT_EQ(CompareBooleans(true, true), 0);
  // Subtracting these two would overflow 64 bits, so the result cannot be the sign of a
  // difference.
  EXPECT_EQ(CompareInt64s(INT64_MIN, INT64_MAX), -1);
  EXPECT_EQ(CompareInt64s(INT64_MAX, INT64_MIN), 1);
  EXPECT_EQ(CompareInt64s(5, 5), 0);
  EXPECT_EQ(CompareDoubles(1, 2), -1);
  EXPECT_EQ(CompareDoubles(2, 1), 1);
  EXPECT_EQ(CompareDoubles(1, 1), 0);
  // NaN is neither less nor greater, so a 0 does not prove that the values are equal.
  EXPECT_EQ(CompareDoubles(cNaN, 1), 0);
}

TEST(Comparisons, F2Dot14ComparisonRoundsToUnits) {
  const double unit = 1.0 / 16384;
  // 0.5 is 8192 units. 8192.4 rounds to 8192 too and compares equal, while 8192.6 rounds to 8193
  // and is greater.
  EXPECT_EQ(CompareAsF2Dot14(0.5, 0.5 + unit * 0.4), 0);
  EXPECT_EQ(CompareAsF2Dot14(0.5, 0.5 + unit * 0.6), -1);
  EXPECT_EQ(CompareAsF2Dot14(0.5 + unit, 0.5), 1);
  EXPECT_TRUE(F2Dot14GreaterOrEqual(0.5, 0.5 + unit * 0.4));
  EXPECT_TRUE(F2Dot14LessOrEqual(0.5 + unit * 0.4, 0.5));
  EXPECT_FALSE(F2Dot14GreaterOrEqual(0.5, 0.5 + unit));
  EXPECT_FALSE(F2Dot14LessOrEqual(0.5 + unit, 0.5));
}

}  // namespace
}  // namespace glyphtide
