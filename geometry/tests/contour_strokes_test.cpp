/*
 * Checks how contours are closed, doubled back over themselves and extended at corners, against
 * points worked out by hand. MakeContour builds a small contour, closed unless its last argument
 * is false, one TContour method changes it in place, and the result is read back through
 * Coordinates or OnCurves. The curve cases compare positions along the whole polynomial, since an
 * extended curve has to stay on the path of the old one. Contours that must come out unchanged pin
 * down when a method has to do nothing.
 */
#include <cmath>

#include "geometry/intersecting.h"
#include "geometry/tests/geometry_test_support.h"

namespace glyphtide {
namespace {

using testing::Coordinates;
using testing::MakeContour;

std::vector<bool> OnCurves(const TContour& aContour) {
  std::vector<bool> result;
  for (const TTrueTypePoint* p : aContour) result.push_back(p->OnCurve);
  return result;
}

TEST(ContourStrokes, SingleStrokeClosesSquaresOnly) {
  auto square = MakeContour(bcQuadraticTTF, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}});
  square->PerformSingleStroke();
  EXPECT_EQ(Coordinates(*square), (std::vector<TCoordinatePoint>{{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}}));
  EXPECT_TRUE(square->Last()->OnCurve);

  // Each contour misses one condition for closing: the first is open, the second has just two
  // points, and the third ends off-curve.
  auto open = MakeContour(bcQuadraticTTF, {{0, 0, true}, {0, 100, true}, {100, 100, true}}, false);
  auto two = MakeContour(bcQuadraticTTF, {{0, 0, true}, {0, 100, true}});
  auto offLast = MakeContour(bcQuadraticTTF, {{0, 0, true}, {0, 100, true}, {100, 100, false}});
  for (TContour* unchanged : {open.get(), two.get(), offLast.get()}) {
    const auto before = Coordinates(*unchanged);
    unchanged->PerformSingleStroke();
    EXPECT_EQ(Coordinates(*unchanged), before);
  }
}

TEST(ContourStrokes, DoubleStrokeRunsBackOverItself) {
  // The way back leaves out both ends, so n points become n + (n - 2), here 4 + 2 = 6. With the
  // far end repeated, (3, 3) would stand twice in a row at the turn.
  auto polyline = MakeContour(bcCubicCFF, {{0, 0, true}, {1, 1, true}, {2, 2, true}, {3, 3, true}}, false);
  polyline->PerformDoubleStroke();
  EXPECT_EQ(Coordinates(*polyline), (std::vector<TCoordinatePoint>{{0, 0}, {1, 1}, {2, 2}, {3, 3}, {2, 2}, {1, 1}}));

  // A closed contour first gets its start repeated at the end, 3 + 1 = 4 points, and then runs
  // back over the two inner ones, which makes 6.
  auto triangle = MakeContour(bcQuadraticTTF, {{0, 0, true}, {1, 1, true}, {2, 0, true}});
  triangle->PerformDoubleStroke();
  EXPECT_EQ(Coordinates(*triangle), (std::vector<TCoordinatePoint>{{0, 0}, {1, 1}, {2, 0}, {0, 0}, {2, 0}, {1, 1}}));

  // An open quadratic contour is processed whatever its ends are.
  auto curve = MakeContour(bcQuadraticTTF, {{0, 0, true}, {1, 1, false}, {2, 0, true}, {3, 1, false}}, false);
  curve->PerformDoubleStroke();
  EXPECT_EQ(curve->Count(), 6);
  // The way back adds old point 2 (on) and then old point 1 (off), so control points stay
  // off-curve when they are repeated.
  EXPECT_EQ(OnCurves(*curve), (std::vector<bool>{true, false, true, false, true, false}));
}

TEST(ContourStrokes, DoubleStrokeLeavesCubicsWithOffCurveEnds) {
  // The first cubic ends off-curve and the second starts off-curve. The third contour is quadratic
  // and is left alone because it has just two points.
  auto openCubic = MakeContour(bcCubicCFF, {{0, 0, true}, {1, 1, false}, {2, 1, false}, {3, 0, false}}, false);
  auto closedCubic = MakeContour(bcCubicCFF, {{1, 1, false}, {2, 1, false}, {3, 0, true}, {0, 0, true}});
  auto two = MakeContour(bcQuadraticTTF, {{0, 0, true}, {5, 5, true}});
  for (TContour* unchanged : {openCubic.get(), closedCubic.get(), two.get()}) {
    const int32_t count = unchanged->Count();
    unchanged->PerformDoubleStroke();
    EXPECT_EQ(unchanged->Count(), count);
  }
}

TEST(ContourStrokes, ExtendedLineCorner) {
  // The incoming line runs on 40 units past (100, 0) to (140, 0), and the outgoing line now starts
  // 40 units before it at (100, -40). Two points replace the corner, so 3 points become 4.
  auto corner = MakeContour(bcQuadraticTTF, {{0, 0, true}, {100, 0, true}, {100, 100, true}});
  corner->Items(1)->Flags.Include(ttpfExtendCorners);
  corner->ExtendCorner(1);
  const std::vector<TCoordinatePoint> points = Coordinates(*corner);
  ASSERT_EQ(points.size(), 4u);
  EXPECT_POINT_NEAR(points[1], (TCoordinatePoint{140, 0}), 1e-9);
  EXPECT_POINT_NEAR(points[2], (TCoordinatePoint{100, -40}), 1e-9);
  EXPECT_EQ(points[0], (TCoordinatePoint{0, 0}));
  EXPECT_EQ(points[3], (TCoordinatePoint{100, 100}));
  for (const TTrueTypePoint* p : *corner) {
    EXPECT_TRUE(p->OnCurve);
    EXPECT_FALSE(p->Flags.Contains(ttpfExtendCorners));
  }
}

TEST(ContourStrokes, ExtendCornersOnlyTouchesFlaggedOnCurvePoints) {
  auto square =
      MakeContour(bcQuadraticTTF, {{0, 0, true}, {0, 100, true}, {50, 150, false}, {100, 100, true}, {100, 0, true}});
  // No point carries the flag yet, so the first call must change nothing.
  const auto before = Coordinates(*square);
  square->ExtendCorners();
  EXPECT_EQ(Coordinates(*square), before);

  square->Items(2)->Flags.Include(ttpfExtendCorners);  // off-curve: only loses the flag
  square->Items(0)->Flags.Include(ttpfExtendCorners);
  square->Items(4)->Flags.Include(ttpfExtendCorners);
  square->ExtendCorners();
  // Two corners become two points each, 5 + 2 = 7. Corners 4 and 0 are neighbours, but the new
  // points on their shared side lie on the line y = 0, so extending one does not turn the
  // direction used for the other.
  EXPECT_EQ(square->Count(), 7);
  for (const TTrueTypePoint* p : *square) EXPECT_FALSE(p->Flags.Contains(ttpfExtendCorners));
  const std::vector<TCoordinatePoint> points = Coordinates(*square);
  // (0, 0) between the lines from (100, 0) and to (0, 100).
  EXPECT_POINT_NEAR(points[0], (TCoordinatePoint{-40, 0}), 1e-9);
  EXPECT_POINT_NEAR(points[1], (TCoordinatePoint{0, -40}), 1e-9);
  // (100, 0) between the lines from (100, 100) and to (0, 0).
  EXPECT_POINT_NEAR(points[5], (TCoordinatePoint{100, -40}), 1e-9);
  EXPECT_POINT_NEAR(points[6], (TCoordinatePoint{140, 0}), 1e-9);
  // Corner 0 now takes two places, which moves the off-curve point from index 2 to 3 with its
  // coordinates unchanged.
  EXPECT_EQ(points[3], (TCoordinatePoint{50, 150}));
}

// The incoming curve continues along its own polynomial until it is 50
// units away from the corner: the new piece is the old curve's polynomial
// over a longer parameter range, N(v) = B(s·v) with s > 1.
TEST(ContourStrokes, ExtendedCurvesFollowTheirCurve) {
  const TBezierQuadratic quadratic = {{0, 0}, {50, 80}, {100, 100}};
  auto q = MakeContour(bcQuadraticTTF, {{0, 0, true}, {50, 80, false}, {100, 100, true}, {200, 100, true}});
  q->ExtendCorner(2);
  ASSERT_EQ(q->Count(), 5);
  const TBezierQuadratic extended = {q->Items(0)->Coordinate, q->Items(1)->Coordinate, q->Items(2)->Coordinate};
  EXPECT_NEAR(CoordinateDistance(extended.PointC, quadratic.PointC), 50, 0.1);
  // The derivative at the start is twice the first control leg, and N'(0) = s·B'(0), so the ratio
  // of the first legs gives s.
  const double sq =
      CoordinateDistance(extended.PointA, extended.PointB) / CoordinateDistance(quadratic.PointA, quadratic.PointB);
  EXPECT_GT(sq, 1);
  // Where sq * v is above 1, the old polynomial is evaluated beyond its end, which covers the
  // added stretch.
  for (double v : {0.2, 0.5, 0.8, 1.0}) {
    SCOPED_TRACE(v);
    EXPECT_POINT_NEAR(QuadraticPointAt(extended, v), QuadraticPointAt(quadratic, sq * v), 1e-9);
  }
  // The outgoing line runs back 40 units past the corner.
  EXPECT_POINT_NEAR(q->Items(3)->Coordinate, (TCoordinatePoint{60, 100}), 1e-9);

  // Walked backwards from (300, 0) into the corner at (100, 100).
  const TBezierCubic cubic = {{300, 0}, {250, 150}, {150, 150}, {100, 100}};
  auto c =
      MakeContour(bcCubicCFF, {{0, 0, true}, {100, 100, true}, {150, 150, false}, {250, 150, false}, {300, 0, true}});
  c->ExtendCorner(1);  // the outgoing cubic is continued backwards
  ASSERT_EQ(c->Count(), 6);
  // The incoming line is diagonal, so its 40 units split into 40 / sqrt(2), about 28.28, on each
  // axis.
  EXPECT_POINT_NEAR(c->Items(1)->Coordinate, (TCoordinatePoint{100 + 40 / std::sqrt(2.0), 100 + 40 / std::sqrt(2.0)}),
                    1e-9);
  // Reading the points from last to first puts the fixed far end at parameter 0, so the comparison
  // used for the quadratic also fits a curve lengthened at its start.
  const TBezierCubic backwards = {c->Items(5)->Coordinate, c->Items(4)->Coordinate, c->Items(3)->Coordinate,
                                  c->Items(2)->Coordinate};
  EXPECT_EQ(backwards.PointA, cubic.PointA);
  EXPECT_NEAR(CoordinateDistance(backwards.PointD, cubic.PointD), 50, 0.1);
  const double sc =
      CoordinateDistance(backwards.PointA, backwards.PointB) / CoordinateDistance(cubic.PointA, cubic.PointB);
  EXPECT_GT(sc, 1);
  for (double v : {0.2, 0.5, 0.8, 1.0}) {
    SCOPED_TRACE(v);
    EXPECT_POINT_NEAR(CubicPointAt(backwards, v), CubicPointAt(cubic, sc * v), 1e-9);
  }
}

// Quadratic pieces whose far end is implied between two off-curve points
// get that point made explicit first.
TEST(ContourStrokes, ImpliedEndsBecomeRealPoints) {
  auto contour = MakeContour(bcQuadraticTTF,
                             {{0, 0, false}, {100, 0, false}, {200, 100, true}, {100, 200, false}, {0, 200, false}});
  contour->ExtendCorner(2);
  // Two midpoints were inserted and the corner became two points.
  ASSERT_EQ(contour->Count(), 8);
  // The order is old 0, midpoint, old 1, the two corner points, old 3, midpoint, old 4. Were the
  // midpoints left implied, moving the control points next to the corner would shift them and bend
  // the neighbouring curves.
  EXPECT_EQ(OnCurves(*contour), (std::vector<bool>{false, true, false, true, true, false, true, false}));
  EXPECT_POINT_NEAR(contour->Items(1)->Coordinate, (TCoordinatePoint{50, 0}), 1e-9);
  EXPECT_POINT_NEAR(contour->Items(6)->Coordinate, (TCoordinatePoint{50, 200}), 1e-9);
}

}  // namespace
}  // namespace glyphtide
