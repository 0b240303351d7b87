// The working contours of the boolean operations: shared ownership of
// points and contours, the time limit, copying in and out, equality, piece
// cutting and the even-odd point test.
#include <memory>

#include "geometry/contour_msi_list.h"
#include "geometry/tests/geometry_test_support.h"

namespace glyphtide {
namespace {

using testing::MakeContour;

// Exercises the working contour and its list on small hand-made outlines, mostly with exact
// coordinates. Plain contours are copied into working ones through the list or Assign, while
// hand-built ones are handed to a list that then keeps them alive. Points and contours carry
// reference counts, so one object can sit in several holders and goes away with the last. The
// later tests read the point sequence as a closed ring: pieces, implied points, equality and
// containment wrap from the last point to the first.
std::unique_ptr<TContour> ModelSquare(TBezierCurve aKind = bcQuadraticTTF) {
  return MakeContour(aKind, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}});
}

// A working contour that the test owns through a list.
TContourMSI* AddWorking(TContourMSIList& aList, TBezierCurve aKind, std::initializer_list<testing::PointSpec> aPoints) {
  auto* contour = new TContourMSI(aKind);
  for (const testing::PointSpec& p : aPoints) contour->AddNewPoint({p.X, p.Y}, p.OnCurve);
  // From here the list holds the contour. The caller must not delete it, and the returned pointer
  // is good only while a list keeps it.
  aList.Add(contour);
  return contour;
}

TEST(ContourMSIList, TimeLimitIsClampedTo5000Milliseconds) {
  // Zero does not mean unlimited: it gives 5000, as does anything above 5000. Values from 1 to
  // 5000 are kept.
  const struct {
    uint64_t Given;
    uint64_t Used;
  } cases[] = {{0, 5000}, {1, 1}, {4999, 4999}, {5000, 5000}, {123456, 5000}};
  for (const auto& c : cases) EXPECT_EQ(TContourMSIList(c.Given).Timeout(), c.Used) << c.Given;
}

TEST(ContourMSIList, TimeLimitRaisesOnceTheInjectedClockPassesIt) {
  uint64_t now = 1000;
  // The clock is captured by reference, so the test moves time by assigning to now. The start
  // time, 1000, is taken on construction.
  TContourMSIList list(200, [&] { return now; });
  // Exactly 200 ms have passed, which is still allowed; the limit is exceeded only at 201.
  now = 1200;
  EXPECT_NO_THROW(list.CheckTimeout());
  now = 1201;
  // Caught by hand because the message text is checked as well as the exception type.
  try {
    list.CheckTimeout();
    FAIL() << "no time-limit error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Operation failed: too many or too complex contours. [Error E8140]");
  }
}

TEST(ContourMSIList, CrossingSearchStopsAtTheTimeLimit) {
  uint64_t now = 0;
  // Each reading moves the clock on by 4, so the search runs out of time without any real waiting.
  // With the start read at 4, the reading 16 is the first one more than 10 ms later.
  TContourMSIList list(10, [&] { return now += 4; });
  TContourMSI* a = list.Add(*ModelSquare());
  TContourMSI* b = list.Add(*ModelSquare());
  EXPECT_THROW(list.PrepairConnectionsBetweenTwoContours(a, b, 100, false), Exception);
}

TEST(ContourMSI, SharedPointSurvivesTheFirstContourAndGoesWithTheSecond) {
  TContourMSIList list;
  TContourMSI* first = list.Add(*ModelSquare());
  auto* second = new TContourMSI(bcQuadraticTTF);
  // BasicCopy shares the point objects instead of cloning them, which the count of 2 and the equal
  // pointers below confirm.
  second->BasicCopy(*first);
  list.Add(second);
  TTrueTypePointMSI* shared = first->Items(2);
  EXPECT_EQ(shared->RefCount, 2);
  EXPECT_EQ(second->Items(2), shared);
  // Deleting the first contour only drops its share of the points, so the pointer taken above
  // stays valid.
  list.Delete(0);
  EXPECT_EQ(shared->RefCount, 1);
  EXPECT_EQ(shared->Coordinate, (TCoordinatePoint{100, 100}));
  // Extracting drops no count; deleting the last holder frees the point
  // (the sanitizer build reports a leak or a double free otherwise).
  TTrueTypePointMSI* extracted = second->Extract(0);
  EXPECT_EQ(extracted->RefCount, 1);
  second->Insert(0, extracted);
  EXPECT_EQ(extracted->RefCount, 2);
  // Extract left the count at 1 with no contour holding the point, and Insert then raised it to 2.
  // The extra share is given back by hand; otherwise Clear would leave the count at 1 and the
  // point would leak.
  --extracted->RefCount;
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
}

TEST(ContourMSIList, ContoursAreSharedBetweenLists) {
  auto outer = std::make_unique<TContourMSIList>();
  TContourMSI* contour = outer->Add(*ModelSquare());
  {
    TContourMSIList inner;
    // Append shares the contours themselves, so the end of this block must lower the count without
    // freeing them.
    inner.Append(*outer);
    EXPECT_EQ(contour->RefCount, 2);
    EXPECT_TRUE(inner.Contains(contour->Items(1)));
    // It has the same coordinate and on-curve flag as point 1 of the square. Contains still says
    // no, because it looks for the object and not for an equal value.
    TTrueTypePointMSI lookalike({0, 100}, true);
    EXPECT_FALSE(inner.Contains(&lookalike));
  }
  EXPECT_EQ(contour->RefCount, 1);
  EXPECT_EQ(contour->Count(), 4);
  // Copying a list onto itself must not empty it first, or the contour would be freed before it is
  // read.
  outer->ListCopy(*outer);
  EXPECT_EQ(outer->Count(), 1);
  EXPECT_THROW(outer->Get(1), EListError);
}

TEST(ContourMSI, AssignStartsOnAnOnCurvePointAndAddsImpliedPoints) {
  auto quadratic = MakeContour(bcQuadraticTTF, {{50, 100, false}, {100, 50, true}, {50, 0, false}, {0, 50, false}});
  // Created as cubic on purpose: Assign takes over the curve kind of its source.
  TContourMSI working(bcCubicCFF);
  working.Assign(*quadratic);
  EXPECT_EQ(working.BezierCurve(), bcQuadraticTTF);
  // The four given points plus two implied ones. The ring is turned to begin at (100, 50), the
  // only on-curve point, so the former first point (50, 100) comes last.
  ASSERT_EQ(working.Count(), 6);
  EXPECT_EQ(working.Items(0)->Coordinate, (TCoordinatePoint{100, 50}));
  EXPECT_TRUE(working.Items(0)->OnCurve);
  // The implied points between (50, 0) and (0, 50), and between (0, 50)
  // and (50, 100).
  EXPECT_EQ(working.Items(2)->Coordinate, (TCoordinatePoint{25, 25}));
  EXPECT_TRUE(working.Items(2)->IsVirtual());
  EXPECT_EQ(working.Items(4)->Coordinate, (TCoordinatePoint{25, 75}));
  EXPECT_EQ(working.Items(5)->Coordinate, (TCoordinatePoint{50, 100}));
  // Copied out again, the implied point is left out.
  TContour back(bcQuadraticTTF);
  working.AssignTo(back);
  EXPECT_EQ(back.Count(), 4);

  // A cubic contour that starts with two off-curve points keeps its start.
  auto cubic = MakeContour(bcCubicCFF, {{0, 50, false}, {0, 100, false}, {50, 100, true}, {100, 0, true}});
  working.Assign(*cubic);
  EXPECT_EQ(working.Items(0)->Coordinate, (TCoordinatePoint{0, 50}));
  // Four points, not ten: Assign replaces what the contour held before.
  EXPECT_EQ(working.Count(), 4);
}

TEST(ContourMSI, RemoveAdjacentPointsKeepsOneOfEachRun) {
  TContourMSIList list;
  TContourMSI* contour =
      AddWorking(list, bcQuadraticTTF, {{0, 0, true}, {0, 0, true}, {0, 100, true}, {100, 100, true}, {0, 0, true}});
  contour->RemoveAdjacentPoints();
  // The run wraps round the end: the last (0, 0) adjoins the two at the start, so the three
  // collapse to one and (0, 100) and (100, 100) stay.
  EXPECT_EQ(contour->Count(), 3);
  TContourMSI* same = AddWorking(list, bcQuadraticTTF, {{5, 5, true}, {5, 5, true}, {5, 5, true}});
  same->RemoveAdjacentPoints();
  // When all the points coincide, at least one must be left; the exact number is not fixed here.
  EXPECT_GE(same->Count(), 1);
}

TEST(ContourMSI, EqualityIsCyclicForwardsOrBackwards) {
  TContourMSIList list;
  TContourMSI* a = list.Add(*ModelSquare());
  auto reversedSource = ModelSquare();
  reversedSource->ChangeDirection();
  // Both the direction and the start differ from a, so only a comparison that tries every start
  // and both directions can match.
  reversedSource->SetFirstPoint(2);
  TContourMSI* reversed = list.Add(*reversedSource);
  auto rotatedSource = ModelSquare();
  rotatedSource->SetFirstPoint(3);
  TContourMSI* rotated = list.Add(*rotatedSource);
  EXPECT_TRUE(a->IsEqual(*reversed));
  EXPECT_FALSE(a->IsEqualForward(*reversed));
  EXPECT_TRUE(a->IsEqualForward(*rotated));
  TContourMSI* moved =
      AddWorking(list, bcQuadraticTTF, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 1, true}});
  // One corner differs by a single unit, which is enough to make the contours unequal.
  EXPECT_FALSE(a->IsEqual(*moved));
  TContourMSI* empty1 = AddWorking(list, bcQuadraticTTF, {});
  TContourMSI* empty2 = AddWorking(list, bcQuadraticTTF, {});
  // Two empty contours do not count as equal, so a caller cannot treat them as duplicates.
  EXPECT_FALSE(empty1->IsEqual(*empty2));
}

TEST(ContourMSI, EqualPointSearch) {
  TContourMSIList list;
  TContourMSI* c =
      AddWorking(list, bcQuadraticTTF, {{0, 0, true}, {50, 50, false}, {100, 0, true}, {50, 50, false}, {0, 0, true}});
  // The point asked about is skipped when a contour is searched for its own point, so 0 finds 4
  // and, below, 4 finds 0.
  EXPECT_EQ(c->GetIndexOfEqualPoint(*c, 0, true), 4);
  EXPECT_EQ(c->GetIndexOfEqualPoint(*c, 4, true), 0);
  // With true only on-curve points match. Points 1 and 3 share (50, 50) but are both off-curve, so
  // the pair is found only with false.
  EXPECT_EQ(c->GetIndexOfEqualPoint(*c, 1, true), -1);
  EXPECT_EQ(c->GetIndexOfEqualPoint(*c, 1, false), 3);
  EXPECT_EQ(c->GetIndexOfEqualPoint(*c, 2, false), -1);
  // An index outside the contour gives -1 instead of raising an error.
  EXPECT_EQ(c->GetIndexOfEqualPoint(*c, 5, false), -1);
  EXPECT_EQ(c->GetIndexOfEqualPoint(*c, -1, false), -1);
  TContourMSI* other = list.Add(*ModelSquare());
  // The point is taken from the argument and looked up in the receiver: point 2 of c is (100, 0),
  // which is point 3 of the square.
  EXPECT_EQ(other->GetIndexOfEqualPoint(*c, 2, true), 3);
  EXPECT_EQ(other->GetIndexOfEqualPointByPoint(TTrueTypePoint({100, 100}, true)), 2);
  // The on-curve flag has to match as well as the coordinate.
  EXPECT_EQ(other->GetIndexOfEqualPointByPoint(TTrueTypePoint({100, 100}, false)), -1);
}

TEST(ContourMSI, PiecesOfQuadraticAndCubicContours) {
  TContourMSIList list;
  TContourMSI* q = AddWorking(list, bcQuadraticTTF,
                              {{0, 0, true}, {0, 100, false}, {100, 100, true}, {100, 0, false}, {50, -50, false}});
  const struct {
    int32_t Start;
    TSegmentType Type;
    int32_t Last;
    int32_t Advance;
    bool HasFirst;
    bool HasLast;
  } cases[] = {
      {0, stQuadratic, 2, 2, true, true},    // on off on
      {2, stQuadratic, 3, 1, true, false},   // on off off: implied end
      {3, stQuadratic, 0, 2, false, true},   // off off on: implied start
      {1, stUndefined, 0, 1, false, false},  // off on
  };
  for (const auto& c : cases) {
    int32_t index = c.Start;
    // CutSegment moves index to where the next piece starts and does not wrap it. Starting from 3
    // it becomes 5, the point count, so a loop over the pieces can end there, while LastIndex does
    // wrap, to 0.
    const TContourMSISegment s = q->CutSegment(index);
    EXPECT_EQ(s.SegmentType, c.Type) << c.Start;
    EXPECT_EQ(index - c.Start, c.Advance) << c.Start;
    if (c.Type == stUndefined) continue;
    EXPECT_EQ(s.LastIndex, c.Last) << c.Start;
    // An implied end has no stored point behind it, so its pointer is null and only its coordinate
    // can be used.
    EXPECT_EQ(s.PointMSIFirst != nullptr, c.HasFirst) << c.Start;
    EXPECT_EQ(s.PointMSILast != nullptr, c.HasLast) << c.Start;
  }
  int32_t index = 3;
  const TContourMSISegment implied = q->CutSegment(index);
  // Midpoint of the off-curve points (100, 0) and (50, -50).
  EXPECT_EQ(implied.fPoint1, (TCoordinatePoint{75, -25}));
  EXPECT_TRUE(implied.VirtualPoints.Contains(vpFirst));

  TContourMSI* c = AddWorking(list, bcCubicCFF, {{0, 0, true}, {0, 50, false}, {50, 100, false}, {100, 100, true}});
  index = 0;
  const TContourMSISegment cubic = c->CutSegment(index);
  EXPECT_EQ(cubic.SegmentType, stCubic);
  EXPECT_EQ(index, 3);
  // The next piece is the straight line that closes the ring from point 3 to point 0.
  EXPECT_EQ(cubic.GetNextSegment().SegmentType, stLine);
  EXPECT_EQ(cubic.GetNextSegment().GetPrevSegment().SegmentType, stCubic);
  EXPECT_THROW(cubic.ToBezierRecQuadratic(), Exception);
  // -1 wraps round to the closing line, which starts at point 3.
  EXPECT_EQ(c->GetSegmentAt(-1).FirstIndex, 3);
  // Off-curve starts give no cubic piece.
  index = 1;
  EXPECT_EQ(c->CutSegment(index).SegmentType, stUndefined);

  int visited = 0;
  q->IterateSegments([&](TContourMSISegment&, void*, bool&) { ++visited; }, nullptr);
  // Following the advances, the pieces start at 0, 2 and 3.
  EXPECT_EQ(visited, 3);
}

TEST(ContourMSI, ImpliedOnCurvePointsOnlyForQuadratics) {
  TContourMSIList list;
  TContourMSI* q = AddWorking(list, bcQuadraticTTF, {{0, 0, false}, {100, 0, false}, {100, 100, false}});
  q->InsertImpliedOnCurvePoints();
  ASSERT_EQ(q->Count(), 6);
  EXPECT_EQ(q->Items(1)->Coordinate, (TCoordinatePoint{50, 0}));
  // The ring closes between (100, 100) and (0, 0), so their midpoint is appended after the last
  // point.
  EXPECT_EQ(q->Items(5)->Coordinate, (TCoordinatePoint{50, 50}));
  for (int32_t i = 1; i < 6; i += 2) EXPECT_TRUE(q->Items(i)->IsVirtual()) << i;
  TContourMSI* c = AddWorking(list, bcCubicCFF, {{0, 0, true}, {0, 50, false}, {50, 100, false}});
  c->InsertImpliedOnCurvePoints();
  // In a cubic contour two off-curve points in a row are the control points of one curve, so
  // nothing is implied between them.
  EXPECT_EQ(c->Count(), 3);
}

TEST(ContourMSI, PointInContourByTheEvenOddRule) {
  TContourMSIList list;
  TContourMSI* square = list.Add(*ModelSquare());
  EXPECT_TRUE(square->PointInContour(50, 50));
  EXPECT_FALSE(square->PointInContour(150, 50));
  EXPECT_FALSE(square->PointInContour(-1, 50));
  // A diamond: the test line through the bottom vertex (both neighbours
  // above) and through the top vertex (both below) changes nothing.
  TContourMSI* diamond =
      AddWorking(list, bcQuadraticTTF, {{50, 0, true}, {0, 50, true}, {50, 100, true}, {100, 50, true}});
  EXPECT_FALSE(diamond->PointInContour(20, 0));
  EXPECT_FALSE(diamond->PointInContour(80, 100));
  // At this height the test line meets the left and right vertices. Their neighbours lie on
  // opposite sides, so such a vertex must count as one crossing, not as none or two.
  EXPECT_TRUE(diamond->PointInContour(50, 50));
  TContourMSI* twoPoints = AddWorking(list, bcQuadraticTTF, {{0, 0, true}, {100, 100, true}});
  // Two points enclose nothing, even for a location on the line between them.
  EXPECT_FALSE(twoPoints->PointInContour(50, 50));
  EXPECT_FALSE(twoPoints->PointInContour(10, 50));
  TContourMSI* empty = AddWorking(list, bcQuadraticTTF, {});
  EXPECT_FALSE(empty->PointInContour(0, 0));
}

TEST(ContourMSI, PointInContourFollowsTheCurves) {
  TContourMSIList list;
  // A circle of radius 100 around (0, 0) from four quadratic arcs, and the
  // same as four cubic arcs.
  TContourMSI* q = AddWorking(list, bcQuadraticTTF,
                              {{100, 0, true},
                               {100, -100, false},
                               {0, -100, true},
                               {-100, -100, false},
                               {-100, 0, true},
                               {-100, 100, false},
                               {0, 100, true},
                               {100, 100, false}});
  // Puts the middle of each cubic arc on the circle: (4 * 100 + 3 * 55.228475) / 8 = 70.71 in both
  // directions, which is 100 / sqrt(2).
  const double k = 55.228475;
  TContourMSI* c = AddWorking(list, bcCubicCFF,
                              {{100, 0, true},
                               {100, -k, false},
                               {k, -100, false},
                               {0, -100, true},
                               {-k, -100, false},
                               {-100, -k, false},
                               {-100, 0, true},
                               {-100, k, false},
                               {-k, 100, false},
                               {0, 100, true},
                               {k, 100, false},
                               {100, k, false}});
  // (72, 40): inside the curves, outside the polygon of the on-curve points.
  for (TContourMSI* contour : {q, c}) {
    // 72 + 40 = 112 is beyond the chord, where the sum is 100, but the distance from the centre is
    // only 82.4.
    EXPECT_TRUE(contour->PointInContour(72, 40));
    EXPECT_FALSE(contour->PointInContour(95, 60));
    EXPECT_TRUE(contour->PointInContour(0, 99));
    EXPECT_FALSE(contour->PointInContour(0, 101));
  }
  EXPECT_TRUE(q->PointInContour(70, 60));
  // (72, 72) is 101.8 from the centre and so outside the cubic circle. The quadratic arc bulges
  // further, to (75, 75), which is why this location is checked for the cubic contour only.
  EXPECT_FALSE(c->PointInContour(72, 72));
}

TEST(ContourMSI, ReverseFlipsOnlyAKnownCachedDirection) {
  TContourMSIList list;
  TContourMSI* contour = list.Add(*ModelSquare());
  EXPECT_EQ(contour->CachedContourDirection(), cdNotCalculated);
  contour->Reverse();
  // The marker for an unknown direction must survive the reversal, or it would pass for a computed
  // direction.
  EXPECT_EQ(contour->CachedContourDirection(), cdNotCalculated);
  // The start point is not kept: the former last point is now the first.
  EXPECT_EQ(contour->Items(0)->Coordinate, (TCoordinatePoint{100, 0}));
}

}  // namespace
}  // namespace glyphtide
