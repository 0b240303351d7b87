// Redundant and suspicious points, duplicate knots and the point-pattern
// repairs.
#include <algorithm>

#include "geometry/point_selection.h"
#include "geometry/tests/geometry_test_support.h"

namespace glyphtide {
namespace {

using testing::MakeContour;
using testing::PointSpec;
using testing::RandomCurves;

// Returns the reported point indexes in ascending order, so a comparison does not depend on the
// order in which the checks found them. Repeated entries are kept, so a point reported twice makes
// the comparison fail. It also expects each item to carry the element index that the caller passed
// to the check.
std::vector<int32_t> PointIndexes(const TPointSelection& aSelection, int32_t aElement) {
  std::vector<int32_t> result;
  for (int32_t i = 0; i < aSelection.Count(); ++i) {
    EXPECT_EQ(aSelection.Items(i).ElementIndex, aElement);
    result.push_back(aSelection.Items(i).PointIndex);
  }
  std::sort(result.begin(), result.end());
  return result;
}

// One contour with the on-curve allowance to check it under. AllowOn and MaxOn go to
// CheckRedundantPoints as they stand, while the off-curve allowance stays off for all cases.
// Redundant must be listed in ascending order, because PointIndexes sorts what it compares with;
// an empty list also means that the check has to return false.
struct RedundantCase {
  const char* Name;
  std::vector<PointSpec> Points;
  bool AllowOn;
  double MaxOn;
  std::vector<int32_t> Redundant;
};

TEST(CheckRedundantPoints, SquareCasesWithAndWithoutAllowances) {
  // Without an allowance the rounded position decides: 0.3 above the edge rounds to 0 and lies on
  // it, 0.6 rounds to 1 and does not. With an allowance the distance is compared, so 0.6 passes
  // under 0.7 and fails under 0.5. The spike at 150 is redundant although it lies beyond the next
  // point at 100. In the run over the start, point 0 at (50, 0) sits between the last point (0, 0)
  // and point 1 at (100, 0), so the check has to wrap around.
  const std::vector<RedundantCase> cases = {
      {"point on the bottom edge",
       {{0, 0, true}, {50, 0, true}, {100, 0, true}, {100, 100, true}, {0, 100, true}},
       false,
       0,
       {1}},
      {"plain square", {{0, 0, true}, {100, 0, true}, {100, 100, true}, {0, 100, true}}, false, 0, {}},
      {"0.6 off the edge",
       {{0, 0, true}, {50, 0.6, true}, {100, 0, true}, {100, 100, true}, {0, 100, true}},
       false,
       0,
       {}},
      {"0.6 off the edge, 0.7 allowed",
       {{0, 0, true}, {50, 0.6, true}, {100, 0, true}, {100, 100, true}, {0, 100, true}},
       true,
       0.7,
       {1}},
      {"0.6 off the edge, 0.5 allowed",
       {{0, 0, true}, {50, 0.6, true}, {100, 0, true}, {100, 100, true}, {0, 100, true}},
       true,
       0.5,
       {}},
      {"0.3 off rounds onto the edge",
       {{0, 0, true}, {50, 0.3, true}, {100, 0, true}, {100, 100, true}, {0, 100, true}},
       false,
       0,
       {1}},
      {"spike on the extension", {{0, 0, true}, {150, 0, true}, {100, 0, true}, {100, 100, true}}, false, 0, {1}},
      {"two on one edge",
       {{0, 0, true}, {30, 0, true}, {60, 0, true}, {100, 0, true}, {100, 100, true}},
       false,
       0,
       {1, 2}},
      {"run over the start point",
       {{50, 0, true}, {100, 0, true}, {100, 100, true}, {0, 100, true}, {0, 0, true}},
       false,
       0,
       {0}},
      {"off-curve points only", {{0, 0, false}, {50, 0, false}, {100, 0, false}, {100, 100, false}}, false, 0, {}},
  };
  for (const RedundantCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto contour = std::make_unique<TContour>(bcQuadraticTTF);
    for (const PointSpec& p : c.Points) contour->AddNewPointDouble(p.X, p.Y, p.OnCurve);
    TPointSelection redundant;
    // The return value and the list are checked against the same expectation, since a caller may
    // pass no list and rely on the result alone. The element index 3 is arbitrary; being nonzero,
    // it shows that the index is really copied into the items.
    EXPECT_EQ(contour->CheckRedundantPoints(3, &redundant, nullptr, c.AllowOn, false, c.MaxOn, 0),
              !c.Redundant.empty());
    EXPECT_EQ(PointIndexes(redundant, 3), c.Redundant);
  }
}

TEST(CheckRedundantPoints, OffCurveAllowanceAndTinyContours) {
  // An off-curve point 0.4 beside the line between its on-curve neighbours.
  auto contour = MakeContour(bcQuadraticTTF, {{0, 0, true}, {50, 0.4, false}, {100, 0, true}, {50, 100, true}});
  EXPECT_TRUE(contour->CheckRedundantPoints(0, nullptr, nullptr, false, false, 0, 0));  // rounds onto it
  auto farther = MakeContour(bcQuadraticTTF, {{0, 0, true}, {50, 0.8, false}, {100, 0, true}, {50, 100, true}});
  // The control at 0.8 rounds to 1, so it is off the line until an allowance covers it: 0.7 is too
  // small, 0.9 is enough. The last call gives 0.9 to on-curve points instead, which must not help
  // an off-curve one.
  EXPECT_FALSE(farther->CheckRedundantPoints(0, nullptr, nullptr, false, false, 0, 0));
  EXPECT_FALSE(farther->CheckRedundantPoints(0, nullptr, nullptr, false, true, 0, 0.7));
  EXPECT_TRUE(farther->CheckRedundantPoints(0, nullptr, nullptr, false, true, 0, 0.9));
  EXPECT_FALSE(farther->CheckRedundantPoints(0, nullptr, nullptr, true, false, 0.9, 0));
  TPointSelection selection;
  // Two points on one spot give no line to measure against, so nothing is reported even with
  // allowances of 10. Both lists are the same object, so the single count below covers redundant
  // and suspicious points together.
  EXPECT_FALSE(MakeContour(bcQuadraticTTF, {{0, 0, true}, {0, 0, true}})
                   ->CheckRedundantPoints(0, &selection, &selection, true, true, 10, 10));
  EXPECT_EQ(selection.Count(), 0);
}

TEST(CheckRedundantPoints, OvershootingControlIsSuspiciousAndRedundant) {
  auto contour = MakeContour(bcQuadraticTTF, {{0, 0, true}, {120, 0, false}, {100, 0, true}, {50, 100, true}});
  TPointSelection redundant, suspicious;
  // The control at x = 120 lies on the line through its neighbours but past the end at 100. One
  // call has to put it in both lists; being redundant does not keep it from being suspicious.
  EXPECT_TRUE(contour->CheckRedundantPoints(2, &redundant, &suspicious, false, false, 0, 0));
  // The braces build a list holding the single index 1, not a list of one zero.
  EXPECT_EQ(PointIndexes(redundant, 2), std::vector<int32_t>{1});
  EXPECT_EQ(PointIndexes(suspicious, 2), std::vector<int32_t>{1});
}

TEST(CheckRedundantPoints, SuspiciousCubicJoints) {
  // A cubic whose first handle overshoots its end along the chord.
  auto overshoot =
      MakeContour(bcCubicCFF, {{0, 0, true}, {130, 0.2, false}, {90, 0, false}, {100, 0, true}, {50, 100, true}});
  TPointSelection suspicious;
  // The first handle, at x = 130, passes the end of the chord at 100 and is 0.2 beside it, yet it
  // is still reported. The second handle, at x = 90, stays within the chord and is not. The return
  // value is left unchecked, because this test is about the suspicious list alone.
  overshoot->CheckRedundantPoints(0, nullptr, &suspicious, false, false, 0, 0);
  EXPECT_EQ(PointIndexes(suspicious, 0), std::vector<int32_t>{1});
  // A line that comes in along the first handle but the curve leaves it at once:
  // the line's start lies on the handle's line, not on the curve.
  auto clean =
      MakeContour(bcCubicCFF, {{0, 0, true}, {0, 50, false}, {50, 100, false}, {100, 100, true}, {100, 0, true}});
  // The list still holds index 1 from the overshooting contour, and the count below is meant for
  // the second contour alone.
  suspicious.Clear();
  clean->CheckRedundantPoints(0, nullptr, &suspicious, false, false, 0, 0);
  EXPECT_EQ(suspicious.Count(), 0);
}

TEST(NextOnCurveIndex, WalksForwardCyclically) {
  auto contour = MakeContour(bcQuadraticTTF, {{0, 0, false}, {1, 0, true}, {2, 0, false}, {3, 0, false}});
  // The search begins at the given index itself, so an on-curve point answers with its own index.
  // From 2 it goes over 3 and 0 to reach 1, and -3 is first wrapped into the contour: -3 + 4 = 1.
  // Without an on-curve point, or without any points, the result is -1, which callers must test
  // before using it as an index.
  EXPECT_EQ(contour->NextOnCurveIndex(0), 1);
  EXPECT_EQ(contour->NextOnCurveIndex(1), 1);
  EXPECT_EQ(contour->NextOnCurveIndex(2), 1);
  EXPECT_EQ(contour->NextOnCurveIndex(-3), 1);
  EXPECT_EQ(MakeContour(bcQuadraticTTF, {{0, 0, false}})->NextOnCurveIndex(0), -1);
  EXPECT_EQ(TContour(bcQuadraticTTF).NextOnCurveIndex(5), -1);
}

TEST(FindRedundantRun, RunsAlongAnEdge) {
  auto contour = MakeContour(
      bcQuadraticTTF, {{0, 0, true}, {30, 0, true}, {60, 0, true}, {100, 0, true}, {100, 100, true}, {0, 100, true}});
  // The second argument is the index to stop at, and -1 sets no stop. The run starts at point 0
  // and ends at point 3, the last one on the bottom edge, so the points strictly between them, 1
  // and 2, are the ones the edge can do without.
  const TRedundantRun run = contour->FindRedundantRun(0, -1, false, false, 0, 0);
  EXPECT_TRUE(run.Found);
  EXPECT_EQ(run.StartIndex, 0);
  EXPECT_EQ(run.EndIndex, 3);
  EXPECT_FALSE(run.ReachedStop);
  EXPECT_FALSE(run.SameRoundedEnds);
  const TRedundantRun stopped = contour->FindRedundantRun(0, 2, false, false, 0, 0);
  EXPECT_TRUE(stopped.ReachedStop);
  // With no on-curve point there is nothing to start from. The result then says both not found and
  // stop reached, even though no stop index was given.
  const TRedundantRun none =
      MakeContour(bcQuadraticTTF, {{0, 0, false}, {5, 5, false}})->FindRedundantRun(0, -1, false, false, 0, 0);
  EXPECT_FALSE(none.Found);
  EXPECT_TRUE(none.ReachedStop);
}

TEST(CheckDuplicateKnots, ReportsTheFirstOfAPair) {
  auto contour = MakeContour(bcQuadraticTTF, {{0, 0, true}, {50, 50, false}, {50, 50, false}, {100, 0, true}});
  TPointSelection knots;
  // Points 1 and 2 share one position, and the selection names the first of them only. The same
  // four points in a cubic contour give nothing, as two controls in a row on one spot are accepted
  // there.
  contour->CheckDuplicateKnots(4, &knots);
  EXPECT_EQ(PointIndexes(knots, 4), std::vector<int32_t>{1});
  TPointSelection none;
  MakeContour(bcCubicCFF, {{0, 0, true}, {50, 50, false}, {50, 50, false}, {100, 0, true}})
      ->CheckDuplicateKnots(0, &none);
  EXPECT_EQ(none.Count(), 0);
  // An off-curve point on top of its on-curve neighbour, next to another off-curve point.
  auto onTop = MakeContour(bcQuadraticTTF, {{0, 0, true}, {0.2, 0.3, false}, {50, 80, false}, {100, 0, true}});
  // The control at (0.2, 0.3) rounds to (0, 0), the position of point 0, so knots are compared
  // after rounding. The list can be used again here because the cubic contour left it empty.
  onTop->CheckDuplicateKnots(0, &none);
  EXPECT_EQ(PointIndexes(none, 0), std::vector<int32_t>{1});
}

TEST(FixDuplicateKnots, RepairsThePairAndIsIdempotent) {
  auto contour = MakeContour(bcQuadraticTTF, {{0, 0, true}, {50, 50, false}, {50, 50, false}, {100, 0, true}});
  // The pair is repaired without deleting a point: the second of the two becomes on-curve and
  // keeps its position, so the count stays 4 and the points now read on, off, on, on. The second
  // call below finds nothing to repair and returns false.
  EXPECT_TRUE(contour->FixDuplicateKnots());
  ASSERT_EQ(contour->Count(), 4);
  EXPECT_FALSE((*contour)[1]->OnCurve);
  EXPECT_TRUE((*contour)[2]->OnCurve);
  EXPECT_EQ((*contour)[2]->Coordinate, (TCoordinatePoint{50, 50}));
  EXPECT_FALSE(contour->FixDuplicateKnots());
  EXPECT_FALSE(
      MakeContour(bcCubicCFF, {{0, 0, true}, {50, 50, false}, {50, 50, false}, {100, 0, true}})->FixDuplicateKnots());
}

TEST(FixDuplicateKnots, RepairsThatLeaveKnotsAreRepeated) {
  // One pass of the repair rows over this contour still leaves a knot behind
  // (a repaired point lands on a neighbour); the repeated pass repairs it.
  auto contour = MakeContour(bcQuadraticTTF, {{1, 1, true},
                                              {2, 2, false},
                                              {3, 1, false},
                                              {3, 2, false},
                                              {1, 1, true},
                                              {1, 1, false},
                                              {1, 2, false},
                                              {3, 2, false}});
  // Point 5 lies on the on-curve point 4 at (1, 1) and is followed by another off-curve point, the
  // pattern that CheckDuplicateKnots reports. One call has to carry on until no knot is left,
  // which the empty selection and the false result of the next call confirm.
  EXPECT_TRUE(contour->FixDuplicateKnots());
  TPointSelection knots;
  contour->CheckDuplicateKnots(0, &knots);
  EXPECT_EQ(knots.Count(), 0);
  EXPECT_FALSE(contour->FixDuplicateKnots());
}

TEST(FixDuplicateKnots, IdempotentOnRandomKnots) {
  // The fixed seed makes a failing n repeatable. Contours have 3 to 8 points, since n % 6 runs
  // from 0 to 5.
  RandomCurves random(3126);
  for (int n = 0; n < 200; ++n) {
    TContour contour(bcQuadraticTTF);
    const int count = 3 + n % 6;
    for (int i = 0; i < count; ++i) {
      // Coordinates on a coarse grid so that neighbours often coincide.
      const TCoordinatePoint p = {std::round(random.Unit() * 3), std::round(random.Unit() * 3)};
      // The position is drawn before the on-curve choice, and the braces above draw x before y.
      // Moving these draws into one argument list would leave their order to the compiler and
      // change the contours under test.
      contour.AddNewCoordinatePoint(p, random.Unit() < 0.4);
    }
    // The first result is ignored, because a random contour may have no knots at all. What must
    // hold is that a second call changes nothing.
    contour.FixDuplicateKnots();
    SCOPED_TRACE(n);
    EXPECT_FALSE(contour.FixDuplicateKnots());
    TPointSelection knots;
    contour.CheckDuplicateKnots(0, &knots);
    EXPECT_EQ(knots.Count(), 0);
  }
}

TEST(FixOffOff, ImpliedPointsBecomeMarkedVirtualPoints) {
  auto circle = MakeContour(bcQuadraticTTF, {{10, 0, false}, {20, 10, false}, {10, 20, false}, {0, 10, false}});
  // A point is inserted halfway between neighbouring controls, also between the last and the
  // first, so 4 points become 8. The control at index i moves to 2 * i, and the closing midpoint
  // of (0, 10) and (10, 0), which is (5, 5), comes at the end as point 7. In the cubic contour
  // below two controls in a row are the normal pattern, and nothing is added.
  circle->FixOffOff();
  ASSERT_EQ(circle->Count(), 8);
  for (int32_t i = 0; i < 8; ++i) {
    const TTrueTypePoint& p = *(*circle)[i];
    EXPECT_EQ(p.OnCurve, i % 2 == 1) << i;
    EXPECT_EQ(p.Flags.Contains(ttpfMarkForDeletion), p.OnCurve) << i;
    EXPECT_EQ(p.IsVirtual(), p.OnCurve) << i;
  }
  EXPECT_EQ((*circle)[7]->Coordinate, (TCoordinatePoint{5, 5}));
  EXPECT_EQ((*circle)[1]->Coordinate, (TCoordinatePoint{15, 5}));
  auto cubic = MakeContour(bcCubicCFF, {{10, 0, false}, {20, 10, false}});
  cubic->FixOffOff();
  EXPECT_EQ(cubic->Count(), 2);
}

TEST(ForceValidCurve, CompletesTheCubicPattern) {
  auto lone = MakeContour(bcCubicCFF, {{0, 0, true}, {50, 50, false}, {100, 0, true}});
  // A cubic needs two controls between on-curve points, so the single one is joined by a second
  // and the count goes from 3 to 4.
  lone->ForceValidCurve();
  ASSERT_EQ(lone->Count(), 4);
  EXPECT_FALSE((*lone)[1]->OnCurve);
  EXPECT_FALSE((*lone)[2]->OnCurve);
  auto triple =
      MakeContour(bcCubicCFF, {{0, 0, true}, {10, 50, false}, {50, 60, false}, {90, 50, false}, {100, 0, true}});
  triple->ForceValidCurve();
  // The middle control becomes an on-curve point; the first control, now
  // alone, gets a twin: on, off, off, on, off, off, on.
  ASSERT_EQ(triple->Count(), 7);
  // Five points become seven because turning (50, 60) on-curve leaves both (10, 50) and (90, 50)
  // without a partner, and each gains one.
  for (int32_t i = 0; i < 7; ++i) EXPECT_EQ((*triple)[i]->OnCurve, i % 3 == 0) << i;
  EXPECT_EQ((*triple)[3]->Coordinate, (TCoordinatePoint{50, 60}));
  auto quadratic = MakeContour(bcQuadraticTTF, {{0, 0, true}, {50, 50, false}, {100, 0, true}});
  quadratic->ForceValidCurve();
  EXPECT_EQ(quadratic->Count(), 3);
}

TEST(AddOffCurvesBetweenOnCurves, CubicTriangleAndQuadraticLines) {
  auto triangle = MakeContour(bcCubicCFF, {{0, 0, true}, {90, 0, true}, {0, 90, true}});
  // The closing line from (0, 90) to (0, 0) counts as well, so three lines gain two virtual
  // controls apiece and 3 points become 9.
  triangle->AddOffCurvesBetweenOnCurves();
  const std::vector<TCoordinatePoint> expected = {{0, 0},   {60, 0}, {30, 0}, {90, 0}, {30, 60},
                                                  {60, 30}, {0, 90}, {0, 30}, {0, 60}};
  ASSERT_EQ(triangle->Count(), 9);
  for (int32_t i = 0; i < 9; ++i) {
    // The controls lie at thirds of the lines, which need not come out exact in floating point,
    // hence the tolerance. The midpoint in the quadratic case below is exact and is compared
    // directly.
    EXPECT_POINT_NEAR((*triangle)[i]->Coordinate, expected[size_t(i)], 1e-9);
    EXPECT_EQ((*triangle)[i]->OnCurve, i % 3 == 0);
    EXPECT_EQ((*triangle)[i]->IsVirtual(), i % 3 != 0);
  }
  auto quadratic = MakeContour(bcQuadraticTTF, {{0, 0, true}, {90, 0, true}, {50, 50, false}});
  // Only the line from (0, 0) to (90, 0) lacks a control. The way back to the start already has
  // (50, 50), so a single point is added, and unlike the cubic ones it is a real point, not a
  // virtual one.
  quadratic->AddOffCurvesBetweenOnCurves();
  ASSERT_EQ(quadratic->Count(), 4);
  EXPECT_EQ((*quadratic)[1]->Coordinate, (TCoordinatePoint{45, 0}));
  EXPECT_FALSE((*quadratic)[1]->OnCurve);
  EXPECT_FALSE((*quadratic)[1]->IsVirtual());
  auto single = MakeContour(bcQuadraticTTF, {{1, 1, true}});
  single->AddOffCurvesBetweenOnCurves();
  EXPECT_EQ(single->Count(), 1);
}

}  // namespace
}  // namespace glyphtide
