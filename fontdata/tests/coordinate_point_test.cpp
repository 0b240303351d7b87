/*
 * Pins down the arithmetic and the angle conventions of coordinate points, whose y axis points up.
 * Bearings start at the +Y direction and grow clockwise, but the functions wrap at different
 * places: the direction to the lower left is 5 pi / 4 in radians and -135 in degrees. The turn
 * angle is the difference of two bearings in degrees, brought back into a range that ends at 180.
 */
#include "fontdata/coordinate_point.h"

#include <cmath>
#include <numbers>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

constexpr double pi = std::numbers::pi;

TEST(CoordinatePoint, RoundingAndArithmetic) {
  const TCoordinatePoint p{2.5, -3.5};
  // Both coordinates are ties and go to the even neighbour: 2.5 gives 2 and -3.5 gives -4.
  EXPECT_EQ(p.AsPoint(), (TPoint{2, -4}));
  EXPECT_EQ(p.Round(), (TCoordinatePoint{2, -4}));
  EXPECT_EQ(p.AsPointF(), (TPointF{2.5f, -3.5f}));
  EXPECT_EQ(p.Add({1, 1}), (TCoordinatePoint{3.5, -2.5}));
  EXPECT_EQ(p.Subtract({1, 1}), (TCoordinatePoint{1.5, -4.5}));
  EXPECT_EQ((p + TCoordinatePoint{1, 1}), (TCoordinatePoint{3.5, -2.5}));
  EXPECT_EQ((p - TCoordinatePoint{1, 1}), (TCoordinatePoint{1.5, -4.5}));
  EXPECT_EQ(2 * p, (TCoordinatePoint{5, -7}));
  // IsEqual is tolerant: 1e-8 off in both coordinates passes, 1e-6 in one does not.
  EXPECT_TRUE(p.IsEqual({2.5 + 1e-8, -3.5 - 1e-8}));
  EXPECT_FALSE(p.IsEqual({2.5, -3.5 + 1e-6}));
  TCoordinatePoint q{4, 5};
  q.Init();
  EXPECT_EQ(q, TCoordinatePoint::Zero());
}

TEST(CoordinatePoint, FreeFunctions) {
  EXPECT_EQ(CoordinateMidPoint({0, 0}, {3, -5}), (TCoordinatePoint{1.5, -2.5}));
  EXPECT_EQ(CoordinateScale({2, -3}, 1.5), (TCoordinatePoint{3, -4.5}));
  EXPECT_DOUBLE_EQ(CoordinateDistance({1, 1}, {4, 5}), 5.0);
  EXPECT_EQ(CoordinateFromIntPoint({7, -8}), (TCoordinatePoint{7, -8}));
  // The range is lopsided, -16384 to 16383, and each coordinate is clamped by itself.
  EXPECT_EQ(ClampCoordinateToFontRange({-20000, 20000}), (TCoordinatePoint{-16384, 16383}));
  EXPECT_EQ(ClampCoordinateToFontRange({-16384, 16383}), (TCoordinatePoint{-16384, 16383}));
}

TEST(CoordinatePoint, BearingFromPlusYClockwise) {
  struct Case {
    TCoordinatePoint b;
    double expected;
  };
  // (-1, 0) sits at the upper end with 3 pi / 2, while (-1, 1), further clockwise, has already
  // wrapped to a negative angle. Two equal points give 0.
  const Case cases[] = {
      {{0, 1}, 0},      {{1, 0}, pi / 2},      {{0, -1}, pi},          {{-1, 0}, 3 * pi / 2}, {{0, 0}, 0},
      {{1, 1}, pi / 4}, {{1, -1}, 3 * pi / 4}, {{-1, -1}, 5 * pi / 4}, {{-1, 1}, -pi / 4},  // the range is (-pi/2,
                                                                                            // 3pi/2)
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(CoordinateBearing({0, 0}, c.b), c.expected, 1e-12) << c.b.X << "," << c.b.Y;
    // The same directions from (5, 5): only the difference of the points may matter. The casts
    // lose nothing, as the cases use whole numbers.
    EXPECT_NEAR(IntPointBearing({5, 5}, {5 + int32_t(c.b.X), 5 + int32_t(c.b.Y)}), c.expected, 1e-12);
  }
}

TEST(CoordinatePoint, BearingDegrees) {
  EXPECT_DOUBLE_EQ(CoordinateBearingDegrees({0, 0}, {0, 1}), 0);
  EXPECT_DOUBLE_EQ(CoordinateBearingDegrees({0, 0}, {1, 1}), 45);
  EXPECT_DOUBLE_EQ(CoordinateBearingDegrees({0, 0}, {1, -1}), 135);
  EXPECT_DOUBLE_EQ(CoordinateBearingDegrees({0, 0}, {-1, -1}), -135);
  // A dy of 1e-13 counts as horizontal, so the result is exactly 90 or -90, by the sign of dx.
  // Equal points give 90 here, not 0 as in radians.
  EXPECT_DOUBLE_EQ(CoordinateBearingDegrees({0, 0}, {1, 1e-13}), 90);
  EXPECT_DOUBLE_EQ(CoordinateBearingDegrees({0, 0}, {-1, 1e-13}), -90);
  EXPECT_DOUBLE_EQ(CoordinateBearingDegrees({0, 0}, {0, 0}), 90);
}

TEST(CoordinatePoint, TurnAngle) {
  struct Case {
    TCoordinatePoint a, b, c;
    double expected;
  };
  // The angle is the bearing from b to c minus the one from a to b. For the horizontal reversal
  // that is -90 - 90 = -180, which is brought to 180.
  const Case cases[] = {
      {{0, 0}, {0, 1}, {0, 2}, 0},       // straight on
      {{0, 0}, {0, 1}, {1, 1}, 90},      // right turn, y up
      {{0, 0}, {0, 1}, {-1, 1}, -90},    // left turn
      {{0, 0}, {0, 1}, {0, 0}, 180},     // reversal is 180, not -180
      {{0, 0}, {1, 0}, {0, 0}, 180},     // reversal of a horizontal run
      {{0, 0}, {-1, -1}, {-2, -1}, 45},  // from -135 to -90
      {{0, 0}, {-1, 0}, {-1, -1}, -90},  // -90 then 180 gives 270, brought to -90
      {{0, 0}, {1, 1e-9}, {2, 0}, 0},    // |dy| < 1e-8 counts as horizontal
  };
  for (const Case& c : cases) EXPECT_NEAR(CoordinateTurnAngle(c.a, c.b, c.c), c.expected, 1e-9);
}

TEST(CoordinatePoint, CaretSlopeToItalicAngle) {
  // The arguments are rise and run. Without a run the caret is upright, and leaning right gives a
  // negative angle, as 1 and 1 give -45.
  EXPECT_EQ(CaretSlopeToItalicAngle(1, 0), 0);
  EXPECT_EQ(CaretSlopeToItalicAngle(0, 0), 0);
  // A rise of zero with a run is a horizontal caret.
  EXPECT_EQ(CaretSlopeToItalicAngle(0, 5), 90);
  EXPECT_NEAR(CaretSlopeToItalicAngle(1, 1), -45, 1e-12);
  EXPECT_NEAR(CaretSlopeToItalicAngle(1000, 213), -std::atan(0.213) * 180 / pi, 1e-12);
}

}  // namespace
}  // namespace glyphtide
