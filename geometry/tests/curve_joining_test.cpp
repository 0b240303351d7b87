// Joining two curve pieces into one: the quadratic estimators, the tangent
// fallback, the cubic search and its judgement of candidates.
#include <cmath>

#include "geometry/curve_joining.h"
#include "geometry/intersecting.h"
#include "geometry/tests/geometry_test_support.h"
#include "geometry/tests/outline_measure.h"

namespace glyphtide {
namespace {

using testing::LargestDistance;
using testing::SampleCubic;

struct QuadraticHalves {
  TCoordinatePoint P[5];
};

QuadraticHalves SplitQuadraticAt(const TBezierQuadratic& aCurve, double aT) {
  const TQuadraticSplit s = SplitQuadratic(aCurve, aT);
  return {{s[0], s[1], s[2], s[3], s[4]}};
}

TEST(AngleDeviation, FoldsIntoTheHalfOpenRange) {
  struct Case {
    double a, b, expected;
  };
  for (const Case& c : {Case{0, 180, 0}, Case{90, -90, 0}, Case{0, 0, 180}, Case{10, 200, 10}, Case{-170, 170, 160},
                        Case{170, -170, -160}, Case{0, 170, -10}})
    EXPECT_DOUBLE_EQ(AngleDeviation(c.a, c.b), c.expected) << c.a << " " << c.b;
}

TEST(JoinQuadratics, HalvesOfAQuadraticJoinBack) {
  const TBezierQuadratic curve = {{0, 0}, {80, 60}, {100, 100}};
  for (const double t : {0.5, 0.3, 0.8}) {
    const QuadraticHalves h = SplitQuadraticAt(curve, t);
    const TJoinResult r = JoinQuadratics(h.P[0], h.P[1], h.P[2], h.P[3], h.P[4], false);
    ASSERT_TRUE(r.Found) << t;
    EXPECT_NEAR(r.Error, 0, 1e-6) << t;
    EXPECT_POINT_NEAR(r.Control1, curve.PointB, 1e-9);
    const TJoinResult e = EstimateJoinedQuadratic(h.P[0], h.P[1], h.P[2], h.P[3], h.P[4]);
    EXPECT_TRUE(e.Found);
    EXPECT_EQ(e.Error, 100);
    EXPECT_POINT_NEAR(e.Control1, curve.PointB, 1e-9);
  }
}

TEST(JoinQuadratics, ArchWithAnInnerExtremeIsNotJoined) {
  const QuadraticHalves h = SplitQuadraticAt({{0, 0}, {50, 100}, {100, 0}}, 0.5);
  EXPECT_FALSE(JoinQuadratics(h.P[0], h.P[1], h.P[2], h.P[3], h.P[4], false).Found);
  // The tangents cross at the old control point, outside the box of the ends too.
  EXPECT_FALSE(JoinQuadratics(h.P[0], h.P[1], h.P[2], h.P[3], h.P[4], true).Found);
  EXPECT_FALSE(JoinQuadraticsByTangents(h.P[0], h.P[1], h.P[2], h.P[3], h.P[4]).Found);
}

TEST(JoinQuadraticsByTangents, JoinsSmoothPiecesAndRefusesCorners) {
  // The halves of (0,0) (0,100) (100,100) with the joint slid along its
  // tangent: the ratio estimates disagree, the outer tangents still cross at
  // the old control point.
  const TCoordinatePoint P0{0, 0}, P1{0, 50}, P2{15, 65}, P3{50, 100}, P4{100, 100};
  const TJoinResult byTangents = JoinQuadraticsByTangents(P0, P1, P2, P3, P4);
  ASSERT_TRUE(byTangents.Found);
  EXPECT_POINT_NEAR(byTangents.Control1, (TCoordinatePoint{0, 100}), 1e-9);
  EXPECT_LT(byTangents.Error, 3);
  EXPECT_FALSE(JoinQuadratics(P0, P1, P2, P3, P4, false).Found);
  const TJoinResult withFallback = JoinQuadratics(P0, P1, P2, P3, P4, true);
  EXPECT_TRUE(withFallback.Found);
  EXPECT_EQ(withFallback.Control1, byTangents.Control1);
  // A corner of 45 degrees at the joint.
  EXPECT_FALSE(JoinQuadraticsByTangents({0, 0}, {25, 0}, {50, 0}, {75, 25}, {100, 50}).Found);
  // Nearly smooth (11.5 degrees), but the joint lies 3.5 units off the line of its handles.
  EXPECT_FALSE(JoinQuadraticsByTangents(P0, P1, {25, 70}, P3, P4).Found);
  // Parallel outer handles have no crossing.
  EXPECT_FALSE(JoinQuadraticsByTangents({0, 0}, {0, 50}, {25, 75}, {50, 100}, {50, 150}).Found);
}

TEST(JoinOperations, ZeroLengthHandleAtTheJointFindsNothing) {
  const TCoordinatePoint a{0, 0}, b{50, 50}, c{100, 0};
  EXPECT_FALSE(EstimateJoinedQuadratic(a, b, b, c, {150, 0}).Found);
  EXPECT_FALSE(JoinQuadratics(a, b, b, c, {150, 0}, false).Found);
  EXPECT_FALSE(JoinCubics(a, {10, 10}, b, b, {60, 40}, {90, 10}, c, true, 10).Found);
}

TEST(JoinCubics, StraightLineInTwoPiecesJoins) {
  const TJoinResult r = JoinCubics({0, 0}, {10, 0}, {40, 0}, {50, 0}, {60, 0}, {90, 0}, {100, 0}, false, 0.5);
  ASSERT_TRUE(r.Found);
  EXPECT_LT(r.Error, 0.5);
  EXPECT_NEAR(r.Control1.Y, 0, 1e-12);
  EXPECT_NEAR(r.Control2.Y, 0, 1e-12);
}

TEST(JoinCubics, HalvesOfACubicJoinBackAlongTheOuterHandles) {
  const TBezierCubic curve = {{0, 0}, {10, 40}, {50, 80}, {100, 100}};
  const TCubicSplit s = SplitCubic(curve, 0.5);
  const TJoinResult r = JoinCubics(s[0], s[1], s[2], s[3], s[4], s[5], s[6], false, 0.5);
  ASSERT_TRUE(r.Found);
  EXPECT_LT(r.Error, 0.5);
  // The controls stay on the lines of the outer handles.
  EXPECT_LT(TIntersecting::DistancePointToLine(r.Control1, {s[0], s[1]}), 1e-9);
  EXPECT_LT(TIntersecting::DistancePointToLine(r.Control2, {s[6], s[5]}), 1e-9);
  // The joined cubic follows the original.
  EXPECT_LT(LargestDistance(SampleCubic({s[0], r.Control1, r.Control2, s[6]}), SampleCubic(curve, 2000)), 1.0);
}

TEST(JoinCubics, InnerExtremeRefusedWhenSimplifyingAllowedWhenEditing) {
  // The halves of an arch: the joined cubic needs its extreme at the top.
  const TCubicSplit s = SplitCubic({{0, 0}, {0, 60}, {100, 60}, {100, 0}}, 0.5);
  EXPECT_FALSE(JoinCubics(s[0], s[1], s[2], s[3], s[4], s[5], s[6], false, 1).Found);
  const TJoinResult editing = JoinCubics(s[0], s[1], s[2], s[3], s[4], s[5], s[6], true, 1);
  ASSERT_TRUE(editing.Found);
  EXPECT_LT(editing.Error, 1);
}

TEST(JoinCubics, ErrorMustStayBelowTheMargin) {
  // A sharp bend at the joint cannot be taken by one cubic within 0.5.
  EXPECT_FALSE(JoinCubics({0, 0}, {10, 0}, {40, 0}, {50, 0}, {50, 10}, {50, 40}, {50, 50}, true, 0.5).Found);
}

TEST(GetJoinBezierCubicErrorInfo, KeepsTheBetterResult) {
  const TBezierCubic curve = {{0, 0}, {10, 40}, {50, 80}, {100, 100}};
  const TCubicSplit s = SplitCubic(curve, 0.5);
  const TJoinResult exact =
      GetJoinBezierCubicErrorInfo(s[0], s[1], s[2], s[3], s[4], s[5], s[6], curve.PointB, curve.PointC, false, 2, {});
  ASSERT_TRUE(exact.Found);
  EXPECT_LT(exact.Error, 0.01);
  // A worse candidate does not replace it, a candidate beyond the margin is refused.
  const TJoinResult kept =
      GetJoinBezierCubicErrorInfo(s[0], s[1], s[2], s[3], s[4], s[5], s[6], {20, 80}, curve.PointC, false, 20, exact);
  EXPECT_EQ(kept.Control1, curve.PointB);
  EXPECT_FALSE(
      GetJoinBezierCubicErrorInfo(s[0], s[1], s[2], s[3], s[4], s[5], s[6], {20, 80}, curve.PointC, false, 0.5, {})
          .Found);
}

}  // namespace
}  // namespace glyphtide
