// Cutting and dragging a contour's segment at a position on its outline:
// the worked examples, the shape kept by a cut, the dragged curve passing
// through the target, and drags at a segment's very end.
#include <cmath>

#include "geometry/tests/geometry_test_support.h"
#include "geometry/tests/outline_measure.h"

namespace glyphtide {
namespace {

using testing::Coordinates;
using testing::MakeContour;
using testing::RandomCurves;
using testing::SampleOutline;

// The fourth edge is not stored: it is the closing line from point 3 back to point 0, along y = 0.
std::unique_ptr<TContour> EditingSquare(TBezierCurve aKind) {
  return MakeContour(aKind, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}});
}

void ExpectFiniteInFontRange(const TContour& aContour) {
  for (const TTrueTypePoint* p : aContour) {
    EXPECT_TRUE(std::isfinite(p->Coordinate.X) && std::isfinite(p->Coordinate.Y));
    EXPECT_LE(std::fabs(p->Coordinate.X), 16384);
    EXPECT_LE(std::fabs(p->Coordinate.Y), 16384);
  }
}

TEST(SplitContourSegmentAtPos, CutsTheClosingLine) {
  auto square = EditingSquare(bcQuadraticTTF);
  int32_t index = -1;
  ASSERT_TRUE(square->SplitContourSegmentAtPos({50, 0}, 2, index));
  // The cut segment starts at point 3, so the new point goes behind the last one, at index 4, and
  // not in front of point 0.
  EXPECT_EQ(index, 4);
  ASSERT_EQ(square->Count(), 5);
  EXPECT_POINT_NEAR(square->Items(4)->Coordinate, (TCoordinatePoint{50, 0}), 1e-9);
  EXPECT_TRUE(square->Items(4)->OnCurve);
  // The nearest point, not the position itself.
  ASSERT_TRUE(square->SplitContourSegmentAtPos({1, 30}, 2, index));
  // The position is 1 away from the left edge, inside the tolerance of 2. The new point lands
  // between points 0 and 1 and pushes the later ones up by one index.
  EXPECT_EQ(index, 1);
  EXPECT_POINT_NEAR(square->Items(1)->Coordinate, (TCoordinatePoint{0, 30}), 1e-9);
}

TEST(SplitContourSegmentAtPos, MissesAndTooFewPoints) {
  auto square = EditingSquare(bcQuadraticTTF);
  // A marker value: a miss must leave the index argument as it was. (50,50) is 50 away from each
  // edge, and (50,105) is 5 above the top edge, both beyond the tolerance of 2.
  int32_t index = -7;
  EXPECT_FALSE(square->SplitContourSegmentAtPos({50, 50}, 2, index));
  EXPECT_FALSE(square->SplitContourSegmentAtPos({50, 105}, 2, index));
  EXPECT_EQ(index, -7);
  EXPECT_EQ(square->Count(), 4);
  auto single = MakeContour(bcQuadraticTTF, {{0, 0, true}});
  // The position hits the point exactly, yet one point forms no segment that could be cut.
  EXPECT_FALSE(single->SplitContourSegmentAtPos({0, 0}, 2, index));
}

// Cutting a curve keeps the drawn outline; the new on-curve point lies at
// the position.
TEST(SplitContourSegmentAtPos, CurvesKeepTheirShape) {
  // The two neighbouring off-curve points imply an on-curve point halfway, at (50,100), so the
  // first quadratic runs from (0,0) to there. The same four points as a cubic are a single
  // segment.
  auto quadratic = MakeContour(bcQuadraticTTF, {{0, 0, true}, {0, 100, false}, {100, 100, false}, {100, 0, true}});
  auto cubic = MakeContour(bcCubicCFF, {{0, 0, true}, {0, 100, false}, {100, 100, false}, {100, 0, true}});
  TContour circle(bcQuadraticTTF);
  circle.AsEllipse(0, 0, 200, 100);
  const struct {
    TContour* Contour;
    int32_t Segment;  // index of the segment's first point
    double T;
  } cases[] = {{quadratic.get(), 0, 0.3}, {quadratic.get(), 2, 0.6}, {cubic.get(), 0, 0.5},
               {cubic.get(), 0, 0.1},     {&circle, 0, 0.5},         {&circle, 10, 0.8}};
  for (const auto& c : cases) {
    const TContourSegment s = c.Contour->GetSegmentAt(c.Segment);
    // The position is computed from the curve itself, so it lies on the outline and the cut has to
    // succeed within the tolerance.
    const TCoordinatePoint position = s.SegmentType == stCubic ? CubicPointAt(s.ToBezierRecCubic(), c.T)
                                                               : QuadraticPointAt(s.ToBezierRecQuadratic(), c.T);
    const auto before = SampleOutline(*c.Contour, 200);
    const int32_t count = c.Contour->Count();
    int32_t index = -1;
    ASSERT_TRUE(c.Contour->SplitContourSegmentAtPos(position, 2, index)) << position.X;
    // Just growth is checked, because the added number depends on the segment: halving a cubic
    // turns 4 points into 7, halving a quadratic turns 3 into 5, and implied ends may add more.
    EXPECT_GT(c.Contour->Count(), count);
    ASSERT_TRUE(c.Contour->ValidIndex(index));
    EXPECT_TRUE(c.Contour->Items(index)->OnCurve);
    EXPECT_LT(CoordinateDistance(c.Contour->Items(index)->Coordinate, position), 2);
    const auto after = SampleOutline(*c.Contour, 200);
    // Both directions are needed. If the cut lost a piece of the outline, the points left over
    // would still lie on the old one, and just the second check would notice.
    EXPECT_LT(testing::LargestDistance(after, before), 0.05) << position.X;
    EXPECT_LT(testing::LargestDistance(before, after), 0.05) << position.X;
  }
}

TEST(PerformSegmentMove, LineOfAQuadraticContourBecomesACurveThroughTheTarget) {
  auto contour = MakeContour(bcQuadraticTTF, {{0, 0, true}, {100, 0, true}, {50, -80, true}});
  ASSERT_TRUE(contour->PerformSegmentMove({50, 0}, {50, 50}, 2));
  ASSERT_EQ(contour->Count(), 4);
  EXPECT_FALSE(contour->Items(1)->OnCurve);
  // At t = 0.5 the control counts half and both ends lie at y = 0, so reaching y = 50 takes a
  // control at y = 100.
  EXPECT_POINT_NEAR(contour->Items(1)->Coordinate, (TCoordinatePoint{50, 100}), 1e-9);
  EXPECT_POINT_NEAR(QuadraticPointAt(contour->GetSegmentAt(0).ToBezierRecQuadratic(), 0.5), (TCoordinatePoint{50, 50}),
                    1e-9);
}

TEST(PerformSegmentMove, LineOfACubicContourGetsTwoControls) {
  auto contour = MakeContour(bcCubicCFF, {{0, 0, true}, {100, 0, true}, {50, -80, true}});
  ASSERT_TRUE(contour->PerformSegmentMove({50, 0}, {50, 50}, 2));
  // The controls stand at a quarter and three quarters of the line, x = 25 and x = 75, and are
  // lifted by 1.2 times the drag of 50, which gives y = 60.
  const std::vector<TCoordinatePoint> expected = {{0, 0}, {25, 60}, {75, 60}, {100, 0}, {50, -80}};
  ASSERT_EQ(Coordinates(*contour).size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i)
    EXPECT_POINT_NEAR(contour->Items(int32_t(i))->Coordinate, expected[i], 1e-9);
  EXPECT_FALSE(contour->Items(1)->OnCurve);
  EXPECT_FALSE(contour->Items(2)->OnCurve);
}

// A dragged quadratic passes through the target at the parameter where it
// was grabbed.
TEST(PerformSegmentMove, QuadraticPassesThroughTheTarget) {
  RandomCurves random(1271);
  for (int round = 0; round < 30; ++round) {
    const TBezierQuadratic q = {{0, 0}, {random.Between(-100, 300), random.Between(50, 300)}, {200, 0}};
    auto contour = MakeContour(bcQuadraticTTF, {{0, 0, true}, {q.PointB.X, q.PointB.Y, false}, {200, 0, true}});
    // The closing point below keeps the other edges at y <= 0. The curve at the grabbed parameters
    // is at least 0.18 * 50 = 9 high, so with a tolerance of 1 the grab can hit just the curve.
    contour->AddNewPointDouble(100, -200, true);
    // The ends are left out because the control's weight 2t(1-t) shrinks towards them. At t = 0.1
    // it is 0.18, so a drag of 40 already moves the control by about 222, against 80 at t = 0.5.
    const double t = random.Between(0.1, 0.9);
    const TCoordinatePoint grab = QuadraticPointAt(q, t);
    const TCoordinatePoint target = grab + TCoordinatePoint{random.Between(-40, 40), random.Between(-40, 40)};
    ASSERT_TRUE(contour->PerformSegmentMove(grab, target, 1));
    ASSERT_EQ(contour->Count(), 4);
    const TBezierQuadratic moved = contour->GetSegmentAt(0).ToBezierRecQuadratic();
    // The grab parameter from the nearest-point search, within its accuracy.
    double best = INFINITY;
    // Searches the whole moved curve for its closest approach to the target, so the check does not
    // depend on the parameter being found again exactly.
    for (int k = 0; k <= 2000; ++k)
      best = std::min(best, CoordinateDistance(QuadraticPointAt(moved, k / 2000.0), target));
    EXPECT_LT(best, 0.5) << "round " << round;
  }
}

TEST(PerformSegmentMove, ImpliedEndsOfAQuadraticBecomeExplicit) {
  // Off, off, off, on: the segment from the implied (50,100) to the implied
  // (100,50) via (100,100).
  auto contour = MakeContour(bcQuadraticTTF, {{0, 100, false}, {100, 100, false}, {100, 0, false}, {0, 0, true}});
  const TContourSegment s = contour->GetSegmentAt(0);
  ASSERT_TRUE(s.FirstPointVirtual());
  ASSERT_TRUE(s.LastPointVirtual());
  const TCoordinatePoint grab = QuadraticPointAt(s.ToBezierRecQuadratic(), 0.5);
  ASSERT_TRUE(contour->PerformSegmentMove(grab, grab + TCoordinatePoint{10, 10}, 1));
  // Both implied ends are stored as points of their own, 4 + 2 = 6. If they stayed implied, they
  // would follow the control: with (100,100) moved to (120,120), the midpoint (50,100) would
  // become (60,110) and bend the neighbouring segment too.
  ASSERT_EQ(contour->Count(), 6);
  EXPECT_POINT_NEAR(contour->Items(1)->Coordinate, (TCoordinatePoint{50, 100}), 1e-9);
  EXPECT_TRUE(contour->Items(1)->OnCurve);
  EXPECT_FALSE(contour->Items(2)->OnCurve);
  EXPECT_POINT_NEAR(contour->Items(3)->Coordinate, (TCoordinatePoint{100, 50}), 1e-9);
  EXPECT_TRUE(contour->Items(3)->OnCurve);
}

TEST(PerformSegmentMove, CubicControlsMoveByTheirFactors) {
  // The middle of this curve is at y = 3/8 * 100 + 3/8 * 100 = 75, so the grab below lies on it at
  // t = 0.5. The drag of 20 times 1.2 lifts the controls by 24, from 100 to 124.
  auto contour = MakeContour(bcCubicCFF, {{0, 0, true}, {0, 100, false}, {100, 100, false}, {100, 0, true}});
  ASSERT_TRUE(contour->PerformSegmentMove({50, 75}, {50, 95}, 1));
  // Grabbed at t = 0.5: both controls move by 1.2 times the drag.
  EXPECT_POINT_NEAR(contour->Items(1)->Coordinate, (TCoordinatePoint{0, 124}), 1e-3);
  EXPECT_POINT_NEAR(contour->Items(2)->Coordinate, (TCoordinatePoint{100, 124}), 1e-3);
}

// Grabbing a segment at its very end (t = 0 or 1) keeps every coordinate
// finite and in the font range, also for a drag of length zero.
TEST(PerformSegmentMove, DragsAtSegmentEndsStayFinite) {
  // At t = 0 or 1 the controls have no weight in the curve point. Dividing the drag by that weight
  // would give infinity, or NaN for a drag of length zero, which is why both kinds of drag are
  // listed. The last case grabs half a unit outside the line's end and asks for a target far
  // beyond the font range.
  const struct {
    TBezierCurve Kind;
    bool Curve;
    TCoordinatePoint Grab;
    TCoordinatePoint Target;
  } cases[] = {
      {bcQuadraticTTF, false, {0, 0}, {0, 30}},       {bcQuadraticTTF, false, {100, 0}, {100, 0}},
      {bcCubicCFF, false, {0, 0}, {0, 30}},           {bcCubicCFF, false, {100, 0}, {130, 0}},
      {bcQuadraticTTF, true, {100, 0}, {100, 40}},    {bcQuadraticTTF, true, {0, 0}, {0, 0}},
      {bcCubicCFF, true, {0, 0}, {-20, 10}},          {bcCubicCFF, true, {100, 0}, {100, 0}},
      {bcCubicCFF, false, {-0.5, 0}, {1e300, 1e300}},
  };
  for (const auto& c : cases) {
    std::unique_ptr<TContour> contour;
    if (!c.Curve)
      contour = MakeContour(c.Kind, {{0, 0, true}, {100, 0, true}, {50, -80, true}});
    else if (c.Kind == bcQuadraticTTF)
      contour = MakeContour(c.Kind, {{0, 0, true}, {50, 80, false}, {100, 0, true}, {50, -80, true}});
    else
      contour = MakeContour(c.Kind, {{0, 0, true}, {0, 80, false}, {100, 80, false}, {100, 0, true}, {50, -80, true}});
    // The drag has to be accepted even at the very end; refusing it would satisfy the range check
    // without testing anything.
    EXPECT_TRUE(contour->PerformSegmentMove(c.Grab, c.Target, 1)) << c.Grab.X;
    ExpectFiniteInFontRange(*contour);
  }
  auto contour = MakeContour(bcCubicCFF, {{0, 0, true}, {100, 0, true}, {50, -80, true}});
  // A target that is not a number is refused before the line gets its controls, so the contour
  // still has its 3 points.
  EXPECT_FALSE(contour->PerformSegmentMove({50, 0}, {NAN, 10}, 1));
  EXPECT_EQ(contour->Count(), 3);
}

}  // namespace
}  // namespace glyphtide
