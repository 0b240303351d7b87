// Probe points, overlap status, sampled turning angle and the midpoint
// containment of working contours. Cubic contours are probed along their
// cubic pieces.
#include <cmath>
#include <memory>

#include "geometry/contour_msi_list.h"
#include "geometry/tests/geometry_test_support.h"

namespace glyphtide {
namespace {

using testing::MakeContour;

// Places pairs of squares and circles in known positions and checks how working contours judge
// their relation. The basis is a probe point taken on the piece after a given point, which is then
// located inside, outside or on the other contour. Overlap status and midpoint containment combine
// such probes, and probes on a shared outline decide nothing. Turning angle and length are checked
// on single contours. Working contours belong to the list in each test, while the plain source
// contours stay separate.
std::unique_ptr<TContour> OverlapSquare(double aX, double aY, double aSize) {
  return MakeContour(bcQuadraticTTF,
                     {{aX, aY, true}, {aX, aY + aSize, true}, {aX + aSize, aY + aSize, true}, {aX + aSize, aY, true}});
}

// A clockwise circle: four quadratic arcs (squarish) or four cubic arcs.
std::unique_ptr<TContour> OverlapCircle(TBezierCurve aKind, double aR) {
  if (aKind == bcQuadraticTTF)
    return MakeContour(bcQuadraticTTF, {{aR, 0, true},
                                        {aR, -aR, false},
                                        {0, -aR, true},
                                        {-aR, -aR, false},
                                        {-aR, 0, true},
                                        {-aR, aR, false},
                                        {0, aR, true},
                                        {aR, aR, false}});
  // With this distance an arc's middle lies aR from the centre. The quadratic arcs above pass
  // through (0.75 * aR, 0.75 * aR), about 1.06 * aR away, so the two kinds must not be mixed in
  // one comparison.
  const double k = 0.5522847498 * aR;
  return MakeContour(bcCubicCFF, {{aR, 0, true},
                                  {aR, -k, false},
                                  {k, -aR, false},
                                  {0, -aR, true},
                                  {-k, -aR, false},
                                  {-aR, -k, false},
                                  {-aR, 0, true},
                                  {-aR, k, false},
                                  {-k, aR, false},
                                  {0, aR, true},
                                  {k, aR, false},
                                  {aR, k, false}});
}

TEST(ContourMSIOverlap, StatusOfTwoContours) {
  auto reversed = OverlapSquare(0, 0, 100);
  reversed->ChangeDirection();
  const struct {
    const char* Name;
    std::unique_ptr<TContour> A, B;
    // AB is the status of A as seen against B, and BA the other way round. A surrounding contour
    // is osOutside and the surrounded one osInside; the other results are symmetric.
    TOverlapStatus AB, BA;
  } cases[] = {
      {"equal reversed", OverlapSquare(0, 0, 100), std::move(reversed), osEqual, osEqual},
      {"surrounding", OverlapSquare(0, 0, 100), OverlapSquare(20, 20, 50), osOutside, osInside},
      // (The squares are placed so that no probe point falls on a crossing.)
      {"crossing", OverlapSquare(0, 0, 100), OverlapSquare(30, 40, 100), osOverlapping, osOverlapping},
      {"apart", OverlapSquare(0, 0, 100), OverlapSquare(200, 0, 100), osNotOverlapping, osNotOverlapping},
      {"side by side", OverlapSquare(0, 0, 100), OverlapSquare(100, 0, 100), osNotOverlapping, osNotOverlapping},
      {"inside sharing an edge", OverlapSquare(0, 0, 100), OverlapSquare(0, 0, 50), osOutside, osInside},
      {"cubic circles", OverlapCircle(bcCubicCFF, 100), OverlapCircle(bcCubicCFF, 98), osOutside, osInside},
      {"quadratic circles", OverlapCircle(bcQuadraticTTF, 100), OverlapCircle(bcQuadraticTTF, 98), osOutside, osInside},
  };
  for (const auto& c : cases) {
    TContourMSIList list;
    TContourMSI* a = list.Add(*c.A);
    TContourMSI* b = list.Add(*c.B);
    // The circle cases differ by only 2 in radius, so probes must lie on the curves. The middle of
    // a chord of the larger circle is 70.7 from the centre, which would already be inside the
    // smaller one.
    EXPECT_EQ(a->OverlapStatus(*b), c.AB) << c.Name;
    EXPECT_EQ(b->OverlapStatus(*a), c.BA) << c.Name;
  }
}

TEST(ContourMSIOverlap, EmptyContoursDoNotOverlap) {
  TContourMSIList list;
  TContourMSI* a = list.Add(*OverlapSquare(0, 0, 100));
  auto* empty = new TContourMSI(bcQuadraticTTF);
  list.Add(empty);
  EXPECT_EQ(a->OverlapStatus(*empty), osNotOverlapping);
  // Asked from both sides, since an empty contour has no probe points of its own and no area to
  // hold those of the other.
  EXPECT_EQ(empty->OverlapStatus(*a), osNotOverlapping);
}

TEST(ContourMSIOverlap, AContourOfOnlySharedEdgesCastsNoVote) {
  TContourMSIList list;
  TContourMSI* a = list.Add(*OverlapSquare(0, 0, 100));
  // The square's outline with a second loop hanging off its corner.
  auto* b = new TContourMSI(bcQuadraticTTF);
  for (const TCoordinatePoint& p :
       std::initializer_list<TCoordinatePoint>{{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}, {-50, -50}, {-50, 0}})
    b->AddNewPoint(p, true);
  list.Add(b);
  // The probes of a, such as (0, 50) and (50, 100), fall on edges that b has too. They must count
  // neither as inside nor as outside, and the extra loop of b lies wholly outside a.
  EXPECT_EQ(a->OverlapStatus(*b), osNotOverlapping);
}

TEST(ContourMSIOverlap, ProbePointsAndTheirLocation) {
  TContourMSIList list;
  TContourMSI* square = list.Add(*OverlapSquare(0, 0, 100));
  EXPECT_EQ(square->HalfWayAfterPoint(1), (TCoordinatePoint{50, 100}));
  // -1 wraps to the last point, so this is the middle of the closing edge from (100, 0) to (0, 0).
  EXPECT_EQ(square->HalfWayAfterPoint(-1), (TCoordinatePoint{50, 0}));
  EXPECT_EQ(square->PointLocationHalfWayAfterPoint(*square, 0), plOnContour);
  TContourMSI* inner = list.Add(*OverlapSquare(20, 20, 50));
  // The argument supplies the probe and the receiver is the area tested. The probe after point 2
  // of inner is (70, 45), inside the square; with the roles swapped it is (100, 50), outside
  // inner.
  EXPECT_EQ(square->PointLocationHalfWayAfterPoint(*inner, 2), plInside);
  EXPECT_EQ(inner->PointLocationHalfWayAfterPoint(*square, 2), plOutside);

  // Quadratic: on the curve, a quarter of the way from the piece's start
  // and three quarters from an off-curve point (not the middle of a chord,
  // which lies off the curve).
  TContourMSI* q = list.Add(*OverlapCircle(bcQuadraticTTF, 100));
  // At a quarter of the arc the weights are 0.5625, 0.375 and 0.0625, so X is 56.25 + 37.5 = 93.75
  // and Y is -37.5 - 6.25 = -43.75. The next line has the weights reversed.
  EXPECT_POINT_NEAR(q->HalfWayAfterPoint(0), (TCoordinatePoint{93.75, -43.75}), 1e-9);
  EXPECT_POINT_NEAR(q->HalfWayAfterPoint(1), (TCoordinatePoint{43.75, -93.75}), 1e-9);
  // Only 0.2 smaller, so a probe slightly inside the true curve would be reported as inside.
  TContourMSI* just = list.Add(*OverlapCircle(bcQuadraticTTF, 99.8));
  for (int32_t index = 0; index < q->Count(); ++index)
    EXPECT_EQ(just->PointLocationHalfWayAfterPoint(*q, index), plOutside) << index;
  // Cubic: the middle of the cubic piece, from its start and from the
  // point before its end alike.
  TContourMSI* c = list.Add(*OverlapCircle(bcCubicCFF, 100));
  const double m = 100 / std::sqrt(2.0);
  // The indices 0, 1 and 2 belong to the same cubic piece and must give the same probe, although 1
  // and 2 are off-curve points.
  for (int32_t index : {0, 1, 2}) EXPECT_POINT_NEAR(c->HalfWayAfterPoint(index), (TCoordinatePoint{m, -m}), 0.03);
  TContourMSI* inside = list.Add(*OverlapCircle(bcCubicCFF, 98));
  for (int32_t index = 0; index < inside->Count(); ++index)
    EXPECT_EQ(c->PointLocationHalfWayAfterPoint(*inside, index), plInside) << index;
}

TEST(ContourMSIOverlap, SampledTurningAngle) {
  for (const TBezierCurve kind : {bcQuadraticTTF, bcCubicCFF}) {
    TContourMSIList list;
    TContourMSI* circle = list.Add(*OverlapCircle(kind, 100));
    // Clockwise turning counts as positive, so reversing the contour changes only the sign.
    EXPECT_NEAR(circle->SampledTurningAngle(), 360, 1e-6);
    circle->Reverse();
    EXPECT_NEAR(circle->SampledTurningAngle(), -360, 1e-6);
  }
  TContourMSIList list;
  TContourMSI* eight =
      list.Add(*MakeContour(bcQuadraticTTF, {{0, 0, true}, {100, 100, true}, {100, 0, true}, {0, 100, true}}));
  // Two corners turn 135 degrees clockwise and the other two 135 degrees back, so the sum is 0
  // although the outline is closed.
  EXPECT_NEAR(eight->SampledTurningAngle(), 0, 1e-6);
  auto* line = new TContourMSI(bcQuadraticTTF);
  line->AddNewPoint({0, 0}, true);
  line->AddNewPoint({10, 0}, true);
  list.Add(line);
  // With two points the path only goes out and back, and the half turns at its ends are not
  // counted.
  EXPECT_EQ(line->SampledTurningAngle(), 0);
  // Two off-curve points in a row imply the on-curve point between them.
  auto* implied = new TContourMSI(bcQuadraticTTF);
  for (const testing::PointSpec& p : std::initializer_list<testing::PointSpec>{{100, 0, true},
                                                                               {100, -100, false},
                                                                               {-100, -100, false},
                                                                               {-100, 0, true},
                                                                               {-100, 100, false},
                                                                               {100, 100, false}})
    implied->AddNewPoint({p.X, p.Y}, p.OnCurve);
  list.Add(implied);
  // The implied points are (0, -100) and (0, 100), so the outline is the eight-point quadratic
  // circle and must give the same angle.
  EXPECT_NEAR(implied->SampledTurningAngle(), 360, 1e-6);
}

TEST(ContourMSIOverlap, AllSegmentMidpointsInside) {
  // Inside tells whether the probes of A lie in B, so swapping the two squares changes the answer.
  // In the shared edge case the probe (0, 50) lies on the border of B and is passed over, while
  // (25, 75) and (25, 25) are inside and decide.
  const struct {
    const char* Name;
    std::unique_ptr<TContour> A, B;
    bool Inside;
  } cases[] = {
      {"inner in outer", OverlapSquare(20, 20, 50), OverlapSquare(0, 0, 100), true},
      {"outer in inner", OverlapSquare(0, 0, 100), OverlapSquare(20, 20, 50), false},
      {"crossing", OverlapSquare(50, 50, 100), OverlapSquare(0, 0, 100), false},
      {"shared edge skipped", MakeContour(bcQuadraticTTF, {{0, 0, true}, {0, 100, true}, {50, 50, true}}),
       OverlapSquare(0, 0, 100), true},
      {"cubic circles", OverlapCircle(bcCubicCFF, 98), OverlapCircle(bcCubicCFF, 100), true},
      // A quadratic probe that starts at an off-curve point lies between it
      // and the curve's end, off the curve; hence the wider gap.
      {"quadratic circles", OverlapCircle(bcQuadraticTTF, 80), OverlapCircle(bcQuadraticTTF, 100), true},
  };
  for (const auto& c : cases) {
    TContourMSIList list;
    TContourMSI* a = list.Add(*c.A);
    TContourMSI* b = list.Add(*c.B);
    EXPECT_EQ(a->AllSegmentMidpointsInside(*b), c.Inside) << c.Name;
  }
}

TEST(ContourMSIOverlap, LengthAndAngleComeFromThePlainContour) {
  auto source = OverlapCircle(bcCubicCFF, 100);
  TContourMSIList list;
  TContourMSI* working = list.Add(*source);
  // A cubic contour gains no implied points when it is copied in, so the length must match that of
  // the source to within rounding.
  EXPECT_DOUBLE_EQ(working->CalcContourLength(), source->CalcContourLength());
  // The tolerance is a full degree here, against 1e-6 for the sampled angle; the sign is again
  // positive for clockwise.
  EXPECT_NEAR(working->CalcContourAngle(), 360, 1);
}

}  // namespace
}  // namespace glyphtide
