#include <cmath>
#include <set>

#include "testing/test_support.h"
#include "tracer_fixtures.h"

namespace glyphtide {
namespace {

using testing::PointsOf;
using testing::TTestTracer;

using TPoints = std::vector<TCoordinatePoint>;

const TPoints kSquare = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2},
                         {3, 3}, {2, 3}, {1, 3}, {0, 3}, {0, 2}, {0, 1}};

std::set<int32_t> MarkedIndexes(const TContour& aContour) {
  std::set<int32_t> marked;
  for (int32_t i = 0; i < aContour.Count(); ++i)
    if (static_cast<const TAdvancedTrueTypePoint*>(aContour.Items(i))->IsOncurve) marked.insert(i);
  return marked;
}

void Mark(TContour& aContour, std::initializer_list<int32_t> aIndexes) {
  for (const int32_t i : aIndexes) static_cast<TAdvancedTrueTypePoint*>(aContour.Items(i))->IsOncurve = true;
}

TEST(CornerMarking, MarksTheEndsOfStraightRuns) {
  const struct {
    const char* Name;
    TPoints Points;
    std::set<int32_t> Expected;
  } cases[] = {
      {"3 x 3 square", kSquare, {0, 3, 6, 9}},
      {"6 x 2 rectangle",
       {{0, 0},
        {1, 0},
        {2, 0},
        {3, 0},
        {4, 0},
        {5, 0},
        {6, 0},
        {6, 1},
        {6, 2},
        {5, 2},
        {4, 2},
        {3, 2},
        {2, 2},
        {1, 2},
        {0, 2},
        {0, 1}},
       {0, 6, 8, 14}},
      // A column of six pixels with one more at its foot on the right: the
      // long inner edge (x = 1) is no corner run, as the runs beside it are
      // long too; the short ends get one mark each where the neighbouring
      // runs outweigh them.
      {"column with a foot",
       {{0, 0},
        {1, 0},
        {1, 1},
        {1, 2},
        {1, 3},
        {1, 4},
        {1, 5},
        {2, 5},
        {2, 6},
        {1, 6},
        {0, 6},
        {0, 5},
        {0, 4},
        {0, 3},
        {0, 2},
        {0, 1}},
       {0, 1, 8, 9, 10, 11}},
      // No vertical run at all: the pass ends when it comes round to the
      // start; the ends of the spike are marked by the horizontal pass.
      {"spike on one vertical line", {{0, 0}, {0, 1}, {0, 2}, {0, 1}}, {0, 2}},
  };
  for (const auto& c : cases) {
    TTestTracer tracer;
    const TContour& contour = tracer.AddPolygon(c.Points);
    tracer.MarkCornerPoints();
    EXPECT_EQ(MarkedIndexes(contour), c.Expected) << c.Name;
  }
}

TEST(QuadraticFitting, SquareBecomesItsFourCorners) {
  TTestTracer tracer;
  tracer.AddPolygon(kSquare);
  tracer.MarkCornerPoints();
  tracer.FitQuadraticSegments();
  ASSERT_EQ(tracer.Contours().Count(), 1);
  const TContour& fitted = *tracer.Contours()[0];
  EXPECT_EQ(PointsOf(fitted), (TPoints{{0, 0}, {3, 0}, {3, 3}, {0, 3}}));
  for (const TTrueTypePoint* p : fitted) EXPECT_TRUE(p->OnCurve);
}

TEST(QuadraticFitting, CornersNotMarksDecideTheSegments) {
  // The fitting finds the corners itself: marks, or none, change nothing.
  TTestTracer tracer;
  tracer.AddPolygon(kSquare);
  TContour& marked = tracer.AddPolygon(kSquare);
  Mark(marked, {0, 1, 3, 6, 9});
  tracer.FitQuadraticSegments();
  ASSERT_EQ(tracer.Contours().Count(), 2);
  for (int32_t i = 0; i < 2; ++i)
    EXPECT_EQ(PointsOf(*tracer.Contours()[i]), (TPoints{{0, 0}, {3, 0}, {3, 3}, {0, 3}})) << i;
}

TEST(QuadraticFitting, CurvedSpanGetsOneControlPoint) {
  // A quarter of a lattice circle of radius 20 around (0, 20), from (0, 0)
  // to (20, 20), closed back along the axes.
  TPoints points;
  for (int x = 0, y = 0;;) {
    points.push_back({double(x), double(y)});
    if (x == 20 && y == 20) break;
    const double right = std::hypot(x + 1, y - 20), down = std::hypot(x, y + 1 - 20);
    if (std::fabs(right - 20) <= std::fabs(down - 20) && x < 20)
      ++x;
    else
      ++y;
  }
  const int32_t end = int32_t(points.size()) - 1;
  for (int y = 19; y >= 1; --y) points.push_back({0, double(y)});
  TTestTracer tracer;
  const TContour& contour = tracer.AddPolygon(points);
  const TSegmentFit fit = tracer.FitSpan(contour, 0, end);
  EXPECT_TRUE(fit.Accepted);
  EXPECT_FALSE(fit.Straight);
  // The control point of a quarter circle lies near the corner (20, 0).
  EXPECT_NEAR(fit.ControlPoint.X, 20, 2.5);
  EXPECT_NEAR(fit.ControlPoint.Y, 0, 2.5);
  EXPECT_LE(fit.MeanError, 0.45);
  // The start of the search, the farthest point rounded, measures worse.
  const TSegmentFit start = tracer.MeasureFitError(contour, 0, end, {14, 6});
  EXPECT_GT(start.MeanError, fit.MeanError);
}

TEST(QuadraticFitting, StraightSpans) {
  TTestTracer tracer;
  const TContour& contour = tracer.AddPolygon({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {3, 0}});
  for (const int32_t end : {3, 1}) {
    const TSegmentFit fit = tracer.FitSpan(contour, 0, end);
    EXPECT_TRUE(fit.Straight) << end;
    EXPECT_TRUE(fit.Accepted) << end;
    EXPECT_EQ(fit.MeanError, 0) << end;
    EXPECT_EQ(fit.MaxError, 0) << end;
    EXPECT_EQ(fit.ControlPoint, (TCoordinatePoint{0, 0})) << end;
  }
}

TEST(QuadraticFitting, MeasureFitErrorWeightsTheEnds) {
  // The curves lie on the x axis, so every distance is that of the point
  // to the axis (up to the sampling of the curve).
  const struct {
    const char* Name;
    TPoints Interior;
    TCoordinatePoint End;
    TCoordinatePoint Control;
    double Mean;
    double MaxError;
    double MaxRun;
    TCoordinatePoint Clamped;
  } cases[] = {
      {"one point: weight 3", {{1, 1}}, {2, 0}, {1, 0}, 3.0 / 4, 1, 1, {1, 0}},
      {"two points: 3 x 2 each", {{1, 1}, {2, 1}}, {3, 0}, {1.5, 0}, 12.0 / 9, 1, 2, {1.5, 0}},
      {"three points: 3, 2, 3", {{1, 1}, {2, 1}, {3, 1}}, {4, 0}, {2, 0}, 8.0 / 16, 1, 3, {2, 0}},
      {"a point on the curve restarts the run", {{1, 1}, {2, 0}, {3, 1}}, {4, 0}, {2, 0}, 6.0 / 16, 1, 1, {2, 0}},
      {"control clamped into the box of the ends", {{1, 1}, {2, 1}, {3, 1}}, {4, 0}, {2, 5}, 8.0 / 16, 1, 3, {2, 0}},
      {"control clamped to the far corner", {{1, 1}, {2, 1}, {3, 1}}, {4, 0}, {7, -3}, 8.0 / 16, 1, 3, {4, 0}},
  };
  for (const auto& c : cases) {
    TPoints points = {{0, 0}};
    points.insert(points.end(), c.Interior.begin(), c.Interior.end());
    points.push_back(c.End);
    points.push_back({c.End.X / 2, -5});
    TTestTracer tracer;
    const TContour& contour = tracer.AddPolygon(points);
    const TSegmentFit fit = tracer.MeasureFitError(contour, 0, int32_t(c.Interior.size()) + 1, c.Control);
    EXPECT_NEAR(fit.MeanError, c.Mean, 0.01) << c.Name;
    EXPECT_NEAR(fit.MaxError, c.MaxError, 0.01) << c.Name;
    EXPECT_NEAR(fit.MaxRun, c.MaxRun, 0.01) << c.Name;
    EXPECT_EQ(fit.ControlPoint, c.Clamped) << c.Name;
    EXPECT_TRUE(fit.Straight) << c.Name;
  }
}

TEST(QuadraticFitting, AcceptanceLimits) {
  const struct {
    double Mean, Max, Run;
    int32_t Filter;
    bool Accepted;
  } cases[] = {
      {0.45, 1.45, 500, 0, true},  {0.46, 0, 0, 0, false},    {0.45, 1.46, 500, 0, false},
      {0.45, 1.45, 501, 0, false}, {0.2, 1.70, 10, 1, true},  {0.2, 1.71, 10, 1, false},
      {0.2, 1.95, 10, 2, true},    {0.2, 1.96, 10, 2, false}, {0, -1, 0, 0, true},
  };
  for (const auto& c : cases) {
    TTestTracer tracer;
    tracer.SetSmoothFilter(c.Filter);
    TSegmentFit fit;
    fit.MeanError = c.Mean;
    fit.MaxError = c.Max;
    fit.MaxRun = c.Run;
    EXPECT_EQ(tracer.FitAccepted(fit), c.Accepted) << c.Mean << " " << c.Max << " " << c.Run << " " << c.Filter;
  }
}

TEST(QuadraticFitting, BadFitIsShortenedByBisection) {
  // A right angle without a mark at its corner: one quadratic cannot follow
  // it. The contour's fitting keeps its three corners, joined by lines.
  TPoints points;
  for (int x = 0; x <= 12; ++x) points.push_back({double(x), 0});
  for (int y = 1; y <= 12; ++y) points.push_back({12, double(y)});
  for (int x = 11; x >= 1; --x) points.push_back({double(x), double(x)});
  TTestTracer tracer;
  TContour& contour = tracer.AddPolygon(points);
  EXPECT_FALSE(tracer.FitSpan(contour, 0, 24).Accepted);
  Mark(contour, {0, 24});
  tracer.FitQuadraticSegments();
  const TContour& fitted = *tracer.Contours()[0];
  // The corner at (12, 0) survives as an on-curve point of the pieces.
  bool cornerKept = false;
  for (const TTrueTypePoint* p : fitted)
    cornerKept |= p->OnCurve && std::fabs(p->Coordinate.X - 12) < 1e-9 && std::fabs(p->Coordinate.Y) < 1.5;
  EXPECT_TRUE(cornerKept);
  EXPECT_EQ(PointsOf(fitted), (TPoints{{0, 0}, {12, 0}, {12, 12}}));
}

TEST(NearestPointOnQuadratic, SampleStepFollowsTheControlPolygon) {
  const struct {
    const char* Name;
    TCoordinatePoint P0, C, P2, P;
    double Start;
    double ExpectedT;
  } cases[] = {
      // Length 1: N = 105, step 1/106; t = 0.3 lies nearest to 32/106.
      {"short curve", {0, 0}, {0.5, 0}, {1, 0}, {0.3, 2}, 0, 32.0 / 106},
      // Length 180: the step is 1/1000.
      {"long curve", {0, 0}, {90, 0}, {180, 0}, {54.05, 3}, 0, 0.3},
      // Marching forward only: a start beyond the nearest point stays.
      {"start beyond", {0, 0}, {0.5, 0}, {1, 0}, {0.3, 2}, 0.8, 0.8},
      // No sample at all beyond t = 1.
      {"start past the end", {0, 0}, {0.5, 0}, {1, 0}, {0.3, 2}, 1.5, -1},
  };
  for (const auto& c : cases) {
    double t = c.Start;
    const TCoordinatePoint q = TTestTracer::NearestPointOnQuadratic(c.P0, c.C, c.P2, c.P, t);
    EXPECT_NEAR(t, c.ExpectedT, 1e-9) << c.Name;
    EXPECT_NEAR(q.X, c.P0.X + (c.P2.X - c.P0.X) * t, 1e-9) << c.Name;
  }
}

TEST(GlyphCoordinates, ImageOriginsAndScale) {
  TTestTracer tracer;
  tracer.SetMultiplier(1.5);
  tracer.SetGlyphPosition({0, -30});
  tracer.SetBitmapPositionOrigin(bpoLeftBottom);
  tracer.SetBitmapPositionType(bptImage);
  tracer.SetWorkSize(100, 100);
  tracer.AddPolygon({{0, 100}, {0, 0}, {10, 0}});
  tracer.CalculateGlyphCoordinates();
  EXPECT_EQ(PointsOf(*tracer.Contours()[0]), (TPoints{{0, -30}, {0, 120}, {15, 120}}));
}

TEST(GlyphCoordinates, ReferencePointOfEachOrigin) {
  // Work grid 11 x 21, m = 2: the image rectangle is (0, 0) - (20, 40);
  // the lattice point (0, 0) has the y-up position (0, 42).
  const struct {
    TBitmapPositionOrigin Origin;
    TCoordinatePoint Expected;
  } cases[] = {
      {bpoLeftTop, {0, 2}},     {bpoMidTop, {-10, 2}},     {bpoRightTop, {-20, 2}},
      {bpoLeftMid, {0, 22}},    {bpoMidMid, {-10, 22}},    {bpoRightMid, {-20, 22}},
      {bpoLeftBottom, {0, 42}}, {bpoMidBottom, {-10, 42}}, {bpoRightBottom, {-20, 42}},
  };
  for (const auto& c : cases) {
    TTestTracer tracer;
    tracer.SetMultiplier(2);
    tracer.SetBitmapPositionOrigin(c.Origin);
    tracer.SetWorkSize(11, 21);
    tracer.AddPolygon({{0, 0}, {1, 0}});
    tracer.CalculateGlyphCoordinates();
    EXPECT_EQ(tracer.Contours()[0]->First()->Coordinate, c.Expected) << int(c.Origin);
  }
}

TEST(GlyphCoordinates, ContourBoxCentredOnThePosition) {
  TTestTracer tracer;
  tracer.SetMultiplier(1);
  tracer.SetGlyphPosition({500, 300});
  tracer.SetBitmapPositionOrigin(bpoMidMid);
  tracer.SetBitmapPositionType(bptContours);
  tracer.SetWorkSize(100, 100);
  tracer.AddPolygon({{10, 20}, {30, 20}, {30, 60}, {10, 60}});
  tracer.CalculateGlyphCoordinates();
  EXPECT_EQ(tracer.CountoursBoundingRectangle(), (TDoubleRect{10, 20, 30, 60}));
  EXPECT_EQ(PointsOf(*tracer.Contours()[0]), (TPoints{{490, 320}, {510, 320}, {510, 280}, {490, 280}}));
}

}  // namespace
}  // namespace glyphtide
