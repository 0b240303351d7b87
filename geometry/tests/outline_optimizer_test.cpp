// Simplification of contours within a tolerance: dense traced-like outlines
// lose most of their points and stay within the tolerance; the tolerance
// clamps; segments join their pieces and clean up.
#include <cmath>
#include <numbers>
#include <random>
#include <sstream>

#include "geometry/cubic_to_quadratic.h"
#include "geometry/curve_joining.h"
#include "geometry/outline_optimizer.h"
#include "geometry/tests/geometry_test_support.h"
#include "geometry/tests/outline_measure.h"

namespace glyphtide {
namespace {

using testing::LargestDistance;
using testing::LargestPointDeviation;
using testing::MakeContour;
using testing::SampleOutline;

// The outline measures sample both outlines; beyond the tolerance only
// rounding is allowed.
constexpr double kSlack = 1e-9;

// dkPolyline stores one on-curve point per step; dkCurves adds one control for a quadratic and two
// for a cubic. 240 steps thus make 240, 480 or 720 points.
enum class TDenseKind { dkPolyline, dkCurves };

// A closed glyph-like loop (an egg with a dent) with small noise, as a
// tracer delivers it: on-curve points every few units, or short curve
// pieces through them.
std::unique_ptr<TContour> DenseOutline(TBezierCurve aKind, TDenseKind aDense, int aPoints, uint32_t aSeed) {
  // The engine is seeded by the caller, so equal arguments give the same outline again. The tests
  // that compare two runs rely on this.
  std::mt19937 engine(aSeed);
  std::uniform_real_distribution<double> noise(-0.2, 0.2);
  // t runs once around the loop from 0 to 1. Without noise x spans 60 to 740 and y spans 180 to
  // 620.
  const auto shape = [](double t) {
    const double a = 2 * std::numbers::pi * t;
    return TCoordinatePoint{400 + 300 * std::cos(a) + 40 * std::cos(3 * a), 400 + 220 * std::sin(a)};
  };
  auto contour = std::make_unique<TContour>(aKind);
  for (int i = 0; i < aPoints; ++i) {
    TCoordinatePoint p = shape(double(i) / aPoints);
    p.X += noise(engine);
    p.Y += noise(engine);
    contour->AddNewCoordinatePoint(p, true);
    if (aDense == TDenseKind::dkPolyline) continue;
    if (aKind == bcQuadraticTTF) {
      // Controls are taken from the smooth shape without noise, halfway to the next on-curve
      // point. The last step's control lies before t = 1, and the contour closes to point 0 by
      // itself.
      contour->AddNewCoordinatePoint(shape((i + 0.5) / aPoints), false);
    } else {
      contour->AddNewCoordinatePoint(shape((i + 0.33) / aPoints), false);
      contour->AddNewCoordinatePoint(shape((i + 0.67) / aPoints), false);
    }
  }
  return contour;
}

struct DenseCase {
  const char* Name;
  TBezierCurve Kind;
  TDenseKind Dense;
  double Tolerance;
};

TEST(OptimizeContour, DenseOutlinesLosePointsAndKeepTheirShape) {
  const DenseCase cases[] = {
      {"quadratic pieces, 0.5", bcQuadraticTTF, TDenseKind::dkCurves, 0.5},
      {"quadratic polyline, 0.5", bcQuadraticTTF, TDenseKind::dkPolyline, 0.5},
      {"quadratic polyline, 2", bcQuadraticTTF, TDenseKind::dkPolyline, 2},
      {"cubic pieces, 0.5", bcCubicCFF, TDenseKind::dkCurves, 0.5},
      {"cubic polyline, 1", bcCubicCFF, TDenseKind::dkPolyline, 1},
      {"cubic polyline, 2", bcCubicCFF, TDenseKind::dkPolyline, 2},
  };
  // Each case gets noise of its own, yet the same noise in every run.
  uint32_t seed = 3105;
  for (const DenseCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto contour = DenseOutline(c.Kind, c.Dense, 240, seed++);
    TContour old(c.Kind);
    // Optimizing rewrites the contour in place, so the outline to compare with has to be kept
    // beforehand.
    old.Assign(*contour);
    contour->OptimizeContour(c.Tolerance, false);
    EXPECT_TRUE(contour->Closed());
    // For the cubic pieces, 720 points have to shrink to fewer than 240; for a polyline, 240 to
    // fewer than 80.
    EXPECT_LT(contour->Count(), old.Count() / 3);
    // The old outline, on-curve points and all, stays within the tolerance.
    EXPECT_LE(LargestPointDeviation(old, *contour, true), c.Tolerance + kSlack);
    // The result has fewer and longer pieces, so it is sampled more finely; with coarse chords the
    // sampling error itself could exceed the tolerance.
    EXPECT_LE(LargestDistance(SampleOutline(old, 8), SampleOutline(*contour, 64)), c.Tolerance + kSlack);
    // Every curve piece of the result is well formed.
    int32_t undefined = 0;
    for (int32_t i = 0; i < contour->Count(); ++i)
      if ((*contour)[i]->OnCurve && contour->GetSegmentAt(i).SegmentType == stUndefined) ++undefined;
    EXPECT_EQ(undefined, 0);
  }
}

// Contours of glyphs rendered at 300 pixels to the em and traced by potrace
// without curve optimisation, in font units (1000 to the em).
std::vector<std::unique_ptr<TContour>> PotraceContours(const std::string& aCharacters) {
  std::string output;
  // The script prints one line "C" for each new contour and then "x y flag" for each point, flag 1
  // meaning on-curve. aCharacters is pasted into a Python string in single quotes, so it must not
  // contain a quote or a backslash.
  const int code = testing::RunPython(R"(
import subprocess, sys, tempfile, os
import xml.etree.ElementTree as ET
from PIL import Image, ImageDraw, ImageFont
from fontTools.pens.recordingPen import RecordingPen
from fontTools.svgLib.path import parse_path
font = ImageFont.truetype('/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf', 300)
for ch in ')" + aCharacters + R"(':
  img = Image.new('1', (450, 450), 1)
  ImageDraw.Draw(img).text((75, 0), ch, font=font, fill=0)
  with tempfile.TemporaryDirectory() as tmp:
    pbm = os.path.join(tmp, 'g.pbm')
    img.save(pbm)
    svg = subprocess.run(['potrace', '-b', 'svg', '-n', '-o', '-', pbm], capture_output=True, check=True).stdout
  for path in ET.fromstring(svg).iter('{http://www.w3.org/2000/svg}path'):
    pen = RecordingPen()
    parse_path(path.get('d'), pen)
    for op, args in pen.value:
      if op == 'moveTo': print('C'); print(*args[0], 1)
      elif op == 'lineTo': print(*args[0], 1)
      elif op == 'curveTo': print(*args[0], 0); print(*args[1], 0); print(*args[2], 1)
)",
                                      output);
  // An ASSERT cannot stand in a function that returns a value, so a failed script is reported here
  // and the parsing goes on with whatever was printed. The caller checks the number of contours.
  EXPECT_EQ(code, 0) << output;
  std::vector<std::unique_ptr<TContour>> contours;
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    if (line == "C") {
      contours.push_back(std::make_unique<TContour>(bcCubicCFF));
      continue;
    }
    double x, y;
    int on;
    // Skips lines in front of the first "C" and lines that are not two numbers and a flag, such as
    // messages mixed into the output.
    if (contours.empty() || std::sscanf(line.c_str(), "%lf %lf %d", &x, &y, &on) != 3) continue;
    // The path data is in tenths of a pixel, 3000 for the em of 300 pixels; a third of it is 1000
    // to the em.
    contours.back()->AddNewPointDouble(x / 3, y / 3, on != 0);
  }
  // A path that returns to its start delivers that point twice. The contour closes by itself, so
  // the repeated point would leave a closing line of length zero.
  for (auto& contour : contours) contour->DeleteLastPointIfEqualToFirst();
  return contours;
}

TEST(OptimizeContour, PotraceOutlinesOfGlyphs) {
  const auto contours = PotraceContours("gS&");
  // Without this the loop below would pass by checking nothing when the trace delivered no
  // contours.
  ASSERT_GE(contours.size(), size_t{4});
  int32_t before = 0, after = 0;
  for (const auto& traced : contours) {
    for (const TBezierCurve kind : {bcCubicCFF, bcQuadraticTTF}) {
      // The quadratic form is the traced outline converted within 0.1.
      TContour old(kind);
      if (kind == bcCubicCFF) {
        old.Assign(*traced);
      } else {
        // A line adds just its start, because the next segment begins with its end and the contour
        // closes by itself.
        traced->IterateSegments(
            [&](TContourSegment& s, void*, bool&) {
              if (s.SegmentType == stCubic)
                ApproximateCubicWithQuadratics(old, s.ToBezierRecCubic(), 0.1);
              else if (s.SegmentType == stLine)
                old.AddNewCoordinatePoint(s.Point1(), true);
            },
            nullptr);
      }
      TContour simplified(kind);
      simplified.Assign(old);
      simplified.OptimizeContour(0.5, false);
      // The counts are summed over all contours and both kinds. A single small contour may keep
      // most of its points; the total has to fall below three quarters.
      before += old.Count();
      after += simplified.Count();
      EXPECT_LE(LargestDistance(SampleOutline(old, 16), SampleOutline(simplified, 64)), 0.5 + kSlack)
          << (kind == bcCubicCFF ? "cubic " : "quadratic ") << old.Count() << " " << simplified.Count();
    }
  }
  EXPECT_LT(after, before * 3 / 4);
  RecordProperty("points_before", before);
  RecordProperty("points_after", after);
}

TEST(OptimizeContour, LargerToleranceDropsMorePoints) {
  // Equal seeds give equal outlines, so the different counts come from the tolerance alone.
  auto fine = DenseOutline(bcCubicCFF, TDenseKind::dkPolyline, 200, 7);
  auto coarse = DenseOutline(bcCubicCFF, TDenseKind::dkPolyline, 200, 7);
  fine->OptimizeContour(0.5, false);
  coarse->OptimizeContour(2, false);
  EXPECT_LT(coarse->Count(), fine->Count());
}

TEST(OptimizeContour, ForcedExtremesOfCubicContours) {
  // A cubic circle without on-curve points at its extremes: with forced
  // extremes the result keeps an on-curve point at the top.
  auto circle = MakeContour(bcCubicCFF, {{0, 100, true},
                                         {0, 155, false},
                                         {45, 200, false},
                                         {100, 200, true},
                                         {155, 200, false},
                                         {200, 155, false},
                                         {200, 100, true},
                                         {200, 45, false},
                                         {155, 0, false},
                                         {100, 0, true},
                                         {45, 0, false},
                                         {0, 45, false}});
  circle->SetFirstPoint(2);  // start off-curve, between two handles
  circle->OptimizeContour(0.5, true);
  bool top = false;
  // The point (100,200) is on-curve in the input, and the rebuild has to keep it. It may end at
  // another index, so the whole contour is searched.
  for (const TTrueTypePoint* p : *circle) top = top || (p->OnCurve && std::fabs(p->Coordinate.Y - 200) < 1e-6);
  EXPECT_TRUE(top);
}

TEST(OptimizeContour, StartPoints) {
  // A quadratic contour whose point 0 is off-curve is rotated back so that
  // it ends where the rebuild began.
  auto quadratic = DenseOutline(bcQuadraticTTF, TDenseKind::dkCurves, 60, 11);
  // On-curve points and controls alternate in this outline, so index 1 is a control and becomes
  // point 0.
  quadratic->SetFirstPoint(1);
  ASSERT_FALSE(quadratic->First()->OnCurve);
  quadratic->OptimizeContour(0.5, false);
  EXPECT_FALSE(quadratic->IsEmpty());
  // Short contours are left alone.
  auto single = MakeContour(bcQuadraticTTF, {{5, 5, true}});
  single->OptimizeContour(0.5, false);
  EXPECT_EQ(single->Count(), 1);
  TContour empty(bcCubicCFF);
  empty.OptimizeContour(0.5, false);
  EXPECT_TRUE(empty.IsEmpty());
}

TEST(OptimizeContour, SquareKeepsItsCorners) {
  for (const TBezierCurve kind : {bcQuadraticTTF, bcCubicCFF}) {
    auto square = MakeContour(kind, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}});
    square->OptimizeContour(0.5, false);
    const TDoubleRect box = square->CalculateVisualBoundingBox();
    EXPECT_NEAR(box.Left, 0, 1e-9);
    // Bottom holds the larger y in this rectangle, 100 for the square.
    EXPECT_NEAR(box.Bottom, 100, 1e-9);
    EXPECT_NEAR(square->CalcContourLength(), 500, 1);
  }
}

TEST(OutlineOptimizer, ReuseDoesNotCarryOldSegments) {
  // The same optimizer handles two contours in a row. The first reaches to about x = 740, so a
  // segment left over from it would push the second one's box far beyond 100.
  TOutlineOptimizer optimizer;
  optimizer.Tolerance = 0.5;
  auto first = DenseOutline(bcCubicCFF, TDenseKind::dkPolyline, 80, 1);
  optimizer.OptimizeOutline(*first);
  auto second = MakeContour(bcCubicCFF, {{0, 0, true}, {0, 100, true}, {100, 100, true}, {100, 0, true}});
  optimizer.OptimizeOutline(*second);
  const TDoubleRect box = second->CalculateFullBoundingBox();
  EXPECT_NEAR(box.Right, 100, 1e-9);
  EXPECT_NEAR(box.Bottom, 100, 1e-9);
}

// The halves of (0,0) (50,100) (100,100) with the joint pushed aside by
// aPush; the joined quadratic deviates by about aPush.
std::unique_ptr<TOutlineSegment> PushedQuadraticHalves(double aPush) {
  // Unpushed, the joint is (50,75), the middle of the curve, and (25,50) and (75,100) are the
  // controls of its halves. A push of 0.2 moves the joint to (49.834,75.11).
  auto segment = std::make_unique<TOutlineSegment>(bcQuadraticTTF);
  const TTrueTypePoint points[] = {{{0, 0}, true},
                                   {{25, 50}, false},
                                   {{50 - aPush * 0.83, 75 + aPush * 0.55}, true},
                                   {{75, 100}, false},
                                   {{100, 100}, true}};
  for (const TTrueTypePoint& p : points) segment->AddPoint(p);
  return segment;
}

TEST(OptimizeSegment, ToleranceBelowAQuarterWorksAsAQuarter) {
  // Measures the join on its own first. Its error lies between 0.15 and 0.25, so the pieces can be
  // joined under a tolerance of 0 just if that is raised to 0.25.
  const TJoinResult join =
      JoinQuadratics({0, 0}, {25, 50}, {50 - 0.2 * 0.83, 75 + 0.2 * 0.55}, {75, 100}, {100, 100}, true);
  ASSERT_TRUE(join.Found);
  ASSERT_GT(join.Error, 0.15);
  ASSERT_LT(join.Error, 0.25);
  auto segment = PushedQuadraticHalves(0.2);
  segment->OptimizeSegment(0);  // works as 0.25: joined
  // Joined, the five points become start, one control and end.
  EXPECT_EQ(segment->Points.Count(), 3);
  // A deviation of 0.3 is beyond 0.25: the pieces stay, and the cleaning
  // may not make the joint an implied point either; a tolerance of 0.35
  // joins them.
  auto pushed = PushedQuadraticHalves(0.3);
  pushed->OptimizeSegment(0);
  EXPECT_EQ(pushed->Points.Count(), 5);
  auto wider = PushedQuadraticHalves(0.3);
  wider->OptimizeSegment(0.35);
  EXPECT_EQ(wider->Points.Count(), 3);
}

TEST(OptimizeSegment, ToleranceAboveFiveHundredWorksAsFiveHundred) {
  // Two cubic pieces whose join deviates by about 680 units.
  const TCoordinatePoint P[7] = {{0, 0}, {1000, 0}, {1000, 900}, {2000, 900}, {3000, 900}, {9000, 1400}, {10000, 1400}};
  // Allowed 1000, the join is found with an error above 500. Were the tolerance of 1000 below used
  // as given, it would leave room for this join; all 7 points staying shows the limit.
  const TJoinResult reversed = JoinCubics(P[6], P[5], P[4], P[3], P[2], P[1], P[0], false, 1000);
  ASSERT_TRUE(reversed.Found);
  ASSERT_GT(reversed.Error, 500);
  const auto segment = [&] {
    auto s = std::make_unique<TOutlineSegment>(bcCubicCFF);
    // Points 0, 3 and 6 are on-curve, and the pairs between them are the controls of the two
    // pieces.
    for (int k = 0; k < 7; ++k) s->AddPoint(TTrueTypePoint(P[k], k % 3 == 0));
    return s;
  };
  auto clamped = segment();
  clamped->OptimizeSegment(1000);
  EXPECT_EQ(clamped->Points.Count(), 7);
}

TEST(OutlineSegment, PointOperations) {
  TOutlineSegment segment(bcQuadraticTTF);
  EXPECT_TRUE(segment.IsEmpty());
  segment.AddPoint(TTrueTypePoint({0, 0}, true));
  segment.AddPoint(TTrueTypePoint({5, 5}, false));
  segment.AddPoint(TTrueTypePoint({10, 0}, true));
  // Appends a copy of the first point, which closes the segment: 3 + 1 = 4 points.
  segment.AddFirst();
  EXPECT_EQ(segment.Points.Count(), 4);
  EXPECT_EQ(segment.Points.Last()->Coordinate, (TCoordinatePoint{0, 0}));
  TContour contour(bcQuadraticTTF);
  // The segment's last point is left out, 4 - 1 = 3, since the segment that follows, or the
  // contour's start, brings it again.
  segment.AddToContour(contour);
  EXPECT_EQ(contour.Count(), 3);
  TOutlineSegment copy(bcCubicCFF);
  copy.Assign(segment);
  // Assigning takes over the curve kind as well: the copy was made as a cubic one.
  EXPECT_EQ(copy.fBezierCurve, bcQuadraticTTF);
  copy.AddSegment(segment);
  // Appending keeps all points, 4 + 4 = 8, without merging equal ones where the two meet.
  EXPECT_EQ(copy.Points.Count(), 8);
  TOutlineSegment single(bcQuadraticTTF);
  single.AddPoint(TTrueTypePoint({1, 1}, true));
  single.AddToContour(contour);
  // With its last point left out, a segment of one point adds nothing.
  EXPECT_EQ(contour.Count(), 3);
}

TEST(OptimizeSegment, CleaningStraightensNearlyStraightPieces) {
  TOutlineSegment segment(bcQuadraticTTF);
  segment.AddPoint(TTrueTypePoint({0, 0}, true));
  segment.AddPoint(TTrueTypePoint({20, 0.4}, false));  // 0.4 from the midpoint of its neighbours, 0.2 from the line
  segment.AddPoint(TTrueTypePoint({40, 0}, true));
  segment.AddPoint(TTrueTypePoint({60, 30}, false));
  segment.AddPoint(TTrueTypePoint({80, 0}, true));
  segment.OptimizeSegment(0.25);
  // The first piece strays 0.2 from its line, within 0.25, so its control goes and (40,0) becomes
  // point 1. The second piece rises 15 above its line and keeps its control.
  ASSERT_EQ(segment.Points.Count(), 4);
  EXPECT_TRUE(segment.Points[1]->OnCurve);
}

}  // namespace
}  // namespace glyphtide
