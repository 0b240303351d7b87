/*
 * Checks how a contour handles its list of points: comparing, copying, inserting, walking round
 * the end, choosing a start, rounding, and moving ranges to another contour. The cases build small
 * contours from literal points, call a method on them and compare the resulting coordinates, flags
 * or indexes with values worked out by hand. No contour is shared between tests, so these can run
 * in any order. Within a test the steps often build on one another, since many of the methods
 * change the contour in place and a later expectation counts on the earlier change.
 */
#include <set>

#include "geometry/tests/geometry_test_support.h"

namespace glyphtide {
namespace {

using testing::Coordinates;
using testing::MakeContour;
using testing::PointSpec;

// Runs clockwise from the bottom left corner. Each call makes a new contour, so a test can turn or
// reverse one square and still compare it with an untouched one.
std::unique_ptr<TContour> PointsSquare(TBezierCurve aKind = bcQuadraticTTF) {
  return MakeContour(aKind, {{0, 0, true}, {0, 10, true}, {10, 10, true}, {10, 0, true}});
}

// Each point's X is its own index, so a point reached by wrapping round the end can be identified
// by its coordinate alone.
std::unique_ptr<TContour> NumberedContour(int aCount) {
  auto contour = std::make_unique<TContour>(bcQuadraticTTF);
  for (int i = 0; i < aCount; ++i) contour->AddNewPoint(i, 0, true);
  return contour;
}

// The cast loses nothing here, because NumberedContour stores whole numbers.
int Number(const TTrueTypePoint* aPoint) { return int(aPoint->Coordinate.X); }

// Equals has to treat the points as a cycle that may be entered anywhere and walked either way,
// while the kind, the count and the on-curve flags must still agree.
TEST(ContourPoints, EqualsAcrossStartPointAndDirection) {
  const auto square = PointsSquare();
  const auto shifted = PointsSquare();
  shifted->SetFirstPoint(2);
  EXPECT_TRUE(square->Equals(*shifted));
  const auto reversed = PointsSquare();
  reversed->Reverse();
  EXPECT_TRUE(square->Equals(*reversed));
  // Reversal and a shifted start together, so trying the two separately would not be enough to
  // find the match.
  reversed->SetFirstPoint(3);
  EXPECT_TRUE(square->Equals(*reversed));
  // Coordinates count after rounding; the closed flags do not count.
  const auto rounded =
      MakeContour(bcQuadraticTTF, {{0, 0, true}, {0.4, 10.2, true}, {9.8, 10, true}, {10, 0, true}}, false);
  // 0.4 rounds to 0, and 10.2 and 9.8 both round to 10, which gives the corners of the square
  // again.
  EXPECT_TRUE(square->Equals(*rounded));
  const auto offCurve = PointsSquare();
  offCurve->Items(2)->OnCurve = false;
  EXPECT_FALSE(square->Equals(*offCurve));
  EXPECT_FALSE(square->Equals(*PointsSquare(bcCubicCFF)));
  const auto triangle = MakeContour(bcQuadraticTTF, {{0, 0, true}, {0, 10, true}, {10, 10, true}});
  EXPECT_FALSE(square->Equals(*triangle));
  // Two contours without points are not equal, even though their kind and count agree.
  EXPECT_FALSE(TContour(bcQuadraticTTF).Equals(TContour(bcQuadraticTTF)));
  // A mirrored square is not a renumbering of this one.
  const auto moved = MakeContour(bcQuadraticTTF, {{0, 0, true}, {0, 10, true}, {10, 10, true}, {10, 1, true}});
  // Only the last corner differs, (10, 1) against (10, 0). A whole unit survives the rounding, so
  // no start or direction can match.
  EXPECT_FALSE(square->Equals(*moved));
}

TEST(ContourPoints, AssignCopiesPointsKindAndClosedFlag) {
  auto source = MakeContour(bcCubicCFF, {{1, 2, true}, {3, 4, false}}, false);
  source->Items(1)->Flags = {ttpfSelected};
  source->RecommendedStartPoint = 3;
  source->RecommendedSwap = true;
  TContour copy(bcQuadraticTTF);
  // Assign must replace this point and not append to it; otherwise the coordinates compared below
  // would number three.
  copy.AddNewPoint(9, 9, true);
  copy.Assign(*source);
  EXPECT_EQ(copy.BezierCurve(), bcCubicCFF);
  EXPECT_FALSE(copy.Closed());
  EXPECT_EQ(Coordinates(copy), Coordinates(*source));
  EXPECT_FALSE(copy.Items(1)->OnCurve);
  EXPECT_EQ(copy.Items(1)->Flags, TTrueTypePointFlags{ttpfSelected});
  // The copy holds point objects of its own, so changing one contour's point leaves the other
  // contour alone.
  EXPECT_NE(copy.Items(0), source->Items(0));
  // The two recommendations set on the source do not travel with Assign.
  EXPECT_EQ(copy.RecommendedStartPoint, 0);
  EXPECT_FALSE(copy.RecommendedSwap);
}

// Copies of every length around the copy's batches of points: each point
// its own object with the source's values, the copy independent of it.
TEST(ContourPoints, AssignCopiesLongContoursPointByPoint) {
  // 63, 64 and 65 lie around 64, and 129 is one more than twice 64, so a point lost or doubled at
  // such a boundary would show. With 0 the copy must end up empty although it held a point before.
  for (const int count : {0, 1, 63, 64, 65, 129, 1000}) {
    auto source = std::make_unique<TContour>(bcQuadraticTTF);
    for (int i = 0; i < count; ++i)
      source->AddNewCoordinatePoint({i + 0.25, -i - 0.5}, i % 3 == 0,
                                    i % 2 ? TTrueTypePointFlags{ttpfVirtual} : TTrueTypePointFlags{});
    TContour copy(bcCubicCFF);
    copy.AddNewPoint(9, 9, true);
    copy.Assign(*source);
    // Stops the test on a wrong count, so that the loops below never index past the end of the
    // copy.
    ASSERT_EQ(copy.Count(), count);
    std::set<const TTrueTypePoint*> distinct;
    for (int i = 0; i < count; ++i) {
      const TTrueTypePoint& point = *copy.Items(i);
      // Exact comparison is fine, since quarters and halves of this size are represented exactly
      // in a double.
      EXPECT_EQ(point.Coordinate.X, i + 0.25) << count << " " << i;
      EXPECT_EQ(point.Coordinate.Y, -i - 0.5) << count << " " << i;
      EXPECT_EQ(point.OnCurve, i % 3 == 0) << count << " " << i;
      EXPECT_EQ(point.IsVirtual(), i % 2 == 1) << count << " " << i;
      EXPECT_NE(&point, source->Items(i));
      distinct.insert(&point);
    }
    // The set holds addresses, so it would be smaller than the count if two indexes shared one
    // point object.
    EXPECT_EQ(distinct.size(), size_t(count));
    source.reset();  // the copy outlives its source
    for (int i = 0; i < count; ++i) ASSERT_EQ(copy.Items(i)->Coordinate.X, i + 0.25);
    // Assigning a contour to itself must keep its points; emptying the target before reading the
    // source would lose them.
    copy.Assign(copy);
    EXPECT_EQ(copy.Count(), count);
  }
}

TEST(ContourPoints, AddingAndInserting) {
  TContour contour(bcQuadraticTTF);
  TTrueTypePoint* a = contour.AddNewCoordinatePoint({1, 1}, true, {ttpfOriginal});
  EXPECT_EQ(a->Flags, TTrueTypePointFlags{ttpfOriginal});
  contour.AddNewPoint(3, 3, false);
  contour.InsertNewOnCurveCoordinatePoint(1, {2, 2});
  // The contour holds three points here, so index 3 is the position just past the last one and the
  // insert appends.
  contour.InsertNewPointDouble(3, 4.5, 4, true);
  TTrueTypePoint* after = contour.InsertNewCoordinatePointAfter(a, {1.5, 1}, false);
  TTrueTypePoint* before = contour.InsertNewCoordinatePointBefore(a, {0.5, 1}, true);
  EXPECT_EQ(Coordinates(contour),
            (std::vector<TCoordinatePoint>{{0.5, 1}, {1, 1}, {1.5, 1}, {2, 2}, {3, 3}, {4.5, 4}}));
  // It was inserted at index 1, and the later insert before the first point pushed it to 2. The
  // returned pointer still finds it after the shift.
  EXPECT_EQ(contour.IndexOf(after), 2);
  EXPECT_EQ(contour.IndexOf(before), 0);
  EXPECT_TRUE(after->Flags.Empty());

  // A point that is not in the contour: after it is the start, before it raises.
  TTrueTypePoint stranger;
  contour.InsertNewCoordinatePointAfter(&stranger, {-1, -1}, true);
  EXPECT_EQ(contour.Items(0)->Coordinate, (TCoordinatePoint{-1, -1}));
  EXPECT_THROW(contour.InsertNewCoordinatePointBefore(&stranger, {0, 0}, true), EListError);
  // An insert index may run from 0 up to and including Count(); one step beyond either end raises.
  EXPECT_THROW(contour.InsertNewCoordinatePoint(-1, {0, 0}, true), EListError);
  EXPECT_THROW(contour.InsertNewCoordinatePoint(contour.Count() + 1, {0, 0}, true), EListError);
  contour.InsertNewCoordinatePoint(contour.Count(), {9, 9}, true);
  EXPECT_EQ(contour.Last()->Coordinate, (TCoordinatePoint{9, 9}));
}

TEST(ContourPoints, CyclicNeighbours) {
  const auto five = NumberedContour(5);
  EXPECT_EQ(Number(five->PointNear(0, -1)), 4);
  // 2 + 7 = 9, which wraps to 4 among five points. Below, 0 - 6 needs more than one turn backwards
  // and also ends at 4.
  EXPECT_EQ(Number(five->PointNear(2, 7)), 4);
  EXPECT_EQ(Number(five->PointNear(0, -6)), 4);
  EXPECT_EQ(Number(five->PointBefore(0)), 4);
  EXPECT_EQ(Number(five->PointBefore(3)), 2);
  // An index equal to the count is still accepted and gives the last point, but 6 raises: unlike
  // PointNear, this method does not wrap any index it is given.
  EXPECT_EQ(Number(five->PointBefore(5)), 4);
  EXPECT_THROW(five->PointBefore(6), EListError);
  EXPECT_EQ(Number(five->PointAfter(4)), 0);
  EXPECT_EQ(Number(five->PointAfter(1)), 2);
  // Both ends count and the range may run over the end: 3, 4, 0, 1 are four points.
  EXPECT_EQ(five->NumberOfPointsInRange(3, 1), 4);
  EXPECT_EQ(five->NumberOfPointsInRange(2, 2), 1);
  EXPECT_EQ(five->NumberOfPointsInRange(1, 3), 3);
  // Indexes outside the list are wrapped first: -1 becomes 4 and 5 becomes 0, leaving the two
  // points 4 and 0.
  EXPECT_EQ(five->NumberOfPointsInRange(-1, 5), 2);
  const TContour empty(bcQuadraticTTF);
  EXPECT_THROW(empty.PointNear(0, 1), EListError);
  EXPECT_THROW(empty.NumberOfPointsInRange(0, 0), EListError);
}

TEST(ContourPoints, NeighboursNotMarkedForDeletion) {
  const auto five = NumberedContour(5);
  five->Items(0)->MarkForDeletion();
  int32_t index = 0;
  EXPECT_TRUE(five->NextNotMarkedForDeletion(4, index));
  // From 4 the walk skips 5, which is the marked point 0, and stops at 6. The index is left
  // unwrapped, so a caller must reduce it before using it as a list position.
  EXPECT_EQ(index, 6);  // the raw index of point 1
  EXPECT_TRUE(five->PreviousNotMarkedForDeletion(1, index));
  EXPECT_EQ(index, -1);  // point 4
  for (TTrueTypePoint* p : *five) p->MarkForDeletion();
  five->Items(2)->Flags = {};
  // Only the starting point is unmarked, so the walk goes a full turn back to it, 2 + 5 = 7
  // forwards or 2 - 5 = -3 backwards. The result is false, yet the index is still set.
  EXPECT_FALSE(five->NextNotMarkedForDeletion(2, index));
  EXPECT_EQ(index, 7);
  EXPECT_FALSE(five->PreviousNotMarkedForDeletion(2, index));
  EXPECT_EQ(index, -3);
}

TEST(ContourPoints, DiverseCount) {
  EXPECT_EQ(MakeContour(bcQuadraticTTF, {{0, 0, true}, {0, 0, true}, {5, 0, true}})->DiverseCount(), 2);
  // Points at the same coordinate count once, whether they are on the curve or off it.
  EXPECT_EQ(MakeContour(bcQuadraticTTF, {{3, 3, true}, {3, 3, false}, {3, 3, true}})->DiverseCount(), 1);
  EXPECT_EQ(TContour(bcQuadraticTTF).DiverseCount(), 0);
  EXPECT_EQ(PointsSquare()->DiverseCount(), 4);
}

TEST(ContourPoints, StartPoints) {
  const auto bottom = MakeContour(bcQuadraticTTF, {{0, 0, true}, {10, 0, true}, {5, 5, true}});
  bottom->StartWithOnAtBottomLeft();
  EXPECT_EQ(bottom->First()->Coordinate, (TCoordinatePoint{10, 0}));  // the larger X wins a tie
  const auto low = MakeContour(bcQuadraticTTF, {{5, 5, true}, {3, 1, true}, {8, 1, true}});
  low->StartWithOnAtBottomLeft();
  EXPECT_EQ(low->First()->Coordinate, (TCoordinatePoint{8, 1}));
  // Both off-curve points lie lower than (5, 5), but only an on-curve point may become the start.
  const auto offFirst = MakeContour(bcQuadraticTTF, {{0, -9, false}, {5, 5, true}, {3, 1, false}});
  offFirst->StartWithOnAtBottomLeft();
  EXPECT_EQ(offFirst->First()->Coordinate, (TCoordinatePoint{5, 5}));
  // Unrounded, the second point would win with its lower Y of 1.8; after rounding both are (2, 2).
  const auto same = MakeContour(bcQuadraticTTF, {{2, 2, true}, {2.2, 1.8, true}});
  same->StartWithOnAtBottomLeft();
  EXPECT_EQ(same->First()->Coordinate, (TCoordinatePoint{2, 2}));  // equal rounded points: the earlier stays

  const auto one = MakeContour(bcQuadraticTTF, {{0, 0, false}, {1, 1, true}, {2, 2, false}});
  one->StartWithON();
  EXPECT_EQ(one->First()->Coordinate, (TCoordinatePoint{1, 1}));
  const auto two = MakeContour(bcQuadraticTTF, {{0, 0, false}, {1, 1, false}, {2, 2, true}});
  two->StartWithON();
  EXPECT_EQ(two->First()->Coordinate, (TCoordinatePoint{2, 2}));
  // The only on-curve point is at index 3, and the start stays where it was. The case before shows
  // that index 2 is still reached.
  const auto none = MakeContour(bcQuadraticTTF, {{0, 0, false}, {1, 1, false}, {2, 2, false}, {3, 3, true}});
  none->StartWithON();
  EXPECT_EQ(none->First()->Coordinate, (TCoordinatePoint{0, 0}));
}

TEST(ContourPoints, RoundingAndBounds) {
  const auto contour = MakeContour(bcQuadraticTTF, {{2.25, 2.35, true}, {2.5, 3.5, true}});
  contour->RoundCoordinatesEx(1);
  // Halves go to the even digit: 2.25 becomes 2.2. The second point already has one decimal and
  // stays as it is, so the next call still meets true halves and turns 2.5 into 2 and 3.5 into 4.
  EXPECT_EQ(contour->Items(0)->Coordinate, (TCoordinatePoint{2.2, 2.4}));
  contour->RoundCoordinates();
  EXPECT_EQ(contour->Items(1)->Coordinate, (TCoordinatePoint{2, 4}));
  const auto decimals = MakeContour(bcQuadraticTTF, {{1.23456, -0.5, true}});
  decimals->RoundCoordinatesEx(0);
  EXPECT_EQ(decimals->Items(0)->Coordinate, (TCoordinatePoint{1, -0.0}));

  // The limits apply to the rounded value: 32767.5 becomes 32768 and is out, while 32767.4 and
  // -32768.4 round to 32767 and -32768 and just fit. Off-curve points are checked too.
  EXPECT_TRUE(MakeContour(bcQuadraticTTF, {{32767.5, 0, true}})->OutOfBounds());
  EXPECT_FALSE(MakeContour(bcQuadraticTTF, {{32767.4, -32768.4, true}})->OutOfBounds());
  EXPECT_TRUE(MakeContour(bcQuadraticTTF, {{0, -32768.6, false}})->OutOfBounds());
  EXPECT_FALSE(TContour(bcQuadraticTTF).OutOfBounds());
}

TEST(ContourPoints, MovingMarkingAndCentre) {
  const auto contour = MakeContour(bcQuadraticTTF, {{0, 0, true}, {10, 0, false}, {5, 9, true}});
  contour->Items(0)->Flags = {ttpfSelected, ttpfVirtual};
  contour->MarkAllOrg();
  // Marking replaces the whole flag set, so the selected and virtual flags of the first point are
  // gone.
  for (const TTrueTypePoint* p : *contour) EXPECT_EQ(p->Flags, TTrueTypePointFlags{ttpfOriginal});
  // Matches the mean of the three points, with the off-curve one included: (0 + 10 + 5) / 3 = 5
  // and (0 + 0 + 9) / 3 = 3.
  EXPECT_EQ(contour->CalcCenter(), (TCoordinatePoint{5, 3}));
  contour->MovePoints(1, -1);
  EXPECT_EQ(contour->CalcCenter(), (TCoordinatePoint{6, 2}));
  EXPECT_EQ(TContour(bcQuadraticTTF).CalcCenter(), (TCoordinatePoint{0, 0}));
}

TEST(ContourPoints, EllipseFigures) {
  TContour quadratic(bcQuadraticTTF);
  quadratic.AddNewPoint(1, 1, true);
  quadratic.AsEllipse(0, 0, 50, 25);
  // The point added before must be gone. On-curve and off-curve points alternate, and every fourth
  // index is an extreme: bottom, left, top, right, which is clockwise.
  ASSERT_EQ(quadratic.Count(), 16);
  EXPECT_EQ(quadratic.BezierCurve(), bcQuadraticTTF);
  EXPECT_POINT_NEAR(quadratic.Items(0)->Coordinate, (TCoordinatePoint{0, -25}), 1e-12);
  EXPECT_POINT_NEAR(quadratic.Items(4)->Coordinate, (TCoordinatePoint{-50, 0}), 1e-12);
  EXPECT_POINT_NEAR(quadratic.Items(8)->Coordinate, (TCoordinatePoint{0, 25}), 1e-12);
  EXPECT_POINT_NEAR(quadratic.Items(12)->Coordinate, (TCoordinatePoint{50, 0}), 1e-12);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(quadratic.Items(i)->OnCurve, i % 2 == 0) << i;
  // The on-curve points of the circle figure lie on the ellipse.
  for (int i = 0; i < 16; i += 2) {
    const TCoordinatePoint p = quadratic.Items(i)->Coordinate;
    // The ellipse equation with the squared radii, 50 * 50 = 2500 and 25 * 25 = 625.
    EXPECT_NEAR(p.X * p.X / 2500 + p.Y * p.Y / 625, 1, 1e-12) << i;
  }

  TContour cubic(bcCubicCFF);
  cubic.AsEllipse(100, 200, 10, 10);
  // Four quarters of three points each: an on-curve end and two control points. Items 0 to 3
  // therefore form one whole quarter.
  ASSERT_EQ(cubic.Count(), 12);
  EXPECT_POINT_NEAR(cubic.Items(0)->Coordinate, (TCoordinatePoint{100, 190}), 1e-12);
  EXPECT_POINT_NEAR(cubic.Items(3)->Coordinate, (TCoordinatePoint{90, 200}), 1e-12);
  // The factor is a share of the full width of 20 measured from the left edge at 90, so X is about
  // 94.48. Y equals that of the bottom point, which keeps the tangent there horizontal.
  EXPECT_POINT_NEAR(cubic.Items(1)->Coordinate, (TCoordinatePoint{90 + 20 * 0.2238576250846033, 190}), 1e-12);
  // The cubic quarter stays within a hair of the circle.
  const TBezierCubic quarter = {cubic.Items(0)->Coordinate, cubic.Items(1)->Coordinate, cubic.Items(2)->Coordinate,
                                cubic.Items(3)->Coordinate};
  EXPECT_NEAR(CoordinateDistance(CubicPointAt(quarter, 0.5), {100, 200}), 10, 0.003);
}

TEST(ContourPoints, MoveRangeTo) {
  const auto straight = NumberedContour(5);
  TContour target(bcQuadraticTTF);
  straight->MoveRangeTo(target, 1, 3);
  EXPECT_EQ(Coordinates(target), (std::vector<TCoordinatePoint>{{1, 0}, {2, 0}, {3, 0}}));
  EXPECT_EQ(Coordinates(*straight), (std::vector<TCoordinatePoint>{{0, 0}, {4, 0}}));

  const auto wrapped = NumberedContour(5);
  TContour wrapTarget(bcQuadraticTTF);
  // A start behind the end runs over the end of the list. The points arrive in walking order, 3,
  // 4, 0, 1, and not in index order.
  wrapped->MoveRangeTo(wrapTarget, 3, 1);
  EXPECT_EQ(Coordinates(wrapTarget), (std::vector<TCoordinatePoint>{{3, 0}, {4, 0}, {0, 0}, {1, 0}}));
  EXPECT_EQ(Coordinates(*wrapped), (std::vector<TCoordinatePoint>{{2, 0}}));
  // Only one point is left after the move, so index 1 no longer exists and the call raises.
  EXPECT_THROW(wrapped->MoveRangeTo(wrapTarget, 0, 1), EListError);
}

}  // namespace
}  // namespace glyphtide
