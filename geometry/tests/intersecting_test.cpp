/*
 * Pins down the behaviour of the geometry helpers in TIntersecting with small hand-worked figures,
 * from tolerant comparisons through lines, boxes and flatness to the nearest point on a curve.
 * Many expectations sit just inside and just outside a limit, so they fix the tolerance and not
 * only the typical result. Where no short answer exists, a plain second calculation stands in: a
 * restated flatness rule, a full search, or dense sampling of the curve. The cases are independent
 * of each other and share no state.
 */
#include "geometry/intersecting.h"

#include <cmath>

#include "geometry/quadratic_nearest.h"
#include "geometry/tests/geometry_test_support.h"
#include "geometry/true_type_point.h"

namespace glyphtide {
namespace {

using T = TIntersecting;
using testing::RandomCurves;

// Fixes several tolerances side by side, as the helpers differ in size of limit and in what they
// compare.
TEST(Intersecting, TolerantComparisons) {
  // The points are about 0.00127 apart, more than 0.001, and still count as the same: each
  // coordinate is judged alone, not the distance.
  EXPECT_TRUE(T::SamePointEx({0, 0}, {0.0009, -0.0009}));
  EXPECT_FALSE(T::SamePointEx({0, 0}, {0.001, 0}));  // strict
  EXPECT_TRUE(T::SamePointIntersecting({1, 1}, {1 + 0.9e-7, 1}));
  EXPECT_FALSE(T::SamePointIntersecting({1, 1}, {1 + 2e-7, 1}));
  // In double arithmetic 1.001 - 1 comes out slightly below 0.001, so this line does not settle
  // whether the limit itself is included.
  EXPECT_TRUE(T::SameValueEx(1, 1.001));
  EXPECT_FALSE(T::SameValueEx(1, 1.0011));
  // Halves round to the even neighbour: 2.5 becomes 2, and so does 1.5000001. With halves rounded
  // up, the first would be 3 and the next expectation would turn round.
  EXPECT_TRUE(T::SameRoundedValue(2.5, 1.5000001));
  EXPECT_FALSE(T::SameRoundedValue(2.5, 3.4));  // 2.5 rounds to 2
  EXPECT_TRUE(T::SameRoundedPoint({0.4, 9.6}, {-0.4, 10.4}));
  // Angles are compared around the circle. -179.9995 and 180 differ by 359.9995 as numbers but by
  // 0.0005 as directions, while -179.99 is 0.01 away and too far.
  EXPECT_TRUE(T::SameAngle(-179.9995, 180));
  EXPECT_TRUE(T::SameAngle(180, -179.9995));
  EXPECT_FALSE(T::SameAngle(-179.99, 180));
  EXPECT_TRUE(T::SameAngle(45, 45.001));
}

// The last argument says whether the ends belong to the range. The tolerance works in both
// directions: 1e-13 from an end counts as being on it, which excludes an inside value when the
// ends are out and admits an outside value when they are in. A gap of 1e-9 is already a real
// difference.
TEST(Intersecting, ValueBetween) {
  EXPECT_TRUE(T::ValueBetween(0, 0, 1, true));
  EXPECT_FALSE(T::ValueBetween(0, 0, 1, false));
  EXPECT_FALSE(T::ValueBetween(1 - 1e-13, 0, 1, false));  // within the default tolerance of 1
  EXPECT_TRUE(T::ValueBetween(1 - 1e-9, 0, 1, false));
  EXPECT_TRUE(T::ValueBetween(-1e-13, 0, 1, true));
  EXPECT_FALSE(T::ValueBetween(-1e-9, 0, 1, true));
}

TEST(Intersecting, PointHelpers) {
  // Rounds halves to even on both sides of zero, so -3.5 goes to -4 and 2.5 to 2.
  EXPECT_EQ(T::RoundPoint({2.5, -3.5}), (TCoordinatePoint{2, -4}));
  // The larger of the two coordinate differences, 3 and 2, not the straight distance of about 3.6.
  EXPECT_EQ(T::MaxHorVerDistanceBetweenPoints({0, 0}, {-3, 2}), 3);
  EXPECT_EQ(T::PointBetween({0, 0}, {4, 2}), (TCoordinatePoint{2, 1}));
  EXPECT_EQ(T::PointBetweenEx({0, 0}, {4, 8}, 0.25), (TCoordinatePoint{1, 2}));
  // Goes on beyond the second point by the same step: (3, 2) plus (2, 1).
  EXPECT_EQ(T::PointExtended({1, 1}, {3, 2}), (TCoordinatePoint{5, 3}));
  EXPECT_DOUBLE_EQ(T::DistanceBetweenPoints(TPoint{0, 0}, TPoint{3, 4}), 5);
  EXPECT_DOUBLE_EQ(T::LineLength({{{1, 1}, {4, 5}}}), 5);
}

TEST(Intersecting, DistancesToLinesAndSegments) {
  EXPECT_DOUBLE_EQ(T::DistancePointToLine({5, 3}, {{{1, 0}, {1, 10}}}), 4);  // vertical
  EXPECT_NEAR(T::DistancePointToLine({0, 2}, {{{0, 0}, {2, 2}}}), std::sqrt(2.0), 1e-12);
  // The infinite line, not the segment.
  EXPECT_NEAR(T::DistancePointToLine({10, 12}, {{{0, 0}, {2, 2}}}), std::sqrt(2.0), 1e-12);
  // The foot on the infinite line lies past the segment, so the Ex form measures to the end (2,
  // 2), which is 8 and 10 away along the axes. The plain form gives 1.41 for the same point.
  EXPECT_NEAR(T::DistancePointToLineEx({10, 12}, {{{0, 0}, {2, 2}}}), std::hypot(8, 10), 1e-12);
  EXPECT_NEAR(T::DistancePointToLineEx({-3, -4}, {{{0, 0}, {2, 2}}}), 5, 1e-12);
  double u;
  EXPECT_NEAR(T::DistancePointToLineEx({1, 3}, {{{0, 0}, {2, 2}}}, u), std::sqrt(2.0), 1e-12);
  // u is the position of the foot along the segment, 0 at its start and 1 at its end: (1*2 + 3*2)
  // / 8 = 1.
  EXPECT_DOUBLE_EQ(u, 1);
  // A segment of zero length would make that division 0 / 0; the distance to its single point is
  // expected instead.
  EXPECT_NEAR(T::DistancePointToLineEx({3, 4}, {{{0, 0}, {0, 0}}}), 5, 1e-12);
  EXPECT_NEAR(T::DistancePointToLine({0, 0}, 45, {0, 2}), std::sqrt(2.0), 1e-12);
}

TEST(Intersecting, ClosestPoints) {
  EXPECT_POINT_NEAR(T::ClosestPointOnLine({{{0, 0}, {10, 0}}}, {3, 7}), (TCoordinatePoint{3, 0}), 1e-12);
  EXPECT_POINT_NEAR(T::ClosestPointOnLine({{{0, 0}, {1, 1}}}, {0, 2}), (TCoordinatePoint{1, 1}), 1e-12);
  // This form takes a point on the line and its direction in degrees; 90 is the vertical through X
  // = 1.
  EXPECT_POINT_NEAR(T::ClosestPointOnLine({1, 1}, 90, {5, 3}), (TCoordinatePoint{1, 3}), 1e-12);
  // A degenerate line: no crossing, the point itself.
  EXPECT_EQ(T::ClosestPointOnLine({{{2, 2}, {2, 2}}}, {5, 5}), (TCoordinatePoint{5, 5}));
}

// The search has a margin and a starting record. The candidate must lie in the segment's enlarged
// box and close enough to the line, and failing that the starting record comes back.
TEST(Intersecting, NearestPointOnLine) {
  const TLineDouble line = {{{0, 0}, {10, 0}}};
  const TNearestPointOnLineResult found = T::FindNearestPointOnLine(line, {4, 2}, 3, {});
  EXPECT_TRUE(found.Found);
  EXPECT_EQ(found.PointOnCurve, (TCoordinatePoint{4, 0}));
  EXPECT_DOUBLE_EQ(found.Distance, 2);
  // Too far for the margin, or outside the segment's box enlarged by it.
  EXPECT_FALSE(T::FindNearestPointOnLine(line, {4, 4}, 3, {}).Found);
  // The margin widens the box to X = 13. The point at 14 is outside although it is only 1 away
  // from the line, while the point at 12 below is still accepted.
  EXPECT_FALSE(T::FindNearestPointOnLine(line, {14, 1}, 3, {}).Found);
  // The foot is not clamped to the segment.
  const TNearestPointOnLineResult beyond = T::FindNearestPointOnLine(line, {12, 1}, 3, {});
  EXPECT_TRUE(beyond.Found);
  EXPECT_EQ(beyond.PointOnCurve, (TCoordinatePoint{12, 0}));
  // A negative margin accepts any distance; the given record is the start.
  EXPECT_TRUE(T::FindNearestPointOnLine(line, {500, 400}, -1, {}).Found);
  const TNearestPointOnLineResult given = {true, {1, 1}, 0.5};
  // The point is 4 from the line, over the margin of 3, so the given record is returned as it was.
  EXPECT_EQ(T::FindNearestPointOnLine(line, {4, 4}, 3, given).PointOnCurve, (TCoordinatePoint{1, 1}));
}

// The return value and sameLine have to be read together, because true covers both a single
// crossing and two identical lines. cross is filled in all three situations, even when the result
// is false.
TEST(Intersecting, FullLines) {
  TCoordinatePoint cross;
  bool sameLine;
  // The lines Y = X and Y = 4 - X meet at (2, 2), beyond the ends of both given pieces; only the
  // lines count here.
  EXPECT_TRUE(T::IntersectingFullLines({{{0, 0}, {1, 1}}}, {{{0, 4}, {1, 3}}}, cross, sameLine));
  EXPECT_FALSE(sameLine);
  EXPECT_POINT_NEAR(cross, (TCoordinatePoint{2, 2}), 1e-12);
  // Parallel and distinct: false, the second line's end point.
  EXPECT_FALSE(T::IntersectingFullLines({{{0, 0}, {1, 1}}}, {{{0, 1}, {5, 6}}}, cross, sameLine));
  EXPECT_FALSE(sameLine);
  EXPECT_EQ(cross, (TCoordinatePoint{5, 6}));
  // The same line: true, the second line's first point.
  EXPECT_TRUE(T::IntersectingFullLines({{{0, 0}, {1, 1}}}, {{{3, 3}, {7, 7}}}, cross, sameLine));
  EXPECT_TRUE(sameLine);
  EXPECT_EQ(cross, (TCoordinatePoint{3, 3}));
}

TEST(Intersecting, Segments) {
  struct Case {
    const char* name;
    TLineDouble a, b;
    bool crosses;
    TCoordinatePoint cross;
  };
  // For collinear pieces the start of the common part is the end with the smaller coordinate,
  // whichever way the pieces run. The reversed row still gives (4, 0), and the vertical one,
  // covering 0..10 and 6..15, gives (0, 6). Rows without a crossing leave the point empty, as it
  // is not compared.
  const Case cases[] = {
      {"crossing inside", {{{0, 0}, {10, 10}}}, {{{0, 10}, {10, 0}}}, true, {5, 5}},
      {"apart", {{{0, 0}, {1, 1}}}, {{{5, 0}, {6, 2}}}, false, {}},
      {"lines cross beyond the segments", {{{0, 0}, {1, 1}}}, {{{0, 10}, {1, 9}}}, false, {}},
      {"collinear overlap: start of the common part", {{{0, 0}, {10, 0}}}, {{{4, 0}, {20, 0}}}, true, {4, 0}},
      {"collinear overlap reversed", {{{10, 0}, {0, 0}}}, {{{20, 0}, {4, 0}}}, true, {4, 0}},
      {"vertical collinear overlap", {{{0, 0}, {0, 10}}}, {{{0, 15}, {0, 6}}}, true, {0, 6}},
      {"collinear end to end", {{{0, 0}, {10, 0}}}, {{{10, 0}, {20, 0}}}, true, {10, 0}},
      {"collinear apart", {{{0, 0}, {10, 0}}}, {{{11, 0}, {20, 0}}}, false, {}},
      {"shared end point", {{{0, 0}, {5, 5}}}, {{{5, 5}, {9, 0}}}, true, {5, 5}},
  };
  for (const Case& c : cases) {
    TCoordinatePoint cross;
    EXPECT_EQ(T::IntersectingLines(c.a, c.b, nullptr, cross), c.crosses) << c.name;
    if (c.crosses) {
      // The point macro names only the axis that differs, so the trace adds which row it was.
      SCOPED_TRACE(c.name);
      EXPECT_POINT_NEAR(cross, c.cross, 1e-9);
    }
  }
}

// Excluded points are crossings the caller does not want reported again. They remove a crossing
// inside the segments as well as a shared end point.
TEST(Intersecting, SegmentsWithExclusions) {
  TCoordinateList excludes;
  excludes.Add({5, 5});
  TCoordinatePoint cross;
  EXPECT_FALSE(T::IntersectingLines({{{0, 0}, {10, 10}}}, {{{0, 10}, {10, 0}}}, &excludes, cross));
  EXPECT_FALSE(T::IntersectingLines({{{0, 0}, {5, 5}}}, {{{5, 5}, {9, 0}}}, &excludes, cross));
  // An excluded start of the common part gives its end.
  TCoordinateList start;
  start.Add({4, 0});
  EXPECT_TRUE(T::IntersectingLines({{{0, 0}, {10, 0}}}, {{{4, 0}, {20, 0}}}, &start, cross));
  EXPECT_EQ(cross, (TCoordinatePoint{10, 0}));
  // With both ends of the common part excluded the answer is false, although the segments still
  // overlap from 4 to 10.
  start.Add({10, 0});
  EXPECT_FALSE(T::IntersectingLines({{{0, 0}, {10, 0}}}, {{{4, 0}, {20, 0}}}, &start, cross));
}

// Asks whether the path turns back in height at the given point: up then down does, up then
// further up does not. The point must also be the shared corner; one that is 0.1 away fails.
TEST(Intersecting, LocalTopOrBottom) {
  EXPECT_TRUE(T::IsLocalTopOrBottomLL({{{0, 0}, {5, 5}}}, {{{5, 5}, {10, 0}}}, {5, 5}));
  EXPECT_FALSE(T::IsLocalTopOrBottomLL({{{0, 0}, {5, 5}}}, {{{5, 5}, {10, 10}}}, {5, 5}));
  EXPECT_FALSE(T::IsLocalTopOrBottomLL({{{0, 0}, {5, 5}}}, {{{5, 5}, {10, 0}}}, {5, 5.1}));
}

TEST(Intersecting, LinesInBoxes) {
  const TDoubleRect box = {0, 0, 10, 20};
  TLineDouble segment;
  // The short piece only gives the direction. Its line Y = X + 5 is carried through the whole box,
  // from the left edge to (10, 15) on the right.
  ASSERT_TRUE(T::SegmentInRect({{{0, 5}, {1, 6}}}, box, segment));
  EXPECT_POINT_NEAR(segment[0], (TCoordinatePoint{0, 5}), 1e-12);
  EXPECT_POINT_NEAR(segment[1], (TCoordinatePoint{10, 15}), 1e-12);
  // A vertical line misses the left and right edges: top and bottom.
  ASSERT_TRUE(T::SegmentInRect({{{3, 1}, {3, 2}}}, box, segment));
  EXPECT_POINT_NEAR(segment[0], (TCoordinatePoint{3, 0}), 1e-12);
  EXPECT_POINT_NEAR(segment[1], (TCoordinatePoint{3, 20}), 1e-12);

  // The order of the ends depends on the slope. Vertical and steep guidelines start at the larger
  // Y, flat ones at the left edge, so the vertical result is the reverse of SegmentInRect's above.
  const TLineDouble vertical = T::GetDiagonalGuidelineSegment(box, {{{4, 0}, {4, 1}}});
  EXPECT_EQ(vertical[0], (TCoordinatePoint{4, 20}));
  EXPECT_EQ(vertical[1], (TCoordinatePoint{4, 0}));
  const TLineDouble flat = T::GetDiagonalGuidelineSegment(box, {{{0, 2}, {2, 3}}});
  EXPECT_POINT_NEAR(flat[0], (TCoordinatePoint{0, 2}), 1e-12);
  EXPECT_POINT_NEAR(flat[1], (TCoordinatePoint{10, 7}), 1e-12);
  // Y = 4X would leave through the right edge at Y = 40, outside the box, so it is cut at Y = 20,
  // where X is 5.
  const TLineDouble steep = T::GetDiagonalGuidelineSegment(box, {{{0, 0}, {1, 4}}});
  EXPECT_POINT_NEAR(steep[0], (TCoordinatePoint{5, 20}), 1e-12);
  EXPECT_POINT_NEAR(steep[1], (TCoordinatePoint{0, 0}), 1e-12);
}

TEST(Intersecting, Boxes) {
  EXPECT_EQ(T::MakeBoundingBox({5, 1}, {2, 7}), (TDoubleRect{2, 1, 5, 7}));
  EXPECT_EQ(T::MakeBoundingBoxFromSinglePoint({3, 4}), (TDoubleRect{3, 4, 3, 4}));
  // This is the box of the control points, so it reaches the full height of 10 that the curve
  // itself does not.
  EXPECT_EQ(T::BezierGlyfBoundingBox({{0, 0}, {5, 10}, {10, 0}}), (TDoubleRect{0, 0, 10, 10}));
  // The tight box of the arch reaches half way to its control point.
  EXPECT_EQ(T::MakeBoundingBoxFromQuadratic({{0, 0}, {5, 10}, {10, 0}}), (TDoubleRect{0, 0, 10, 5}));
  // At the middle the two inner control points weigh 3/8 each, so the height is 0.75 * 10 = 7.5.
  EXPECT_EQ(T::MakeBoundingBoxFromCubic({0, 0}, {0, 10}, {10, 10}, {10, 0}), (TDoubleRect{0, 0, 10, 7.5}));
  EXPECT_EQ(T::BoundingBoxAddMargin({0, 0, 1, 1}, 2), (TDoubleRect{-2, -2, 3, 3}));
  EXPECT_EQ(T::MergeBoundingBoxes({0, 0, 1, 1}, {5, -1, 6, 0}), (TDoubleRect{0, -1, 6, 1}));
  EXPECT_EQ(T::MergeBoundingBoxAndPoint({0, 0, 1, 1}, {-2, 3}), (TDoubleRect{-2, 0, 1, 3}));
  EXPECT_EQ(T::ForcePointInBoundingBox({0, 0, 10, 10}, {-5, 12}), (TCoordinatePoint{0, 10}));
  EXPECT_TRUE(T::PointInRect({0, 0, 10, 10}, {10, 0}));
  // A rectangle with swapped edges contains nothing here, unlike in the margin form on the next
  // line.
  EXPECT_FALSE(T::PointInRect({10, 10, 0, 0}, {5, 5}));
  EXPECT_TRUE(T::PointInRectMargin({10, 10, 0, 0}, {11, 5}, 1));  // normalised first
  // Each edge is taken as an endless line: the point is 40 beyond the right side, yet it counts
  // because its Y is within 0.1 of the edge at 10.
  EXPECT_TRUE(T::PointOnBoundingRect({0, 0, 10, 10}, {50, 9.95}, 0.1));
  EXPECT_FALSE(T::PointOnBoundingRect({0, 0, 10, 10}, {5, 5}, 0.1));
}

TEST(Intersecting, BoxOverlaps) {
  EXPECT_TRUE(T::OverlappingBoundingBoxesReal({0, 0, 1, 1}, {1, 0, 2, 1}));  // touching
  EXPECT_FALSE(T::OverlappingBoundingBoxesReal({0, 0, 1, 1}, {1.01, 0, 2, 1}));
  EXPECT_FALSE(T::OverlappingBoundingBoxesReal({0, 0, 1, 1}, {0, -3, 1, -2}));
  // The gap between the curves is 5e-6, less than the growth of 1e-5. The third curve below leaves
  // 1e-4 and stays apart.
  const TBezierQuadratic q1 = {{0, 0}, {1, 1}, {2, 0}}, q2 = {{2 + 5e-6, 0}, {3, 1}, {4, 0}};
  EXPECT_TRUE(T::OverlappingBoundingBoxes(q1, q2));  // grown by 1e-5
  const TBezierQuadratic q3 = {{2.0001, 0}, {3, 1}, {4, 0}};
  EXPECT_FALSE(T::OverlappingBoundingBoxes(q1, q3));
  const TBezierCubic c = {{0, 0}, {0, 1}, {2, 1}, {2, 0}};
  EXPECT_TRUE(T::OverlappingBoundingBoxesCubic(c, {{1, 1 + 5e-6}, {1, 2}, {3, 2}, {3, 3}}));
  EXPECT_TRUE(T::OverlappingBoundingBoxesQuadraticCubic(q1, c));
  // The segment's extent, not its line, is compared.
  EXPECT_TRUE(T::OverlappingBoundingBoxAndLine(q1, {{{-1, 3}, {3, -3}}}));
  EXPECT_FALSE(T::OverlappingBoundingBoxAndLine(q1, {{{3, 0}, {5, 1}}}));
  // The allowance for a cubic and a line is wider: a gap of 0.0005 still overlaps and 0.002 does
  // not.
  EXPECT_TRUE(T::OverlappingBoundingBoxBezierCubicAndLine(c, {{{2.0005, 0}, {5, 1}}}));  // grown by 0.001
  EXPECT_FALSE(T::OverlappingBoundingBoxBezierCubicAndLine(c, {{{2.002, 0}, {5, 1}}}));
}

TEST(Intersecting, ExtremesSkipFlatCoordinates) {
  TExtremes extremes;
  // X does have turning points: its derivative is proportional to 39t² - 30t + 5, with roots near
  // 0.244 and 0.525. They are left out because X hardly changes over the curve, so the extreme of
  // Y is the only one counted.
  T::CalcExtremesCubic(extremes, {0, 0}, {0.005, 100}, {-0.005, 100}, {0.009, 0});
  ASSERT_EQ(extremes.Count(), 1);  // no X extreme, one Y extreme
  EXPECT_NEAR(extremes[0], 0.5, 1e-9);
  TExtremes both;
  T::CalcExtremesCubic(both, {0, 0}, {100, 100}, {100, 100}, {0, 0});
  // X and Y both turn at t = 0.5. The value is listed twice, so the count is not a count of
  // distinct parameters.
  EXPECT_EQ(both.Count(), 2);
  // The list is sorted after appending.
  TExtremes sorted;
  sorted.Add(0.9);
  T::CalcExtremesQuadratic(sorted, {{0, 0}, {5, 10}, {10, 0}});
  ASSERT_EQ(sorted.Count(), 2);
  EXPECT_DOUBLE_EQ(sorted[0], 0.5);
  EXPECT_DOUBLE_EQ(sorted[1], 0.9);
  TExtremes none;
  // Y is evenly spaced, so its second difference is zero and there is no parameter to solve for. X
  // would turn only at t = 5, far outside the curve. No stray value may get into the list.
  T::CalcExtremesQuadratic(none, {{0, 0}, {0.00005, 5}, {0.00009, 10}});
  EXPECT_TRUE(none.IsEmpty());
}

TEST(Intersecting, Flatness) {
  const TBezierQuadratic nearlyFlat = {{0, 0}, {5, 0.005}, {10, 0}};
  // The second argument is the share of the parameter range that the piece covers. The same shape
  // is flat at 0.01 and not at 0.02, which makes a subdivision go on until its pieces are small
  // enough.
  EXPECT_TRUE(T::Flat(nearlyFlat, 0.01));
  EXPECT_FALSE(T::Flat(nearlyFlat, 0.02));
  EXPECT_FALSE(T::Flat({{0, 0}, {5, 0.02}, {10, 0}}, 0.001));
  const TBezierCubic point = {{1, 1}, {1, 1}, {1, 1}, {1, 1}};
  EXPECT_FALSE(T::FlatCubic(point, 0.02));  // large pieces are never flat
  EXPECT_TRUE(T::FlatCubic(point, 0.01));   // a zero-length polygon
  const TBezierCubic straight = {{0, 0}, {1, 0}, {2, 0}, {3, 0}};
  EXPECT_FALSE(T::FlatCubic(straight, 0.001));  // needs a piece of at most 1e-4
  EXPECT_TRUE(T::FlatCubic(straight, 1e-4));
  // The size is now small enough, but the bend is not: the second differences in Y are 0.2 and
  // 0.1, together 0.3.
  EXPECT_FALSE(T::FlatCubic({{0, 0}, {1, 0.1}, {2, 0}, {3, 0}}, 1e-4));
}

// Control polygons of about a hundredth of a unit, one side at a time
// reaching for the limit: the flatness test must judge them by the summed
// side lengths as measured, however it avoids measuring long sides.
TEST(Intersecting, FlatnessOfTinyPolygonsFollowsTheirLength) {
  // States the rule in its plainest form, with all three sides measured. The order matters: the
  // size limit comes before the length, so a single point is still not flat for a large piece, and
  // the length comes before the bend, so a tiny polygon is flat however crooked it is.
  const auto reference = [](const TBezierCubic& c, double aTDiff) {
    if (aTDiff > 0.01) return false;
    const double polygon =
        CoordinateDistance(c.PointA, c.PointB) + CoordinateDistance(c.PointB, c.PointC) + CoordinateDistance(c.PointC, c.PointD);
    if (polygon < 0.01) return true;
    if (aTDiff > 1e-4) return false;
    const double bend = std::fabs(c.PointA.X + c.PointC.X - 2 * c.PointB.X) +
                        std::fabs(c.PointB.X + c.PointD.X - 2 * c.PointC.X) +
                        std::fabs(c.PointA.Y + c.PointC.Y - 2 * c.PointB.Y) +
                        std::fabs(c.PointB.Y + c.PointD.Y - 2 * c.PointC.Y);
    return bend < 0.05;
  };
  uint32_t seed = 12345;
  const auto next = [&] {
    // The unsigned product wraps by definition, which gives the same sequence on every platform.
    // The low eight bits are dropped as they are the least random, leaving 24 bits for a value
    // from 0 up to but not including 1.
    seed = seed * 1664525u + 1013904223u;
    return double(seed >> 8) / double(1u << 24);
  };
  int flat = 0, notFlat = 0;
  for (int k = 0; k < 20000; ++k) {
    const TCoordinatePoint a = {500 * next(), 500 * next()};
    // One side measures 0.002 to 0.014 and the other two up to 0.004 each, so the total falls on
    // both sides of the limit of 0.01. The loop moves the long side through all three positions.
    const double reach = 0.002 + 0.012 * next();  // the longest side's coordinate difference
    const double rest = 0.004 * next();
    const int longSide = k % 3;
    TCoordinatePoint p[4] = {a};
    for (int side = 0; side < 3; ++side) {
      const double size = side == longSide ? reach : rest;
      const double angle = 6.283185307179586 * next();
      p[side + 1] = {p[side].X + size * std::cos(angle), p[side].Y + size * std::sin(angle)};
    }
    const TBezierCubic cubic = {p[0], p[1], p[2], p[3]};
    // The first and last values lie exactly on the two size limits and the middle one between
    // them, where only the length can make a piece flat.
    for (const double tDiff : {0.01, 1e-3, 1e-4}) {
      const bool expected = reference(cubic, tDiff);
      ASSERT_EQ(T::FlatCubic(cubic, tDiff), expected) << k << " " << tDiff;
      // The conditional yields one of the two counters itself, and that one is increased.
      ++(expected ? flat : notFlat);
    }
  }
  // Both answers must be frequent, or agreement would say little about the limit between them.
  EXPECT_GT(flat, 1000);
  EXPECT_GT(notFlat, 1000);
}

TEST(Intersecting, SubdivisionHalves) {
  TBezierQuadratic l, r;
  T::SubDivideBezier({{0, 0}, {5, 10}, {10, 0}}, l, r);
  // The midpoints of the two sides are (2.5, 5) and (7.5, 5), and their midpoint is (5, 5).
  // Equality is exact so that the halves join without a gap.
  EXPECT_EQ(l.PointC, (TCoordinatePoint{5, 5}));
  EXPECT_EQ(r.PointA, (TCoordinatePoint{5, 5}));
  EXPECT_EQ(l.PointB, (TCoordinatePoint{2.5, 5}));
  TBezierCubic cl, cr;
  T::SubDivideBezierCubic({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, cl, cr);
  EXPECT_EQ(cl.PointD, (TCoordinatePoint{5, 7.5}));
  EXPECT_EQ(cr.PointD, (TCoordinatePoint{10, 0}));
}

TEST(Intersecting, LocalSequenceTests) {
  // An S through five points turns one way, then the other.
  EXPECT_TRUE(T::IsInflection({0, 0}, {5, 10}, {10, 0}, {15, -10}, {20, 0}));
  // The second and the fourth point turn the same way here, so there is no change, even though the
  // third turns back.
  EXPECT_FALSE(T::IsInflection({0, 0}, {5, 10}, {10, 0}, {15, 10}, {20, 0}));
  // The path runs straight through the second point, so there is no first turn that a later one
  // could reverse.
  EXPECT_FALSE(T::IsInflection({0, 0}, {5, 0}, {10, 0}, {15, -10}, {20, 0}));

  const auto p = [](double x, double y, bool on) { return TTrueTypePoint({x, y}, on); };
  // An on-curve point on the line of its off-curve neighbours is redundant.
  EXPECT_TRUE(T::IsRedundantOnBetweenOffs(p(0, 0, true), p(10, 20, false), p(20, 20.2, true), p(30, 20.4, false),
                                          p(40, 0, true)));
  // Moved away from that line, it is not.
  EXPECT_FALSE(T::IsRedundantOnBetweenOffs(p(0, 0, true), p(10, 20, false), p(20, 22, true), p(30, 20.4, false),
                                           p(40, 0, true)));
  // Off the midpoint of the neighbours, the curves would move.
  EXPECT_FALSE(T::IsRedundantOnBetweenOffs(p(0, 0, true), p(10, 20, false), p(28, 20.36, true), p(30, 20.4, false),
                                           p(40, 0, true)));
  // Not an off, on, off run.
  EXPECT_FALSE(T::IsRedundantOnBetweenOffs(p(0, 0, true), p(10, 20, true), p(20, 20.2, true), p(30, 20.4, false),
                                           p(40, 0, true)));
}

// Each triple is the point before, the meeting point and the point after. In the last case (-5, 5)
// lies on the way to (-10, 10), so the two paths share a ray.
TEST(Intersecting, TouchingCrossAreas) {
  // Two corners meeting at the origin from the same side touch.
  EXPECT_TRUE(T::TouchingCrossAreas({{-10, 10}, {0, 0}, {10, 10}}, {{-10, 5}, {0, 0}, {10, 5}}));
  // A contour passing through the other crosses it.
  EXPECT_FALSE(T::TouchingCrossAreas({{-10, 10}, {0, 0}, {10, 10}}, {{0, 10}, {0, 0}, {0, -10}}));
  // A shared direction is never a touch.
  EXPECT_FALSE(T::TouchingCrossAreas({{-10, 10}, {0, 0}, {10, 10}}, {{-5, 5}, {0, 0}, {10, -5}}));
}

TEST(Intersecting, LinesInDisguise) {
  // A control point 0.0005 from its end still counts as lying on it. Both must do so: in the next
  // case one sits at its end but the other bends the curve.
  EXPECT_TRUE(T::CubicControlsOnEnds({{0, 0}, {0, 0.0005}, {10, 10}, {10, 10}}));
  EXPECT_FALSE(T::CubicControlsOnEnds({{0, 0}, {0, 0}, {5, 10}, {10, 10}}));
  EXPECT_TRUE(T::QuadraticControlOnEnd({{0, 0}, {10, 10}, {10, 10}}));
  EXPECT_FALSE(T::QuadraticControlOnEnd({{0, 0}, {5, 10}, {10, 10}}));
}

// A nearly straight curve is replaced by its chord. The foot (8, 0) is exact for the chord, but
// the parameter is reported as 0.5 and does not lead to that point, which lies at four fifths of
// the chord.
TEST(NearestPoint, StraightQuadraticReportsTheMiddle) {
  const TBezierQuadratic straight = {{0, 0}, {2, 0.1}, {10, 0}};
  const TNearestPointOnBezierQuadraticResult r = T::FindNearestPointOnBezier(straight, {8, 1}, 0, 1, {});
  EXPECT_TRUE(r.Found);
  EXPECT_DOUBLE_EQ(r.TPossible, 0.5);
  EXPECT_POINT_NEAR(r.PointOnCurve, (TCoordinatePoint{8, 0}), 1e-12);
  EXPECT_DOUBLE_EQ(r.Distance, 1);
}

TEST(NearestPoint, QuadraticSolvesForTheFoot) {
  const TBezierQuadratic arch = {{0, 0}, {50, 100}, {100, 0}};
  const TNearestPointOnBezierQuadraticResult r = T::FindNearestPointOnBezier(arch, {50, 52}, 0, 1, {});
  ASSERT_TRUE(r.Found);
  EXPECT_NEAR(r.TPossible, 0.5, 1e-9);
  EXPECT_POINT_NEAR(r.PointOnCurve, (TCoordinatePoint{50, 50}), 1e-9);
  EXPECT_NEAR(r.Distance, 2, 1e-9);
  // Beyond the end, the end point (a root clamped to 1).
  const TNearestPointOnBezierQuadraticResult end = T::FindNearestPointOnBezierMargin(arch, {101, -1}, 0, 1, 5, {});
  ASSERT_TRUE(end.Found);
  EXPECT_DOUBLE_EQ(end.TPossible, 1);
  EXPECT_EQ(end.PointOnCurve, (TCoordinatePoint{100, 0}));
}

TEST(NearestPoint, QuadraticWithoutCandidate) {
  const TBezierQuadratic arch = {{0, 0}, {50, 100}, {100, 0}};
  TNearestPointOnBezierQuadraticResult given;
  given.Found = true;
  given.TPossible = 0.25;
  given.Distance = 1;
  // The point is 30 below the top of the arch, too far for a candidate. Found and TPossible come
  // back from the given record but Distance is replaced by 9999, so it no longer belongs to the
  // other fields.
  const TNearestPointOnBezierQuadraticResult r = T::FindNearestPointOnBezier(arch, {50, 20}, 0, 1, given);
  EXPECT_TRUE(r.Found);  // unchanged
  EXPECT_DOUBLE_EQ(r.TPossible, 0.25);
  EXPECT_DOUBLE_EQ(r.Distance, 9999);
  EXPECT_FALSE(T::FindNearestPointOnBezier(arch, {50, 20}, 0, 1, {}).Found);
}

// The error measure's short cut gives exactly what measuring with Find
// gives, on curves and floors that take it and ones that do not.
TEST(NearestPoint, DistanceAtLeastAgreesWithFind) {
  const TBezierQuadratic curves[] = {
      {{0, 0}, {50, 100}, {100, 0}},      // arch
      {{0, 0}, {2, 0.1}, {10, 0}},        // nearly straight: the chord stands for it
      {{0, 0}, {100, 40}, {0, 8}},        // tight turn, three roots near its tip
      {{5, 5}, {5, 5}, {5, 5}},           // a point
      {{-3.5, 7}, {12.25, -40}, {60, 1}}  // lopsided
  };
  const double margin = 3;
  // Includes the margin itself and a floor above it, where the floor exceeds any distance that can
  // be found.
  const double floors[] = {0, 0.25, 1, 2.5, margin, 4};
  int settledEarly = 0, missed = 0;
  for (const TBezierQuadratic& curve : curves) {
    const TQuadraticNearest nearest(curve);
    // Steps of 0.125 are exact in binary, so t reaches 1 exactly and both ends of each curve are
    // probed.
    for (double t = 0; t <= 1.0001; t += 0.125) {
      const TCoordinatePoint onCurve = QuadraticPointAt(curve, t);
      for (const TCoordinatePoint offset : {TCoordinatePoint{0, 0}, TCoordinatePoint{0.3, -0.2},
                                            TCoordinatePoint{-1.7, 1.1}, TCoordinatePoint{2.9, 0.4},
                                            TCoordinatePoint{6, -5}}) {
        const TCoordinatePoint p = onCurve + offset;
        const TNearestPointOnBezierQuadraticResult found = nearest.Find(p, margin, {});
        for (const double floor : floors) {
          // A miss is reported as -1, whatever the floor. Otherwise the larger value counts: a
          // distance of 0.4 gives 1 for the floor 1, and 0.4 for the floor 0.25.
          const double expected = found.Found ? std::fmax(floor, found.Distance) : -1.0;
          EXPECT_EQ(nearest.DistanceAtLeast(p, margin, floor), expected)
              << "curve from " << curve.PointA.X << " t " << t << " offset " << offset.X << " floor " << floor;
          if (found.Found && found.Distance < floor) ++settledEarly;
          if (!found.Found) ++missed;
        }
      }
    }
  }
  // Shows that points below the floor and points without a result both occurred, so both branches
  // of the expected value were compared.
  EXPECT_GT(settledEarly, 0);
  EXPECT_GT(missed, 0);
}

TEST(NearestPoint, CubicAgreesWithDenseSampling) {
  RandomCurves random(99);
  int found = 0;
  for (int i = 0; i < 200; ++i) {
    const TBezierCubic cubic = random.Cubic();
    const TCoordinatePoint point = random.Point();
    // The margin of -1 switches the distance limit off, so even points far from the curve must
    // give a result.
    const TNearestPointOnBezierCubicResult r = T::FindNearestPointOnBezierCubicMargin(cubic, point, 0, 1, -1, {});
    ASSERT_TRUE(r.Found);
    double best = 1e300;
    // Neighbouring samples are at most 3 * 1414 / 100000, or about 0.042, apart, as the control
    // points lie in a square of side 1000. The search must come close to the best of them.
    for (int k = 0; k <= 100000; ++k)
      best = std::min(best, CoordinateDistance(CubicPointAt(cubic, k / 100000.0), point));
    EXPECT_NEAR(r.Distance, best, 1e-3) << "curve " << i;
    // The three fields must describe one place: the distance belongs to the point, and the point
    // is exactly the curve at T.
    EXPECT_NEAR(CoordinateDistance(r.PointOnCurve, point), r.Distance, 1e-9);
    EXPECT_EQ(r.PointOnCurve, CubicPointAt(cubic, r.T));
    found += r.Found;
  }
  EXPECT_EQ(found, 200);
}

TEST(NearestPoint, CubicMarginAndGivenRecord) {
  const TBezierCubic cubic = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
  // Outside the control box enlarged by the margin: the given record.
  TNearestPointOnBezierCubicResult given;
  given.T = 0.3;
  // The control box ends at Y = 100, so the point is 10 above it and the given T comes back.
  const TNearestPointOnBezierCubicResult outside = T::FindNearestPointOnBezierCubic(cubic, {50, 110}, 0, 1, given);
  EXPECT_FALSE(outside.Found);
  EXPECT_DOUBLE_EQ(outside.T, 0.3);
  // Inside the box but farther than the margin.
  EXPECT_FALSE(T::FindNearestPointOnBezierCubic(cubic, {50, 50}, 0, 1, {}).Found);
  // The top of the curve is (50, 75) at t = 0.5, 2 below the point.
  const TNearestPointOnBezierCubicResult near = T::FindNearestPointOnBezierCubic(cubic, {50, 77}, 0, 1, {});
  ASSERT_TRUE(near.Found);
  EXPECT_NEAR(near.T, 0.5, 1e-4);
  EXPECT_NEAR(near.Distance, 2, 1e-6);
  // A better given record wins.
  const TNearestPointOnBezierCubicResult better = {true, {1, 1}, 0.9, 0.5};
  // The given distance of 0.5 beats the 2 that the curve offers, so its T of 0.9 stays.
  EXPECT_EQ(T::FindNearestPointOnBezierCubic(cubic, {50, 77}, 0, 1, better).T, 0.9);
}

}  // namespace
}  // namespace glyphtide
