// The total turning angle of contours: squares and ellipses of both
// directions, curved loops, a figure-eight and random star-shaped polygons
// whose direction is known from their signed area.
#include <cmath>
#include <numbers>

#include "geometry/tests/geometry_test_support.h"

namespace glyphtide {
namespace {

using testing::MakeContour;
using testing::RandomCurves;

double TurningAngle(const TContour& aContour) {
  TContour copy(aContour.BezierCurve());
  copy.Assign(aContour);
  return copy.CalcContourAngleInternal();
}

TEST(CalcContourAngleInternal, SquareTurnsOnceEachWay) {
  for (TBezierCurve kind : {bcQuadraticTTF, bcCubicCFF}) {
    auto square = MakeContour(kind, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}});
    EXPECT_NEAR(TurningAngle(*square), 360, 1e-9);
    square->ChangeDirection();
    EXPECT_NEAR(TurningAngle(*square), -360, 1e-9);
  }
}

TEST(CalcContourAngleInternal, CurvedLoopsCountTheTurnInsideTheCurves) {
  TContour ellipse(bcQuadraticTTF);
  ellipse.AsEllipse(0, 0, 300, 120);
  EXPECT_NEAR(TurningAngle(ellipse), 360, 1e-6);
  ellipse.ChangeDirection();
  EXPECT_NEAR(TurningAngle(ellipse), -360, 1e-6);

  // A clockwise cubic drop: one curve from the bottom corner over the top
  // and back. Only its end tangents count, so the whole turn shows once
  // the extremes split the curve.
  auto drop = MakeContour(bcCubicCFF, {{0, 0, true}, {-200, 150, false}, {200, 150, false}});
  EXPECT_NEAR(TurningAngle(*drop), 0, 1e-9);
  drop->InsertOnCurveExtremePoints(true, nullptr, true, false, TDoubleRect{});
  EXPECT_GT(drop->Count(), 3);
  EXPECT_NEAR(TurningAngle(*drop), 360, 1e-9);
  // A quadratic with one off-curve point per side of a triangle.
  auto rounded = MakeContour(
      bcQuadraticTTF,
      {{0, 0, true}, {-20, 50, false}, {50, 100, true}, {120, 50, false}, {100, 0, true}, {50, -20, false}});
  EXPECT_NEAR(TurningAngle(*rounded), 360, 1e-9);
}

TEST(CalcContourAngleInternal, FigureEightAndDegenerateContoursTurnByZero) {
  auto eight = MakeContour(bcQuadraticTTF, {{0, 0, true}, {0, 100, true}, {100, 0, true}, {100, 100, true}});
  EXPECT_NEAR(TurningAngle(*eight), 0, 1e-9);
  auto two = MakeContour(bcQuadraticTTF, {{0, 0, true}, {100, 50, true}});
  EXPECT_EQ(TurningAngle(*two), 0);
  // Collinear points are redundant and leave fewer than three points.
  auto straight = MakeContour(bcQuadraticTTF, {{0, 0, true}, {50, 0, true}, {100, 0, true}});
  EXPECT_EQ(TurningAngle(*straight), 0);
}

TEST(CalcContourAngleInternal, DeletesRedundantPointsOfTheContourItself) {
  auto square =
      MakeContour(bcQuadraticTTF, {{0, 0, true}, {0, 50, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}});
  EXPECT_NEAR(square->CalcContourAngleInternal(), 360, 1e-9);
  EXPECT_EQ(square->Count(), 4);
}

// Random star-shaped polygons around the origin, some with curved sides:
// the turn is +360 exactly when the shoelace area is negative (clockwise
// with y up).
TEST(CalcContourAngleInternal, AgreesWithSignedAreaOnRandomStars) {
  RandomCurves random(115);
  for (int round = 0; round < 200; ++round) {
    const bool curved = round % 2 == 1;
    const int n = 4 + round % 8;
    const bool clockwise = random.Unit() < 0.5;
    auto contour = std::make_unique<TContour>(curved ? bcQuadraticTTF : bcCubicCFF);
    double area2 = 0;
    for (int i = 0; i < n; ++i) {
      const double a = (clockwise ? -1 : 1) * 2 * std::numbers::pi * (i + random.Between(0.1, 0.9)) / n;
      const double r = random.Between(50, 400);
      contour->AddNewPointDouble(r * std::cos(a), r * std::sin(a), true);
      if (curved) {
        // A control point between this vertex and the next, close to the
        // chord so the side stays in its wedge.
        const double b = (clockwise ? -1 : 1) * 2 * std::numbers::pi * (i + 1.0) / n;
        const double rc = random.Between(40, 60);
        contour->AddNewPointDouble(rc * std::cos(b), rc * std::sin(b), false);
      }
    }
    for (int32_t i = 0; i < contour->Count(); ++i) {
      const TCoordinatePoint p = contour->Items(i)->Coordinate;
      const TCoordinatePoint q = contour->Items((i + 1) % contour->Count())->Coordinate;
      area2 += p.X * q.Y - q.X * p.Y;
    }
    const double expected = area2 < 0 ? 360 : -360;
    EXPECT_NEAR(TurningAngle(*contour), expected, 1e-6) << "round " << round;
  }
}

}  // namespace
}  // namespace glyphtide
