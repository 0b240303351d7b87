/*
 * Exercises TContour as a ring of points: cyclic indexes, reordering, cutting into segments,
 * deletion, flags, point lookup and transforms. The reordering tests use Numbered contours, whose
 * X values name the points, so that Order shows where each one went. Segment tests either cut one
 * piece with GetSegment, which also moves the index passed to it, or gather an iteration through
 * Walk. In quadratic contours two off-curve neighbours imply an on-curve point midway between
 * them, and several expected values are such midpoints.
 */
#include "geometry/contour.h"

#include "geometry/tests/geometry_test_support.h"

namespace glyphtide {
namespace {

using testing::Coordinates;
using testing::MakeContour;

// Point i lies at (i, 0) and is on-curve, so its X value still tells its original index after the
// points have been moved around.
std::unique_ptr<TContour> Numbered(int aCount, TBezierCurve aKind = bcQuadraticTTF) {
  auto contour = std::make_unique<TContour>(aKind);
  for (int i = 0; i < aCount; ++i) contour->AddNewPoint(i, 0, true);
  return contour;
}

// The X values of the points, which number them in Numbered contours.
std::vector<int> Order(const TContour& aContour) {
  std::vector<int> order;
  for (const TTrueTypePoint* p : aContour) order.push_back(int(p->Coordinate.X));
  return order;
}

TEST(Contour, CyclicIndexes) {
  const auto contour = Numbered(5);
  // Negative indexes count back from the end: -7 + 2 * 5 = 3. The % operator alone would give -2
  // here, because it keeps the sign of the dividend.
  const std::pair<int, int> cases[] = {{-1, 4}, {12, 2}, {-7, 3}, {0, 0}, {5, 0}, {-5, 0}, {4, 4}};
  for (const auto& [index, expected] : cases) EXPECT_EQ(contour->RealIndex(index), expected) << index;
  EXPECT_EQ(contour->RealPoint(-1)->Coordinate.X, 4);
  EXPECT_EQ(contour->PreviousIndex(0), 4);
  EXPECT_EQ(contour->NextIndex(4), 0);
  // Adding 1 to INT32_MAX would overflow, so the index has to be reduced first: INT32_MAX % 5 is
  // 2, and the next index is 3.
  EXPECT_EQ(contour->NextIndex(INT32_MAX), contour->RealIndex(INT32_MAX % 5 + 1));
  EXPECT_TRUE(contour->ValidIndex(4));
  EXPECT_FALSE(contour->ValidIndex(5));
  EXPECT_FALSE(contour->ValidIndex(-1));
}

// With no points there is no index to wrap to, so cyclic access has to raise EListError instead of
// dividing by a count of zero.
TEST(Contour, CyclicIndexesOfAnEmptyContourRaise) {
  const TContour empty(bcQuadraticTTF);
  EXPECT_THROW(empty.RealIndex(0), EListError);
  EXPECT_THROW(empty.RealPoint(3), EListError);
  EXPECT_THROW(empty.PreviousIndex(0), EListError);
  EXPECT_THROW(empty.NextIndex(0), EListError);
  // GetSegment takes its index by reference, so it needs a variable and not a literal.
  int32_t index = 0;
  EXPECT_THROW(empty.GetSegment(index), EListError);
  EXPECT_THROW(empty.Items(0), EListError);
}

TEST(Contour, SetFirstPoint) {
  const auto contour = Numbered(5);
  // An index past the end wraps: 7 % 5 = 2, so point 2 comes first.
  contour->SetFirstPoint(7);
  EXPECT_EQ(Order(*contour), (std::vector<int>{2, 3, 4, 0, 1}));
  contour->SetFirstPoint(0);
  // Negative values are ignored here, unlike in RealIndex. Taken cyclically, -3 would mean index 2
  // and would rotate the contour again.
  contour->SetFirstPoint(-3);
  EXPECT_EQ(Order(*contour), (std::vector<int>{2, 3, 4, 0, 1}));
  // The index counts in the current order, where index 1 holds point 3.
  contour->SetFirstPoint(1);
  EXPECT_EQ(Order(*contour), (std::vector<int>{3, 4, 0, 1, 2}));
}

// The first point stays in place and the rest is reversed. With two points the rest is a single
// point, so nothing changes.
TEST(Contour, ChangeDirectionKeepsTheFirstPoint) {
  const auto five = Numbered(5);
  five->ChangeDirection();
  EXPECT_EQ(Order(*five), (std::vector<int>{0, 4, 3, 2, 1}));
  const auto two = Numbered(2);
  two->ChangeDirection();
  EXPECT_EQ(Order(*two), (std::vector<int>{0, 1}));
}

// One case for GetSegment called at index 0. Rows of type stUndefined leave segmentPoints empty,
// and their lastIndex and virtual flags are not compared.
struct SegmentRow {
  const char* name;
  TBezierCurve kind;
  std::vector<testing::PointSpec> points;
  TSegmentType type;
  std::vector<TCoordinatePoint> segmentPoints;
  // True when the segment starts at an implied midpoint and not at a point of the contour.
  bool firstVirtual;
  bool lastVirtual;
  int lastIndex;
  // The value the index holds after the call, where the next cut begins. An undefined segment
  // still advances by 1, so that a walk cannot get stuck on it.
  int advance;
};

TEST(Contour, SegmentCutting) {
  const TBezierCurve q = bcQuadraticTTF, c = bcCubicCFF;
  // A quadratic cut that starts at an off-curve point describes the curve around the following
  // control point. For "off off on" it runs from (5, 10), the middle of points 0 and 1, around
  // (10, 10) to (10, 0). With "off on" there is no such control point, so the result is undefined.
  const SegmentRow rows[] = {
      {"on on", q, {{0, 0, true}, {10, 0, true}, {10, 10, true}}, stLine, {{0, 0}, {10, 0}}, false, false, 1, 1},
      {"on off on, quadratic",
       q,
       {{0, 0, true}, {5, 10, false}, {10, 0, true}},
       stQuadratic,
       {{0, 0}, {5, 10}, {10, 0}},
       false,
       false,
       2,
       2},
      {"on off on, cubic", c, {{0, 0, true}, {5, 10, false}, {10, 0, true}}, stUndefined, {}, false, false, 0, 1},
      {"on off off, quadratic",
       q,
       {{0, 0, true}, {0, 10, false}, {10, 10, false}, {10, 0, true}},
       stQuadratic,
       {{0, 0}, {0, 10}, {5, 10}},
       false,
       true,
       1,
       1},
      {"on off off on, cubic",
       c,
       {{0, 0, true}, {0, 10, false}, {10, 10, false}, {10, 0, true}},
       stCubic,
       {{0, 0}, {0, 10}, {10, 10}, {10, 0}},
       false,
       false,
       3,
       3},
      {"on off off off, cubic",
       c,
       {{0, 0, true}, {0, 10, false}, {10, 10, false}, {10, 0, false}},
       stUndefined,
       {},
       false,
       false,
       0,
       1},
      {"off first, cubic",
       c,
       {{0, 10, false}, {10, 10, false}, {10, 0, true}, {0, 0, true}},
       stUndefined,
       {},
       false,
       false,
       0,
       1},
      {"off on, quadratic", q, {{0, 10, false}, {10, 10, true}, {10, 0, true}}, stUndefined, {}, false, false, 0, 1},
      {"off off on, quadratic",
       q,
       {{0, 10, false}, {10, 10, false}, {10, 0, true}, {0, 0, true}},
       stQuadratic,
       {{5, 10}, {10, 10}, {10, 0}},
       true,
       false,
       2,
       2},
      {"off off off, quadratic",
       q,
       {{0, 10, false}, {10, 10, false}, {10, 0, false}, {0, 0, true}},
       stQuadratic,
       {{5, 10}, {10, 10}, {10, 5}},
       true,
       true,
       1,
       1},
  };
  for (const SegmentRow& row : rows) {
    SCOPED_TRACE(row.name);
    TContour contour(row.kind);
    for (const auto& p : row.points) contour.AddNewPointDouble(p.X, p.Y, p.OnCurve);
    // Marks the first point so that the last check of the loop can tell whether its flags were
    // carried over.
    contour.Items(0)->Flags = {ttpfSelected};
    int32_t index = 0;
    const TContourSegment s = contour.GetSegment(index);
    EXPECT_EQ(s.SegmentType, row.type);
    EXPECT_EQ(index, row.advance);
    // Source and FirstIndex are filled in even when the segment is undefined, so they are checked
    // before the early continue.
    EXPECT_EQ(s.Source, &contour);
    EXPECT_EQ(s.FirstIndex, 0);
    const std::vector<TCoordinatePoint> fields = {s.fPoint1, s.fPoint2, s.fPoint3, s.fPoint4};
    // Compares as many points as the row lists; a line, for example, checks fPoint1 and fPoint2
    // alone.
    for (size_t k = 0; k < row.segmentPoints.size(); ++k) EXPECT_EQ(fields[k], row.segmentPoints[k]) << k;
    if (row.type == stUndefined) continue;
    EXPECT_EQ(s.LastIndex, row.lastIndex);
    EXPECT_EQ(s.FirstPointVirtual(), row.firstVirtual);
    EXPECT_EQ(s.LastPointVirtual(), row.lastVirtual);
    // The flags of the first point travel with the segment unless it is implied.
    EXPECT_EQ(s.FlagsFirst.Contains(ttpfSelected), !row.firstVirtual);
  }
}

// A lone on-curve point gives a segment of its own type, and the index moves to 1, past the end of
// the contour.
TEST(Contour, SinglePointSegment) {
  const auto contour = MakeContour(bcCubicCFF, {{3, 4, true}});
  int32_t index = 0;
  const TContourSegment s = contour->GetSegment(index);
  EXPECT_EQ(s.SegmentType, stPoint);
  EXPECT_EQ(s.fPoint1, (TCoordinatePoint{3, 4}));
  EXPECT_EQ(index, 1);
}

// Collects the segments an iteration reports.
std::vector<TContourSegment> Walk(const TContour& aContour, int32_t aFrom = 0, int32_t aTo = -2) {
  std::vector<TContourSegment> segments;
  // The lambda captures nothing and reaches the vector through aData instead. It leaves the abort
  // argument untouched, so the walk runs to its end.
  const TContourGetSegmentProc collect = [](TContourSegment& aSegment, void* aData, bool&) {
    static_cast<std::vector<TContourSegment>*>(aData)->push_back(aSegment);
  };
  if (aTo == -2)
    aContour.IterateSegments(collect, &segments);
  else
    aContour.IterateSegmentRange(aFrom, aTo, collect, &segments);
  return segments;
}

TEST(Contour, AllOffCurveCircleHasFourImpliedSegments) {
  const auto circle = MakeContour(bcQuadraticTTF, {{0, 100, false}, {100, 100, false}, {100, 0, false}, {0, 0, false}});
  const std::vector<TContourSegment> segments = Walk(*circle);
  ASSERT_EQ(segments.size(), 4u);
  // mids[i] lies between points i and i + 1, with the last one wrapping to (0, 50) between points
  // 3 and 0. Segment i therefore runs from mids[i] around point i + 1 to mids[i + 1].
  const TCoordinatePoint mids[] = {{50, 100}, {100, 50}, {50, 0}, {0, 50}};
  for (size_t i = 0; i < 4; ++i) {
    const TContourSegment& s = segments[i];
    EXPECT_EQ(s.SegmentType, stQuadratic);
    EXPECT_EQ(s.fPoint1, mids[i]);
    EXPECT_EQ(s.fPoint2, circle->Items(int32_t((i + 1) % 4))->Coordinate);
    EXPECT_EQ(s.fPoint3, mids[(i + 1) % 4]);
    // Implied ends carry the virtual flag alone, without flags from the neighbouring control
    // points.
    EXPECT_EQ(s.FlagsFirst, TTrueTypePointFlags{ttpfVirtual});
    EXPECT_EQ(s.FlagsLast, TTrueTypePointFlags{ttpfVirtual});
    EXPECT_EQ(s.fIsFirst, i == 0);
    EXPECT_EQ(s.fIsLast, i == 3);
  }
}

TEST(Contour, IterationSkipsUndefinedSegmentsAndTheOpenClosingSegment) {
  // A cubic contour starting off-curve: index 0 gives nothing, the walk
  // moves on by one point.
  const auto cubic = MakeContour(bcCubicCFF, {{0, 10, false}, {10, 10, false}, {10, 0, true}, {0, 0, true}});
  std::vector<TContourSegment> segments = Walk(*cubic);
  // Indexes 0 and 1 are off-curve and yield nothing. Index 2 gives the line to point 3, and index
  // 3 gives the cubic that wraps over points 0 and 1 back to point 2.
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments[0].SegmentType, stLine);
  EXPECT_EQ(segments[0].FirstIndex, 2);
  EXPECT_TRUE(segments[0].fIsFirst);  // the first reported one
  EXPECT_EQ(segments[1].SegmentType, stCubic);
  EXPECT_EQ(segments[1].FirstIndex, 3);
  EXPECT_EQ(segments[1].LastIndex, 2);
  EXPECT_TRUE(segments[1].fIsLast);

  const auto square = MakeContour(bcQuadraticTTF, {{0, 0, true}, {0, 10, true}, {10, 10, true}, {10, 0, true}});
  EXPECT_EQ(Walk(*square).size(), 4u);
  EXPECT_TRUE(Walk(*square).back().fIsLast);
  // Opening the square drops the side from point 3 to point 0. The walk then ends at index 3, and
  // its final segment is not marked as last.
  square->ToggleOpenContour();
  segments = Walk(*square);
  ASSERT_EQ(segments.size(), 3u);
  EXPECT_FALSE(segments.back().fIsLast);
  EXPECT_EQ(segments.back().LastIndex, 3);

  const auto point = MakeContour(bcQuadraticTTF, {{1, 1, true}});
  EXPECT_EQ(Walk(*point).size(), 1u);
  // A single point counts as its own closing segment, so it is reported while the contour is
  // closed and vanishes once it is open.
  point->SetClosed(false);
  EXPECT_TRUE(Walk(*point).empty());
  EXPECT_TRUE(Walk(TContour(bcQuadraticTTF)).empty());
}

TEST(Contour, IterationRangeAndAbort) {
  const auto square = MakeContour(bcQuadraticTTF, {{0, 0, true}, {0, 10, true}, {10, 10, true}, {10, 0, true}});
  // Both bounds are inclusive, so 1 to 2 gives two segments. A range beginning past the last index
  // or running backwards gives none.
  EXPECT_EQ(Walk(*square, 1, 2).size(), 2u);
  EXPECT_FALSE(Walk(*square, 1, 2)[0].fIsFirst);
  EXPECT_TRUE(Walk(*square, 4, 5).empty());
  EXPECT_TRUE(Walk(*square, 2, 1).empty());
  int calls = 0;
  // Abort becomes true on the second call, which stops the walk after two of the four sides.
  square->IterateSegments([](TContourSegment&, void* aData, bool& Abort) { Abort = ++*static_cast<int*>(aData) == 2; },
                          &calls);
  EXPECT_EQ(calls, 2);
}

TEST(Contour, ConstructionFromCurves) {
  TContour contour(bcCubicCFF);
  const TBezierCubic a = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};
  contour.AddCubicABC(a);
  contour.AddCubic({{10, 0}, {10, -10}, {0, -10}, {0, 0}});
  // The first call adds A, B and C of its curve, the second B, C and D, so 3 + 3 = 6. The shared
  // point (10, 0) is in neither set, which leaves four off-curve points in a row.
  ASSERT_EQ(contour.Count(), 6);
  const bool on[] = {true, false, false, false, false, true};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(contour.Items(i)->OnCurve, on[i]) << i;
  EXPECT_EQ(contour.Items(3)->Coordinate, (TCoordinatePoint{10, -10}));
  EXPECT_TRUE(contour.Items(0)->Flags.Empty());
}

TEST(Contour, AddFromContourMovesThePointObjects) {
  const auto source = Numbered(3);
  const TTrueTypePoint* moved = source->Items(1);
  TContour target(bcQuadraticTTF);
  target.AddNewPoint(9, 9, true);
  target.AddFromContour(*source);
  EXPECT_EQ(Order(target), (std::vector<int>{9, 0, 1, 2}));
  // The same object turns up in the target, so pointers to points stay valid across the move. The
  // source gives up ownership, since otherwise both contours would delete the same points.
  EXPECT_EQ(target.Items(2), moved);
  EXPECT_TRUE(source->IsEmpty());
  EXPECT_FALSE(source->OwnsObjects());
  EXPECT_TRUE(target.OwnsObjects());
}

TEST(Contour, DeletingPoints) {
  // The last point is 1e-8 away from the first, which is within the tolerance and counts as equal.
  auto closedTwice = MakeContour(bcQuadraticTTF, {{0, 0, true}, {5, 5, true}, {0, 1e-8, true}});
  closedTwice->DeleteLastPointIfEqualToFirst();
  EXPECT_EQ(closedTwice->Count(), 2);
  // An off-curve last point is kept even at the same coordinates, as it is a control point and not
  // a repeated start.
  auto offEnd = MakeContour(bcQuadraticTTF, {{0, 0, true}, {5, 5, true}, {0, 0, false}});
  offEnd->DeleteLastPointIfEqualToFirst();
  EXPECT_EQ(offEnd->Count(), 3);

  const auto contour = Numbered(5);
  contour->Items(1)->MarkForDeletion();
  contour->Items(4)->MarkForDeletion();
  EXPECT_EQ(contour->ContourDeletionState(), cdsSome);
  contour->DeleteByFlag(ttpfMarkForDeletion);
  EXPECT_EQ(Order(*contour), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(contour->ContourDeletionState(), cdsNone);
  for (TTrueTypePoint* p : *contour) p->MarkForDeletion();
  EXPECT_EQ(contour->ContourDeletionState(), cdsAll);
  // An empty contour reports cdsAll, the same state as one whose points are all marked.
  EXPECT_EQ(TContour(bcCubicCFF).ContourDeletionState(), cdsAll);
}

TEST(Contour, InitFlagsMarksOnCurvePointsNextToControlPoints) {
  const auto contour = MakeContour(bcQuadraticTTF, {{0, 0, true}, {5, 5, false}, {10, 0, true}, {10, -5, true}});
  // InitFlags replaces the old flags, so this selection must be gone afterwards.
  contour->Items(3)->Flags = {ttpfSelected};
  contour->InitFlags();
  EXPECT_EQ(contour->Items(0)->Flags, TTrueTypePointFlags{ttpfNextIsOff});
  EXPECT_TRUE(contour->Items(1)->Flags.Empty());
  EXPECT_EQ(contour->Items(2)->Flags, TTrueTypePointFlags{ttpfPrevIsOff});
  EXPECT_TRUE(contour->Items(3)->Flags.Empty());
  // Neighbours are taken cyclically: the last point is off-curve and precedes point 0.
  const auto wrap = MakeContour(bcQuadraticTTF, {{0, 0, true}, {5, 5, true}, {10, 0, false}});
  wrap->InitFlags();
  EXPECT_EQ(wrap->Items(0)->Flags, TTrueTypePointFlags{ttpfPrevIsOff});
}

// The search offers on-curve points first and then midpoints, skipping whatever the list already
// holds. Adding each answer to the list brings out the next candidate.
TEST(Contour, GetPointNotInList) {
  const auto contour = MakeContour(bcQuadraticTTF, {{0, 0, true}, {10, 0, true}, {10, 10, false}, {0, 10, false}});
  TCoordinateList taken;
  TCoordinatePoint point;
  ASSERT_TRUE(contour->GetPointNotInList(taken, point));
  EXPECT_EQ(point, (TCoordinatePoint{0, 0}));
  taken.Add({0, 0});
  ASSERT_TRUE(contour->GetPointNotInList(taken, point));
  EXPECT_EQ(point, (TCoordinatePoint{10, 0}));
  taken.Add({10, 0});
  // Then the midpoint of two on-curve neighbours, then of two off-curve ones.
  ASSERT_TRUE(contour->GetPointNotInList(taken, point));
  EXPECT_EQ(point, (TCoordinatePoint{5, 0}));
  taken.Add({5, 0});
  ASSERT_TRUE(contour->GetPointNotInList(taken, point));
  EXPECT_EQ(point, (TCoordinatePoint{5, 10}));
  taken.Add({5, 10});
  // Control points themselves, and midpoints between an on-curve and an off-curve point such as
  // (10, 5), are not offered, so the search ends here.
  EXPECT_FALSE(contour->GetPointNotInList(taken, point));
  EXPECT_FALSE(TContour(bcQuadraticTTF).GetPointNotInList(taken, point));
}

TEST(Contour, CoordinateExistsComparesRoundedCoordinates) {
  const auto contour = MakeContour(bcQuadraticTTF, {{10.4, 5.6, true}, {20, 20, false}});
  // Both sides round to (10, 6), although they differ by 0.8 on each axis.
  EXPECT_TRUE(contour->CoordinateExists({9.6, 6.4}, true));
  // The point at (20, 20) matches after rounding but is off-curve, and passing true asks for
  // on-curve points.
  EXPECT_FALSE(contour->CoordinateExists({20.2, 19.8}, true));
  EXPECT_TRUE(contour->CoordinateExists({20.2, 19.8}, false));
  EXPECT_FALSE(TContour(bcQuadraticTTF).CoordinateExists({0, 0}, false));
}

TEST(Contour, Transforms) {
  const auto contour = MakeContour(bcQuadraticTTF, {{1, 2, true}, {3, 4, false}});
  TCM m;
  MatrixTranslate(m, 10, 20);
  // The scale added last acts on the points first, so the translation is not scaled: 1 * 2 + 10 =
  // 12 and 2 * 3 + 20 = 26.
  MatrixScale(m, 2, 3);
  contour->TransMatrix(m);
  EXPECT_EQ(Coordinates(*contour), (std::vector<TCoordinatePoint>{{12, 26}, {16, 32}}));
  contour->TransMatrixComplete(MatrixFromAffine(1, 1, 1, 1, 0, 0));
  EXPECT_EQ(contour->Items(0)->Coordinate, (TCoordinatePoint{13, 27}));

  TTrueTypePoint p({2, 3}, true);
  // X' = xscale X + scale10 Y + dx; Y' = yscale Y + scale01 X + dy.
  p.Transform(10, 20, 2, 3, 0.5, 0.25, false);
  // The fifth argument, 0.5, carries X into Y and the sixth, 0.25, carries Y into X. The result is
  // (14.75, 30).
  EXPECT_EQ(p.Coordinate, (TCoordinatePoint{2 * 2 + 0.25 * 3 + 10, 3 * 3 + 0.5 * 2 + 20}));
}

TEST(TrueTypePoint, AssignEqualityAndMarks) {
  TTrueTypePoint a({1, 2}, false, {ttpfSelected});
  TTrueTypePoint b;
  b.Assign(a);
  EXPECT_EQ(b.Coordinate, a.Coordinate);
  EXPECT_FALSE(b.OnCurve);
  EXPECT_EQ(b.Flags, a.Flags);
  // IsEqual allows a difference of 5e-8 and ignores flags, as a is selected and the other point is
  // not. The on-curve state has to match.
  EXPECT_TRUE(a.IsEqual(TTrueTypePoint({1 + 5e-8, 2}, false)));
  EXPECT_FALSE(a.IsEqual(TTrueTypePoint({1, 2}, true)));
  a.MarkVirtual();
  EXPECT_TRUE(a.IsVirtual());
  a.MarkReal();
  EXPECT_FALSE(a.IsVirtual());
  a.MarkForDeletion();
  a.MarkProcessed();
  // The marks add up: setting the processed mark keeps the deletion mark.
  EXPECT_TRUE(a.Flags.Contains(ttpfMarkForDeletion));
  EXPECT_TRUE(a.Flags.Contains(ttpfProcessed));
}

}  // namespace
}  // namespace glyphtide
