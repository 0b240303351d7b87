// On-curve extreme points, the first inflection of a cubic contour and the
// splits at an inflection and at a parameter.
#include "geometry/intersecting.h"
#include "geometry/tests/geometry_test_support.h"
#include "geometry/tests/outline_measure.h"

namespace glyphtide {
namespace {

using testing::Coordinates;
using testing::MakeContour;
using testing::PointSpec;
using testing::RandomCurves;

// Points are compared by index, so a contour with the right shape but another starting point
// fails. The count is asserted first to keep the indexing in range, and a failure there leaves
// only this helper.
void ExpectPoints(const TContour& aContour, std::initializer_list<PointSpec> aExpected, double aTolerance = 1e-9) {
  ASSERT_EQ(aContour.Count(), int32_t(aExpected.size()));
  int32_t i = 0;
  for (const PointSpec& e : aExpected) {
    SCOPED_TRACE(i);
    EXPECT_POINT_NEAR(aContour[i]->Coordinate, (TCoordinatePoint{e.X, e.Y}), aTolerance);
    EXPECT_EQ(aContour[i]->OnCurve, e.OnCurve) << "point " << i;
    ++i;
  }
}

// The control at height 100 lifts the curve to half of that: at t = 0.5 the point is (50, 50).
// Several tests rely on this top. When closed, the arch gets a straight base.
std::unique_ptr<TContour> Arch(bool aClosed = true) {
  return MakeContour(bcQuadraticTTF, {{0, 0, true}, {50, 100, false}, {100, 0, true}}, aClosed);
}

TEST(InsertOnCurveExtremePoints, LinesHaveNoCurveExtremes) {
  auto square = MakeContour(bcCubicCFF, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}});
  const auto before = Coordinates(*square);
  // Both modes are tried, since corners of lines lie on the outline already and there is nothing
  // to insert in either.
  for (const bool local : {true, false}) {
    TCoordinateList found;
    EXPECT_FALSE(square->InsertOnCurveExtremePoints(true, &found, local, true, {0, 0, 10, 10}));
    EXPECT_EQ(found.Count(), 0);
  }
  EXPECT_EQ(Coordinates(*square), before);
}

TEST(InsertOnCurveExtremePoints, ArchGetsItsTop) {
  auto local = Arch();
  EXPECT_TRUE(local->InsertOnCurveExtremePoints(true, nullptr, true, true, {}));
  // Splitting at t = 0.5 replaces the control (50, 100) with the midpoints (25, 50) and (75, 50)
  // and puts the top between them.
  ExpectPoints(*local, {{0, 0, true}, {25, 50, false}, {50, 50, true}, {75, 50, false}, {100, 0, true}});
  EXPECT_TRUE(local->Closed());

  auto outside = Arch();
  // With the third argument false, an extreme counts only if it goes beyond the given box. This
  // box has no height, so the top at 50 lies outside and is inserted.
  EXPECT_TRUE(outside->InsertOnCurveExtremePoints(true, nullptr, false, true, {0, 0, 100, 0}));
  ExpectPoints(*outside, {{0, 0, true}, {25, 50, false}, {50, 50, true}, {75, 50, false}, {100, 0, true}});

  auto inside = Arch();
  // Here the box reaches up to 60 and already holds the top at 50, so the result is false and the
  // contour keeps its three points.
  EXPECT_FALSE(inside->InsertOnCurveExtremePoints(true, nullptr, false, true, {0, 0, 100, 60}));
  EXPECT_EQ(inside->Count(), 3);
}

TEST(InsertOnCurveExtremePoints, WithoutPerformOnlyCollects) {
  auto arch = Arch();
  TCoordinateList found;
  // With the first argument false the result and the list are the same kind of answer, but the
  // contour is left alone. The start (0, 0) is on the curve already and is not reported.
  EXPECT_TRUE(arch->InsertOnCurveExtremePoints(false, &found, true, true, {}));
  EXPECT_EQ(arch->Count(), 3);
  EXPECT_TRUE(found.HasEqual({50, 50}));
  EXPECT_FALSE(found.HasEqual({0, 0}));
}

TEST(InsertOnCurveExtremePoints, ImpliedPointsOfATrueTypeCircleBecomeExplicit) {
  // Without any on-curve point, the curve passes through the middle between neighbouring controls,
  // for example (100, 50) between (100, 0) and (100, 100). Those four middles are also the
  // extremes.
  auto circle = MakeContour(bcQuadraticTTF, {{100, 0, false}, {100, 100, false}, {0, 100, false}, {0, 0, false}});
  TCoordinateList found;
  EXPECT_TRUE(circle->InsertOnCurveExtremePoints(true, &found, true, true, {}));
  // The list now starts with an on-curve point, and the former first control (100, 0) has moved to
  // the end. Code that holds point indexes cannot keep them over this call.
  ExpectPoints(*circle, {{100, 50, true},
                         {100, 100, false},
                         {50, 100, true},
                         {0, 100, false},
                         {0, 50, true},
                         {0, 0, false},
                         {50, 0, true},
                         {100, 0, false}});
  EXPECT_EQ(found.Count(), 4);
}

TEST(InsertOnCurveExtremePoints, CubicArchKeepsItsShape) {
  auto arch = MakeContour(bcCubicCFF, {{0, 0, true}, {0, 60, false}, {100, 60, false}, {100, 0, true}});
  // The insertion changes the contour in place, so a second copy serves as the reference shape.
  auto before = MakeContour(bcCubicCFF, {{0, 0, true}, {0, 60, false}, {100, 60, false}, {100, 0, true}});
  EXPECT_TRUE(arch->InsertOnCurveExtremePoints(true, nullptr, true, false, {}));
  // The top is at t = 0.5 with the height (3 * 60 + 3 * 60) / 8 = 45. The halves come from
  // repeated midpoints: (0, 60) gives (0, 30), and that with (50, 60) gives (25, 45).
  ExpectPoints(*arch, {{0, 0, true},
                       {0, 30, false},
                       {25, 45, false},
                       {50, 45, true},
                       {75, 45, false},
                       {100, 30, false},
                       {100, 0, true}});
  EXPECT_LT(testing::LargestDistance(testing::SampleOutline(*arch), testing::SampleOutline(*before, 512)), 0.01);
}

TEST(InsertOnCurveExtremePoints, OpenContourKeepsItsLastPoint) {
  auto open = MakeContour(bcQuadraticTTF, {{0, 0, true}, {50, 100, false}, {100, 0, true}, {100, -40, true}}, false);
  EXPECT_TRUE(open->InsertOnCurveExtremePoints(true, nullptr, true, true, {}));
  EXPECT_FALSE(open->Closed());
  // The line down to (100, -40) stays the last segment. In an open contour no segment leads from
  // there back to the start.
  ExpectPoints(*open,
               {{0, 0, true}, {25, 50, false}, {50, 50, true}, {75, 50, false}, {100, 0, true}, {100, -40, true}});
}

// After the insertion every curve extreme is an on-curve point: the on-curve
// box equals the ink box, and the ink box does not change.
TEST(InsertOnCurveExtremePoints, OnCurveBoxMeetsTheInkBoxOnRandomContours) {
  RandomCurves random(3125);
  for (int i = 0; i < 60; ++i) {
    const bool cubic = i % 2 == 0;
    TContour contour(cubic ? bcCubicCFF : bcQuadraticTTF);
    // Even i makes cubic contours with 1 or 3 pieces, odd i makes quadratic ones with 2 or 4.
    const int pieces = 1 + i % 4;
    for (int k = 0; k < pieces; ++k) {
      contour.AddNewCoordinatePoint(random.Point(), true);
      // Quadratic pieces take one and two controls in turn. Two in a row have an implied on-curve
      // point between them, so that case is covered as well.
      const int offs = cubic ? 2 : 1 + k % 2;
      for (int o = 0; o < offs; ++o) contour.AddNewCoordinatePoint(random.Point(), false);
    }
    // This box has to be taken before the insertion, which changes the contour.
    const TDoubleRect ink = contour.CalculateVisualBoundingBox();
    contour.InsertOnCurveExtremePoints(true, nullptr, true, false, {});
    const TDoubleRect on = contour.CalculateBoundingBoxOn();
    const TDoubleRect after = contour.CalculateVisualBoundingBox();
    SCOPED_TRACE(i);
    // The left side of this comparison looks at on-curve points only. It can match the ink box
    // only if the outermost places of the curves have become such points.
    EXPECT_NEAR(on.Left, ink.Left, 1e-6);
    EXPECT_NEAR(on.Top, ink.Top, 1e-6);
    EXPECT_NEAR(on.Right, ink.Right, 1e-6);
    EXPECT_NEAR(on.Bottom, ink.Bottom, 1e-6);
    EXPECT_NEAR(after.Left, ink.Left, 1e-6);
    EXPECT_NEAR(after.Bottom, ink.Bottom, 1e-6);
  }
}

TEST(FindFirstInflection, OnlyCubicSegmentsWithAnInnerInflection) {
  // The controls lie on opposite sides of the base line, but the contour is quadratic, so the
  // search finds nothing.
  EXPECT_FALSE(MakeContour(bcQuadraticTTF, {{0, 0, true}, {40, 100, false}, {60, -100, false}, {100, 0, true}})
                   ->FindFirstInflection()
                   .Found);
  // This cubic bends in one direction all the way and has no inflection.
  EXPECT_FALSE(MakeContour(bcCubicCFF, {{0, 0, true}, {0, 60, false}, {100, 60, false}, {100, 0, true}})
                   ->FindFirstInflection()
                   .Found);
  auto s = MakeContour(bcCubicCFF, {{0, 0, true}, {40, 100, false}, {60, -100, false}, {100, 0, true}});
  const TInflectionItem item = s->FindFirstInflection();
  ASSERT_TRUE(item.Found);
  // Index is the on-curve point at which the segment starts, not the number of the segment. The
  // curve is symmetric about (50, 0), which puts the inflection at T = 0.5.
  EXPECT_EQ(item.Index, 0);
  EXPECT_NEAR(item.T, 0.5, 1e-9);
  // The second segment is found when the first has none.
  auto two = MakeContour(bcCubicCFF, {{0, 0, true},
                                      {0, 60, false},
                                      {100, 60, false},
                                      {100, 0, true},
                                      {140, -100, false},
                                      {160, 100, false},
                                      {200, 0, true}});
  const TInflectionItem second = two->FindFirstInflection();
  ASSERT_TRUE(second.Found);
  EXPECT_EQ(second.Index, 3);
}

TEST(SplitCubicCurve, GivesTheSevenPoints) {
  auto s = MakeContour(bcCubicCFF, {{0, 0, true}, {40, 100, false}, {60, -100, false}, {100, 0, true}});
  // The inflection item carries the index and the parameter, so the result of the search can be
  // passed straight on.
  s->SplitCubicCurve(s->FindFirstInflection());
  // At T = 0.5 the new points are repeated midpoints: (20, 50) from the first two points, (50, 0)
  // between the controls, and (35, 25) between those two. Four points become seven. The tolerance
  // allows for a calculated T.
  ExpectPoints(*s,
               {{0, 0, true},
                {20, 50, false},
                {35, 25, false},
                {50, 0, true},
                {65, -25, false},
                {80, -50, false},
                {100, 0, true}},
               1e-6);
}

TEST(SplitCubicCurve, SegmentThatWrapsAroundTheEnd) {
  // The cubic starts at point 2 and ends at point 1 (index 5 wraps to 1).
  auto s = MakeContour(bcCubicCFF, {{60, -100, false}, {100, 0, true}, {0, 0, true}, {40, 100, false}});
  // The segment uses the points 2, 3, 0 and 1, so both the reading and the replacing have to wrap
  // around the end of the list.
  s->SplitCubicCurve({true, 2, 0.5});
  ASSERT_EQ(s->Count(), 7);
  // Cyclically the contour runs (0,0), the six new points, back to (0,0).
  int32_t start = -1;
  // Where the list starts after the split is left open. The test looks for (0, 0) and counts from
  // there, with RealPoint wrapping around.
  for (int32_t i = 0; i < 7; ++i)
    if (s->Items(i)->Coordinate == TCoordinatePoint{0, 0}) start = i;
  ASSERT_GE(start, 0);
  EXPECT_POINT_NEAR(s->RealPoint(start + 3)->Coordinate, (TCoordinatePoint{50, 0}), 1e-6);
  EXPECT_POINT_NEAR(s->RealPoint(start + 6)->Coordinate, (TCoordinatePoint{100, 0}), 1e-9);
}

TEST(SplitCubicCurve, ClampsToTheFontRange) {
  auto big = MakeContour(bcCubicCFF, {{0, 0, true}, {40000, 100, false}, {60, -100, false}, {100, 0, true}});
  // The midpoint of (0, 0) and (40000, 100) has X = 20000, above the limit of 16383. Without
  // clamping the new control would leave the range.
  big->SplitCubicCurve({true, 0, 0.5});
  for (const TTrueTypePoint* p : *big) EXPECT_LE(p->Coordinate.X, 16383);
}

TEST(AddPoint, SplitsTheFirstQuadratic) {
  auto arch = Arch();
  // The parameter is the place on the curve, so 0.5 puts the new point at the top of the arch. The
  // looser tolerance below is needed because this split is not exact.
  arch->AddPoint(0.5);
  ExpectPoints(*arch, {{0, 0, true}, {25, 50, false}, {50, 50, true}, {75, 50, false}, {100, 0, true}}, 0.001);
  // The tangent comes from a chord, so the new controls lie a little low.
  EXPECT_LT((*arch)[1]->Coordinate.Y, 50);
  EXPECT_GT((*arch)[1]->Coordinate.Y, 49.999);
}

TEST(AddPoint, LeavesOtherContoursAlone) {
  auto arch = Arch();
  // Parameters this close to an end add nothing, as the new point would almost coincide with the
  // existing one. Both calls work on the same arch, which still has three points afterwards.
  arch->AddPoint(0.0005);
  arch->AddPoint(0.9995);
  EXPECT_EQ(arch->Count(), 3);
  auto line = MakeContour(bcQuadraticTTF, {{0, 0, true}, {50, 100, true}, {100, 0, true}});
  // The first segment is a line, and the method leaves such a contour unchanged without an error.
  line->AddPoint(0.5);
  EXPECT_EQ(line->Count(), 3);
  auto two = MakeContour(bcQuadraticTTF, {{0, 0, true}, {50, 100, false}});
  // Two points are too few for a start, a control and an end. Unlike the cases above this raises
  // an error, so a caller has to check the count first.
  EXPECT_THROW(two->AddPoint(0.5), EListError);
}

}  // namespace
}  // namespace glyphtide
