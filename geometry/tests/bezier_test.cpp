/*
 * Checks the bezier helpers and the equation solvers against values worked out by hand and against
 * each other. Splits, pieces and elevated curves are judged by evaluating the result and the
 * source curve at matching parameters, so those tests lean on the point evaluation that the first
 * test pins down. Fixed shapes cover guards and limits, random curves the general case. The solver
 * tests also fix whether a result list is cleared or appended to.
 */
#include "geometry/bezier.h"

#include "geometry/equation_solvers.h"
#include "geometry/tests/geometry_test_support.h"

namespace glyphtide {
namespace {

using testing::RandomCurves;

const TBezierQuadratic kArch = {{0, 0}, {50, 100}, {100, 0}};
const TBezierCubic kS = {{0, 0}, {100, 100}, {0, 100}, {100, 0}};

TEST(Bezier, EvaluationAtKnownParameters) {
  EXPECT_EQ(QuadraticPointAt(kArch, 0), (TCoordinatePoint{0, 0}));
  EXPECT_EQ(QuadraticPointAt(kArch, 1), (TCoordinatePoint{100, 0}));
  EXPECT_EQ(QuadraticPointAt(kArch, 0.5), (TCoordinatePoint{50, 50}));
  EXPECT_EQ(CubicPointAt(kS, 0.5), (TCoordinatePoint{50, 75}));
  // The weights at 0.25 are 27, 27, 9 and 1 sixty-fourths, so x = (2700 + 100) / 64 = 43.75 and y
  // = (2700 + 900) / 64 = 56.25.
  EXPECT_POINT_NEAR(CubicPointAt(kS, 0.25), (TCoordinatePoint{43.75, 56.25}), 1e-12);
}

TEST(Bezier, SplitHalvesShareTheSplitPointAndRetraceTheCurve) {
  RandomCurves random(7);
  for (int i = 0; i < 20; ++i) {
    const TBezierCubic cubic = random.Cubic();
    const double t = random.Unit();
    const TCubicSplit split = SplitCubic(cubic, t);
    const TBezierCubic left = CubicSplitLeft(split), right = CubicSplitRight(split);
    // The shared point must match exactly, because even a rounding difference would leave a gap
    // between the halves.
    EXPECT_EQ(left.PointD, right.PointA);
    EXPECT_POINT_NEAR(left.PointD, CubicPointAt(cubic, t), 1e-9);
    // Parameter s on the left half is s * t on the whole curve, on the right half t + s * (1 - t);
    // for t = 0.5 and s = 0.2 that is 0.1 and 0.6.
    for (const double s : {0.2, 0.7}) {
      EXPECT_POINT_NEAR(CubicPointAt(left, s), CubicPointAt(cubic, s * t), 1e-9);
      EXPECT_POINT_NEAR(CubicPointAt(right, s), CubicPointAt(cubic, t + s * (1 - t)), 1e-9);
    }
    const TBezierQuadratic quadratic = random.Quadratic();
    const TQuadraticSplit qsplit = SplitQuadratic(quadratic, t);
    EXPECT_POINT_NEAR(QuadraticPointAt(QuadraticSplitLeft(qsplit), 0.3), QuadraticPointAt(quadratic, 0.3 * t), 1e-9);
    EXPECT_POINT_NEAR(QuadraticPointAt(QuadraticSplitRight(qsplit), 0.3),
                      QuadraticPointAt(quadratic, t + 0.3 * (1 - t)), 1e-9);
  }
}

TEST(Bezier, PiecesFollowTheCurve) {
  RandomCurves random(11);
  for (int i = 0; i < 20; ++i) {
    const TBezierCubic cubic = random.Cubic();
    const TBezierQuadratic quadratic = random.Quadratic();
    const double a = random.Between(0, 0.6), b = random.Between(a, 1);
    const TBezierCubic cpiece = CubicPiece(cubic.PointA, cubic.PointB, cubic.PointC, cubic.PointD, a, b);
    const TBezierQuadratic qpiece = QuadraticPiece(quadratic.PointA, quadratic.PointB, quadratic.PointC, a, b);
    for (const double s : {0.0, 0.4, 1.0}) {
      EXPECT_POINT_NEAR(CubicPointAt(cpiece, s), CubicPointAt(cubic, a + s * (b - a)), 1e-9);
      EXPECT_POINT_NEAR(QuadraticPointAt(qpiece, s), QuadraticPointAt(quadratic, a + s * (b - a)), 1e-9);
    }
  }
}

TEST(Bezier, QuadraticPieceGuards) {
  const TCoordinatePoint start = QuadraticPointAt(kArch, 0.6);
  // A reversed range, a start below 0 and an empty range at the end each collapse to three copies
  // of the point at a, rather than a piece running backwards.
  for (const auto& [a, b] : {std::pair{0.6, 0.4}, std::pair{-0.1, 0.5}, std::pair{1.0, 1.0}}) {
    const TBezierQuadratic piece = QuadraticPiece(kArch.PointA, kArch.PointB, kArch.PointC, a, b);
    const TCoordinatePoint at = QuadraticPointAt(kArch, a);
    EXPECT_EQ(piece.PointA, at);
    EXPECT_EQ(piece.PointB, at);
    EXPECT_EQ(piece.PointC, at);
  }
  EXPECT_EQ(QuadraticPiece(kArch.PointA, kArch.PointB, kArch.PointC, 0.6, 0.6).PointB, start);
}

TEST(Bezier, CollinearityIsAbsolute) {
  EXPECT_TRUE(PointsCollinear({0, 0}, {1, 1}, {5, 5}));
  // The cross product here is 1 * 5.001 - 1 * 5 = 0.001. In the long case below it is 10000 *
  // 0.00002 = 0.2, although that shape is relatively much straighter.
  EXPECT_FALSE(PointsCollinear({0, 0}, {1, 1}, {5, 5.001}));
  // A relative error of 1e-9 on long far-apart points fails the absolute test.
  EXPECT_FALSE(PointsCollinear({0, 0}, {10000, 10000}, {20000, 20000.00002}));
  // Straight means collinear and no more: the control point may lie beyond the end, where the
  // curve doubles back.
  EXPECT_TRUE(QuadraticIsStraight({{0, 0}, {30, 0}, {10, 0}}));
  EXPECT_FALSE(QuadraticIsStraight(kArch));
  EXPECT_TRUE(CubicIsStraight({{0, 0}, {1, 2}, {2, 4}, {3, 6}}));
  EXPECT_FALSE(CubicIsStraight({{0, 0}, {1, 2}, {2, 4}, {3, 7}}));
}

TEST(Bezier, PointsCloseToTheEnds) {
  const TBezierCubic big = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
  const TCoordinatePoint nearStart = PointCloseToCurveStart(big);
  EXPECT_LT(CoordinateDistance(nearStart, big.PointA), 0.02);
  // It is the first point of t = 0.5, 0.25, ... within 0.02, so the one
  // before it is not.
  double t = 0.5;
  while (CoordinateDistance(CubicPointAt(big, t), big.PointA) >= 0.02) t /= 2;
  EXPECT_EQ(nearStart, CubicPointAt(big, t));
  EXPECT_GE(CoordinateDistance(CubicPointAt(big, 2 * t), big.PointA), 0.02);
  // The arch is its own mirror image about x = 50, so the t found from the start also fits the
  // reversed curve.
  EXPECT_EQ(PointCloseToCurveEnd(big), CubicPointAt({big.PointD, big.PointC, big.PointB, big.PointA}, t));
  // The control point above the start makes the curve leave upwards.
  EXPECT_NEAR(nearStart.X, 0, 1e-4);
  EXPECT_GT(nearStart.Y, 0);

  // A huge quadratic never comes closer than 0.02 before t = 0.5^14.
  const TBezierQuadratic huge = {{0, 0}, {1e6, 0}, {2e6, 0}};
  // With evenly spaced points x = 2000000 * t, still about 122 at t = 1/16384, so the halving ends
  // at its limit and not at the distance.
  EXPECT_EQ(PointCloseToCurveStart(huge), QuadraticPointAt(huge, 1.0 / 16384));
}

TEST(Bezier, LengthBySamplingIncludesTheEnd) {
  EXPECT_NEAR(CurveLengthBySampling(TBezierCubic{{0, 0}, {1000.0 / 3, 0}, {2000.0 / 3, 0}, {1000, 0}}), 1000.0, 1e-9);
  EXPECT_NEAR(CurveLengthBySampling(TBezierQuadratic{{0, 0}, {50, 0}, {100, 0}}), 100.0, 1e-9);
  // A half circle of radius 100 as a cubic is about 100 pi long.
  const double k = 0.5522847498 * 100;
  const TBezierCubic quarter = {{100, 0}, {100, k}, {k, 100}, {0, 100}};
  // The arc from (100, 0) to (0, 100) is a quarter turn, so the expected length is 100 * pi / 2,
  // about 157.08.
  EXPECT_NEAR(CurveLengthBySampling(quarter), 50 * std::numbers::pi, 0.05);
}

TEST(Bezier, ElevateKeepsTheCurve) {
  const TBezierCubic cubic = ElevateQuadraticToCubic(kArch.PointA, kArch.PointB, kArch.PointC);
  // Each inner point lies two thirds of the way from an end to the quadratic control point: from
  // (0, 0) towards (50, 100) that is (33.3, 66.7).
  EXPECT_POINT_NEAR(cubic.PointB, (TCoordinatePoint{100.0 / 3, 200.0 / 3}), 1e-12);
  EXPECT_POINT_NEAR(cubic.PointC, (TCoordinatePoint{200.0 / 3, 200.0 / 3}), 1e-12);
  for (const double t : {0.1, 0.5, 0.9}) EXPECT_POINT_NEAR(CubicPointAt(cubic, t), QuadraticPointAt(kArch, t), 1e-9);
}

TEST(Bezier, RecordMethods) {
  TBezierQuadratic q = kArch;
  // Length measures the control polygon, two legs of about 111.8 each, not the arc.
  EXPECT_DOUBLE_EQ(q.Length(), 2 * std::hypot(50, 100));
  q.Swap();
  EXPECT_EQ(q.PointA, (TCoordinatePoint{100, 0}));
  EXPECT_EQ(q.PointC, (TCoordinatePoint{0, 0}));
  TBezierCubic c = kS;
  c.Swap();
  EXPECT_EQ(c.PointA, kS.PointD);
  EXPECT_EQ(c.PointB, kS.PointC);
  EXPECT_EQ(c.PointC, kS.PointB);
  EXPECT_EQ(c.PointD, kS.PointA);
}

std::vector<double> Roots(const TSolutions& aRoots) { return {aRoots.begin(), aRoots.end()}; }

TEST(EquationSolvers, QuadraticCases) {
  TSolutions roots;
  EXPECT_TRUE(SolveQuadraticRoots(1, -2, 1, roots));
  // A double root comes back twice here, unlike the zero root at the end of this test.
  EXPECT_EQ(Roots(roots), (std::vector<double>{1, 1}));
  roots.Clear();
  EXPECT_FALSE(SolveQuadraticRoots(0, 0, 5, roots));
  EXPECT_TRUE(roots.IsEmpty());
  EXPECT_TRUE(SolveQuadraticRoots(0, 2, -4, roots));
  EXPECT_EQ(Roots(roots), (std::vector<double>{2}));
  // Appends without clearing.
  EXPECT_TRUE(SolveQuadraticRoots(1, -3, 2, roots));
  // The order is part of the expectation: q = (3 + 1) / 2 = 2 gives q / a = 2 first, then c / q =
  // 1.
  EXPECT_EQ(Roots(roots), (std::vector<double>{2, 2, 1}));
  EXPECT_FALSE(SolveQuadraticRoots(1, 0, 1, roots));
  EXPECT_FALSE(SolveQuadraticRoots(1, std::nan(""), 1, roots));
  // The two failed calls, one with a negative discriminant and one with NaN, must leave the list
  // as it was.
  EXPECT_EQ(roots.Count(), 3);
  // A zero root is appended once: c / q is not formed for q = 0.
  TSolutions zero;
  EXPECT_TRUE(SolveQuadraticRoots(2, 0, 0, zero));
  EXPECT_EQ(Roots(zero), (std::vector<double>{0}));
}

TEST(EquationSolvers, CubicCases) {
  struct Case {
    double a, b, c, d;
    std::vector<double> expected;  // sorted
  };
  // An empty expected list also means that the call must return false. A triple root yields two
  // equal entries, while a double root beside a single one is listed once. For a = 5e-5 a true
  // cubic solution would shift the root near 2 by about 0.0004, far beyond the tolerance of 1e-6,
  // so that row proves the quadratic path.
  const Case cases[] = {
      {1, -6, 11, -6, {1, 2, 3}},  // three real roots
      {1, 0, 0, -8, {2}},          // one real root
      {1, -3, 3, -1, {1, 1}},      // triple root: the discriminant is 0
      {1, -4, 5, -2, {1, 2}},      // a double root (once) and a single one
      {5e-5, 1, -3, 2, {1, 2}},    // |a| <= 1e-4: solved as a quadratic
      {0, 0, 2, -4, {2}},          // linear
      {0, 0, 0, 3, {}},            // no root
      {0, 1, 0, 1, {}},            // a quadratic without real root
      {0, 1, -2, 1, {1}},          // a double quadratic root, once
  };
  for (const Case& c : cases) {
    TSolutions roots;
    roots.Add(99);  // cleared first
    EXPECT_EQ(SolveCubicRoots(c.a, c.b, c.c, c.d, roots), !c.expected.empty());
    roots.Sort();
    ASSERT_EQ(roots.Count(), static_cast<int32_t>(c.expected.size())) << c.a << " " << c.b << " " << c.c << " " << c.d;
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(roots[int32_t(i)], c.expected[i], 1e-6);
  }
}

TEST(EquationSolvers, InflectionParameters) {
  // A convex arc has none.
  TExtremes none;
  EXPECT_FALSE(CubicInflectionParameters({{0, 0}, {0, 100}, {100, 100}, {100, 0}}, none));
  EXPECT_TRUE(none.IsEmpty());

  // A symmetric S turns at its middle.
  TExtremes middle;
  EXPECT_TRUE(CubicInflectionParameters({{0, 0}, {50, 100}, {50, -100}, {100, 0}}, middle));
  ASSERT_EQ(middle.Count(), 1);
  EXPECT_NEAR(middle[0], 0.5, 1e-9);

  // Rotation and position do not matter.
  TExtremes rotated;
  EXPECT_TRUE(CubicInflectionParameters({{300, 200}, {200, 250}, {400, 250}, {300, 300}}, rotated));
  ASSERT_EQ(rotated.Count(), 1);
  EXPECT_NEAR(rotated[0], 0.5, 1e-9);

  // An inflection close to the start falls outside [0.01, 0.99]; the
  // same curve split later keeps it inside.
  const TBezierCubic s = {{0, 0}, {50, 100}, {50, -100}, {100, 0}};
  const TBezierCubic late = CubicPiece(s.PointA, s.PointB, s.PointC, s.PointD, 0.498, 1);
  TExtremes outside;
  // The inflection at 0.5 now sits at (0.5 - 0.498) / 0.502, about 0.004, below the lower limit of
  // 0.01.
  EXPECT_FALSE(CubicInflectionParameters(late, outside));
  const TBezierCubic early = CubicPiece(s.PointA, s.PointB, s.PointC, s.PointD, 0.45, 1);
  TExtremes inside;
  EXPECT_TRUE(CubicInflectionParameters(early, inside));
  ASSERT_EQ(inside.Count(), 1);
  EXPECT_NEAR(inside[0], 0.05 / 0.55, 1e-6);

  // Appends to what the list holds.
  EXPECT_TRUE(CubicInflectionParameters(s, inside));
  EXPECT_EQ(inside.Count(), 2);
}

}  // namespace
}  // namespace glyphtide
