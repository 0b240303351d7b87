// Which way contours run: the turning-angle direction, the sure direction
// after the self-crossing split, the usual direction of each curve kind,
// the cached direction of working contours, and the sign of the area that
// fontTools' AreaPen gives for seeded random simple contours.
#include <cmath>
#include <sstream>

#include "geometry/contour_msi_list.h"
#include "geometry/tests/geometry_test_support.h"

namespace glyphtide {
namespace {

using testing::MakeContour;
using testing::PyPoint;
using testing::RunFontTools;

// The points go up the left side and then right along the top, which is clockwise with Y upwards.
// The tests use this square as their known case.
std::unique_ptr<TContour> DirectionSquare(TBezierCurve aKind) {
  return MakeContour(aKind, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}});
}

// The sides cross at (50, 50). The right loop runs clockwise and the left one counter-clockwise
// with the same size, so neither direction wins.
std::unique_ptr<TContour> FigureEight() {
  return MakeContour(bcQuadraticTTF, {{0, 0, true}, {100, 100, true}, {100, 0, true}, {0, 100, true}});
}

TEST(ContourDirection, SquareRunsClockwiseAndItsReverseCounterClockwise) {
  auto square = DirectionSquare(bcQuadraticTTF);
  EXPECT_EQ(square->ContourDirection(), cdClockwise);
  EXPECT_EQ(square->ContourDirectionSure(), cdClockwise);
  EXPECT_EQ(square->TryGetContourDirection(), cdClockwise);
  // Clockwise is the usual direction for quadratic contours, so the same square passes here and
  // fails below as a cubic.
  EXPECT_TRUE(square->CommonDirection());
  // Finding the sure direction involves splitting the contour at its crossings, and the contour
  // itself must come out of that with its points unchanged.
  EXPECT_EQ(square->Count(), 4);
  square->ChangeDirection();
  EXPECT_EQ(square->ContourDirection(), cdCounterClockwise);
  EXPECT_EQ(square->ContourDirectionSure(), cdCounterClockwise);
  EXPECT_EQ(square->TryGetContourDirection(), cdCounterClockwise);
  EXPECT_FALSE(square->CommonDirection());
  // Cubic contours usually run counter-clockwise.
  auto cubic = DirectionSquare(bcCubicCFF);
  EXPECT_EQ(cubic->ContourDirection(), cdClockwise);
  EXPECT_FALSE(cubic->CommonDirection());
  cubic->ChangeDirection();
  EXPECT_TRUE(cubic->CommonDirection());
}

TEST(ContourDirection, UpdateDirectionStoresTheDirection) {
  auto square = DirectionSquare(bcQuadraticTTF);
  square->ChangeDirection();
  // The stored direction does not follow the points. After the reversal it still says clockwise,
  // and only UpdateDirection brings it up to date.
  EXPECT_EQ(square->ContourDirectionTmp(), cdClockwise);
  square->UpdateDirection();
  EXPECT_EQ(square->ContourDirectionTmp(), cdCounterClockwise);
}

TEST(ContourDirection, FigureEightHasNoDirection) {
  auto eight = FigureEight();
  EXPECT_EQ(eight->ContourDirection(), cdUnknown);
  // The two queries report failure with different values: the turning angles give cdUnknown, the
  // sure direction cdNotCalculated. A caller has to test for the value of the method it uses.
  EXPECT_EQ(eight->ContourDirectionSure(), cdNotCalculated);
  EXPECT_EQ(eight->Count(), 4);
}

TEST(ContourDirection, DegenerateContoursHaveNoDirection) {
  // Points on one straight line never turn to either side, and two points enclose no area. The
  // empty contour shows that the query also copes with no points at all.
  auto line = MakeContour(bcQuadraticTTF, {{0, 0, true}, {50, 0, true}, {100, 0, true}}, false);
  EXPECT_EQ(line->ContourDirection(), cdUnknown);
  auto two = MakeContour(bcCubicCFF, {{0, 0, true}, {50, 80, true}});
  EXPECT_EQ(two->ContourDirection(), cdUnknown);
  EXPECT_EQ(two->ContourDirectionSure(), cdNotCalculated);
  TContour empty(bcQuadraticTTF);
  EXPECT_EQ(empty.ContourDirection(), cdUnknown);
}

TEST(ContourDirection, SureDirectionPassesOnTheTimeLimit) {
  uint64_t now = 0;
  auto square = DirectionSquare(bcQuadraticTTF);
  try {
    // The callback stands in for the clock. It returns 3000, 6000, 9000 and so on, so the time
    // limit is passed after a few readings without any real waiting. The error has to reach the
    // caller instead of becoming an unknown direction.
    square->ContourDirectionSure([&] { return now += 3000; });
    FAIL() << "no time-limit error";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), u"Operation failed: too many or too complex contours. [Error E8140]");
  }
}

TEST(ContourDirection, WorkingContourCachesItsDirection) {
  TContourMSIList list;
  // The square is a temporary that is gone after this statement, so the test goes on with the
  // contour that Add returns and not with the one passed in.
  TContourMSI* working = list.Add(*DirectionSquare(bcCubicCFF));
  EXPECT_EQ(working->CachedContourDirection(), cdNotCalculated);
  EXPECT_EQ(working->ContourDirection(), cdClockwise);
  EXPECT_EQ(working->CachedContourDirection(), cdClockwise);
  // Reversing turns the cached value around as well, so the cache stays right without a new
  // calculation.
  working->Reverse();
  EXPECT_EQ(working->CachedContourDirection(), cdCounterClockwise);
  // Moving points does not reset the cache.
  working->Items(1)->Coordinate = {0, 0};
  // The answer still comes from the cache. Code that moves points after the first query cannot
  // expect this value to follow them.
  EXPECT_EQ(working->ContourDirection(), cdCounterClockwise);
  TContourMSI* eight = list.Add(*FigureEight());
  EXPECT_EQ(eight->ContourDirection(), cdUnknown);
}

// A seeded random star-shaped contour around (0, 0): vertices at rising
// angles, each edge a line or a curve whose control points lie in the
// edge's angular sector, so the contour is simple. Reversed on request.
std::unique_ptr<TContour> RandomSimpleContour(testing::RandomCurves& aRandom, TBezierCurve aKind, bool aReverse) {
  // With Unit in the range from 0 up to but not including 1, this gives 5 to 12 vertices.
  const int n = 5 + static_cast<int>(aRandom.Unit() * 8);
  const double step = 2 * M_PI / n;
  const auto at = [&](double aAngle) {
    const double r = aRandom.Between(150, 400);
    return TCoordinatePoint{r * std::cos(aAngle), r * std::sin(aAngle)};
  };
  std::vector<double> angles;
  // The shift is at most 0.3 of a step either way, so neighbours stay between 0.4 and 1.6 steps
  // apart and the angles keep rising. Even with 5 vertices the widest gap is 1.6 * 72 = 115.2
  // degrees, below the 180 at which an edge could pass the centre on the wrong side.
  for (int k = 0; k < n; ++k) angles.push_back(k * step + aRandom.Between(-0.3, 0.3) * step);
  auto contour = std::make_unique<TContour>(aKind);
  for (int k = 0; k < n; ++k) {
    const double from = angles[k];
    // The last edge leads back to the first vertex. The added full turn keeps its end angle above
    // its start angle, so the control angles below fall inside that sector.
    const double to = k + 1 < n ? angles[k + 1] : angles[0] + 2 * M_PI;
    contour->AddNewCoordinatePoint(at(from), true);
    const double kind = aRandom.Unit();
    if (kind < 0.3) continue;
    if (aKind == bcQuadraticTTF) {
      contour->AddNewCoordinatePoint(at((from + to) / 2), false);
    } else {
      contour->AddNewCoordinatePoint(at(from + (to - from) / 3), false);
      contour->AddNewCoordinatePoint(at(from + 2 * (to - from) / 3), false);
    }
  }
  // Rising angles run counter-clockwise, so the reversed contours are the clockwise ones.
  if (aReverse) contour->ChangeDirection();
  return contour;
}

// fontTools pen calls that draw the contour.
std::string PenCalls(const TContour& aContour) {
  std::ostringstream text;
  text << "p=AreaPen()\np.moveTo(" << PyPoint(aContour.Items(0)->Coordinate) << ")\n";
  std::vector<std::string> offs;
  // The loop runs up to Count inclusive because RealPoint wraps around: the last step returns to
  // point 0 and writes the closing edge with its controls. The contour has to start with an
  // on-curve point, since Items(0) was used for moveTo.
  for (int32_t i = 1; i <= aContour.Count(); ++i) {
    const TTrueTypePoint* point = aContour.RealPoint(i);
    if (!point->OnCurve) {
      offs.push_back(PyPoint(point->Coordinate));
      continue;
    }
    std::string args;
    for (const std::string& off : offs) args += off + ",";
    args += PyPoint(point->Coordinate);
    // The number of collected controls selects the pen call: none gives a line, one a quadratic
    // and two a cubic. Longer runs of controls would write nothing, so contours passed in may have
    // at most two in a row.
    if (offs.empty()) text << "p.lineTo(" << args << ")\n";
    if (offs.size() == 1) text << "p.qCurveTo(" << args << ")\n";
    if (offs.size() == 2) text << "p.curveTo(" << args << ")\n";
    offs.clear();
  }
  // Each contour gets a new pen and prints one number, so the areas do not add up and output line
  // k belongs to contour k.
  text << "p.closePath()\nprint(p.value)\n";
  return text.str();
}

TEST(ContourDirection, AgreesWithTheSignedAreaOfRandomSimpleContours) {
  testing::RandomCurves random(20261215);
  std::vector<std::unique_ptr<TContour>> contours;
  // The square first: its area sign shows the pen's convention.
  contours.push_back(DirectionSquare(bcQuadraticTTF));
  // Odd k gives cubic and even k quadratic contours, 20 of each. With the square there are 41 in
  // all.
  for (int k = 0; k < 40; ++k)
    contours.push_back(RandomSimpleContour(random, k % 2 ? bcCubicCFF : bcQuadraticTTF, random.Unit() < 0.5));
  std::string script = "from fontTools.pens.areaPen import AreaPen\n";
  for (const auto& contour : contours) script += PenCalls(*contour);
  const auto lines = RunFontTools(script);
  ASSERT_EQ(lines.size(), contours.size());
  ASSERT_LT(lines[0][0], 0) << "a clockwise contour has a negative area";
  int clockwise = 0;
  for (size_t k = 0; k < contours.size(); ++k) {
    ASSERT_EQ(lines[k].size(), 1u);
    const TContourDirection expected = lines[k][0] < 0 ? cdClockwise : cdCounterClockwise;
    clockwise += expected == cdClockwise;
    EXPECT_EQ(contours[k]->ContourDirection(), expected) << k;
    EXPECT_EQ(contours[k]->ContourDirectionSure(), expected) << k;
    EXPECT_EQ(contours[k]->TryGetContourDirection(), expected) << k;
    TContourMSIList list;
    // The working copy in the list must agree with the plain contour.
    EXPECT_EQ(list.Add(*contours[k])->ContourDirection(), expected) << k;
  }
  // Both directions are represented.
  EXPECT_GT(clockwise, 5);
  // Of the 41 contours, 6 to 35 must be clockwise. Otherwise a method that gives one fixed answer
  // could pass almost unnoticed.
  EXPECT_LT(clockwise, static_cast<int>(contours.size()) - 5);
}

}  // namespace
}  // namespace glyphtide
