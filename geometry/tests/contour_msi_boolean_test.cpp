// Union, intersection and exclusion of simple shapes against the polygon
// clipping library, holes, and the operation's failures.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

#include "geometry/contour_msi_manager.h"
#include "geometry/tests/boolean_test_support.h"
#include "geometry/tests/geometry_test_support.h"

namespace glyphtide::testing {
namespace {

// Clockwise (y up) unless asked otherwise.
std::unique_ptr<TContour> BooleanRectangle(double aLeft, double aBottom, double aWidth, double aHeight,
                                    bool aClockwise = true) {
  auto contour = std::make_unique<TContour>(bcQuadraticTTF);
  contour->AddNewPointDouble(aLeft, aBottom, true);
  contour->AddNewPointDouble(aLeft, aBottom + aHeight, true);
  contour->AddNewPointDouble(aLeft + aWidth, aBottom + aHeight, true);
  contour->AddNewPointDouble(aLeft + aWidth, aBottom, true);
  // The counterclockwise form serves as a hole when it lies inside a clockwise contour.
  if (!aClockwise) contour->ChangeDirection();
  return contour;
}

std::unique_ptr<TContour> BooleanSquare(double aLeft, double aBottom, double aSize, bool aClockwise = true) {
  return BooleanRectangle(aLeft, aBottom, aSize, aSize, aClockwise);
}

// A clockwise circle of four quadratic pieces with implied on-curve points.
std::unique_ptr<TContour> QuadraticCircle(double aX, double aY, double aRadius) {
  auto contour = std::make_unique<TContour>(bcQuadraticTTF);
  // The eight off-curve points are the corners of a regular octagon around the circle, so the
  // implied midpoints fall on the circle itself. For radius 100, t is about 41.42: the midpoint of
  // (-41.42, 100) and (41.42, 100) is (0, 100), and that of (-100, 41.42) and (-41.42, 100) is
  // about (-70.71, 70.71).
  const double r = aRadius, t = aRadius * std::tan(M_PI / 8);
  const PointSpec points[] = {{-r, t, false}, {-t, r, false}, {t, r, false},   {r, t, false},
                              {r, -t, false}, {t, -r, false}, {-t, -r, false}, {-r, -t, false}};
  for (const PointSpec& p : points) contour->AddNewPointDouble(aX + p.X, aY + p.Y, p.OnCurve);
  return contour;
}

// A clockwise circle of four cubic pieces.
std::unique_ptr<TContour> CubicCircle(double aX, double aY, double aRadius) {
  auto contour = std::make_unique<TContour>(bcCubicCFF);
  // With this handle length the middle of each arc also lies on the circle: each coordinate is (4
  // * r + 3 * k) / 8, about 0.7071 * r.
  const double r = aRadius, k = aRadius * 0.5522847498;
  const PointSpec points[] = {{-r, 0, true},  {-r, k, false}, {-k, r, false},  {0, r, true},
                              {k, r, false},  {r, k, false},  {r, 0, true},    {r, -k, false},
                              {k, -r, false}, {0, -r, true},  {-k, -r, false}, {-r, -k, false}};
  for (const PointSpec& p : points) contour->AddNewPointDouble(aX + p.X, aY + p.Y, p.OnCurve);
  return contour;
}

using TShape = std::function<std::unique_ptr<TContour>()>;

// The shapes are functions and not contours because the source list takes ownership of what is
// added. Each of the three operations needs new ones.
struct TAreaCase {
  const char* Name;
  TShape A;
  TShape B;
  TBezierCurve Kind;
};

// Whatever is neither union nor intersection becomes exclusion. A further operation would need a
// branch of its own here and in NameOf.
TClipOperation ClipOf(TMSIOperation aOperation) {
  return aOperation == opUnion          ? TClipOperation::coUnion
         : aOperation == opIntersection ? TClipOperation::coIntersection
                                        : TClipOperation::coExclusion;
}

const char* NameOf(TMSIOperation aOperation) {
  return aOperation == opUnion ? "union" : aOperation == opIntersection ? "intersection" : "exclusion";
}

// Holds no state. It only ties the parameter type to the test and to the list of shapes below.
class BooleanAreaTest : public ::testing::TestWithParam<TAreaCase> {};

TEST_P(BooleanAreaTest, AreaAgreesWithPolygonClipping) {
  const TAreaCase& c = GetParam();
  for (TMSIOperation operation : {opUnion, opIntersection, opExclusion}) {
    SCOPED_TRACE(NameOf(operation));
    TOutlineContours source;
    source.Add(c.A());
    source.Add(c.B());
    // The inputs are flattened before the operation runs, so the expected area cannot depend on
    // what the operation does with its source.
    const std::vector<TPolygon> a{Flatten(*source.Items(0))}, b{Flatten(*source.Items(1))};
    const double expected = ClipperArea(a, b, ClipOf(operation));
    TContourMSIManager manager(c.Kind, 0);
    ASSERT_TRUE(manager.OverlapAdd(source, operation));
    EXPECT_TRUE(manager.Status().IsSucceeded());
    const std::vector<TPolygon> result = Flatten(*manager.OutlineContours);
    // The relative part allows for flattened curves. The small constant keeps the tolerance above
    // zero if the expected area is zero.
    EXPECT_NEAR(ClockwiseArea(result), expected, 1e-3 * std::fabs(expected) + 1e-6);
    EXPECT_FALSE(HasCrossings(result));
    for (int32_t i = 0; i < manager.OutlineContours->Count(); ++i) {
      EXPECT_EQ(manager.OutlineContours->Items(i)->BezierCurve(), c.Kind);
      // Relies on Flatten giving one polygon per contour in the same order. The check holds
      // because none of these pairs leaves a hole, in exclusion either. A new pair that does would
      // fail here.
      EXPECT_LT(SignedArea(result[static_cast<size_t>(i)]), 0) << "outer contours run clockwise";
    }
  }
}

// The name becomes part of the test name, so it must be unique and use only letters, digits or
// underscores. In the cross, bars of 6000 and 8000 share 40 * 30 = 1200, so the areas are 12800,
// 1200 and 11600.
INSTANTIATE_TEST_SUITE_P(Shapes, BooleanAreaTest,
                         ::testing::Values(TAreaCase{"CornerSquares", [] { return BooleanSquare(0, 0, 100); },
                                                     [] { return BooleanSquare(50, 50, 100); }, bcQuadraticTTF},
                                           TAreaCase{"SideSquares", [] { return BooleanSquare(0, 0, 100); },
                                                     [] { return BooleanSquare(60, 20, 100); }, bcQuadraticTTF},
                                           TAreaCase{"Cross", [] { return BooleanRectangle(0, 40, 200, 30); },
                                                     [] { return BooleanRectangle(80, 0, 40, 200); }, bcQuadraticTTF},
                                           TAreaCase{"QuadraticCircles", [] { return QuadraticCircle(0, 0, 100); },
                                                     [] { return QuadraticCircle(70, 30, 80); }, bcQuadraticTTF},
                                           TAreaCase{"CircleAndSquare", [] { return QuadraticCircle(0, 0, 100); },
                                                     [] { return BooleanSquare(20, -150, 200); }, bcQuadraticTTF},
                                           TAreaCase{"CubicCircles", [] { return CubicCircle(0, 0, 100); },
                                                     [] { return CubicCircle(60, -50, 90); }, bcCubicCFF}),
                         [](const ::testing::TestParamInfo<TAreaCase>& info) { return info.param.Name; });

// The results of the corner squares, piece by piece.
TEST(BooleanSquaresTest, CornerSquaresGiveOneOutlineOneOverlapAndTwoLShapes) {
  // Each square has 10000 and they share 50 * 50 = 2500. The union is 20000 - 2500 = 17500, and
  // the exclusion takes the shared part off once more, leaving 15000 in two pieces.
  const struct {
    TMSIOperation Operation;
    int32_t Contours;
    double Area;
  } cases[] = {{opUnion, 1, 17500}, {opIntersection, 1, 2500}, {opExclusion, 2, 15000}};
  for (const auto& c : cases) {
    SCOPED_TRACE(NameOf(c.Operation));
    TOutlineContours source;
    source.Add(BooleanSquare(0, 0, 100));
    source.Add(BooleanSquare(50, 50, 100));
    TContourMSIManager manager(bcQuadraticTTF, 0);
    ASSERT_TRUE(manager.OverlapAdd(source, c.Operation));
    ASSERT_EQ(manager.OutlineContours->Count(), c.Contours);
    EXPECT_NEAR(ClockwiseArea(Flatten(*manager.OutlineContours)), c.Area, 1e-6);
    // Both L shapes of the exclusion must run clockwise. One outline with a counterclockwise
    // contour inside could have the same area but means something else.
    for (int32_t i = 0; i < manager.OutlineContours->Count(); ++i)
      EXPECT_EQ(manager.OutlineContours->Items(i)->ContourDirection(), cdClockwise);
  }
}

TEST(BooleanSquaresTest, UnionKeepsACounterClockwiseHole) {
  TOutlineContours source;
  source.Add(BooleanSquare(0, 0, 300));
  // The direction alone makes this a hole: 90000 - 10000 = 80000. The same square running
  // clockwise is swallowed in the nested case further down.
  source.Add(BooleanSquare(100, 100, 100, false));
  TContourMSIManager manager(bcQuadraticTTF, 0);
  ASSERT_TRUE(manager.OverlapAdd(source, opUnion));
  ASSERT_EQ(manager.OutlineContours->Count(), 2);
  int32_t clockwise = 0, counterClockwise = 0;
  // The directions are counted and not tied to an index, so the order of the two result contours
  // is left open.
  for (int32_t i = 0; i < 2; ++i) {
    const TContourDirection direction = manager.OutlineContours->Items(i)->ContourDirection();
    clockwise += direction == cdClockwise;
    counterClockwise += direction == cdCounterClockwise;
  }
  EXPECT_EQ(clockwise, 1);
  EXPECT_EQ(counterClockwise, 1);
  EXPECT_NEAR(ClockwiseArea(Flatten(*manager.OutlineContours)), 80000, 1e-6);
}

TEST(BooleanSquaresTest, HoleCrossedByAnotherSquareStaysAHole) {
  TOutlineContours source;
  source.Add(BooleanSquare(0, 0, 300));
  source.Add(BooleanSquare(100, 100, 100, false));
  // This square spans x 250 to 350, so it crosses the right edge of the large square at x 300 and
  // stays clear of the hole at 100 to 200. The area is 90000 - 10000 + 50 * 100 = 85000.
  source.Add(BooleanSquare(250, 120, 100));
  std::vector<TPolygon> filled = Flatten(source);
  // All contours go into the first operand and the second stays empty, so the union merges them
  // with each other, just as OverlapAdd does with its one source list.
  const double expected = ClipperArea(filled, {}, TClipOperation::coUnion);
  TContourMSIManager manager(bcQuadraticTTF, 0);
  ASSERT_TRUE(manager.OverlapAdd(source, opUnion));
  EXPECT_NEAR(ClockwiseArea(Flatten(*manager.OutlineContours)), expected, 1e-6);
}

TEST(BooleanSquaresTest, SingleContourComesBackWithItsPoints) {
  TOutlineContours source;
  source.Add(QuadraticCircle(0, 0, 100));
  // Built separately for the comparison, because the first circle now belongs to the source list.
  auto original = QuadraticCircle(0, 0, 100);
  TContourMSIManager manager(bcQuadraticTTF, 0);
  ASSERT_TRUE(manager.OverlapAdd(source, opUnion));
  ASSERT_EQ(manager.OutlineContours->Count(), 1);
  // The circle consists of off-curve points only. Any implied on-curve point that was written out
  // for the calculation and left in the result would break the equality.
  EXPECT_TRUE(manager.OutlineContours->Items(0)->Equals(*original));
  for (const TTrueTypePoint* point : *manager.OutlineContours->Items(0)) EXPECT_FALSE(point->IsVirtual());
}

TEST(BooleanSquaresTest, DisjointSquaresStayAndNestedSquareIsSwallowed) {
  TOutlineContours disjoint;
  disjoint.Add(BooleanSquare(0, 0, 100));
  disjoint.Add(BooleanSquare(200, 0, 100));
  TContourMSIManager manager(bcQuadraticTTF, 0);
  ASSERT_TRUE(manager.OverlapAdd(disjoint, opUnion));
  EXPECT_EQ(manager.OutlineContours->Count(), 2);

  TOutlineContours nested;
  nested.Add(BooleanSquare(0, 0, 300));
  // Both squares run clockwise, so the inner one adds nothing to the union and only the outer
  // 90000 remains.
  nested.Add(BooleanSquare(100, 100, 100));
  TContourMSIManager union_(bcQuadraticTTF, 0);
  ASSERT_TRUE(union_.OverlapAdd(nested, opUnion));
  ASSERT_EQ(union_.OutlineContours->Count(), 1);
  EXPECT_NEAR(ClockwiseArea(Flatten(*union_.OutlineContours)), 90000, 1e-6);
  // A new source is built for the second operation, so the test does not depend on the first one
  // leaving its source unchanged.
  TOutlineContours nested2;
  nested2.Add(BooleanSquare(0, 0, 300));
  nested2.Add(BooleanSquare(100, 100, 100));
  TContourMSIManager intersection(bcQuadraticTTF, 0);
  ASSERT_TRUE(intersection.OverlapAdd(nested2, opIntersection));
  ASSERT_EQ(intersection.OutlineContours->Count(), 1);
  // The shared area is the whole inner square, 100 * 100.
  EXPECT_NEAR(ClockwiseArea(Flatten(*intersection.OutlineContours)), 10000, 1e-6);
}

// A clock that moves on by a second at every reading.
TMillisecondClock RacingClock() {
  // The counter is shared through the pointer, so a copied clock goes on counting where the other
  // stands. Any two readings are at least 1000 apart.
  auto now = std::make_shared<uint64_t>(0);
  return [now] { return *now += 1000; };
}

TEST(BooleanFailureTest, TimeLimitIsReportedAsAnErrorWithItsCode) {
  TOutlineContours source;
  source.Add(BooleanSquare(0, 0, 100));
  source.Add(BooleanSquare(50, 50, 100));
  // A limit of 100 is passed by the second reading of this clock, however fast the machine is. The
  // failure therefore does not depend on real time.
  TContourMSIManager manager(bcQuadraticTTF, 100, RacingClock());
  // TryOverlapAdd turns the error into a false result and leaves its details in Status. The same
  // condition makes OverlapAdd throw, as the second half shows.
  EXPECT_FALSE(manager.TryOverlapAdd(source, opUnion));
  EXPECT_EQ(manager.Status().fResult, arError);
  EXPECT_EQ(manager.ErrorCode(), 8140);
  EXPECT_EQ(manager.Status().fInfo, u"Operation failed: too many or too complex contours. [Error E8140]");
  // No partial result may remain after an error.
  EXPECT_EQ(manager.OutlineContours->Count(), 0);
  // The text for the user must contain the glyph name in quotes as well as the error code.
  const TText warning = manager.FailureText(u"Aring");
  EXPECT_NE(warning.find(u"\"Aring\""), TText::npos);
  EXPECT_NE(warning.find(u"[Error E8140]"), TText::npos);

  TContourMSIManager raising(bcQuadraticTTF, 100, RacingClock());
  try {
    raising.OverlapAdd(source, opUnion);
    // Without this line a call that returns normally would pass unnoticed. It does not end the
    // test, so the check after the block still runs.
    ADD_FAILURE() << "no error raised";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), u"Operation failed: too many or too complex contours. [Error E8140]");
  }
  EXPECT_EQ(raising.OutlineContours->Count(), 0);
}

TEST(BooleanFailureTest, CubicMeetingQuadraticIsAnError) {
  TOutlineContours source;
  source.Add(QuadraticCircle(0, 0, 100));
  source.Add(CubicCircle(80, 0, 100));
  TContourMSIManager manager(bcQuadraticTTF, 0);
  EXPECT_FALSE(manager.TryOverlapAdd(source, opUnion));
  EXPECT_EQ(manager.Status().fResult, arError);
  EXPECT_EQ(manager.Status().fInfo, u"Cannot combine cubic with quadratic curves");
  // This error carries no code although the result is arError. A code of 0 is therefore no sign of
  // success, and callers have to look at the status.
  EXPECT_EQ(manager.ErrorCode(), 0);
  EXPECT_FALSE(manager.FailureText(u"a").empty());
}

TEST(BooleanFailureTest, EmptySourceFailsWithoutResult) {
  TOutlineContours source;
  TContourMSIManager manager(bcQuadraticTTF, 0);
  // An empty source is a failure and not an error: OverlapAdd returns false without throwing, and
  // the status is arFailed instead of arError.
  EXPECT_FALSE(manager.OverlapAdd(source, opUnion));
  EXPECT_EQ(manager.Status().fResult, arFailed);
  EXPECT_EQ(manager.OutlineContours->Count(), 0);
  EXPECT_FALSE(manager.FailureText(u"space").empty());
}

TEST(BooleanFailureTest, SuccessHasNoFailureText) {
  TOutlineContours source;
  source.Add(BooleanSquare(0, 0, 100));
  TContourMSIManager manager(bcQuadraticTTF, 0);
  ASSERT_TRUE(manager.TryOverlapAdd(source, opUnion));
  EXPECT_EQ(manager.Status().fResult, arSucceeded);
  // The text stays empty after success even though a glyph name is passed, so an empty text means
  // there is nothing to report.
  EXPECT_TRUE(manager.FailureText(u"a").empty());
}

// Many copies of a star rotated against each other: the operation either
// succeeds with the right area or ends with one of its error codes.
TEST(BooleanFailureTest, ManyOverlappingStarsEndWithAResultOrAnErrorCode) {
  TOutlineContours source;
  for (int32_t copy = 0; copy < 4; ++copy) {
    auto star = std::make_unique<TContour>(bcQuadraticTTF);
    for (int32_t k = 0; k < 10; ++k) {
      // Ten steps of 36 degrees with radii 100 and 40 in turn give a star with five tips. Each
      // copy is turned by 0.21 radians and shifted by 7, so edges cross at many irregular places.
      const double angle = 2 * M_PI * k / 10 + copy * 0.21;
      const double radius = k % 2 == 0 ? 100 : 40;
      // Sine for x and cosine for y start at the top and run clockwise, so all stars have the same
      // direction and none acts as a hole.
      star->AddNewPointDouble(radius * std::sin(angle) + copy * 7, radius * std::cos(angle), true);
    }
    source.Add(std::move(star));
  }
  const double expected = ClipperArea(Flatten(source), {}, TClipOperation::coUnion);
  TContourMSIManager manager(bcQuadraticTTF, 0);
  // Either outcome is accepted, but not a wrong area and not an error without a code.
  if (manager.TryOverlapAdd(source, opUnion)) {
    EXPECT_NEAR(ClockwiseArea(Flatten(*manager.OutlineContours)), expected, 1e-3 * expected);
  } else {
    EXPECT_EQ(manager.Status().fResult, arError);
    // The message is narrowed character by character for the output, which is enough for plain
    // ASCII text.
    EXPECT_NE(manager.ErrorCode(), 0) << std::string(manager.Status().fInfo.begin(), manager.Status().fInfo.end());
  }
}

}  // namespace
}  // namespace glyphtide::testing
