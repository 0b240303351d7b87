#include <cmath>
#include <numbers>

#include "geometry/intersecting.h"
#include "geometry/tests/geometry_test_support.h"

namespace glyphtide {
namespace {

using testing::Coordinates;
using testing::MakeContour;

// The points of aContour as a cyclic sequence starting at aStart.
std::vector<TTrueTypePoint> FromStart(const TContour& aContour, int32_t aStart) {
  std::vector<TTrueTypePoint> result;
  for (int32_t i = 0; i < aContour.Count(); ++i) result.push_back(*aContour.RealPoint(aStart + i));
  return result;
}

void ExpectSameOffsetPoints(const std::vector<TTrueTypePoint>& aActual, const std::vector<TTrueTypePoint>& aExpected,
                      double aTolerance) {
  ASSERT_EQ(aActual.size(), aExpected.size());
  for (size_t i = 0; i < aActual.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_POINT_NEAR(aActual[i].Coordinate, aExpected[i].Coordinate, aTolerance);
    EXPECT_EQ(aActual[i].OnCurve, aExpected[i].OnCurve) << "point " << i;
  }
}

struct SquareCase {
  TBezierCurve Kind;
  int32_t Size;
  double Low;
  double High;
};

class OffsetSquare : public ::testing::TestWithParam<SquareCase> {};

TEST_P(OffsetSquare, KeepsCentreAndGrowsOrShrinks) {
  const SquareCase& c = GetParam();
  // Quadratic contours run clockwise, cubic ones counter-clockwise.
  auto square = c.Kind == bcQuadraticTTF
                    ? MakeContour(c.Kind, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}})
                    : MakeContour(c.Kind, {{0, 0, true}, {100, 0, true}, {100, 100, true}, {0, 100, true}});
  square->ChangeThickness(c.Size, c.Size);
  const std::vector<TCoordinatePoint> expected =
      c.Kind == bcQuadraticTTF
          ? std::vector<TCoordinatePoint>{{c.Low, c.Low}, {c.Low, c.High}, {c.High, c.High}, {c.High, c.Low}}
          : std::vector<TCoordinatePoint>{{c.Low, c.Low}, {c.High, c.Low}, {c.High, c.High}, {c.Low, c.High}};
  const std::vector<TCoordinatePoint> actual = Coordinates(*square);
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_POINT_NEAR(actual[i], expected[i], 1e-9);
  }
  EXPECT_EQ(square->BezierCurve(), c.Kind);
  EXPECT_TRUE(square->Closed());
  for (const TTrueTypePoint* p : *square) {
    EXPECT_TRUE(p->OnCurve);
    EXPECT_TRUE(p->Flags.Empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, OffsetSquare,
                         ::testing::Values(SquareCase{bcQuadraticTTF, 10, -10, 110},
                                           SquareCase{bcQuadraticTTF, -10, 10, 90},
                                           SquareCase{bcCubicCFF, 10, -10, 110}, SquareCase{bcCubicCFF, -10, 10, 90}));

TEST(ContourOffset, SeparateSizesPerAxis) {
  auto square = MakeContour(bcQuadraticTTF, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}});
  square->ChangeThickness(10, 4);
  const std::vector<TCoordinatePoint> expected = {{-10, -4}, {-10, 104}, {110, 104}, {110, -4}};
  const std::vector<TCoordinatePoint> actual = Coordinates(*square);
  ASSERT_EQ(actual.size(), 4u);
  for (size_t i = 0; i < 4; ++i) EXPECT_POINT_NEAR(actual[i], expected[i], 1e-9);
}

TEST(ContourOffset, EmptyAndOpenContours) {
  TContour empty(bcQuadraticTTF);
  empty.ChangeThickness(10, 10);
  EXPECT_TRUE(empty.IsEmpty());

  auto open = MakeContour(bcQuadraticTTF, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}}, false);
  open->ChangeThickness(10, 10);
  EXPECT_FALSE(open->Closed());
  EXPECT_EQ(open->Count(), 4);  // the last point survives although the closing segment is not drawn
}

// The circle of on- and off-curve points grows into the circle of the
// larger radius: on-curve points move along the normal, control points to
// the crossing of the offset tangents.
TEST(ContourOffset, QuadraticCircleBecomesLargerCircle) {
  TContour circle(bcQuadraticTTF);
  circle.AsEllipse(50, 50, 50, 50);
  TContour expected(bcQuadraticTTF);
  expected.AsEllipse(50, 50, 60, 60);
  circle.ChangeThickness(10, 10);
  ExpectSameOffsetPoints(FromStart(circle, 0), FromStart(expected, 0), 1e-6);
}

// Neighbouring off-curve points get a virtual on-curve point between them
// for the offset, which is gone again afterwards.
TEST(ContourOffset, ImpliedPointsDisappearAgain) {
  TContour circle(bcQuadraticTTF);
  circle.AsEllipse(0, 0, 100, 100);
  for (int32_t i = circle.Count() - 1; i >= 0; --i)
    if (circle[i]->OnCurve && i % 4 == 2) circle.Delete(i);  // two off-curve points meet at four places
  const int32_t count = circle.Count();
  circle.ChangeThickness(10, 10);
  ASSERT_EQ(circle.Count(), count);
  for (const TTrueTypePoint* p : circle) EXPECT_FALSE(p->IsVirtual());
  // Every on-curve point lies on the circle of radius 110.
  for (const TTrueTypePoint* p : circle)
    if (p->OnCurve) {
      EXPECT_NEAR(std::hypot(p->Coordinate.X, p->Coordinate.Y), 110, 1e-6);
    }
}

TEST(ContourOffset, CubicCircleOnCurvePointsMoveOutwards) {
  TContour circle(bcCubicCFF);
  circle.AsEllipse(0, 0, 100, 100);
  circle.ChangeDirection();  // cubic contours run counter-clockwise
  circle.ChangeThickness(10, 10);
  ASSERT_EQ(circle.Count(), 12);
  for (const TTrueTypePoint* p : circle)
    if (p->OnCurve) {
      EXPECT_NEAR(std::hypot(p->Coordinate.X, p->Coordinate.Y), 110, 1e-6);
    }
}

// Without bevels every offset edge runs parallel to its source edge, at the
// offset distance, on the outer side.
TEST(ContourOffset, EdgesOfConvexPolygonsMoveByTheSize) {
  testing::RandomCurves random(1234);
  for (int round = 0; round < 20; ++round) {
    TContour polygon(bcQuadraticTTF);
    const int32_t n = 4 + round % 6;
    const double r = random.Between(100, 400);
    std::vector<double> angles;
    for (int32_t i = 0; i < n; ++i) angles.push_back((i + random.Between(0.3, 0.7)) * 2 * std::numbers::pi / n);
    // Descending angles walk clockwise.
    for (int32_t i = n - 1; i >= 0; --i)
      polygon.AddNewPointDouble(r * std::cos(angles[i]), r * std::sin(angles[i]), true);
    TContour offset(bcQuadraticTTF);
    offset.Assign(polygon);
    offset.ChangeThickness(7, 7);
    ASSERT_EQ(offset.Count(), n) << "round " << round;
    for (int32_t i = 0; i < n; ++i) {
      const TLineDouble source = {polygon[i]->Coordinate, polygon.RealPoint(i + 1)->Coordinate};
      const TLineDouble moved = {offset[i]->Coordinate, offset.RealPoint(i + 1)->Coordinate};
      EXPECT_NEAR(TIntersecting::DistancePointToLine(moved[0], source), 7, 1e-6) << "round " << round << " edge " << i;
      EXPECT_NEAR(TIntersecting::DistancePointToLine(moved[1], source), 7, 1e-6) << "round " << round << " edge " << i;
      // Outside: further from the centre than the source edge.
      EXPECT_GT(std::hypot(moved[0].X, moved[0].Y), std::hypot(source[0].X, source[0].Y));
    }
  }
}

// A triangle with a tip of 10 degrees at (0, 0) pointing down.
std::unique_ptr<TContour> Spike() {
  const double h = 300, w = h * std::tan(5 * std::numbers::pi / 180);
  return MakeContour(bcQuadraticTTF, {{0, 0, true}, {-w, h, true}, {w, h, true}});
}

TEST(ContourOffset, ConvexSpikeKeepsItsBevel) {
  auto spike = Spike();
  spike->ChangeThickness(10, 10);
  // The tip became two points at the feet of the tip on the offset edges.
  ASSERT_EQ(spike->Count(), 4);
  EXPECT_NEAR(CoordinateDistance(spike->Items(0)->Coordinate, {0, 0}), 10, 1e-9);
  EXPECT_NEAR(CoordinateDistance(spike->Items(1)->Coordinate, {0, 0}), 10, 1e-9);
  EXPECT_LT(spike->Items(0)->Coordinate.Y, 0);
  EXPECT_LT(spike->Items(1)->Coordinate.Y, 0);
  for (const TTrueTypePoint* p : *spike) EXPECT_TRUE(p->Flags.Empty());
}

// A square of side 400 whose bottom edge is cut by a narrow V of 10 degrees
// reaching up to (200, 300). Offset outwards, the V narrows; the bevel at
// its top gives way to the crossing of the two offset edges.
std::unique_ptr<TContour> Notch(int32_t aStart) {
  const double w = 300 * std::tan(5 * std::numbers::pi / 180);
  auto contour = MakeContour(bcQuadraticTTF, {{200, 300, true},
                                              {200 - w, 0, true},
                                              {0, 0, true},
                                              {0, 400, true},
                                              {400, 400, true},
                                              {400, 0, true},
                                              {200 + w, 0, true}});
  contour->SetFirstPoint(aStart);
  return contour;
}

TEST(ContourOffset, ConcaveSpikeGetsTheCrossingOfItsEdges) {
  for (int32_t start = 0; start < 7; ++start) {
    SCOPED_TRACE(start);
    auto notch = Notch(start);
    notch->ChangeThickness(10, 10);
    ASSERT_EQ(notch->Count(), 7) << "start " << start;
    // The point made for the top of the V keeps the place of that point.
    const double expectedY = 300 - 10 / std::sin(5 * std::numbers::pi / 180);
    EXPECT_POINT_NEAR(notch->RealPoint(-start)->Coordinate, (TCoordinatePoint{200, expectedY}), 1e-6);
    EXPECT_POINT_NEAR(notch->RealPoint(2 - start)->Coordinate, (TCoordinatePoint{-10, -10}), 1e-9);
    EXPECT_POINT_NEAR(notch->RealPoint(4 - start)->Coordinate, (TCoordinatePoint{410, 410}), 1e-9);
    for (const TTrueTypePoint* p : *notch) EXPECT_TRUE(p->OnCurve);
  }
}

}  // namespace
}  // namespace glyphtide
