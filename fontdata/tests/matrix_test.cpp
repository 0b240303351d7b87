/*
 * Checks 3x3 matrices for plane transforms, which hold the translation in the third column and act
 * on points as column vectors. A new TCM is the identity, and the operations that build on a
 * matrix multiply the new step in on its right, so the step written last acts first on a point.
 * Most tests send points through a matrix and compare the result with values worked out by hand.
 */
#include "fontdata/matrix.h"

#include <cmath>
#include <numbers>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

constexpr double kPi = std::numbers::pi;

// The tolerance is needed because sines and cosines of multiples of pi are not exact in floating
// point.
void ExpectPointNear(const TCoordinatePoint& actual, const TCoordinatePoint& expected) {
  EXPECT_NEAR(actual.X, expected.X, 1e-9);
  EXPECT_NEAR(actual.Y, expected.Y, 1e-9);
}

TEST(Matrix, LastOperationInCodeActsFirstOnAPoint) {
  TCM m;
  MatrixSetIdentity(m);
  MatrixTranslate(m, 10, 0);
  MatrixScale(m, 2, 3);
  // Scaled first, translated afterwards.
  ExpectPointNear(MatrixTransformCoordinate(m, {1, 1}), {12, 3});

  TCM n;
  MatrixScale(n, 2, 3);
  MatrixTranslate(n, 10, 0);
  // The point moves to (11, 1) first and is then scaled to (22, 3).
  ExpectPointNear(MatrixTransformCoordinate(n, {1, 1}), {22, 3});

  TCM r;
  MatrixTranslate(r, 5, 0);
  MatrixRotate(r, kPi / 2);  // counter-clockwise by 90 degrees, then moved
  ExpectPointNear(MatrixTransformCoordinate(r, {1, 0}), {5, 1});
}

TEST(Matrix, ElementsAndConstruction) {
  TCM m;
  MatrixSetTranslation(m, 3, -4);
  EXPECT_EQ(m, (TCM{{{1, 0, 3}, {0, 1, -4}, {0, 0, 1}}}));
  MatrixTranslateByPoint(m, {1, 1});
  EXPECT_EQ(m[0][2], 4);
  EXPECT_EQ(m[1][2], -3);
  // The order is offset x, offset y, scale x, scale y, then the element of row 1, column 0, and
  // last that of row 0, column 1.
  const TCM a = MatrixFromAffine(100, 200, 2, 3, 0.25, 0.5);
  EXPECT_EQ(a, (TCM{{{2, 0.5, 100}, {0.25, 3, 200}, {0, 0, 1}}}));
  ExpectPointNear(MatrixTransformCoordinate(a, {1, 2}), {2 + 1 + 100, 0.25 + 6 + 200});
  TCM u;
  MatrixScaleUniform(u, 4);
  EXPECT_EQ(u, (TCM{{{4, 0, 0}, {0, 4, 0}, {0, 0, 1}}}));
}

TEST(Matrix, MultiplyIsTheOrdinaryProduct) {
  const TCM a{{{1, 2, 3}, {4, 5, 6}, {0, 0, 1}}};
  const TCM b{{{7, 8, 9}, {10, 11, 12}, {0, 0, 1}}};
  // 27 is 1*7 + 2*10 + 3*0; with the factors swapped the first element would be 7*1 + 8*4 = 39.
  EXPECT_EQ(MatrixMultiply(a, b), (TCM{{{27, 30, 36}, {78, 87, 102}, {0, 0, 1}}}));
  EXPECT_EQ(MatrixMultiply(a, TCM::Identity()), a);
}

TEST(Matrix, SkewAndAroundPoint) {
  TCM s;
  // The first angle shifts x by y times its tangent, the second shifts y by x times its tangent.
  MatrixSkew(s, kPi / 4, 0);
  ExpectPointNear(MatrixTransformCoordinate(s, {0, 10}), {10, 10});
  TCM s2;
  MatrixSkew(s2, 0, kPi / 4);
  ExpectPointNear(MatrixTransformCoordinate(s2, {10, 0}), {10, 10});

  const TCM rot = RotateAroundPointMatrix(10, 10, kPi);
  ExpectPointNear(MatrixTransformCoordinate(rot, {10, 10}), {10, 10});
  ExpectPointNear(MatrixTransformCoordinate(rot, {12, 10}), {8, 10});

  const TCM scale = ScaleAroundPointMatrix(2, 3, {10, 10});
  ExpectPointNear(MatrixTransformCoordinate(scale, {10, 10}), {10, 10});
  // The offset (1, 1) from the centre grows to (2, 3).
  ExpectPointNear(MatrixTransformCoordinate(scale, {11, 11}), {12, 13});

  TCM m;
  // A factor of -1 mirrors at x = 5, so x = 0 lands on 10. The centre comes before the factors
  // here, but after them in ScaleAroundPointMatrix.
  MatrixScaleAroundPoint(m, {5, 0}, -1, 1);
  ExpectPointNear(MatrixTransformCoordinate(m, {0, 7}), {10, 7});
}

TEST(Matrix, IntPointsRoundTiesToEven) {
  TCM m;
  MatrixScale(m, 0.5, 0.5);
  // 2.5 becomes 2 and 3.5 becomes 4; rounding halves up would give 3 for the first.
  EXPECT_EQ(MatrixTransformIntPoint(m, {5, 7}), (TPoint{2, 4}));
}

TEST(Matrix, Predicates) {
  TCM m;
  EXPECT_TRUE(MatrixIsIdentity(m));
  // Set off the diagonal, because 1 + 1e-17 would be stored as exactly 1 and the strict comparison
  // could not see it.
  m[0][1] = 1e-17;
  EXPECT_FALSE(MatrixIsIdentity(m));
  EXPECT_TRUE(MatrixAlmostEqual(m, TCM::Identity()));
  m[0][1] = 2e-7;
  EXPECT_FALSE(MatrixAlmostEqual(m, TCM::Identity()));

  TCM font{{{0.001, 0, 0}, {0, 0.001, 0}, {0, 0, 1}}};
  EXPECT_TRUE(MatrixIsDefaultFontMatrix(font));
  // A difference of 1e-10 is already too much for the default font matrix.
  font[0][0] = 0.0010000001;
  EXPECT_FALSE(MatrixIsDefaultFontMatrix(font));
}

TEST(Matrix, RoundElementsToFiveDecimals) {
  TCM m{{{1.0000000000000002, 0.212, 2.048}, {-0.123456, 0.000004, 30000.123456}, {0, 0, 1}}};
  MatrixRoundElements(m);
  // EXPECT_EQ is exact, so rounding must end on the same double as the decimal literal.
  EXPECT_EQ(m[0][0], 1.0);
  EXPECT_EQ(m[0][1], 0.212);
  EXPECT_EQ(m[0][2], 2.048);
  EXPECT_EQ(m[1][0], -0.12346);
  EXPECT_EQ(m[1][1], 0.0);
  EXPECT_EQ(m[1][2], 30000.12346);  // large offsets are not clamped
}

}  // namespace
}  // namespace glyphtide
