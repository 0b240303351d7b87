/*
 * Checks the segments that a contour hands out, the visitors that collect results from such
 * segments, and the list of contour pairs. Segments are copies taken by point index, so a test can
 * round or pull one without moving the contour's points. The visitors are driven by hand: a test
 * sets their fields and result lists, makes the calls that a walk over a contour would make, and
 * reads what has built up. Later expectations in a test often rest on what earlier calls left
 * behind, in the running angle or in the order of the pairs, so the order of the steps matters.
 */
#include "geometry/contour_pairs.h"
#include "geometry/contour_visitors.h"
#include "geometry/point_selection.h"
#include "geometry/tests/geometry_test_support.h"

namespace glyphtide {
namespace {

using testing::MakeContour;

// The index is that of a contour point, not a running number of segments: in a contour that starts
// with a quadratic curve, the segment after it is at index 2.
TContourSegment SegmentAt(const TContour& aContour, int32_t aIndex) { return aContour.GetSegmentAt(aIndex); }

TEST(ContourSegment, AnglesOfALine) {
  const auto contour = MakeContour(bcQuadraticTTF, {{0, 0, true}, {10, 0, true}});
  const TContourSegment line = SegmentAt(*contour, 0);
  // The angle is the bearing from a point a little way along the segment to the end in question,
  // with 0 up and 90 to the right. At the start of this line that is from (10, 0) back to (0, 0),
  // to the left, so -90; at the end it is from (0, 0) to (10, 0), so 90. A segment without a type
  // answers 0.
  EXPECT_DOUBLE_EQ(line.AngleAtStart(), -90);
  EXPECT_DOUBLE_EQ(line.AngleAtEnd(), 90);
  EXPECT_EQ(line.PointCloseToStart(), (TCoordinatePoint{10, 0}));
  EXPECT_EQ(line.PointCloseToEnd(), (TCoordinatePoint{0, 0}));
  EXPECT_EQ(TContourSegment().AngleAtStart(), 0);
}

TEST(ContourSegment, AnglesOfACurve) {
  const auto contour = MakeContour(bcCubicCFF, {{0, 0, true}, {0, 10, false}, {10, 10, false}, {10, 0, true}});
  const TContourSegment cubic = SegmentAt(*contour, 0);
  ASSERT_EQ(cubic.SegmentType, stCubic);
  // The curve leaves upwards, so the bearing back to the start points down.
  EXPECT_NEAR(std::fabs(cubic.AngleAtStart()), 180, 0.5);
  // The near point lies on the curve a short way from the end, so the bearing is close to straight
  // down but not exact. At the start the sign is dropped, because straight down may come out as
  // 180 or -180.
  EXPECT_NEAR(cubic.AngleAtEnd(), 180, 0.5);
  EXPECT_EQ(cubic.PointCloseToStart(), PointCloseToCurveStart(cubic.ToBezierRecCubic()));
}

TEST(ContourSegment, PointsByType) {
  const auto contour = MakeContour(bcQuadraticTTF, {{0, 0, true}, {5, 10, false}, {10, 0, true}});
  const TContourSegment q = SegmentAt(*contour, 0);
  EXPECT_EQ(q.LastPoint(), (TCoordinatePoint{10, 0}));
  EXPECT_EQ(q.PointBeforeLast(), (TCoordinatePoint{5, 10}));
  EXPECT_EQ(q.Point3(), (TCoordinatePoint{10, 0}));
  // Writes the field directly to show that Point4 goes by the segment type and does not pass on
  // whatever the field holds.
  TContourSegment withStale = q;
  withStale.fPoint4 = {7, 7};
  EXPECT_EQ(withStale.Point4(), (TCoordinatePoint{0, 0}));  // a quadratic has no fourth point
  const TContourSegment line = SegmentAt(*contour, 2);
  EXPECT_EQ(line.SegmentType, stLine);
  EXPECT_EQ(line.LastPoint(), (TCoordinatePoint{0, 0}));
  EXPECT_EQ(line.PointBeforeLast(), (TCoordinatePoint{10, 0}));
  // The two checks put the tolerance for equal points between 0.0009 and 0.0011.
  EXPECT_TRUE(line.PointIsFirst({10.0009, 0}));
  EXPECT_FALSE(line.PointIsFirst({10.0011, 0}));
  EXPECT_TRUE(line.PointIsLast({0, 0}));
  EXPECT_TRUE(line.PointIsFirstOrLast({0, 0}));
  EXPECT_EQ(line.ToLine()[1], (TCoordinatePoint{0, 0}));
  EXPECT_EQ(TContourSegment().LastPoint(), (TCoordinatePoint{0, 0}));
}

TEST(ContourSegment, WrongCurveTypeRaises) {
  const auto contour = MakeContour(bcQuadraticTTF, {{0, 0, true}, {10, 0, true}});
  const TContourSegment line = SegmentAt(*contour, 0);
  // The message is compared letter for letter, which EXPECT_THROW cannot do. FAIL leaves the test
  // at once when no exception comes, so it cannot pass quietly.
  try {
    line.ToBezierRecQuadratic();
    FAIL() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(testing::Show(e.Message()), "Wrong bezier curver type");
  }
  EXPECT_THROW(line.ToBezierRecCubic(), Exception);
}

TEST(ContourSegment, NeighboursWrapAroundTheContour) {
  // Segments start at points 0, 2 and 3: the curve, a line, and the line that closes the contour.
  // Point 1 is a control and starts none, so neighbours have to be found by stepping over it.
  const auto contour = MakeContour(bcQuadraticTTF, {{0, 0, true}, {5, 10, false}, {10, 0, true}, {5, -5, true}});
  const TContourSegment first = SegmentAt(*contour, 0);
  const TContourSegment last = SegmentAt(*contour, 3);
  ASSERT_EQ(last.SegmentType, stLine);
  EXPECT_EQ(last.GetNextSegment().FirstIndex, 0);
  EXPECT_EQ(last.GetNextSegment().SegmentType, stQuadratic);
  // From the quadratic the next index is its control point: skipped.
  EXPECT_EQ(first.GetNextSegment().FirstIndex, 2);
  // Going back from point 0 wraps around to the closing line at point 3.
  EXPECT_EQ(first.GetPrevSegment().FirstIndex, 3);
  EXPECT_EQ(SegmentAt(*contour, 2).GetPrevSegment().FirstIndex, 0);  // the control point gives nothing

  const auto cubic = MakeContour(bcCubicCFF, {{0, 0, true}, {0, 5, false}, {5, 5, false}, {5, 0, true}});
  const TContourSegment c = SegmentAt(*cubic, 0);
  // Both controls have to be skipped here, from point 0 to point 3, and again on the way back.
  EXPECT_EQ(c.GetNextSegment().FirstIndex, 3);
  EXPECT_EQ(SegmentAt(*cubic, 3).GetPrevSegment().FirstIndex, 0);

  // The offset is added to the first index and the remainder by the point count taken: (3 + 2) % 4
  // = 1. A remainder keeps the sign in C++, so -1 from point 0 stays -1 and is not a usable index.
  EXPECT_EQ(last.OffsetFromFirstIndex(2), 1);
  EXPECT_EQ(first.OffsetFromFirstIndex(-1), -1);  // truncating division
  // The closing line starts at point 3 and ends at point 0, while the curve ends at point 2.
  EXPECT_TRUE(last.IsLastIndex(0));
  EXPECT_FALSE(first.IsLastIndex(0));
}

TEST(ContourSegment, RoundingKeepsVirtualEnds) {
  const auto contour =
      MakeContour(bcQuadraticTTF, {{0.4, 0.6, true}, {10.3, 10.7, false}, {21.2, 0.2, false}, {30, 0, true}});
  TContourSegment s = SegmentAt(*contour, 0);
  ASSERT_TRUE(s.LastPointVirtual());
  // The end is implied by the two controls, halfway between (10.3, 10.7) and (21.2, 0.2), at
  // (15.75, 5.45). RoundAll leaves it there; RoundAllIncludingVirtual moves it to (16, 5).
  const TCoordinatePoint implied = s.fPoint3;
  s.RoundAll();
  EXPECT_EQ(s.fPoint1, (TCoordinatePoint{0, 1}));
  EXPECT_EQ(s.fPoint2, (TCoordinatePoint{10, 11}));
  EXPECT_EQ(s.fPoint3, implied);
  s.RoundAllIncludingVirtual();
  EXPECT_EQ(s.fPoint3, (TCoordinatePoint{16, 5}));
  EXPECT_EQ(contour->Items(0)->Coordinate, (TCoordinatePoint{0.4, 0.6}));  // the source is untouched
}

TEST(ContourSegment, SameLocationAndPull) {
  const auto dot = MakeContour(bcQuadraticTTF, {{1, 1, true}, {1, 1 + 5e-8, false}, {1, 1, true}});
  // A distance of 5e-8 still counts as the same place. A contour of a single point does not,
  // although its segment has nowhere else to go.
  EXPECT_TRUE(SegmentAt(*dot, 0).SameLocation());
  const auto arch = MakeContour(bcQuadraticTTF, {{0, 0, true}, {10, 20, false}, {20, 0, true}});
  EXPECT_FALSE(SegmentAt(*arch, 0).SameLocation());
  EXPECT_FALSE(SegmentAt(*MakeContour(bcQuadraticTTF, {{1, 1, true}}), 0).SameLocation());
  TContourSegment pulled = SegmentAt(*arch, 0);
  // Each control moves halfway towards the middle of the chord. Here that middle is (10, 0), so
  // (10, 20) becomes (10, 10); in the cubic, (0, 20) becomes (5, 10) and (20, 20) becomes (15,
  // 10). A line has no control, and its second point, the end, must stay.
  pulled.Pull();
  EXPECT_EQ(pulled.fPoint2, (TCoordinatePoint{10, 10}));
  const auto cubic = MakeContour(bcCubicCFF, {{0, 0, true}, {0, 20, false}, {20, 20, false}, {20, 0, true}});
  TContourSegment c = SegmentAt(*cubic, 0);
  c.Pull();
  EXPECT_EQ(c.fPoint2, (TCoordinatePoint{5, 10}));
  EXPECT_EQ(c.fPoint3, (TCoordinatePoint{15, 10}));
  TContourSegment line = SegmentAt(*cubic, 3);
  line.Pull();
  EXPECT_EQ(line.fPoint2, (TCoordinatePoint{0, 0}));
}

TEST(ContourVisitors, DirectionAngles) {
  TContourIterationContourDirection direction;
  direction.Init();
  direction.AddAngle(10);  // the first call only starts the walk
  EXPECT_EQ(direction.ContourAngle, 0);
  direction.AddAngle(190);  // a turn of 180 is a reversal
  EXPECT_EQ(direction.ContourAngle, 0);
  // The turn is 10.04 - 190 = -179.96, still taken as a reversal and not added. The skipped angle
  // is remembered all the same: the next turn is measured from 10.04, and at 179.9 it is small
  // enough to count.
  direction.AddAngle(190 - 179.96);
  EXPECT_EQ(direction.ContourAngle, 0);
  direction.AddAngle(190 - 179.96 + 179.9);
  EXPECT_NEAR(direction.ContourAngle, 179.9, 1e-9);
  direction.AddAngle(-170);  // from 189.94 the turn is 0.06 after wrapping
  EXPECT_NEAR(direction.ContourAngle, 179.96, 1e-9);
  // Marks the next angle as the closing one. Its turn from -170 to -160 is added, Done is set, and
  // later AddAngle calls have no effect. AddAngleComplete adds its value as it stands even then:
  // 189.96 - 200 = -10.04.
  direction.LastAngle = true;
  direction.AddAngle(-160);
  EXPECT_TRUE(direction.Done);
  EXPECT_NEAR(direction.ContourAngle, 189.96, 1e-9);
  direction.AddAngle(0);
  EXPECT_NEAR(direction.ContourAngle, 189.96, 1e-9);
  direction.AddAngleComplete(-200);
  EXPECT_NEAR(direction.ContourAngle, -10.04, 1e-9);
}

TEST(ContourVisitors, CrossingsInsideCurvesAreIntersections) {
  const auto arch = MakeContour(bcQuadraticTTF, {{0, 0, true}, {50, 100, false}, {100, 0, true}});
  const auto bar = MakeContour(bcQuadraticTTF, {{50, -10, true}, {50, 100, true}});
  TCoordinateList crossings, touchings;
  TContourIterationIntersecting visitor;
  visitor.TheIntersectingPoints = &crossings;
  visitor.TouchingPoints = &touchings;
  visitor.Init();
  // The arch passes (50, 50) at its middle and the bar runs through it, so the match lies inside
  // both segments. The lists were set before Init and are still filled here, so Init leaves them
  // in place.
  visitor.ProcessMatch({50, 50}, SegmentAt(*arch, 0), SegmentAt(*bar, 0));
  EXPECT_TRUE(visitor.Intersecting);
  EXPECT_EQ(crossings.Count(), 1);
  visitor.ProcessMatch({50, 50}, SegmentAt(*arch, 0), SegmentAt(*bar, 0));
  EXPECT_EQ(crossings.Count(), 1);  // not twice
  EXPECT_EQ(touchings.Count(), 0);
}

TEST(ContourVisitors, TouchingAndCrossingAtAVertex) {
  // A diamond whose lower corner sits on a flat contour touches it; a
  // contour that runs through the corner crosses.
  const auto diamond = MakeContour(bcQuadraticTTF, {{0, 0, true}, {-10, 10, true}, {0, 20, true}, {10, 10, true}});
  // Both sides of the diamond at (0, 0) rise above the floor line, so the contours touch. The
  // vertical line of the other contour has one of these sides on its left and one on its right, so
  // it crosses. The same visitor serves both matches, which shows that a touch alone does not set
  // Intersecting.
  const auto floor = MakeContour(bcQuadraticTTF, {{-20, 0, true}, {20, 0, true}, {20, -5, true}, {-20, -5, true}});
  const auto through = MakeContour(bcQuadraticTTF, {{0, -10, true}, {0, 10, true}, {5, 10, true}, {5, -10, true}});
  TCoordinateList crossings, touchings;
  TContourIterationIntersecting visitor;
  visitor.TheIntersectingPoints = &crossings;
  visitor.TouchingPoints = &touchings;
  visitor.ProcessMatch({0, 0}, SegmentAt(*diamond, 0), SegmentAt(*floor, 0));
  EXPECT_FALSE(visitor.Intersecting);
  EXPECT_EQ(touchings.Count(), 1);
  visitor.ProcessMatch({0, 0}, SegmentAt(*diamond, 0), SegmentAt(*through, 0));
  EXPECT_TRUE(visitor.Intersecting);
  EXPECT_EQ(crossings.Count(), 1);
}

TEST(ContourVisitors, SmallOperations) {
  TPointSelection selection;
  TContourIterationCheckRedundantPointsCubic redundant;
  redundant.ContourIndex = 4;
  // Called before a list is set, this has to count the point without storing it. The counter goes
  // up with each call, the list takes a point once, so three calls give a count of 3 and one
  // entry. The extremes below follow the same rule.
  redundant.SetSuspiciousPoint(7);
  redundant.SuspiciousPoints = &selection;
  redundant.SetSuspiciousPoint(7);
  redundant.SetSuspiciousPoint(7);
  EXPECT_EQ(redundant.SuspiciousPointCount, 3);
  ASSERT_EQ(selection.Count(), 1);
  EXPECT_EQ(selection.Items(0).ElementIndex, 4);
  EXPECT_EQ(selection.Items(0).PointIndex, 7);

  TContourIterationExtremes extremes(bcCubicCFF);
  TCoordinateList points;
  extremes.AddToExtremeList({1, 1});
  extremes.ExtremePoints = &points;
  extremes.AddToExtremeList({1, 1});
  extremes.AddToExtremeList({1, 1});
  EXPECT_EQ(extremes.ExtremesCount, 3);
  EXPECT_EQ(points.Count(), 1);
  // Nothing is added until PerformMethod is set, so a visitor can count extremes without building
  // a contour.
  extremes.PerformAddToContour({2, 2}, true);
  EXPECT_TRUE(extremes.Contour->IsEmpty());
  extremes.PerformMethod = true;
  extremes.PerformAddToContour({2, 2}, false);
  ASSERT_EQ(extremes.Contour->Count(), 1);
  EXPECT_EQ(extremes.Contour->BezierCurve(), bcCubicCFF);
  EXPECT_FALSE(extremes.Contour->Items(0)->OnCurve);

  TSkewRecord skew;
  skew.PerformPoint = {10, 0};
  skew.AngleX = std::atan(0.5);
  const TContourIterationBoundingSkewed skewed(skew);
  // Points shift sideways by their height above PerformPoint times the tangent of the angle: 10 +
  // 4 * 0.5 = 12, and the height stays 4.
  EXPECT_POINT_NEAR(MatrixTransformCoordinate(skewed.fMatrix, {10, 4}), (TCoordinatePoint{12, 4}), 1e-12);

  TInflectionItem inflection;
  inflection.Found = true;
  inflection.Init();
  EXPECT_FALSE(inflection.Found);
  TBoundingRects rects;
  rects.BoundingBoxInk = {1, 2, 3, 4};
  rects.Init();
  EXPECT_EQ(rects.BoundingBoxInk, (TDoubleRect{}));
  TComparedContours compared;
  // Init has to set Valid and SameDirection to true, not clear them like the other fields.
  compared.Valid = false;
  compared.Score = 3;
  compared.Init();
  EXPECT_TRUE(compared.Valid);
  EXPECT_TRUE(compared.SameDirection);
  EXPECT_EQ(compared.Score, 0);
}

TEST(ContourPairs, CountsMarksAndCertainties) {
  TContour a(bcQuadraticTTF), b(bcQuadraticTTF), c(bcQuadraticTTF);
  TContourPairs pairs;
  // The empty contours serve as identities only, so their addresses are all that matters. The
  // checks below use positions in the list: (a, b) is 0, (a, c) is 1 and (b, c) is 2.
  pairs.AddPair(&a, &b, cmThroughMaybe);
  pairs.AddPair(&a, &c, cmInside);
  pairs.AddPair(&b, &c, cmThroughDir);
  const TContourPairCount countA = pairs.CountAsContour1(&a);
  EXPECT_EQ(countA.CountMaybe, 1);
  EXPECT_EQ(countA.CountSure, 1);
  const TContourPairCount countC = pairs.CountAsContour1(&c);  // only ever second
  EXPECT_EQ(countC.CountMaybe, 0);
  EXPECT_EQ(countC.CountSure, 0);
  EXPECT_TRUE(pairs.SecondContains(&c));
  EXPECT_FALSE(pairs.SecondContains(&a));

  // With an inside pair in the list, a through-dir pair stays; the pair
  // (b, c) with (c, x) inside would settle (b, x) pairs.
  pairs.FixCertains();
  // An inside pair somewhere in the list is enough to keep a through-dir pair. Without any, as in
  // noInside below, it drops to through-maybe.
  EXPECT_EQ(pairs.Items(2).ContourMatch(), cmThroughDir);
  pairs.AddPair(&c, &a, cmInside);
  pairs.AddPair(&b, &a, cmThroughMaybe);
  pairs.FixCertains();
  // Pair 4 is (b, a). As (b, c) is through-dir and (c, a) is inside, it is settled as
  // through-fine. Pair 0, (a, b), has no such chain and stays a maybe.
  EXPECT_EQ(pairs.Items(4).ContourMatch(), cmThroughFine);
  EXPECT_EQ(pairs.Items(0).ContourMatch(), cmThroughMaybe);

  TContourPairs noInside;
  noInside.AddPair(&a, &b, cmThroughDir);
  noInside.FixCertains();
  EXPECT_EQ(noInside.Items(0).ContourMatch(), cmThroughMaybe);

  // Marking leaves the list as it is, so positions 2 and 4 still hold until RemoveMarked drops
  // them. Pair 0 has b as its second contour and stays, which leaves 3 of 5.
  pairs.MarkForRemovalFirstContains(&b);
  EXPECT_TRUE(pairs.Items(2).MarkedForRemoval());
  EXPECT_TRUE(pairs.Items(4).MarkedForRemoval());
  pairs.RemoveMarked();
  EXPECT_EQ(pairs.Count(), 3);
  EXPECT_EQ(pairs.CountAsContour1(&b).CountSure + pairs.CountAsContour1(&b).CountMaybe, 0);
}

}  // namespace
}  // namespace glyphtide
