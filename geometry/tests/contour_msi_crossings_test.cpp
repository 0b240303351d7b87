// The crossing search of working contours: inserted and linked crossing
// points, touching vertices, curve splits, the mixing error, the point
// limit, and the split of self-crossing contours.
#include <memory>

#include "geometry/contour_msi_intersecting.h"
#include "geometry/contour_msi_list.h"
#include "geometry/tests/geometry_test_support.h"

namespace glyphtide {
namespace {

using testing::MakeContour;
using testing::PointSpec;

// The points run clockwise from the lower left corner, and the tests rely on that order: index 0
// is the lower left corner, and piece 2 is the right edge, running down.
std::unique_ptr<TContour> CrossingSquare(double aX, double aY, double aSize) {
  return MakeContour(bcQuadraticTTF,
                     {{aX, aY, true}, {aX, aY + aSize, true}, {aX + aSize, aY + aSize, true}, {aX + aSize, aY, true}});
}

// A circle of four quadratic arcs (squarish) or four cubic arcs.
std::unique_ptr<TContour> CrossingCircle(TBezierCurve aKind, double aX, double aY, double aR) {
  // The control points sit at the corners of the surrounding square. An arc's middle is then at
  // 0.75 * r on both axes, about 1.06 * r from the centre, which is why the shape looks squarish.
  if (aKind == bcQuadraticTTF)
    return MakeContour(bcQuadraticTTF, {{aX + aR, aY, true},
                                        {aX + aR, aY - aR, false},
                                        {aX, aY - aR, true},
                                        {aX - aR, aY - aR, false},
                                        {aX - aR, aY, true},
                                        {aX - aR, aY + aR, false},
                                        {aX, aY + aR, true},
                                        {aX + aR, aY + aR, false}});
  // The handles are shorter than the radius here, so the arcs follow a circle closely. Like the
  // quadratic form, the contour starts at the right and runs downwards first.
  const double k = 0.5522847498 * aR;
  return MakeContour(bcCubicCFF, {{aX + aR, aY, true},
                                  {aX + aR, aY - k, false},
                                  {aX + k, aY - aR, false},
                                  {aX, aY - aR, true},
                                  {aX - k, aY - aR, false},
                                  {aX - aR, aY - k, false},
                                  {aX - aR, aY, true},
                                  {aX - aR, aY + k, false},
                                  {aX - k, aY + aR, false},
                                  {aX, aY + aR, true},
                                  {aX + k, aY + aR, false},
                                  {aX + aR, aY + k, false}});
}

// The points of aContour that have links, with their link counts.
std::vector<TTrueTypePointMSI*> LinkedPoints(const TContourMSI& aContour) {
  // The points are listed in contour order, which the tests use to tell the crossings apart. The
  // pointers still belong to the contour.
  std::vector<TTrueTypePointMSI*> result;
  for (TTrueTypePointMSI* p : aContour)
    if (p->CrossContourPointList.Count() > 0) result.push_back(p);
  return result;
}

// Runs the visitor for A's piece at aIndex over all of B.
TContourMSIIterationIntersecting VisitPiece(TContourMSI& aA, int32_t aIndex, TContourMSI& aB) {
  TContourMSIIterationIntersecting visitor;
  visitor.Init();
  // The index was received by value, so the loop counters of the callers stay untouched whatever
  // CutSegment does with it.
  visitor.Segment = aA.CutSegment(aIndex);
  aB.IterateSegments(
      [&](TContourMSISegment& aSegment, void*, bool& Abort) {
        visitor.VisitSegment(aSegment);
        // Stops at the first piece of B that crosses, so the visitor then holds the points of that
        // piece only. A mere touch does not set the flag, and the walk continues over the rest of
        // B.
        Abort = visitor.Intersecting;
      },
      nullptr);
  return visitor;
}

TEST(ContourMSICrossings, OverlappingSquaresGetTwoLinkedCrossingsEach) {
  TContourMSIList list;
  TContourMSI* a = list.Add(*CrossingSquare(0, 0, 100));
  TContourMSI* b = list.Add(*CrossingSquare(50, 50, 100));
  // The edge (100, 100)-(100, 0) of A crosses B's bottom edge at (100, 50).
  {
    // A separate list with its own copies keeps this look at a single edge from influencing the
    // contours linked below.
    TContourMSIList probe;
    TContourMSI* pa = probe.Add(*CrossingSquare(0, 0, 100));
    TContourMSI* pb = probe.Add(*CrossingSquare(50, 50, 100));
    const auto visitor = VisitPiece(*pa, 2, *pb);
    EXPECT_TRUE(visitor.Intersecting);
    ASSERT_EQ(visitor.TheIntersectingPoints.Count(), 1);
    EXPECT_POINT_NEAR(visitor.TheIntersectingPoints[0], (TCoordinatePoint{100, 50}), 1e-9);
    EXPECT_TRUE(visitor.TouchingPoints.IsEmpty());
  }
  // The limit is 4 + 4 + 20 = 28 points, well above the 12 that result, so it plays no part here.
  // The last argument says whether the first contour is an open line.
  ASSERT_TRUE(list.PrepairConnectionsBetweenTwoContours(a, b, a->Count() + b->Count() + 20, false));
  // Each contour receives one new point per crossing: 4 + 2 = 6.
  EXPECT_EQ(a->Count(), 6);
  EXPECT_EQ(b->Count(), 6);
  const auto linkedA = LinkedPoints(*a);
  ASSERT_EQ(linkedA.size(), 2u);
  // Links must run both ways. Each crossing exists as a separate point in either contour, and each
  // of the two names the other point and the contour it belongs to.
  for (TTrueTypePointMSI* p : linkedA) {
    EXPECT_TRUE(p->OnCurve);
    ASSERT_EQ(p->CrossContourPointList.Count(), 1);
    const TCrossContourPointItem& link = p->CrossContourPointList.Get(0);
    EXPECT_EQ(link.Contour, b);
    EXPECT_GE(b->IndexOf(link.Point), 0);
    EXPECT_POINT_NEAR(link.Point->Coordinate, p->Coordinate, 1e-9);
    ASSERT_EQ(link.Point->CrossContourPointList.Count(), 1);
    EXPECT_EQ(link.Point->CrossContourPointList.Get(0).Point, p);
    EXPECT_EQ(link.Point->CrossContourPointList.Get(0).Contour, a);
  }
  // Walking clockwise from (0, 0), the top edge comes before the right edge, so the crossing at
  // (50, 100) is met first.
  EXPECT_POINT_NEAR(linkedA[0]->Coordinate, (TCoordinatePoint{50, 100}), 1e-9);
  EXPECT_POINT_NEAR(linkedA[1]->Coordinate, (TCoordinatePoint{100, 50}), 1e-9);
  EXPECT_EQ(LinkedPoints(*b).size(), 2u);
  EXPECT_EQ(a->NumberOfConnectionsWithContour(b), 2);
  EXPECT_EQ(a->NumberOfConnectionsWithContour(a), 0);
}

TEST(ContourMSICrossings, SharedVertexIsLinkedWithoutCountingAsACrossing) {
  TContourMSIList list;
  TContourMSI* a = list.Add(*CrossingSquare(0, 0, 100));
  // The lower left corner of B is the upper right corner of A. It is index 0 in B and index 2 in
  // A.
  TContourMSI* b = list.Add(*CrossingSquare(100, 100, 100));
  for (int32_t i = 0; i < a->Count(); ++i) EXPECT_FALSE(VisitPiece(*a, i, *b).Intersecting) << i;
  // Cleared so that the links counted below come from the following call alone.
  a->ClearConnections();
  b->ClearConnections();
  ASSERT_TRUE(list.PrepairConnectionsBetweenTwoContours(a, b, 100, false));
  // The shared corner exists in both contours already, so nothing is inserted and the two existing
  // points are linked.
  EXPECT_EQ(a->Count(), 4);
  EXPECT_EQ(b->Count(), 4);
  const auto linked = LinkedPoints(*a);
  ASSERT_EQ(linked.size(), 1u);
  EXPECT_EQ(linked[0]->Coordinate, (TCoordinatePoint{100, 100}));
  ASSERT_EQ(linked[0]->CrossContourPointList.Count(), 1);
  EXPECT_EQ(linked[0]->CrossContourPointList.Get(0).Point, b->Items(0));
  EXPECT_TRUE(b->Items(0)->IsConnectedWithPoint(linked[0]));
}

TEST(ContourMSICrossings, ACrossingOnAVertexReusesThatPoint) {
  TContourMSIList list;
  TContourMSI* a = list.Add(*CrossingSquare(0, 0, 100));
  TContourMSI* b = list.Add(*MakeContour(bcQuadraticTTF, {{100, 50, true}, {150, 0, true}, {150, 100, true}}));
  // The pointer is kept to show that the very same point object is linked, not a replacement at
  // the same place.
  TTrueTypePointMSI* vertex = b->Items(0);
  ASSERT_TRUE(list.PrepairConnectionsBetweenTwoContours(a, b, 100, false));
  EXPECT_EQ(b->Count(), 3);
  EXPECT_EQ(b->Items(0), vertex);
  // Only the square lacks a point at (100, 50). It gets one at index 3, between the corners (100,
  // 100) and (100, 0), while the triangle keeps its three points.
  ASSERT_EQ(a->Count(), 5);
  EXPECT_EQ(a->Items(3)->Coordinate, (TCoordinatePoint{100, 50}));
  EXPECT_TRUE(a->Items(3)->IsConnectedWithPoint(vertex));
  EXPECT_TRUE(vertex->IsConnectedWithPoint(a->Items(3)));

  // The triangle only touches the square's edge.
  TContourMSIList probe;
  TContourMSI* pa = probe.Add(*CrossingSquare(0, 0, 100));
  TContourMSI* pb = probe.Add(*MakeContour(bcQuadraticTTF, {{100, 50, true}, {150, 0, true}, {150, 100, true}}));
  const auto visitor = VisitPiece(*pa, 2, *pb);
  EXPECT_FALSE(visitor.Intersecting);
  // Two sides of the triangle meet at this vertex, yet the touch is listed once.
  ASSERT_EQ(visitor.TouchingPoints.Count(), 1);
  EXPECT_POINT_NEAR(visitor.TouchingPoints[0], (TCoordinatePoint{100, 50}), 1e-9);
}

TEST(ContourMSICrossings, AContourAgainstItselfSkipsItsOwnPiecesAndJoints) {
  TContourMSIList list;
  TContourMSI* circle = list.Add(*CrossingCircle(bcQuadraticTTF, 0, 0, 100));
  const int32_t count = circle->Count();
  // The same contour is passed on both sides. Neighbouring arcs share their end points and each
  // arc coincides with itself. If either counted as a crossing, points or links would appear.
  ASSERT_TRUE(list.PrepairConnectionsBetweenTwoContours(circle, circle, 2 * count, false));
  EXPECT_EQ(circle->Count(), count);
  EXPECT_TRUE(LinkedPoints(*circle).empty());
}

// PointsPerCrossing is how many points a split adds. A quadratic piece has one control point and
// becomes two pieces with two, so with the new on-curve point it gains 2. A cubic piece goes from
// two handles to four and gains 3.
struct CurveCase {
  TBezierCurve Kind;
  int32_t PointsPerCrossing;
};

class ContourMSICurveCrossings : public ::testing::TestWithParam<CurveCase> {};

TEST_P(ContourMSICurveCrossings, CurvesAreSplitAtTheirCrossings) {
  const CurveCase c = GetParam();
  TContourMSIList list;
  // The sources are kept because the working contours are changed by the splits. The later checks
  // need the original outlines.
  auto sourceA = CrossingCircle(c.Kind, 0, 0, 100);
  auto sourceB = CrossingCircle(c.Kind, 120, 30, 100);
  TContourMSI* a = list.Add(*sourceA);
  TContourMSI* b = list.Add(*sourceB);
  {
    // A's first arc (from (100, 0) downwards) is crossed inside by B.
    TContourMSIList probe;
    TContourMSI* pa = probe.Add(*sourceA);
    TContourMSI* pb = probe.Add(*sourceB);
    bool any = false;
    // The loop ends at the first piece found to cross. Which one it is does not matter here.
    for (int32_t i = 0; i < pa->Count() && !any; ++i) any = VisitPiece(*pa, i, *pb).Intersecting;
    EXPECT_TRUE(any);
  }
  const int32_t countA = a->Count(), countB = b->Count();
  ASSERT_TRUE(list.PrepairConnectionsBetweenTwoContours(a, b, countA + countB + 20, false));
  // The circles cross twice, so a quadratic circle grows from 8 to 12 points and a cubic one from
  // 12 to 18.
  EXPECT_EQ(a->Count(), countA + 2 * c.PointsPerCrossing);
  EXPECT_EQ(b->Count(), countB + 2 * c.PointsPerCrossing);
  const auto linked = LinkedPoints(*a);
  ASSERT_EQ(linked.size(), 2u);
  for (TTrueTypePointMSI* p : linked) {
    EXPECT_TRUE(p->OnCurve);
    const TTrueTypePointMSI* other = p->CrossContourPointList.Get(0).Point;
    // The two points of a crossing may differ slightly, because each contour holds its own point
    // for it.
    EXPECT_POINT_NEAR(other->Coordinate, p->Coordinate, 1e-3);
    // The crossing lies on both original outlines.
    EXPECT_TRUE(sourceA->PointOnOutline(p->Coordinate, 0.01));
    EXPECT_TRUE(sourceB->PointOnOutline(p->Coordinate, 0.01));
  }
  // Splitting keeps the outline: the middle of every piece lies on the
  // original outline, within the error of the curve parameter of the
  // crossing search (the crossing point itself replaces the split point).
  int32_t index = 0;
  // The loop has no increment of its own. CutSegment has to move index on to the next piece,
  // otherwise it would not end.
  while (index < a->Count()) {
    const TContourMSISegment piece = a->CutSegment(index);
    // Everything that is not quadratic is evaluated as cubic. That suffices because the circles
    // contain no straight pieces.
    const TCoordinatePoint middle = piece.SegmentType == stQuadratic
                                        ? QuadraticPointAt(piece.ToBezierRecQuadratic(), 0.5)
                                        : CubicPointAt(piece.ToBezierRecCubic(), 0.5);
    EXPECT_TRUE(sourceA->PointOnOutline(middle, 1)) << piece.FirstIndex;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ContourMSICurveCrossings,
                         ::testing::Values(CurveCase{bcQuadraticTTF, 2}, CurveCase{bcCubicCFF, 3}));

TEST(ContourMSICrossings, CubicAndQuadraticCurvesDoNotMix) {
  TContourMSIList list;
  TContourMSI* a = list.Add(*CrossingCircle(bcQuadraticTTF, 0, 0, 100));
  TContourMSI* b = list.Add(*CrossingCircle(bcCubicCFF, 120, 30, 100));
  // FAIL ends the test if the call returns normally, so the message check cannot be skipped
  // silently.
  try {
    list.PrepairConnectionsBetweenTwoContours(a, b, 100, false);
    FAIL() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Cannot combine cubic with quadratic curves");
  }
  // Lines of a cubic contour meet quadratic curves without complaint.
  TContourMSI* square =
      list.Add(*MakeContour(bcCubicCFF, {{0, 0, true}, {0, 90, true}, {90, 90, true}, {90, 0, true}}));
  // The kinds are compared piece by piece, not by the kind of the whole contour. The corner (90,
  // 90) lies outside the arc, whose middle is at (75, 75), so lines and curves do cross here.
  EXPECT_TRUE(list.PrepairConnectionsBetweenTwoContours(square, a, 100, false));
}

TEST(ContourMSICrossings, SearchGivesUpBeyondThePointLimit) {
  TContourMSIList list;
  TContourMSI* a = list.Add(*CrossingSquare(0, 0, 100));
  TContourMSI* b = list.Add(*CrossingSquare(50, 50, 100));
  // Four points are fewer than the two squares have together. The search returns false but has
  // already put one crossing into b, which now has 5 points. Contours must not be taken as
  // unchanged after a false result.
  EXPECT_FALSE(list.PrepairConnectionsBetweenTwoContours(a, b, 4, false));
  EXPECT_EQ(b->Count(), 5);
}

TEST(ContourMSICrossings, AnOpenLineHasNoClosingPiece) {
  TContourMSIList list;
  // Only the closing piece, (-50, 150) back to (50, -50), crosses the square.
  TContourMSI* cut = list.Add(*MakeContour(bcQuadraticTTF, {{50, -50, true}, {-50, -50, true}, {-50, 150, true}}));
  TContourMSI* square = list.Add(*CrossingSquare(0, 0, 100));
  // With the open flag set, the two remaining sides at y -50 and x -50 pass outside the square.
  // Nothing changes, so the second call starts from the same contours.
  ASSERT_TRUE(list.PrepairConnectionsBetweenTwoContours(cut, square, 100, true));
  EXPECT_EQ(square->Count(), 4);
  EXPECT_EQ(cut->Count(), 3);
  // The closing piece falls by 2 for each unit of x, so it meets the left edge at (0, 50) and the
  // bottom edge at (25, 0). Both contours gain two points.
  ASSERT_TRUE(list.PrepairConnectionsBetweenTwoContours(cut, square, 100, false));
  EXPECT_EQ(square->Count(), 6);
  EXPECT_EQ(cut->Count(), 5);
}

TEST(ContourMSICrossings, FigureEightSplitsIntoTwoLoopsOfTheSamePoints) {
  TContourMSIList list;
  TContourMSI* eight =
      list.Add(*MakeContour(bcQuadraticTTF, {{0, 0, true}, {100, 100, true}, {100, 0, true}, {0, 100, true}}));
  // Kept to show that the loops take over the existing points. A reference count of 1 afterwards
  // means that the point is held once.
  TTrueTypePointMSI* corner = eight->Items(1);
  ASSERT_TRUE(list.SplitSelfIntersectingContours());
  ASSERT_EQ(list.Count(), 2);
  EXPECT_TRUE(list.Contains(corner));
  EXPECT_EQ(corner->RefCount, 1);
  for (int32_t i = 0; i < 2; ++i) {
    const TContourMSI* loop = list.Get(i);
    // The diagonals cross at (50, 50). One loop is that point with (100, 100) and (100, 0), the
    // other is that point with (0, 100) and (0, 0).
    EXPECT_EQ(loop->Count(), 3) << i;
    // The links between the two halves must be gone after the split, or later steps would see
    // crossings that no longer exist.
    EXPECT_TRUE(LinkedPoints(*loop).empty()) << i;
    bool hasCrossing = false;
    for (const TTrueTypePointMSI* p : *loop) hasCrossing = hasCrossing || p->Coordinate.IsEqual({50, 50});
    EXPECT_TRUE(hasCrossing) << i;
  }
  // A simple contour stays as it is.
  TContourMSIList simple;
  TContourMSI* square = simple.Add(*CrossingSquare(0, 0, 100));
  ASSERT_TRUE(simple.SplitSelfIntersectingContours());
  ASSERT_EQ(simple.Count(), 1);
  // The contour itself stays in the list and is not replaced by a copy, so the pointer remains
  // usable.
  EXPECT_EQ(simple.Get(0), square);
  EXPECT_EQ(square->Count(), 4);
}

TEST(ContourMSICrossings, DoubleLoopSplitsIntoThree) {
  // A zig-zag band that crosses itself twice.
  TContourMSIList list;
  list.Add(
      *MakeContour(bcQuadraticTTF,
                   {{0, 0, true}, {100, 100, true}, {200, 0, true}, {200, 100, true}, {100, 0, true}, {0, 100, true}}));
  // The band crosses itself at (50, 50) and (150, 50). That leaves a triangle at each end and
  // between them a diamond through (100, 100) and (100, 0).
  ASSERT_TRUE(list.SplitSelfIntersectingContours());
  EXPECT_EQ(list.Count(), 3);
}

}  // namespace
}  // namespace glyphtide
