// Quadratic approximation of cubics: the fit of one piece, the piece count,
// the bounded piece search, and fontTools' cu2qu as a reference on seeded
// random cubics.
#include <algorithm>
#include <cmath>

#include "geometry/cubic_to_quadratic.h"
#include "geometry/equation_solvers.h"
#include "geometry/intersecting.h"
#include "geometry/tests/geometry_test_support.h"
#include "geometry/tests/outline_measure.h"

namespace glyphtide {
namespace {

using testing::Coordinates;
using testing::LargestDistance;
using testing::PyCurve;
using testing::PyNumber;
using testing::RandomCurves;
using testing::RunFontTools;
using testing::SampleCubic;
using testing::SampleOutline;

// The quadratic spline that the approximation appended, closed off with the
// cubic's end point as an open contour.
std::unique_ptr<TContour> Spline(const TBezierCubic& aCubic, double aTolerance) {
  auto contour = std::make_unique<TContour>(bcQuadraticTTF);
  ApproximateCubicWithQuadratics(*contour, aCubic, aTolerance);
  contour->AddNewCoordinatePoint(aCubic.PointD, true);
  contour->SetClosed(false);
  return contour;
}

int OffCurveCount(const TContour& aContour) {
  return int(std::count_if(aContour.begin(), aContour.end(), [](const TTrueTypePoint* p) { return !p->OnCurve; }));
}

// Both ways: how far the cubic strays from the spline and the spline from the cubic.
double Deviation(const TBezierCubic& aCubic, const TContour& aSpline, int aCubicSamples = 300) {
  const auto cubic = SampleCubic(aCubic, aCubicSamples);
  const auto spline = SampleOutline(aSpline, 24);
  return std::max(LargestDistance(cubic, spline), LargestDistance(spline, cubic));
}

TEST(FitQuadraticToCubic, TangentCrossingOfAnArc) {
  // Quarter-circle-like arc: the end tangents cross at (0, 100).
  const TBezierCubic arc = {{0, 0}, {0, 55}, {45, 100}, {100, 100}};
  const TQuadraticFit fit = FitQuadraticToCubic(arc, 10);
  EXPECT_TRUE(fit.Ok);
  EXPECT_POINT_NEAR(fit.ControlPoint, (TCoordinatePoint{0, 100}), 1e-9);
  EXPECT_GT(fit.Error, 0);
  EXPECT_LT(fit.Error, 10);
  // Within a tolerance of 0.5 one quadratic is not enough.
  EXPECT_FALSE(FitQuadraticToCubic(arc, 0.5).Ok);
}

TEST(FitQuadraticToCubic, ControlsOnTheEndsUseTheFallback) {
  // No tangent crossing: P1 = P0 and P2 = P3. The estimates are P0 and P3;
  // the test on the last handle wins, so the control point is the end point.
  const TBezierCubic line = {{0, 0}, {0, 0}, {100, 100}, {100, 100}};
  const TQuadraticFit fit = FitQuadraticToCubic(line, 1);
  EXPECT_TRUE(fit.Ok);
  EXPECT_POINT_NEAR(fit.ControlPoint, (TCoordinatePoint{100, 100}), 1e-12);
}

TEST(FitQuadraticToCubic, TinyPieceAlwaysFits) {
  const TBezierCubic tiny = {{5, 5}, {5.02, 5.03}, {5.04, 5}, {5.05, 5.01}};
  const TQuadraticFit fit = FitQuadraticToCubic(tiny, 1e-9);
  EXPECT_TRUE(fit.Ok);
  EXPECT_EQ(fit.Error, 0);
}

TEST(FitQuadraticToCubic, AFailedFitCarriesNoError) {
  const TBezierCubic s = {{0, 0}, {300, 400}, {-200, 400}, {100, 0}};
  const TQuadraticFit fit = FitQuadraticToCubic(s, 0.5);
  EXPECT_FALSE(fit.Ok);
  EXPECT_EQ(fit.Error, 0);
}

TEST(ApproximateCubicWithQuadratics, StraightCubicGivesItsEndAsControl) {
  TContour contour(bcQuadraticTTF);
  ApproximateCubicWithQuadratics(contour, {{0, 0}, {30, 0}, {70, 0}, {100, 0}}, 0.5);
  ASSERT_EQ(contour.Count(), 2);
  EXPECT_TRUE(contour[0]->OnCurve);
  EXPECT_POINT_NEAR(contour[0]->Coordinate, (TCoordinatePoint{0, 0}), 0);
  EXPECT_FALSE(contour[1]->OnCurve);
  EXPECT_POINT_NEAR(contour[1]->Coordinate, (TCoordinatePoint{100, 0}), 1e-12);
  EXPECT_TRUE(contour[1]->Flags.Empty());
}

TEST(ApproximateCubicWithQuadratics, SplitsAtTheInflection) {
  // An S: the halves at the inflection get their own start points.
  const TBezierCubic s = {{0, 0}, {40, 100}, {60, -100}, {100, 0}};
  const auto spline = Spline(s, 0.5);
  TExtremes inflections;
  ASSERT_TRUE(CubicInflectionParameters(s, inflections));
  const TCoordinatePoint inflection = CubicPointAt(s, inflections[0]);
  EXPECT_TRUE(std::any_of(spline->begin(), spline->end(), [&](const TTrueTypePoint* p) {
    return p->OnCurve && TIntersecting::SamePoint(p->Coordinate, inflection, 1e-9);
  }));
  EXPECT_POINT_NEAR((*spline)[0]->Coordinate, s.PointA, 0);
  EXPECT_LE(Deviation(s, *spline), 0.5 * 1.1);
}

TEST(CubicQuadraticPieceCount, CountsUpToTwentyOne) {
  const TBezierCubic arc = {{0, 0}, {0, 552}, {448, 1000}, {1000, 1000}};
  const int32_t coarse = CubicQuadraticPieceCount(arc, 10);
  const int32_t fine = CubicQuadraticPieceCount(arc, 0.5);
  EXPECT_GE(coarse, 1);
  EXPECT_GT(fine, coarse);
  EXPECT_LE(fine, 20);
  EXPECT_EQ(CubicQuadraticPieceCount(arc, 1e-6), 21);
  // The counted pieces, appended, keep the tolerance.
  TContour contour(bcQuadraticTTF);
  AppendCubicAsQuadraticPieces(contour, arc, 0.5, fine);
  EXPECT_EQ(contour.Count(), 2 * fine);  // start, controls and the joints between them
  contour.AddNewCoordinatePoint(arc.PointD, true);
  contour.SetClosed(false);
  EXPECT_LE(Deviation(arc, contour), 0.5 * 1.1);
}

TEST(ApproximateCubicWithQuadratics, BoundedSearchSplitsAndKeepsTheTolerance) {
  // 20 equal pieces cannot meet 0.001 on a 1000-unit arc; past the bound the
  // cubic is halved and its halves are fitted.
  const TBezierCubic arc = {{0, 0}, {0, 552}, {448, 1000}, {1000, 1000}};
  ASSERT_EQ(CubicQuadraticPieceCount(arc, 0.001), 21);
  const auto spline = Spline(arc, 0.001);
  EXPECT_GT(OffCurveCount(*spline), 20);
  EXPECT_LE(Deviation(arc, *spline, 4000), 0.001 * 1.5);
}

TEST(ApproximateCubicWithQuadratics, VanishingToleranceEnds) {
  // The error measure would accept any fit at tolerance 0; it works as
  // 1e-6, the search stays bounded and the result follows the curve.
  const TBezierCubic arc = {{0, 0}, {0, 55}, {45, 100}, {100, 100}};
  for (const double tolerance : {0.0, -1.0}) {
    const auto spline = Spline(arc, tolerance);
    EXPECT_GT(spline->Count(), 20);
    EXPECT_LE(Deviation(arc, *spline), 0.005);
  }
  EXPECT_FALSE(FitQuadraticToCubic(arc, 0).Ok);
}

TEST(ApproximateCubicWithQuadratics, AgreesWithFontToolsCu2qu) {
  RandomCurves random(1114);
  constexpr int kCubics = 150;
  std::vector<TBezierCubic> cubics;
  std::vector<double> tolerances;
  std::string data = "cases = [";
  for (int i = 0; i < kCubics; ++i) {
    cubics.push_back(random.Cubic());
    tolerances.push_back(i % 3 == 0 ? 0.25 : i % 3 == 1 ? 0.5 : 1.0);
    data += "(" + PyCurve(cubics.back()) + "," + PyNumber(tolerances.back()) + "),";
  }
  const auto lines = RunFontTools(data +
                                  "]\n"
                                  "from fontTools.cu2qu import curve_to_quadratic\n"
                                  "for c, e in cases:\n"
                                  "  print(len(curve_to_quadratic(c, e)) - 2)\n");
  ASSERT_EQ(lines.size(), size_t{kCubics});
  int ours = 0, theirs = 0;
  for (int i = 0; i < kCubics; ++i) {
    const auto spline = Spline(cubics[size_t(i)], tolerances[size_t(i)]);
    const int pieces = OffCurveCount(*spline);
    const int reference = int(lines[size_t(i)].at(0));
    ours += pieces;
    theirs += reference;
    // Within the tolerance, with a small slack for the sampled error measure.
    EXPECT_LE(Deviation(cubics[size_t(i)], *spline), tolerances[size_t(i)] * 1.25 + 0.02) << "cubic " << i;
    EXPECT_LE(pieces, 2 * reference + 2) << "cubic " << i;
  }
  // Over all cubics the counts are comparable.
  EXPECT_LE(ours, theirs * 3 / 2);
  EXPECT_GE(ours, theirs / 2);
  RecordProperty("pieces_ours", ours);
  RecordProperty("pieces_cu2qu", theirs);
}

}  // namespace
}  // namespace glyphtide
