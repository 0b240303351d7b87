// Crossings of two contours and of one contour with itself: the plus sign,
// corners that only touch, disjoint boxes, figure-eights of lines and of
// curves, and two on-curve points of one contour at the same place.
#include <algorithm>

#include "geometry/tests/geometry_test_support.h"

namespace glyphtide {
namespace {

using testing::MakeContour;

// The sides come in the order left, top, right, and the closing segment is the bottom. The test
// that stops after the first crossing side depends on this order.
std::unique_ptr<TContour> Rectangle(TBezierCurve aKind, double aLeft, double aBottom, double aRight, double aTop) {
  return MakeContour(aKind,
                     {{aLeft, aBottom, true}, {aLeft, aTop, true}, {aRight, aTop, true}, {aRight, aBottom, true}});
}

// The points of the list, each matched to one expected point.
void ExpectSamePoints(const TCoordinateList& aList, std::vector<TCoordinatePoint> aExpected) {
  // A failed ASSERT leaves only this helper, and the calling test goes on. The equal count makes
  // the one-way search below sufficient.
  ASSERT_EQ(aList.Count(), static_cast<int32_t>(aExpected.size()));
  for (const TCoordinatePoint& p : aList) {
    const auto it = std::find_if(aExpected.begin(), aExpected.end(),
                                 [&](const TCoordinatePoint& e) { return CoordinateDistance(e, p) < 1e-6; });
    ASSERT_NE(it, aExpected.end()) << "unexpected (" << p.X << ", " << p.Y << ")";
    // Each expected point can be used once. If the list holds A twice while A and B are expected,
    // the counts agree but the second A finds no partner and fails. The vector is passed by value,
    // so the caller's data is not changed.
    aExpected.erase(it);
  }
}

TEST(OverlapsWithContourInternaly, PlusSignCrossesAtFourPoints) {
  for (TBezierCurve kind : {bcQuadraticTTF, bcCubicCFF}) {
    // The bars share the square from 40 to 60 on both axes, and its four corners are the
    // crossings.
    auto horizontal = Rectangle(kind, 0, 40, 100, 60);
    auto vertical = Rectangle(kind, 40, 0, 60, 100);
    // Both result lists are optional, so a caller that wants only the yes or no passes nullptr.
    EXPECT_TRUE(horizontal->OverlapsWithContourInternaly(*vertical, false, nullptr, nullptr));
    TCoordinateList crossings, touching;
    EXPECT_TRUE(horizontal->OverlapsWithContourInternaly(*vertical, true, &crossings, &touching));
    ExpectSamePoints(crossings, {{40, 40}, {60, 40}, {40, 60}, {60, 60}});
    EXPECT_EQ(touching.Count(), 0);
    // The other way round gives the same points.
    TCoordinateList reverse;
    EXPECT_TRUE(vertical->OverlapsWithContourInternaly(*horizontal, true, &reverse, nullptr));
    ExpectSamePoints(reverse, {{40, 40}, {60, 40}, {40, 60}, {60, 60}});
  }
}

TEST(OverlapsWithContourInternaly, StopsAfterTheFirstCrossingSegmentUnlessAllAreWanted) {
  auto horizontal = Rectangle(bcQuadraticTTF, 0, 40, 100, 60);
  auto vertical = Rectangle(bcQuadraticTTF, 40, 0, 60, 100);
  TCoordinateList crossings;
  // The left side at x = 0 comes first but misses the vertical bar. The search ends only when the
  // crossing side is finished, so the top yields both of its points, while (40, 40) and (60, 40)
  // on the bottom are not reached.
  EXPECT_TRUE(horizontal->OverlapsWithContourInternaly(*vertical, false, &crossings, nullptr));
  // The first crossing side of the horizontal bar, its top, meets both
  // sides of the vertical bar.
  ExpectSamePoints(crossings, {{40, 60}, {60, 60}});
}

TEST(OverlapsWithContourInternaly, SharedCornerTouchesWithoutCrossing) {
  for (TBezierCurve kind : {bcQuadraticTTF, bcCubicCFF}) {
    auto lower = Rectangle(kind, 0, 0, 100, 100);
    auto upper = Rectangle(kind, 100, 100, 200, 200);
    TCoordinateList crossings, touching;
    // Touching does not count for the result. The shared corner goes into the second list only,
    // and a caller that passes nullptr there learns nothing of it.
    EXPECT_FALSE(lower->OverlapsWithContourInternaly(*upper, true, &crossings, &touching));
    EXPECT_EQ(crossings.Count(), 0);
    // Two sides of each square end at this corner, so several pairs of sides meet there, yet the
    // point is listed once.
    ExpectSamePoints(touching, {{100, 100}});
    EXPECT_FALSE(upper->OverlapsWithContourInternaly(*lower, true, nullptr, nullptr));
  }
}

TEST(OverlapsWithContourInternaly, DisjointAndNestedContoursDoNotCross) {
  auto a = Rectangle(bcQuadraticTTF, 0, 0, 100, 100);
  auto far = Rectangle(bcQuadraticTTF, 300, 0, 400, 100);
  // The inner square has overlapping bounds but no side that meets a side of the outer one, so
  // nesting alone is no crossing.
  auto inner = Rectangle(bcQuadraticTTF, 20, 20, 80, 80);
  TCoordinateList crossings, touching;
  EXPECT_FALSE(a->OverlapsWithContourInternaly(*far, true, &crossings, &touching));
  EXPECT_FALSE(a->OverlapsWithContourInternaly(*inner, true, &crossings, &touching));
  EXPECT_EQ(crossings.Count() + touching.Count(), 0);
  // A single point has no segment to cross, even though (50, 50) lies inside the square. Both call
  // directions must cope with it.
  auto point = MakeContour(bcQuadraticTTF, {{50, 50, true}});
  EXPECT_FALSE(point->OverlapsWithContourInternaly(*a, true, nullptr, nullptr));
  EXPECT_FALSE(a->OverlapsWithContourInternaly(*point, true, nullptr, nullptr));
}

TEST(OverlapsWithContourInternaly, CurvesCrossLinesAndCurves) {
  TContour circle(bcQuadraticTTF);
  circle.AsEllipse(0, 0, 100, 100);
  // The bar ends at x = -200 and 200, well outside the circle. Its top at y = 10 and its bottom at
  // y = -10 each cut the outline twice, which makes four points.
  auto bar = Rectangle(bcQuadraticTTF, -200, -10, 200, 10);
  TCoordinateList crossings;
  EXPECT_TRUE(circle.OverlapsWithContourInternaly(*bar, true, &crossings, nullptr));
  EXPECT_EQ(crossings.Count(), 4);
  for (const TCoordinatePoint& p : crossings) EXPECT_NEAR(std::fabs(p.Y), 10, 1e-3);
  TContour cubicCircle(bcCubicCFF);
  cubicCircle.AsEllipse(150, 0, 100, 100);
  crossings.Clear();
  // One circle is quadratic and the other cubic, so this covers curve crossings between different
  // kinds.
  EXPECT_TRUE(circle.OverlapsWithContourInternaly(cubicCircle, true, &crossings, nullptr));
  // Circles of radius 100 whose centres are 150 apart meet at x = 75.
  ASSERT_EQ(crossings.Count(), 2);
  for (const TCoordinatePoint& p : crossings) {
    // Bezier arcs only approximate a circle, hence the wide tolerance. The exact height is
    // sqrt(10000 - 5625), about 66.14.
    EXPECT_NEAR(p.X, 75, 0.5);
    EXPECT_NEAR(std::fabs(p.Y), std::sqrt(100.0 * 100 - 75 * 75), 0.5);
  }
}

TEST(SelfIntersecting, FigureEightCrossesOnce) {
  for (TBezierCurve kind : {bcQuadraticTTF, bcCubicCFF}) {
    // The second side from (0, 100) to (100, 0) and the closing segment from (100, 100) to (0, 0)
    // are the diagonals that cross at (50, 50).
    auto eight = MakeContour(kind, {{0, 0, true}, {0, 100, true}, {100, 0, true}, {100, 100, true}});
    TCoordinateList crossings;
    EXPECT_TRUE(eight->SelfIntersecting(&crossings));
    ExpectSamePoints(crossings, {{50, 50}});
    // Neighbouring sides share their corners, and that must not be taken for a crossing.
    EXPECT_FALSE(Rectangle(kind, 0, 0, 100, 100)->SelfIntersecting(nullptr));
  }
  // A curved figure-eight: two loops of cubics through the centre.
  auto curved = MakeContour(bcCubicCFF, {{0, 0, true},
                                         {100, 100, false},
                                         {200, 100, false},
                                         {200, 0, true},
                                         {200, -100, false},
                                         {100, -100, false},
                                         {0, 0, true},
                                         {-100, 100, false},
                                         {-200, 100, false},
                                         {-200, 0, true},
                                         {-200, -100, false},
                                         {-100, -100, false}});
  // The joints meet at (0, 0), where the outline passes through itself.
  TCoordinateList crossings;
  // Points 0 and 6 both lie at the centre and four cubics end there. The crossing falls on segment
  // ends instead of inside a segment, and it must still be found, and only once.
  EXPECT_TRUE(curved->SelfIntersecting(&crossings));
  ExpectSamePoints(crossings, {{0, 0}});
  TContour circle(bcCubicCFF);
  circle.AsEllipse(0, 0, 100, 50);
  EXPECT_FALSE(circle.SelfIntersecting(nullptr));
}

TEST(EqualCoordinates, OnCurvePointsThatAreNotNeighbours) {
  auto contour =
      MakeContour(bcQuadraticTTF,
                  {{0, 0, true}, {100, 0, true}, {100, 100, true}, {0, 100, true}, {100, 0.4, true}, {50, 50, true}});
  TCoordinateList points;
  // Points 1 and 4 are 0.4 apart and still count as the same place, so the comparison has a
  // tolerance. The reported coordinate is that of the earlier point, (100, 0).
  EXPECT_TRUE(contour->EqualCoordinates(&points));
  ExpectSamePoints(points, {{100, 0}});
  EXPECT_TRUE(contour->EqualCoordinates(nullptr));
  // As a control point, number 4 no longer takes part, and no other pair is close enough.
  contour->Items(4)->OnCurve = false;
  EXPECT_FALSE(contour->EqualCoordinates(nullptr));
  // The last point repeating the first is a neighbour across the closing
  // segment, and so are direct neighbours.
  auto closing = MakeContour(bcQuadraticTTF, {{0, 0, true}, {100, 0, true}, {100, 100, true}, {0, 0.3, true}});
  EXPECT_FALSE(closing->EqualCoordinates(nullptr));
  auto neighbours = MakeContour(bcQuadraticTTF, {{0, 0, true}, {100, 0, true}, {100, 0.2, true}, {100, 100, true}});
  EXPECT_FALSE(neighbours->EqualCoordinates(nullptr));
  // In a closed contour of three points each pair is a pair of neighbours, so even identical
  // coordinates at points 0 and 2 do not count.
  auto three = MakeContour(bcQuadraticTTF, {{0, 0, true}, {100, 0, true}, {0, 0, true}});
  EXPECT_FALSE(three->EqualCoordinates(nullptr));
}

}  // namespace
}  // namespace glyphtide
