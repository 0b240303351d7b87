// Point location against a contour: the crossing count of the inside test
// against an even-odd count on the finely flattened outline, for random
// integer polygons (test points at vertex heights included) and random
// curved contours; the hit test on the outline.
#include <algorithm>
#include <cmath>

#include "geometry/tests/geometry_test_support.h"
#include "geometry/tests/outline_measure.h"

namespace glyphtide {
namespace {

using testing::MakeContour;
using testing::RandomCurves;
using testing::SampleOutline;

// Even-odd rule on a closed polygon, each edge taken half-open in Y.
bool EvenOddInside(const std::vector<TCoordinatePoint>& aPolygon, const TCoordinatePoint& p) {
  // A vertex exactly at the height of p counts as not above it. An outline passing through that
  // vertex is therefore counted once, and a tip touching the height is counted twice or not at
  // all. For an empty polygon the loop does not run and the answer is false.
  bool inside = false;
  const size_t n = aPolygon.size();
  // j trails i by one and starts at the last point, so the closing edge is handled first.
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const TCoordinatePoint& a = aPolygon[i];
    const TCoordinatePoint& b = aPolygon[j];
    // The first test is false for a horizontal edge, and it must come first because it keeps the
    // division by b.Y - a.Y away from zero. The second counts crossings strictly to the right of
    // p.
    if ((a.Y > p.Y) != (b.Y > p.Y) && p.X < a.X + (p.Y - a.Y) * (b.X - a.X) / (b.Y - a.Y)) inside = !inside;
  }
  return inside;
}

// Distance from p to the closed polygon.
double DistanceToPolygon(const std::vector<TCoordinatePoint>& aPolygon, const TCoordinatePoint& p) {
  double best = INFINITY;
  const size_t n = aPolygon.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const TCoordinatePoint a = aPolygon[j], d = aPolygon[i] - a, w = p - a;
    const double len2 = d.X * d.X + d.Y * d.Y;
    // Clamping keeps the nearest point on the edge instead of on its extension. Repeated points
    // give an edge of length zero, which is measured as a single point; the random integer
    // polygons can contain them.
    const double t = len2 > 0 ? std::clamp((w.X * d.X + w.Y * d.Y) / len2, 0.0, 1.0) : 0.0;
    best = std::min(best, std::hypot(w.X - t * d.X, w.Y - t * d.Y));
  }
  return best;
}

std::unique_ptr<TContour> LocationSquare() {
  return MakeContour(bcQuadraticTTF, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}});
}

// Inside is the expected answer of the strict test with margin 0, and OnOutline that of the hit
// test with margin 1. A point lying on the outline is listed as not inside.
struct TLocationCase {
  const char* Name;
  TCoordinatePoint Point;
  bool Inside;
  bool OnOutline;
};

TEST(PointInContourInternally, SquareDiamondAndTriangle) {
  auto square = LocationSquare();
  auto diamond = MakeContour(bcCubicCFF, {{50, 0, true}, {100, 50, true}, {50, 100, true}, {0, 50, true}});
  auto triangle = MakeContour(bcQuadraticTTF, {{0, 0, true}, {50, 100, true}, {100, 0, true}});
  // The table borrows the contours by raw pointer, so the owning pointers above have to outlive
  // it.
  const struct {
    const TContour* Contour;
    TLocationCase Case;
  } cases[] = {
      {square.get(), {"square centre", {50, 50}, true, false}},
      {square.get(), {"right of the square", {150, 50}, false, false}},
      {square.get(), {"square top edge", {50, 100}, false, true}},
      {square.get(), {"square bottom edge", {50, 0}, false, true}},
      {square.get(), {"square corner", {100, 100}, false, true}},
      {square.get(), {"square near the corner", {98, 98}, true, false}},
      {diamond.get(), {"diamond centre at the side vertices' height", {50, 50}, true, false}},
      {diamond.get(), {"right of the diamond", {120, 50}, false, false}},
      {diamond.get(), {"diamond near the left vertex", {3, 50}, true, false}},
      {diamond.get(), {"diamond below the top vertex", {50, 97}, true, false}},
      {diamond.get(), {"diamond corner of its box", {5, 95}, false, false}},
      {triangle.get(), {"left of the apex at its height", {20, 100}, false, false}},
      {triangle.get(), {"triangle inside", {50, 50}, true, false}},
      {triangle.get(), {"triangle apex", {50, 100}, false, true}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.Contour->PointInContourInternally(c.Case.Point, 0), c.Case.Inside) << c.Case.Name;
    EXPECT_EQ(c.Contour->PointOnOutline(c.Case.Point, 1), c.Case.OnOutline) << c.Case.Name;
    // The public test accepts a point that is either inside or on the outline. The inside samples
    // therefore keep more than the margin away from the sides: (98,98) is 2 units from the nearest
    // side, and (3,50) in the diamond is about 2.1.
    EXPECT_EQ(c.Contour->PointInContour(c.Case.Point, 1), c.Case.Inside || c.Case.OnOutline) << c.Case.Name;
  }
}

TEST(PointInContourInternally, TouchingVerticesAndHorizontalRunsAtThePointsHeight) {
  // A crown: the outline touches y = 80 at two tips and runs along y = 40
  // in the middle; points to the right of each such place stay as they are.
  auto crown = MakeContour(bcQuadraticTTF, {{0, 0, true},
                                            {0, 60, true},
                                            {20, 80, true},
                                            {40, 40, true},
                                            {60, 40, true},
                                            {80, 80, true},
                                            {100, 60, true},
                                            {100, 0, true}});
  EXPECT_TRUE(crown->PointInContourInternally({80, 79.9}, 0));
  // This point lies to the right of both tips at exactly their height, so touching a tip must not
  // flip the count.
  EXPECT_FALSE(crown->PointInContourInternally({90, 80}, 0));
  EXPECT_FALSE(crown->PointInContourInternally({50, 79.9}, 0));
  // At y = 60 the notch reaches from x = 30 to x = 70, and the shoulder vertices of the crown
  // share this height.
  EXPECT_FALSE(crown->PointInContourInternally({50, 60}, 0));
  // The horizontal run from (40,40) to (60,40) lies to the left of this point at its height, and
  // to the right of the next one. Neither may change its answer.
  EXPECT_TRUE(crown->PointInContourInternally({95, 40}, 0));
  EXPECT_TRUE(crown->PointInContourInternally({5, 40}, 0));
  EXPECT_TRUE(crown->PointInContourInternally({50, 30}, 0));
}

TEST(PointInContourInternally, FewPointsAreNeverInside) {
  // Two on-curve points make a line there and back, which encloses nothing, even for a point that
  // lies on it.
  auto two = MakeContour(bcQuadraticTTF, {{0, 0, true}, {100, 100, true}});
  EXPECT_FALSE(two->PointInContourInternally({50, 50}, 0));
  // Two points of a quadratic still make a closed curve with area.
  auto lens = MakeContour(bcQuadraticTTF, {{0, 0, true}, {50, 100, false}});
  EXPECT_FALSE(lens->PointInContourInternally({10, 10}, 0));
}

TEST(PointInContourInternally, AgreesWithEvenOddOnRandomIntegerPolygons) {
  RandomCurves random(127);
  int inside = 0, tested = 0;
  for (int round = 0; round < 60; ++round) {
    const int n = 3 + round % 10;
    // All points are on the curve, so both kinds describe the same straight-sided polygon and must
    // agree with the same reference.
    auto contour = std::make_unique<TContour>(round % 2 ? bcCubicCFF : bcQuadraticTTF);
    std::vector<TCoordinatePoint> polygon;
    for (int i = 0; i < n; ++i) {
      // Few distinct values, so that many vertices share heights and many
      // edges are horizontal.
      const TCoordinatePoint p{std::round(random.Between(0, 10)) * 10, std::round(random.Between(0, 10)) * 10};
      polygon.push_back(p);
      contour->AddNewPointDouble(p.X, p.Y, true);
    }
    // The grid runs past the polygon on every side, and every second row falls on a multiple of
    // 10, the heights where vertices and horizontal edges lie.
    for (int y = -5; y <= 105; y += 5) {
      for (int x = -5; x <= 105; x += 5) {
        const TCoordinatePoint p{double(x), double(y)};
        // On the outline itself the two methods may differ without either being wrong, so such
        // points are left out.
        if (DistanceToPolygon(polygon, p) < 1e-6) continue;
        const bool expected = EvenOddInside(polygon, p);
        ASSERT_EQ(contour->PointInContourInternally(p, 0), expected)
            << "round " << round << " at (" << x << ", " << y << ")";
        inside += expected;
        ++tested;
      }
    }
  }
  // Agreement would mean little if nearly all points were outside, so more than a tenth of the
  // tested points must be inside.
  EXPECT_GT(inside, tested / 10);
}

std::unique_ptr<TContour> RandomCurvedContour(RandomCurves& random, TBezierCurve aKind, int aRound) {
  auto contour = std::make_unique<TContour>(aKind);
  const int n = 3 + aRound % 6;
  for (int i = 0; i < n; ++i) {
    // Each on-curve point stays within the first 0.6 of its own sector, so the angles increase
    // around the origin. The controls are placed at random, so the curves may still cross one
    // another.
    const double a = 2 * 3.141592653589793 * (i + random.Between(0, 0.6)) / n;
    const double r = random.Between(100, 400);
    contour->AddNewPointDouble(r * std::cos(a), r * std::sin(a), true);
    // A cubic segment needs exactly two handles. Those added after the last point belong to the
    // segment that closes the contour.
    const int controls = aKind == bcCubicCFF ? 2 : 1 + aRound % 2;
    for (int k = 0; k < controls; ++k) contour->AddNewPointDouble(random.Coordinate(), random.Coordinate(), false);
  }
  return contour;
}

TEST(PointInContourInternally, AgreesWithEvenOddOnRandomCurvedContours) {
  RandomCurves random(1270);
  int inside = 0, tested = 0;
  for (int round = 0; round < 40; ++round) {
    auto contour = RandomCurvedContour(random, round % 2 ? bcCubicCFF : bcQuadraticTTF, round);
    std::vector<TCoordinatePoint> polygon = SampleOutline(*contour, 400);
    for (int k = 0; k < 100; ++k) {
      const TCoordinatePoint p = random.Point();
      // The flattened polygon cuts slightly inside or outside the true curve, so points within
      // half a unit are skipped; there the reference itself could be wrong.
      if (DistanceToPolygon(polygon, p) < 0.5) continue;
      const bool expected = EvenOddInside(polygon, p);
      ASSERT_EQ(contour->PointInContourInternally(p, 0), expected)
          << "round " << round << " at (" << p.X << ", " << p.Y << ")";
      inside += expected;
      ++tested;
    }
  }
  EXPECT_GT(inside, tested / 20);
}

TEST(PointOnOutline, WithinTheMarginOfLinesAndCurves) {
  auto square = LocationSquare();
  // The top side is at y = 100, so this point is exactly one unit away: the margin is inclusive.
  EXPECT_TRUE(square->PointOnOutline({50, 101}, 1));
  EXPECT_FALSE(square->PointOnOutline({50, 102}, 1));
  EXPECT_FALSE(square->PointOnOutline({50, 50}, 1));
  TContour circle(bcQuadraticTTF);
  circle.AsEllipse(0, 0, 100, 100);
  const double d = 100 / std::sqrt(2.0);
  // (d, d) lies on the circle at 45 degrees. Adding 0.5 to both coordinates moves the point
  // outwards by about 0.71, within the margin, while adding 2 moves it by about 2.83.
  EXPECT_TRUE(circle.PointOnOutline({d + 0.5, d + 0.5}, 1));
  EXPECT_FALSE(circle.PointOnOutline({d + 2, d + 2}, 1));
  auto cubic = MakeContour(bcCubicCFF, {{0, 0, true}, {0, 100, false}, {100, 100, false}, {100, 0, true}});
  // At its middle the cubic passes through (50,75), as 3/8 of 100 counts twice for Y. The point is
  // half a unit above that, and the next one is 3 units above.
  EXPECT_TRUE(cubic->PointOnOutline({50, 75.5}, 1));
  EXPECT_FALSE(cubic->PointOnOutline({50, 78}, 1));
  auto single = MakeContour(bcCubicCFF, {{0, 0, true}});
  // A single point forms no segment, so nothing can be hit, even at its own position.
  EXPECT_FALSE(single->PointOnOutline({0, 0}, 1));
}

}  // namespace
}  // namespace glyphtide
