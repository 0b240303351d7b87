// The turning sum and the working copy of the direction, against the plain
// forms they stand for, bit for bit: seeded contours of random on- and
// off-curve patterns (runs of off-curve points, repeated points, cubic
// patterns that cut no segment, open contours).
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>

#include "geometry/contour.h"
#include "geometry/contour_direction.h"
#include "geometry/contour_msi_list.h"
#include "geometry/contour_visitors.h"
#include "geometry/curve_joining.h"

namespace glyphtide {
namespace {

// Builds 3 to 16 points, about two thirds of them on-curve. The generator is passed by reference,
// so successive calls continue one sequence and a round can be repeated only by running those
// before it.
std::unique_ptr<TContour> RandomTurningContour(std::mt19937& aRandom, TBezierCurve aKind) {
  auto contour = std::make_unique<TContour>(aKind);
  const int count = 3 + static_cast<int>(aRandom() % 14);
  std::uniform_real_distribution<double> coordinate(-100, 100);
  TCoordinatePoint last{coordinate(aRandom), coordinate(aRandom)};
  for (int k = 0; k < count; ++k) {
    // Now and then the point before again, or one within the tolerance.
    const unsigned kind = aRandom() % 8;
    // Both coordinates are drawn even when the point is then replaced by a copy of the last one.
    // Braces fix the order of the two draws, X before Y.
    TCoordinatePoint p{coordinate(aRandom), coordinate(aRandom)};
    if (kind == 0) p = last;
    if (kind == 1) p = {last.X + 5e-8, last.Y};
    contour->AddNewPointDouble(p.X, p.Y, aRandom() % 3 != 0);
    last = p;
  }
  if (aRandom() % 6 == 0) contour->SetClosed(false);
  return contour;
}

// The turning sum segment by segment, each with its next segment cut anew.
double PlainTurningSum(TContour& aContour) {
  aContour.DeleteRedundantPoints(0, 0);
  if (aContour.Count() < 3) return 0;
  // Wraps the visitor so that the callback, which captures nothing, can reach it through aData.
  struct TSum {
    TContourIterationContourDirection Visitor;
  } sum;
  sum.Visitor.Init();
  aContour.IterateSegments(
      [](TContourSegment& aSegment, void* aData, bool&) {
        auto& visitor = static_cast<TSum*>(aData)->Visitor;
        const TContourSegment next = aSegment.GetNextSegment();
        // Without a following segment neither the corner nor the turn inside the curve is counted.
        if (next.SegmentType == stUndefined) return;
        const double end = aSegment.AngleAtEnd();
        // Lines have no turn of their own. For curves the inner turn is added before the corner,
        // and this order matters because floating-point sums depend on it in their last bits.
        if (aSegment.SegmentType == stQuadratic || aSegment.SegmentType == stCubic)
          visitor.AddAngleComplete(AngleDeviation(aSegment.AngleAtStart(), end));
        visitor.AddAngleComplete(AngleDeviation(end, next.AngleAtStart()));
      },
      &sum);
  return sum.Visitor.ContourAngle;
}

TEST(CalcContourAngleInternal, CuttingEachSegmentOnceKeepsTheSumBitForBit) {
  std::mt19937 random(20261216);
  int turned = 0;
  for (int round = 0; round < 3000; ++round) {
    const TBezierCurve kind = round % 2 ? bcCubicCFF : bcQuadraticTTF;
    const auto contour = RandomTurningContour(random, kind);
    // Both sums delete redundant points from the contour they work on, so each gets its own copy.
    TContour plain(kind), walked(kind);
    plain.Assign(*contour);
    walked.Assign(*contour);
    const double expected = PlainTurningSum(plain);
    // Comparing bits is stricter than ==, which treats 0.0 and -0.0 as equal.
    ASSERT_EQ(std::bit_cast<uint64_t>(walked.CalcContourAngleInternal()), std::bit_cast<uint64_t>(expected))
        << "round " << round;
    turned += expected != 0 ? 1 : 0;
  }
  // Ensures that more than half of the rounds turn by something other than zero; otherwise the
  // comparison could pass on trivial contours.
  EXPECT_GT(turned, 1500);
}

TEST(AssignThroughWorkingContour, GivesWhatAWorkingContourGivesBack) {
  std::mt19937 random(1216);
  for (int round = 0; round < 3000; ++round) {
    const TBezierCurve kind = round % 2 ? bcCubicCFF : bcQuadraticTTF;
    const auto contour = RandomTurningContour(random, kind);
    TContourMSIList list(0);
    TContour expected(kind), result(kind);
    // The expected result goes the long way: a list entry is made from the contour and then
    // assigned back out.
    list.Add(*contour)->AssignTo(expected);
    AssignThroughWorkingContour(*contour, result);
    // Has to stop the test on a mismatch, since the loop below uses the expected count to index
    // both contours.
    ASSERT_EQ(result.Count(), expected.Count()) << "round " << round;
    for (int32_t i = 0; i < expected.Count(); ++i) {
      const TTrueTypePoint& a = *result.Items(i);
      const TTrueTypePoint& b = *expected.Items(i);
      ASSERT_EQ(std::bit_cast<uint64_t>(a.Coordinate.X), std::bit_cast<uint64_t>(b.Coordinate.X)) << round;
      ASSERT_EQ(std::bit_cast<uint64_t>(a.Coordinate.Y), std::bit_cast<uint64_t>(b.Coordinate.Y)) << round;
      ASSERT_EQ(a.OnCurve, b.OnCurve) << round;
      ASSERT_TRUE(a.Flags == b.Flags) << round;
    }
    EXPECT_EQ(result.Closed(), expected.Closed());
  }
}

}  // namespace
}  // namespace glyphtide
