// Whole-contour conversion between quadratic and cubic curves, the shared
// piece counts of compatible masters, and the queries built on the
// geometry: containment, tiny contours, skewed boxes and point smoothness.
#include <cmath>

#include "fontdata/font_records.h"
#include "fontdata/integer_list.h"
#include "geometry/tests/geometry_test_support.h"
#include "geometry/tests/outline_measure.h"

namespace glyphtide {
namespace {

using testing::Coordinates;
using testing::MakeContour;
using testing::SampleOutline;

// The lower left corner lies on the diagonal at (aLeft, aLeft), and the points run up, right and
// down, which is clockwise with Y upwards. ConversionSquare(kind, 20, 50) covers 20 to 70 on both
// axes.
std::unique_ptr<TContour> ConversionSquare(TBezierCurve aKind, double aLeft = 0, double aSize = 100) {
  return MakeContour(aKind, {{aLeft, aLeft, true},
                             {aLeft, aLeft + aSize, true},
                             {aLeft + aSize, aLeft + aSize, true},
                             {aLeft + aSize, aLeft, true}});
}

// A change of kind reverses the point order, while a call with the current kind must not. The
// cubic list therefore starts at (100, 0), the former last point, and converting back reverses it
// again and restores the first order. Having only lines, the square allows an exact comparison.
TEST(SetBezierCurve, ReversesAndKeepsTheSameKindUntouched) {
  auto square = ConversionSquare(bcQuadraticTTF);
  const auto before = Coordinates(*square);
  square->SetBezierCurve(bcQuadraticTTF, 1);
  EXPECT_EQ(Coordinates(*square), before);
  square->SetBezierCurve(bcCubicCFF, 1);
  EXPECT_EQ(square->BezierCurve(), bcCubicCFF);
  const std::vector<TCoordinatePoint> reversed = {before[3], before[2], before[1], before[0]};
  EXPECT_EQ(Coordinates(*square), reversed);
  square->SetBezierCurve(bcQuadraticTTF, 1);
  EXPECT_EQ(Coordinates(*square), before);
}

TEST(SetBezierCurve, CurvesKeepTheirShapeBothWays) {
  TContour circle(bcQuadraticTTF);
  circle.AsEllipse(0, 0, 300, 200);
  const auto quadraticOutline = SampleOutline(circle, 200);
  circle.SetBezierCurve(bcCubicCFF, 1);
  EXPECT_EQ(circle.BezierCurve(), bcCubicCFF);
  const auto cubicOutline = SampleOutline(circle, 200);
  // A quadratic can be written exactly as a cubic, so this bound only leaves room for sampling and
  // rounding.
  EXPECT_LT(testing::LargestDistance(cubicOutline, quadraticOutline), 0.01);
  circle.SetBezierCurve(bcQuadraticTTF, 0.5);
  // The way back is an approximation with tolerance 0.5, and the bound adds 0.1 for the sampling.
  // Both argument orders are checked, so a stray piece in either outline shows up.
  EXPECT_LT(testing::LargestDistance(SampleOutline(circle, 200), cubicOutline), 0.6);
  EXPECT_LT(testing::LargestDistance(cubicOutline, SampleOutline(circle, 200)), 0.6);
}

TEST(SetBezierCurve, OpenContourKeepsItsLastPoint) {
  auto open = MakeContour(bcCubicCFF, {{0, 0, true}, {0, 100, false}, {100, 100, false}, {100, 0, true}}, false);
  open->SetBezierCurve(bcQuadraticTTF, 1);
  EXPECT_FALSE(open->Closed());
  // One quadratic needs a start, a control and an end. The reversal swaps the ends, so the former
  // last point (100, 0) now comes first.
  ASSERT_GE(open->Count(), 3);
  EXPECT_POINT_NEAR(open->First()->Coordinate, (TCoordinatePoint{100, 0}), 1e-9);
  EXPECT_POINT_NEAR(open->Last()->Coordinate, (TCoordinatePoint{0, 0}), 1e-9);
}

// The conversion takes two passes. Init runs on each master with the same list and collects one
// piece count per segment, then Apply cuts each master by those shared counts. Applying before all
// masters have been through Init would lose the common structure.
TEST(CompatConvertToQuadratic, MastersGetTheSamePointStructure) {
  auto light = MakeContour(bcCubicCFF, {{0, 0, true}, {0, 100, false}, {100, 100, false}, {100, 0, true}});
  // The controls are 900 high instead of 100, so at the same tolerance this curve needs more
  // pieces than the light one.
  auto bold = MakeContour(bcCubicCFF, {{0, 0, true}, {-300, 900, false}, {700, 900, false}, {400, 0, true}});
  TIntegerList counts;
  light->CompatConvertToQuadraticInit(counts, 1);
  bold->CompatConvertToQuadraticInit(counts, 1);
  ASSERT_EQ(counts.Count(), 2);  // the cubic and the closing line
  EXPECT_EQ(counts[1], 1);
  TIntegerList lightOnly;
  light->CompatConvertToQuadraticInit(lightOnly, 1);
  // The light master alone gets by with fewer pieces, which shows that the shared count was raised
  // for the bold one.
  EXPECT_GT(counts[0], lightOnly[0]);
  light->CompatConvertToQuadraticApply(counts, 1);
  bold->CompatConvertToQuadraticApply(counts, 1);
  ASSERT_EQ(light->Count(), bold->Count());
  // Equal counts alone could hide a different order of curve and control points, so the flags are
  // compared index by index.
  for (int32_t i = 0; i < light->Count(); ++i) EXPECT_EQ(light->Items(i)->OnCurve, bold->Items(i)->OnCurve) << i;
  EXPECT_EQ(bold->BezierCurve(), bcQuadraticTTF);
  EXPECT_POINT_NEAR(bold->First()->Coordinate, (TCoordinatePoint{400, 0}), 1e-9);
  // A list too short for a cubic segment raises the list's range error.
  auto other = MakeContour(bcCubicCFF, {{0, 0, true}, {0, 100, false}, {100, 100, false}, {100, 0, true}});
  EXPECT_ANY_THROW(other->CompatConvertToQuadraticApply(TIntegerList{}, 1));
}

TEST(InContour, NestedCrossingAndTouchingSquares) {
  // The question is whether the contour before the arrow lies in the argument. The spans on both
  // axes are 0 to 100 for outer, 20 to 70 for inner and 50 to 150 for crossing, which sticks out.
  auto outer = ConversionSquare(bcQuadraticTTF, 0, 100);
  auto inner = ConversionSquare(bcQuadraticTTF, 20, 50);
  auto crossing = ConversionSquare(bcQuadraticTTF, 50, 100);
  // Inside, sharing the corner (0,0) with the outer square.
  auto corner = MakeContour(bcQuadraticTTF, {{0, 0, true}, {10, 40, true}, {40, 40, true}, {40, 10, true}});
  EXPECT_TRUE(inner->InContour(*outer));
  EXPECT_FALSE(outer->InContour(*inner));
  EXPECT_FALSE(crossing->InContour(*outer));
  EXPECT_TRUE(corner->InContour(*outer));
  EXPECT_FALSE(ConversionSquare(bcQuadraticTTF, 300, 10)->InContour(*outer));
}

TEST(IsTiny, BothSidesBelowATenth) {
  EXPECT_TRUE(ConversionSquare(bcQuadraticTTF, 5, 0.09)->IsTiny());
  EXPECT_FALSE(ConversionSquare(bcQuadraticTTF, 5, 0.11)->IsTiny());
  // This triangle is 0.05 wide but 50 high, so one small side is not enough.
  auto thin = MakeContour(bcQuadraticTTF, {{0, 0, true}, {0.05, 0, true}, {0.05, 50, true}});
  EXPECT_FALSE(thin->IsTiny());
}

TEST(VisualBoundingBoxSkewed, NoSkewGivesTheVisualBoxAndASkewShiftsX) {
  TContour circle(bcCubicCFF);
  circle.AsEllipse(0, 0, 100, 50);
  const TDoubleRect visual = circle.CalculateVisualBoundingBox();
  const TDoubleRect plain = circle.VisualBoundingBoxSkewed(TSkewRecord{});
  EXPECT_NEAR(plain.Left, visual.Left, 1e-9);
  EXPECT_NEAR(plain.Right, visual.Right, 1e-9);
  EXPECT_NEAR(plain.Top, visual.Top, 1e-9);
  EXPECT_NEAR(plain.Bottom, visual.Bottom, 1e-9);
  auto square = ConversionSquare(bcQuadraticTTF);
  TSkewRecord skew;
  skew.AngleX = std::atan(1.0);  // 45 degrees
  // With tan(45 degrees) = 1 the top edge moves by the full height of 100 against the bottom edge,
  // so the width becomes 100 + 100 = 200. The height stays 100 because the skew changes no Y.
  const TDoubleRect skewed = square->VisualBoundingBoxSkewed(skew);
  // A horizontal skew widens the square by its height times tan(angle).
  EXPECT_NEAR(skewed.Right - skewed.Left, 200, 1e-6);
  EXPECT_NEAR(skewed.Bottom - skewed.Top, 100, 1e-6);
}

TEST(GetPointInfo, SmoothOnlyForOnCurvePointsBetweenAlignedNeighbours) {
  auto contour = MakeContour(bcCubicCFF, {{0, 0, true},
                                          {-100, 0, false},
                                          {-100, 50, true},
                                          {-100, 100, false},
                                          {0, 100, true},
                                          {100, 100, true},
                                          {100, 0, true}});
  // Point 2 has its controls straight below and above it at x = -100, so the tangent is
  // continuous. Point 5 is a right-angled corner between two lines, and point 1 is itself a
  // control.
  const TPointInfo smooth = contour->GetPointInfo(2);
  EXPECT_TRUE(smooth.OnCurve);
  EXPECT_TRUE(smooth.IsSmooth);
  EXPECT_POINT_NEAR(smooth.Coordinate, (TCoordinatePoint{-100, 50}), 0);
  EXPECT_FALSE(contour->GetPointInfo(5).IsSmooth);
  EXPECT_FALSE(contour->GetPointInfo(1).IsSmooth);
  EXPECT_FALSE(contour->GetPointInfo(1).OnCurve);
  // Indexes wrap around the contour, so -1 gives the last point.
  EXPECT_POINT_NEAR(contour->GetPointInfo(-1).Coordinate, (TCoordinatePoint{100, 0}), 0);
}

}  // namespace
}  // namespace glyphtide
