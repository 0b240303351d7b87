// RealCubeRoot against the long double cube root.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "geometry/equation_solvers.h"

namespace glyphtide {
namespace {

// How many units in the last place of the double nearest aExact aValue lies
// from aExact.
double UlpsFrom(double aValue, long double aExact) {
  // The unit is the gap from the nearest double to the next larger one, taken on the magnitude so
  // that negative values work alike. The difference itself is formed in long double, so fractions
  // of a unit stay visible.
  const double nearest = static_cast<double>(aExact);
  const double ulp = std::nextafter(std::fabs(nearest), INFINITY) - std::fabs(nearest);
  return static_cast<double>(std::fabs(static_cast<long double>(aValue) - aExact) / ulp);
}

TEST(CubeRoot, WithinAnUlpOverTheWholeRange) {
  std::mt19937_64 engine(5);
  std::uniform_real_distribution<double> mantissa(1, 2);
  // With a mantissa from 1 to 2, these exponents reach from the subnormals to the largest finite
  // doubles. The fixed seed repeats the same inputs on each run.
  std::uniform_int_distribution<int> exponent(-1074, 1023);
  double worst = 0;
  for (int k = 0; k < 200000; ++k) {
    const double x = std::ldexp(k % 2 ? -mantissa(engine) : mantissa(engine), exponent(engine));
    const double ulps = UlpsFrom(RealCubeRoot(x), std::cbrt(static_cast<long double>(x)));
    ASSERT_LT(ulps, 1.0) << std::hexfloat << x;
    worst = std::fmax(worst, ulps);
  }
  EXPECT_GT(worst, 0.0);
}

TEST(CubeRoot, ExactCubesAndSpecialValues) {
  for (int n = 1; n <= 2000; ++n) {
    // Cubes up to 2000 are exact in a double, and so is the division by 512: 27 / 512 has the root
    // 3 / 8.
    const double cube = double(n) * n * n;
    EXPECT_EQ(RealCubeRoot(cube), n);
    EXPECT_EQ(RealCubeRoot(-cube), -n);
    EXPECT_EQ(RealCubeRoot(cube / 512), n / 8.0);
  }
  EXPECT_EQ(RealCubeRoot(0x1p-999), 0x1p-333);
  EXPECT_EQ(RealCubeRoot(0x1p999), 0x1p333);
  EXPECT_EQ(RealCubeRoot(0.0), 0.0);
  // -0.0 compares equal to 0.0, so the sign needs its own check.
  EXPECT_TRUE(std::signbit(RealCubeRoot(-0.0)));
  EXPECT_EQ(RealCubeRoot(INFINITY), INFINITY);
  EXPECT_EQ(RealCubeRoot(-INFINITY), -INFINITY);
  EXPECT_TRUE(std::isnan(RealCubeRoot(NAN)));
  const double smallest = std::numeric_limits<double>::denorm_min();
  EXPECT_LT(UlpsFrom(RealCubeRoot(smallest), std::cbrt(static_cast<long double>(smallest))), 1.0);
  EXPECT_LT(UlpsFrom(RealCubeRoot(-std::numeric_limits<double>::max()),
                     -std::cbrt(static_cast<long double>(std::numeric_limits<double>::max()))),
            1.0);
}

}  // namespace
}  // namespace glyphtide
