// Corner angles, boxes, lengths and distances of contours, the flattening
// into integer polygons, and fontTools' BoundsPen and ControlBoundsPen as
// references for the boxes of random contours.
#include <cmath>
#include <sstream>

#include "geometry/poly_polygon.h"
#include "geometry/tests/geometry_test_support.h"
#include "geometry/tests/outline_measure.h"

namespace glyphtide {
namespace {

using testing::MakeContour;
using testing::PyNumber;
using testing::RandomCurves;
using testing::RunFontTools;

// Each edge is compared on its own, so a failure names the edge that is off. The expected values
// list Left, Top, Right, Bottom, and Top holds the smaller y in font coordinates. A fontTools
// tuple (xMin, yMin, xMax, yMax) can therefore be passed in its own order.
void ExpectRect(const TDoubleRect& aActual, const TDoubleRect& aExpected, double aTolerance = 1e-9) {
  EXPECT_NEAR(aActual.Left, aExpected.Left, aTolerance);
  EXPECT_NEAR(aActual.Top, aExpected.Top, aTolerance);
  EXPECT_NEAR(aActual.Right, aExpected.Right, aTolerance);
  EXPECT_NEAR(aActual.Bottom, aExpected.Bottom, aTolerance);
}

// Runs up the left side first, which is clockwise with y up. Every call builds a new contour, so a
// test may reverse or move one square without touching another.
std::unique_ptr<TContour> ClockwiseSquare() {
  return MakeContour(bcQuadraticTTF, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}});
}

TEST(AngleAtIndex, CornersOfBothDirectionsAndStraightRuns) {
  auto clockwise = ClockwiseSquare();
  auto counter = ClockwiseSquare();
  counter->ChangeDirection();
  // The angle is the one on the right-hand side of the direction of travel. Going north and then
  // east leaves 90 degrees on the right. The reversed square turns left at the same corners and
  // leaves 270.
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(clockwise->AngleAtIndex(i), 90) << i;
    EXPECT_DOUBLE_EQ(counter->AngleAtIndex(i), 270) << i;
  }
  // Point 1 lies between two collinear neighbours, so neither side is favoured and the angle is
  // 180.
  auto straight = MakeContour(bcCubicCFF, {{0, 0, true}, {50, 0, true}, {100, 0, true}, {50, 80, true}});
  EXPECT_NEAR(straight->AngleAtIndex(1), 180, 1e-9);
  // Cyclic index.
  EXPECT_DOUBLE_EQ(clockwise->AngleAtIndex(5), 90);
}

TEST(AngleAtIndex, ControlPointsGiveTheDirections) {
  // At (0,0) the outline arrives from the handle (-10, 0) heading east and
  // leaves toward the handle (0, 10) heading north: a left turn.
  auto contour = MakeContour(bcCubicCFF, {{0, 0, true},
                                          {0, 10, false},
                                          {40, 50, false},
                                          {50, 50, true},
                                          {50, -50, true},
                                          {-40, -50, false},
                                          {-10, 0, false}});
  EXPECT_NEAR(contour->AngleAtIndex(0), 270, 1e-9);
  // At (50,50) it arrives heading east and leaves heading south: a right turn.
  EXPECT_NEAR(contour->AngleAtIndex(3), 90, 1e-9);
  // An off-curve start of a cubic has no segment.
  EXPECT_EQ(contour->AngleAtIndex(1), 0);
  // The second query follows the same rule as the angle: a point without a segment answers false
  // and does not raise.
  EXPECT_FALSE(contour->AlmostHorizontalOrVerticalAtIndex(1));
}

TEST(AlmostHorizontalOrVerticalAtIndex, BothDirectionsMustAgree) {
  // The outline arrives level and leaves rising 5 over 50, a slope of 0.1, which still counts as
  // horizontal.
  EXPECT_TRUE(
      MakeContour(bcQuadraticTTF, {{0, 0, true}, {50, 0, true}, {100, 5, true}})->AlmostHorizontalOrVerticalAtIndex(1));
  // Each direction is exactly axis-parallel here, but one is horizontal and the other vertical, so
  // they do not agree.
  EXPECT_FALSE(
      MakeContour(bcQuadraticTTF, {{0, 0, true}, {50, 0, true}, {50, 50, true}})->AlmostHorizontalOrVerticalAtIndex(1));
  // The vertical counterpart: x drifts by 1 and then by -4 over 50 units of height, slopes of 0.02
  // and -0.08.
  EXPECT_TRUE(MakeContour(bcQuadraticTTF, {{0, 0, true}, {1, 50, true}, {-3, 100, true}})
                  ->AlmostHorizontalOrVerticalAtIndex(1));
  // Leaving with a rise of 20 over 50, a slope of 0.4, is too steep. Together with the first case
  // this places the limit between 0.1 and 0.4.
  EXPECT_FALSE(MakeContour(bcQuadraticTTF, {{0, 0, true}, {50, 0, true}, {100, 20, true}})
                   ->AlmostHorizontalOrVerticalAtIndex(1));
}

TEST(AngleAtIndex, EmptyContourRaises) {
  TContour empty(bcCubicCFF);
  // With a count of zero a cyclic index has nothing to wrap to. The call raises, unlike the
  // off-curve cubic start, which returns 0.
  EXPECT_THROW(empty.AngleAtIndex(0), EListError);
}

TEST(ContourBoxes, ArchOfOneQuadratic) {
  auto arch = MakeContour(bcQuadraticTTF, {{0, 0, true}, {50, 100, false}, {100, 0, true}});
  // The three boxes differ only in Bottom. The full box takes in the control point at y 100, the
  // on-curve box sees only the two ends at y 0, and the visual box reaches the top of the curve, 2
  // * 0.5 * 0.5 * 100 = 50.
  ExpectRect(arch->CalculateFullBoundingBox(), {0, 0, 100, 100});
  ExpectRect(arch->CalculateBoundingBoxOn(), {0, 0, 100, 0});
  ExpectRect(arch->CalculateVisualBoundingBox(), {0, 0, 100, 50});
}

TEST(ContourBoxes, ImpliedPointsAndOpenContours) {
  auto circle = MakeContour(bcQuadraticTTF, {{10, 0, false}, {20, 10, false}, {10, 20, false}, {0, 10, false}});
  // Implied points count as on-curve: the midpoint of (10, 0) and (20, 10) is (15, 5), and the
  // other three midpoints complete the range 5 to 15.
  ExpectRect(circle->CalculateBoundingBoxOn(), {5, 5, 15, 15});
  ExpectRect(circle->CalculateFullBoundingBox(), {0, 0, 20, 20});
  // The same points read as cubic have no implied points and no segments.
  auto offOnly = MakeContour(bcCubicCFF, {{10, 0, false}, {20, 10, false}, {10, 20, false}, {0, 10, false}});
  ExpectRect(offOnly->CalculateBoundingBoxOn(), {0, 0, 0, 0});
  ExpectRect(offOnly->CalculateVisualBoundingBox(), {0, 0, 0, 0});
  // Open: the closing curve from (100,0) back over (50,-100) is left out.
  auto open = MakeContour(bcQuadraticTTF,
                          {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}, {50, -100, false}}, false);
  ExpectRect(open->CalculateVisualBoundingBox(), {0, 0, 100, 100});
  // Closing adds the curve through (50, -100), whose lowest point is half way to its control
  // point, at y -50.
  open->SetClosed(true);
  ExpectRect(open->CalculateVisualBoundingBox(), {0, -50, 100, 100});
  TContour empty(bcQuadraticTTF);
  // An empty contour gives the all-zero rectangle from all three methods, so a caller cannot tell
  // it from a point at the origin by the box alone.
  ExpectRect(empty.CalculateFullBoundingBox(), {});
  ExpectRect(empty.CalculateBoundingBoxOn(), {});
  ExpectRect(empty.CalculateVisualBoundingBox(), {});
  // A lone point gives a box of no size at its own position, not the zero rectangle.
  auto single = MakeContour(bcQuadraticTTF, {{7, 8, true}});
  ExpectRect(single->CalculateVisualBoundingBox(), {7, 8, 7, 8});
}

TEST(CalcContourLength, FirstSegmentCountsTwice) {
  // The perimeter is 400 and the first side is added once more, giving 500.
  EXPECT_DOUBLE_EQ(ClockwiseSquare()->CalcContourLength(), 500);
  // Open, so the diagonal back to the start is left out: 100 + 100, plus the first 100 again,
  // gives 300.
  EXPECT_DOUBLE_EQ(
      MakeContour(bcQuadraticTTF, {{0, 0, true}, {100, 0, true}, {100, 100, true}}, false)->CalcContourLength(), 300);
  // A curve is measured by sampling: the arch is about 147.9 long.
  auto arch = MakeContour(bcQuadraticTTF, {{0, 0, true}, {50, 100, false}, {100, 0, true}});
  const double curve = CurveLengthBySampling(TBezierQuadratic{{0, 0}, {50, 100}, {100, 0}});
  // The curve is the first segment and counts twice. The closed contour also has the straight line
  // of 100 from (100, 0) back to (0, 0).
  EXPECT_NEAR(arch->CalcContourLength(), 2 * curve + 100, 1e-9);
  // The exact length is 25 * (2 * sqrt(5) + asinh(2)), about 147.89. The tolerance leaves room for
  // the sampling.
  EXPECT_NEAR(curve, 147.89, 0.05);
  TContour empty(bcCubicCFF);
  EXPECT_EQ(empty.CalcContourLength(), 0);
}

TEST(DistanceBetweenContours, NearestVerticesOfTheFlattenedOutlines) {
  auto left = ClockwiseSquare();
  auto right = ClockwiseSquare();
  // The right square's left edge now stands at x 110 against the left square's right edge at x
  // 100, a gap of 10.
  right->MovePoints(110, 0);
  EXPECT_DOUBLE_EQ(left->DistanceBetweenContours(*right), 10);
  // The moves add up, so the square is now at (110, 3). The facing edges are still 10 apart, but
  // the nearest vertices differ by 10 and 3, hence sqrt(100 + 9).
  right->MovePoints(0, 3);
  EXPECT_DOUBLE_EQ(left->DistanceBetweenContours(*right), std::sqrt(109.0));
  auto single = MakeContour(bcQuadraticTTF, {{0, 0, true}});
  // A contour of one point has no distance on either side of the call. The -1 is a marker, so
  // callers must test for it before comparing distances.
  EXPECT_EQ(left->DistanceBetweenContours(*single), -1);
  EXPECT_EQ(single->DistanceBetweenContours(*left), -1);
  // A circle against a point beside it: only vertices count.
  auto circle = MakeContour(bcQuadraticTTF, {{50, 0, true},
                                             {100, 0, false},
                                             {100, 50, true},
                                             {100, 100, false},
                                             {50, 100, true},
                                             {0, 100, false},
                                             {0, 50, true},
                                             {0, 0, false}});
  // Two points are needed to avoid the -1 above. The second lies farther away, so the nearest pair
  // is (100, 50) and (200, 50).
  auto dot = MakeContour(bcQuadraticTTF, {{200, 50, true}, {201, 50, true}});
  EXPECT_DOUBLE_EQ(circle->DistanceBetweenContours(*dot), 100);
}

TEST(PolyPolyGon, PolygonsOfLinesAndCurves) {
  TPolyPolyGon poly;
  poly.AddOutlines(*MakeContour(bcQuadraticTTF, {{0, 0, true}, {10, 5, true}}), 1);
  ASSERT_EQ(poly.NumberOfPolygons(), 1);
  EXPECT_EQ(poly.NumberOfPoints, 2);
  EXPECT_EQ(poly.PolysArray[1], (TPoint{10, -5}));  // y grows downwards
  // A contour of a single point adds neither a polygon nor a point, so both counts stay as they
  // were.
  poly.AddOutlines(*MakeContour(bcQuadraticTTF, {{3, 3, true}}), 1);
  EXPECT_EQ(poly.NumberOfPolygons(), 1);
  EXPECT_EQ(poly.NumberOfPoints, 2);
  // Closing appends the first point of the polygon again. The count of that polygon and the total
  // must both grow from 2 to 3.
  poly.CloseOutline();
  EXPECT_EQ(poly.NumberOfPoints, 3);
  EXPECT_EQ(poly.PolyCountsArray[0], 3);
  EXPECT_EQ(poly.PolysArray[2], (TPoint{0, 0}));
  EXPECT_EQ(poly.FBufferSize(), 5000);
  poly.Clear();
  EXPECT_EQ(poly.NumberOfPoints, 0);
  EXPECT_EQ(poly.NumberOfPolygons(), 0);
}

TEST(PolyPolyGon, CircleOfOffCurvePointsStartsAtTheImpliedMidpoint) {
  TPolyPolyGon poly;
  poly.AddOutlines(*MakeContour(bcQuadraticTTF, {{100, 0, false}, {100, 100, false}, {0, 100, false}, {0, 0, false}}),
                   1);
  ASSERT_EQ(poly.NumberOfPolygons(), 1);
  // The start is the midpoint of the last point (0, 0) and the first point (100, 0). Without an
  // on-curve point there is no other natural start.
  EXPECT_EQ(poly.PolysArray[0], (TPoint{50, 0}));
  EXPECT_GT(poly.NumberOfPoints, 16);
  // Every vertex lies on the outline within rounding.
  const auto outline = testing::SampleOutline(
      *MakeContour(bcQuadraticTTF, {{100, 0, false}, {100, 100, false}, {0, 100, false}, {0, 0, false}}), 256);
  for (int32_t i = 0; i < poly.NumberOfPoints; ++i) {
    const TPoint p = poly.PolysArray[size_t(i)];
    // The y axis is turned back before comparing. Rounding both coordinates moves a vertex by at
    // most sqrt(0.5), about 0.707, so 0.75 leaves only a little for the sampled reference.
    EXPECT_LE(testing::DistanceToPolyline({double(p.X), -double(p.Y)}, outline), 0.75) << i;
  }
}

TEST(PolyPolyGon, SubdivisionFollowsScaleAndFlatness) {
  // Chord of 10 at scale 0.1 with MinScale 0.1: not subdivided.
  TPolyPolyGon coarse;
  coarse.MinScale = 0.1;
  // The control point at height 8 makes this curve clearly bent, so the two points come from its
  // small size at this scale and not from flatness.
  coarse.AddOutlines(*MakeContour(bcQuadraticTTF, {{0, 0, true}, {5, 8, false}, {10, 0, true}}), 0.1);
  EXPECT_EQ(coarse.NumberOfPoints, 2);
  // A straight quadratic adds no inner points.
  TPolyPolyGon straight;
  // The control point lies on the chord. At 100 units and scale 1 the size would allow a
  // subdivision, so it is flatness that stops it.
  straight.AddOutlines(*MakeContour(bcQuadraticTTF, {{0, 0, true}, {50, 0, false}, {100, 0, true}}), 1);
  EXPECT_EQ(straight.NumberOfPoints, 2);
  // A bent one does.
  TPolyPolyGon bent;
  bent.AddOutlines(*MakeContour(bcQuadraticTTF, {{0, 0, true}, {50, 80, false}, {100, 0, true}}), 1);
  EXPECT_GT(bent.NumberOfPoints, 4);
}

TEST(PolyPolyGon, OutputTransform) {
  TPolyPolyGon poly;
  poly.Origin = {100, 200};
  poly.Scale = 2;
  poly.OffsetX = 1;
  poly.OffsetY = 2;
  poly.xscale = 3;
  poly.yscale = 0.5;
  // Source coordinates are rounded before the transform. Left unrounded, x would come to (10.4 * 3
  // + 1) * 2 + 100 = 164.4 instead of 162.
  poly.AddOutlines(*MakeContour(bcQuadraticTTF, {{10.4, 20.6, true}, {0, 0, true}}), 1);
  // x: round 10, *3 + 1 = 31, *2 + 100 = 162; y: round 21, *0.5 + 2 = 12.5, 200 - 25 = 175.
  EXPECT_EQ(poly.PolysArray[0], (TPoint{162, 175}));
  const TDoubleRect box =
      poly.CalculateBoundingRect(*MakeContour(bcQuadraticTTF, {{0, 0, true}, {50, 100, false}, {100, 0, true}}));
  // Exact now: x 0..100 gives 102 + 6x = 102..702; y 0..50 gives 196 - y =
  // 196..146 downwards, turned back as -196..-146.
  ExpectRect(box, {102, -196, 702, -146}, 0.5);
}

TEST(PolyPolyGon, BoundingRectOfAnArch) {
  TPolyPolyGon poly;
  ExpectRect(poly.CalculateBoundingRect(*MakeContour(bcQuadraticTTF, {{0, 0, true}, {50, 100, false}, {100, 0, true}})),
             {0, 0, 100, 50}, 0.01);
  // The test never sets this flag, so it checks the state the object has by itself after a box was
  // calculated.
  EXPECT_TRUE(poly.CalculateExactBounding);
  ExpectRect(poly.CalculateBoundingRect(TContour(bcQuadraticTTF)), {});
}

// Random contours drawn into fontTools' pens.
struct RandomContour {
  std::unique_ptr<TContour> Contour;
  std::string Python;
};

RandomContour MakeRandomContour(RandomCurves& aRandom, bool aCubic) {
  RandomContour result{std::make_unique<TContour>(aCubic ? bcCubicCFF : bcQuadraticTTF), "["};
  const int pieces = 1 + int(aRandom.Unit() * 5);
  // Only quadratic contours may lack on-curve points, because a cubic one without them has no
  // segments to measure.
  const bool allOff = !aCubic && aRandom.Unit() < 0.2;
  for (int k = 0; k < pieces; ++k) {
    // A cubic piece needs either no handles or exactly two. A quadratic piece may have several
    // off-curve points in a row, which also exercises implied points.
    const int offs = allOff ? 1 : aCubic ? (aRandom.Unit() < 0.3 ? 0 : 2) : int(aRandom.Unit() * 4);
    if (!allOff) result.Contour->AddNewCoordinatePoint(aRandom.Point(), true);
    for (int o = 0; o < offs; ++o) result.Contour->AddNewCoordinatePoint(aRandom.Point(), false);
  }
  // One piece without on-curve points would leave a single point, so a second is added to give the
  // outline a midpoint.
  if (allOff && result.Contour->Count() < 2) result.Contour->AddNewCoordinatePoint(aRandom.Point(), false);
  // The text is written from the points stored in the contour, so both sides measure the same
  // values. The trailing commas are valid in Python.
  for (const TTrueTypePoint* p : *result.Contour)
    result.Python += "(" + PyNumber(p->Coordinate.X) + "," + PyNumber(p->Coordinate.Y) + "," +
                     (p->OnCurve ? "True" : "False") + "),";
  result.Python += "]";
  return result;
}

TEST(ContourBoxes, AgreeWithFontToolsPens) {
  // A fixed seed gives the same contours in every run, so a failing case can be repeated.
  RandomCurves random(3123);
  constexpr int kContours = 120;
  std::vector<RandomContour> contours;
  std::string data = "cases = [";
  for (int i = 0; i < kContours; ++i) {
    // Odd indices are cubic, which gives 60 contours of each kind.
    const bool cubic = i % 2 == 1;
    contours.push_back(MakeRandomContour(random, cubic));
    data += "(" + contours.back().Python + "," + (cubic ? "True" : "False") + "),";
  }
  // The script starts at the first on-curve point and takes that point again at the end, so a
  // closing curve is drawn explicitly. Contours without on-curve points use the None form of
  // qCurveTo. Each case prints the four visual bounds followed by the four control bounds.
  const auto lines = RunFontTools(data + R"(]
from fontTools.pens.boundsPen import BoundsPen, ControlBoundsPen
def draw(pen, pts, cubic):
  starts = [i for i, p in enumerate(pts) if p[2]]
  if not starts:
    pen.qCurveTo(*[p[:2] for p in pts], None)
    return
  pts = pts[starts[0]:] + pts[:starts[0]]
  pen.moveTo(pts[0][:2])
  offs = []
  for p in pts[1:] + pts[:1]:
    if not p[2]:
      offs.append(p[:2])
    elif not offs:
      pen.lineTo(p[:2])
    else:
      (pen.curveTo if cubic else pen.qCurveTo)(*offs, p[:2])
      offs = []
  pen.closePath()
for pts, cubic in cases:
  visual, control = BoundsPen(None), ControlBoundsPen(None)
  draw(visual, pts, cubic)
  draw(control, pts, cubic)
  print(' '.join(repr(float(v)) for v in visual.bounds + control.bounds))
)");
  // One line per contour is required before indexing, as the results are matched to the contours
  // by position alone.
  ASSERT_EQ(lines.size(), size_t{kContours});
  for (int i = 0; i < kContours; ++i) {
    const auto& v = lines[size_t(i)];
    ASSERT_EQ(v.size(), size_t{8});
    SCOPED_TRACE(contours[size_t(i)].Python);
    // The visual box depends on calculated curve extremes and gets a wider tolerance. The full box
    // only picks the smallest and largest of the given coordinates.
    ExpectRect(contours[size_t(i)].Contour->CalculateVisualBoundingBox(), {v[0], v[1], v[2], v[3]}, 1e-6);
    ExpectRect(contours[size_t(i)].Contour->CalculateFullBoundingBox(), {v[4], v[5], v[6], v[7]}, 1e-9);
  }
}

}  // namespace
}  // namespace glyphtide
