// Curve mathematics against fontTools' misc.bezierTools on seeded random
// curves: splits, tight bounds, extreme parameters, equation roots and the
// crossings of curves with segments and with other curves.
#include <algorithm>
#include <cmath>

#include "geometry/equation_solvers.h"
#include "geometry/intersecting.h"
#include "geometry/tests/geometry_test_support.h"

namespace glyphtide {
namespace {

using testing::PyCurve;
using testing::PyNumber;
using testing::PyPoint;
using testing::PyTuple;
using testing::RandomCurves;
using testing::RunFontTools;

// Number of cases in four of the tests below. The guards at their ends are fractions of it, so
// changing it moves the required counts along with the cases.
constexpr int kCurves = 100;

// Reads the numbers as X, Y pairs in order. An odd last number is dropped without notice, so the
// caller checks the point count. Writing the bound as i + 1 < size keeps an empty list from
// wrapping the unsigned size below zero.
std::vector<TCoordinatePoint> PointsOf(const std::vector<double>& aNumbers) {
  std::vector<TCoordinatePoint> points;
  for (size_t i = 0; i + 1 < aNumbers.size(); i += 2) points.push_back({aNumbers[i], aNumbers[i + 1]});
  return points;
}

// Draws every case first, writes them all into one Python list and starts the interpreter once.
// Row i of the output belongs to case i, so the vectors here and the list in the script must be
// filled in the same order.
TEST(FontToolsOracle, SplitsAgree) {
  RandomCurves random(101);
  std::vector<TBezierCubic> cubics;
  std::vector<TBezierQuadratic> quadratics;
  std::vector<double> ts;
  std::string data = "cases = [";
  for (int i = 0; i < kCurves; ++i) {
    cubics.push_back(random.Cubic());
    quadratics.push_back(random.Quadratic());
    ts.push_back(random.Unit());
    data += PyTuple({PyCurve(cubics.back()), PyCurve(quadratics.back()), PyNumber(ts.back())}) + ",";
  }
  // Both halves contain the split point, so b[1:] and r[1:] drop its second copy. A cubic leaves 4
  // + 3 = 7 points and a quadratic 3 + 2 = 5, which makes 12 points or 24 numbers on each row.
  const auto lines = RunFontTools(data +
                                  "]\n"
                                  "for c, q, t in cases:\n"
                                  "  a, b = splitCubicAtT(*c, t)\n"
                                  "  l, r = splitQuadraticAtT(*q, t)\n"
                                  "  print(' '.join(repr(v) for p in a + b[1:] + l + r[1:] for v in p))\n");
  // This has to stop the test: RunFontTools may return an empty list after a failure, and the loop
  // below would then index past its end.
  ASSERT_EQ(lines.size(), size_t{kCurves});
  for (int i = 0; i < kCurves; ++i) {
    const std::vector<TCoordinatePoint> expected = PointsOf(lines[size_t(i)]);
    ASSERT_EQ(expected.size(), size_t{12});
    const TCubicSplit cubic = SplitCubic(cubics[size_t(i)], ts[size_t(i)]);
    const TQuadraticSplit quadratic = SplitQuadratic(quadratics[size_t(i)], ts[size_t(i)]);
    // The seven points of the cubic come first on the row, so the quadratic's five start at index
    // 7.
    for (size_t k = 0; k < 7; ++k) EXPECT_POINT_NEAR(cubic[k], expected[k], 1e-9);
    for (size_t k = 0; k < 5; ++k) EXPECT_POINT_NEAR(quadratic[k], expected[7 + k], 1e-9);
  }
}

// Compares the tight boxes, which touch the curve itself, and not the boxes of the control points.
// Both curve kinds of a case share one row of eight numbers.
TEST(FontToolsOracle, TightBoundsAgree) {
  RandomCurves random(202);
  std::vector<TBezierCubic> cubics;
  std::vector<TBezierQuadratic> quadratics;
  std::string data = "cases = [";
  for (int i = 0; i < kCurves; ++i) {
    cubics.push_back(random.Cubic());
    quadratics.push_back(random.Quadratic());
    data += PyTuple({PyCurve(cubics.back()), PyCurve(quadratics.back())}) + ",";
  }
  const auto lines = RunFontTools(data +
                                  "]\n"
                                  "for c, q in cases:\n"
                                  "  print(' '.join(repr(float(v)) for v in calcCubicBounds(*c) + "
                                  "calcQuadraticBounds(*q)))\n");
  ASSERT_EQ(lines.size(), size_t{kCurves});
  for (int i = 0; i < kCurves; ++i) {
    const std::vector<double>& e = lines[size_t(i)];
    // Four numbers for the cubic, then four for the quadratic; the fixed indices below rest on
    // this count.
    ASSERT_EQ(e.size(), size_t{8});
    const TBezierCubic& c = cubics[size_t(i)];
    const TDoubleRect cubic = TIntersecting::MakeBoundingBoxFromCubic(c.PointA, c.PointB, c.PointC, c.PointD);
    const TDoubleRect quadratic = TIntersecting::MakeBoundingBoxFromQuadratic(quadratics[size_t(i)]);
    // fontTools gives (xMin, yMin, xMax, yMax); Top is the smallest Y.
    EXPECT_NEAR(cubic.Left, e[0], 1e-7);
    EXPECT_NEAR(cubic.Top, e[1], 1e-7);
    EXPECT_NEAR(cubic.Right, e[2], 1e-7);
    EXPECT_NEAR(cubic.Bottom, e[3], 1e-7);
    EXPECT_NEAR(quadratic.Left, e[4], 1e-7);
    EXPECT_NEAR(quadratic.Top, e[5], 1e-7);
    EXPECT_NEAR(quadratic.Right, e[6], 1e-7);
    EXPECT_NEAR(quadratic.Bottom, e[7], 1e-7);
  }
}

// Compares the parameters themselves, not just the boxes they lead to. The script collects the X
// and Y solutions of a curve in one list, keeps those strictly between 0 and 1 and sorts them, so
// the results are compared as one ascending list without knowing which axis gave which entry.
TEST(FontToolsOracle, ExtremeParametersAgree) {
  RandomCurves random(303);
  std::vector<TBezierCubic> cubics;
  std::vector<TBezierQuadratic> quadratics;
  std::string data = "cases = [";
  for (int i = 0; i < kCurves; ++i) {
    cubics.push_back(random.Cubic());
    // The script divides by the quadratic's leading coefficients. Its control points must
    // therefore not be evenly spaced in X or in Y, which random coordinates practically rule out
    // but hand-made curves added here might not.
    quadratics.push_back(random.Quadratic());
    data += PyTuple({PyCurve(cubics.back()), PyCurve(quadratics.back())}) + ",";
  }
  // The parameters where the derivative of X or of Y vanishes inside the curve.
  const auto lines = RunFontTools(data +
                                  "]\n"
                                  "for c, q in cases:\n"
                                  "  (ax, ay), (bx, by), (cx, cy), _ = calcCubicParameters(*c)\n"
                                  "  ts = [t for t in solveQuadratic(3*ax, 2*bx, cx) + solveQuadratic(3*ay, 2*by, cy)"
                                  " if 0 < t < 1]\n"
                                  "  (qax, qay), (qbx, qby), _ = calcQuadraticParameters(*q)\n"
                                  "  qs = [t for t in (-qbx / (2*qax), -qby / (2*qay)) if 0 < t < 1]\n"
                                  "  print(len(ts), ' '.join(repr(t) for t in sorted(ts) + sorted(qs)))\n");
  ASSERT_EQ(lines.size(), size_t{kCurves});
  int withExtremes = 0;
  for (int i = 0; i < kCurves; ++i) {
    const std::vector<double>& e = lines[size_t(i)];
    // The number of solutions varies, so the row starts with the cubic's count to show where the
    // quadratic's begin. The row 2 0.25 0.75 0.5 gives the cubic 0.25 and 0.75 and the quadratic
    // 0.5.
    const size_t cubicCount = size_t(e[0]);
    const std::vector<double> expectedCubic(e.begin() + 1, e.begin() + 1 + long(cubicCount));
    const std::vector<double> expectedQuadratic(e.begin() + 1 + long(cubicCount), e.end());
    const TBezierCubic& c = cubics[size_t(i)];
    TExtremes cubic, quadratic;
    TIntersecting::CalcExtremesCubic(cubic, c.PointA, c.PointB, c.PointC, c.PointD);
    TIntersecting::CalcExtremesQuadratic(quadratic, quadratics[size_t(i)]);
    // The counts must be equal before the entries are paired by index. A missing or additional
    // extreme would otherwise shift all later pairs or read past the end.
    ASSERT_EQ(cubic.Count(), int32_t(expectedCubic.size())) << "cubic " << i;
    for (size_t k = 0; k < expectedCubic.size(); ++k) EXPECT_NEAR(cubic[int32_t(k)], expectedCubic[k], 1e-9);
    ASSERT_EQ(quadratic.Count(), int32_t(expectedQuadratic.size())) << "quadratic " << i;
    for (size_t k = 0; k < expectedQuadratic.size(); ++k)
      EXPECT_NEAR(quadratic[int32_t(k)], expectedQuadratic[k], 1e-9);
    withExtremes += cubic.Count() > 0;
  }
  // Two empty lists agree trivially. More than 50 of the 100 cubics must have an extreme for the
  // comparison to carry weight.
  EXPECT_GT(withExtremes, kCurves / 2);
}

// Sends 100 quadratics and 100 cubics through one script and compares the sorted real roots. The
// roots are not limited to 0..1 here, unlike the curve parameters in the other tests.
TEST(FontToolsOracle, EquationRootsAgree) {
  RandomCurves random(404);
  // Coefficients from the highest power down. The quadratics use a, b and c and leave d at 0.
  struct Equation {
    double a, b, c, d;
  };
  std::vector<Equation> quadratics, cubics;
  std::string data = "quadratics = [";
  for (int i = 0; i < kCurves; ++i) {
    const double sign = random.Unit() < 0.5 ? -1 : 1;
    // The leading coefficient is at least 0.5 in size with either sign, so no equation slides
    // towards a lower degree, where the two solvers could choose differently.
    quadratics.push_back({sign * random.Between(0.5, 5), random.Between(-10, 10), random.Between(-10, 10), 0});
    const Equation& q = quadratics.back();
    data += PyTuple({PyNumber(q.a), PyNumber(q.b), PyNumber(q.c)}) + ",";
  }
  data += "]\ncubics = [";
  for (int i = 0; i < kCurves; ++i) {
    Equation e;
    e.a = (random.Unit() < 0.5 ? -1 : 1) * random.Between(0.5, 5);
    // Even cases are built from their roots, since random coefficients give no control over how
    // many real roots there are. The three ranges lie at least 2 apart, so rounding cannot merge
    // two roots into one.
    if (i % 2 == 0) {
      // Three separated real roots.
      const double r1 = random.Between(-5, -3), r2 = random.Between(-1, 1), r3 = random.Between(3, 5);
      // Expands a(x - r1)(x - r2)(x - r3). With a = 1 and the roots -4, 1 and 4, b is -1, c is -4
      // - 16 + 4 = -16 and d is 16.
      e.b = -e.a * (r1 + r2 + r3);
      e.c = e.a * (r1 * r2 + r1 * r3 + r2 * r3);
      e.d = -e.a * r1 * r2 * r3;
    } else {
      e.b = random.Between(-10, 10);
      e.c = random.Between(-10, 10);
      e.d = random.Between(-10, 10);
    }
    cubics.push_back(e);
    data += PyTuple({PyNumber(e.a), PyNumber(e.b), PyNumber(e.c), PyNumber(e.d)}) + ",";
  }
  const auto lines = RunFontTools(data +
                                  "]\n"
                                  "for q in quadratics:\n"
                                  "  print(' '.join(repr(t) for t in sorted(solveQuadratic(*q))))\n"
                                  "for c in cubics:\n"
                                  "  print(' '.join(repr(t) for t in sorted(solveCubic(*c))))\n");
  // An equation without real roots prints a blank line, which comes back as an empty row. That
  // keeps the row numbers in step with the equations.
  ASSERT_EQ(lines.size(), size_t{2 * kCurves});
  int withRoots = 0;
  for (int i = 0; i < kCurves; ++i) {
    const Equation& q = quadratics[size_t(i)];
    TSolutions roots;
    SolveQuadraticRoots(q.a, q.b, q.c, roots);
    // The script sorts its roots, so these are sorted too before they are paired by index.
    roots.Sort();
    const std::vector<double>& expected = lines[size_t(i)];
    ASSERT_EQ(roots.Count(), int32_t(expected.size())) << "quadratic " << i;
    for (size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(roots[int32_t(k)], expected[k], 1e-9);
    withRoots += roots.Count() > 0;
  }
  // Guards against a run in which nearly all quadratics have no real roots and only empty lists
  // are compared.
  EXPECT_GT(withRoots, kCurves / 4);
  int threeRoots = 0;
  for (int i = 0; i < kCurves; ++i) {
    const Equation& e = cubics[size_t(i)];
    TSolutions roots;
    SolveCubicRoots(e.a, e.b, e.c, e.d, roots);
    roots.Sort();
    // The cubics' rows follow the 100 rows of the quadratics.
    const std::vector<double>& expected = lines[size_t(kCurves + i)];
    ASSERT_EQ(roots.Count(), int32_t(expected.size())) << "cubic " << i;
    // fontTools rounds its cubic roots to six decimals.
    for (size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(roots[int32_t(k)], expected[k], 2e-6);
    threeRoots += roots.Count() == 3;
  }
  // The 50 even cases have three roots by construction, so exactly half is already enough; random
  // odd cases may add more.
  EXPECT_GE(threeRoots, kCurves / 2);
}

// A crossing as fontTools reports it.
struct Crossing {
  TCoordinatePoint Point;
  // T1 is the parameter on the first piece handed to the script and T2 on the second, which may be
  // a segment.
  double T1;
  double T2;
};

// Takes four numbers for each crossing. A blank row gives an empty list, a real answer meaning
// that the pieces do not cross. The single -1 of a rejected case would give an empty list as well,
// so callers test for it first.
std::vector<Crossing> CrossingsOf(const std::vector<double>& aNumbers) {
  std::vector<Crossing> result;
  for (size_t i = 0; i + 3 < aNumbers.size(); i += 4)
    result.push_back({{aNumbers[i], aNumbers[i + 1]}, aNumbers[i + 2], aNumbers[i + 3]});
  return result;
}

// Python that keeps the crossings of a case when they are clear: inside
// both pieces away from their ends, apart from each other and not tangent.
const char* const kClearCrossings =
    "import math\n"
    "def dedup(xs):\n"
    "  out = []\n"
    "  for x in xs:\n"
    "    if all(math.dist(x.pt, y.pt) > 0.5 for y in out): out.append(x)\n"
    "  return out\n"
    "def tangent(seg, t):\n"
    "  if len(seg) == 2: return (seg[1][0] - seg[0][0], seg[1][1] - seg[0][1])\n"
    "  e = 1e-6\n"
    "  a = segmentPointAtT(seg, max(t - e, 0)); b = segmentPointAtT(seg, min(t + e, 1))\n"
    "  return (b[0] - a[0], b[1] - a[1])\n"
    "def clear(s1, s2, xs):\n"
    "  for i, x in enumerate(xs):\n"
    "    if not (0.02 < x.t1 < 0.98 and 0.02 < x.t2 < 0.98): return False\n"
    "    u = tangent(s1, x.t1); v = tangent(s2, x.t2)\n"
    "    if abs(u[0] * v[1] - u[1] * v[0]) < 0.2 * math.hypot(*u) * math.hypot(*v): return False\n"
    "    if any(math.dist(x.pt, y.pt) < 5 for y in xs[i + 1:]): return False\n"
    "  return True\n"
    "def report(s1, s2, xs):\n"
    "  xs = dedup(xs)\n"
    "  if not clear(s1, s2, xs): print(-1); return\n"
    "  print(' '.join(repr(v) for x in xs for v in (x.pt[0], x.pt[1], x.t1, x.t2)))\n";

// Checks each random segment against a cubic and a quadratic. Cases that the script finds unclear
// are left out, because near ends, tangents or close pairs two correct methods may count
// differently.
TEST(FontToolsOracle, CurveWithSegmentCrossingsAgree) {
  RandomCurves random(505);
  constexpr int kCases = 120;
  std::vector<TBezierCubic> cubics;
  std::vector<TBezierQuadratic> quadratics;
  std::vector<TLineDouble> lines;
  std::string data = "cases = [";
  for (int i = 0; i < kCases; ++i) {
    cubics.push_back(random.Cubic());
    quadratics.push_back(random.Quadratic());
    lines.push_back({random.Point(), random.Point()});
    data += PyTuple({PyCurve(cubics.back()), PyCurve(quadratics.back()),
                     PyTuple({PyPoint(lines.back()[0]), PyPoint(lines.back()[1])})}) +
            ",";
  }
  // fontTools crosses the infinite line; the segment keeps what lies on it.
  const auto results = RunFontTools(std::string(kClearCrossings) + data +
                                    "]\n"
                                    "for c, q, l in cases:\n"
                                    "  for curve in (c, q):\n"
                                    "    xs = [x for x in curveLineIntersections(curve, l) if 0 <= x.t2 <= 1]\n"
                                    "    report(curve, l, xs)\n");
  // Two rows for each case, the cubic's before the quadratic's: the quadratic of case 3 is row 7.
  ASSERT_EQ(results.size(), size_t{2 * kCases});
  int compared = 0, crossings = 0;
  for (int i = 0; i < kCases; ++i) {
    for (int kind = 0; kind < 2; ++kind) {
      const std::vector<double>& result = results[size_t(2 * i + kind)];
      // Only the lone -1 is skipped. An empty row goes on and demands that no crossing is found
      // here either.
      if (result == std::vector<double>{-1}) continue;
      const std::vector<Crossing> expected = CrossingsOf(result);
      TIntersectingLineBezier found;
      if (kind == 0)
        TIntersecting::IntersectingBezierCubicWithDoubleLine(cubics[size_t(i)], lines[size_t(i)], nullptr, nullptr,
                                                             found);
      else
        TIntersecting::IntersectingBezierWithDoubleLine(quadratics[size_t(i)], lines[size_t(i)], nullptr, nullptr,
                                                        found);
      // Must stop on a mismatch: with an empty Match, min_element would return the end iterator,
      // which is dereferenced below.
      ASSERT_EQ(found.Match.size(), expected.size()) << "case " << i << " kind " << kind;
      for (const Crossing& x : expected) {
        // Pairs by distance, so the order of the matches does not matter. Clear crossings lie at
        // least 5 units apart while a match must be within 0.02, so one match cannot serve two
        // expected crossings.
        const auto nearest =
            std::min_element(found.Match.begin(), found.Match.end(), [&](const auto& a, const auto& b) {
              return CoordinateDistance(a.CrossPoint, x.Point) < CoordinateDistance(b.CrossPoint, x.Point);
            });
        EXPECT_LT(CoordinateDistance(nearest->CrossPoint, x.Point), 0.02) << "case " << i << " kind " << kind;
        // Checks the parameter on the curve as well, since a curve that loops can pass the same
        // point at two different parameters.
        EXPECT_NEAR(nearest->CrossT, x.T1, 0.01) << "case " << i << " kind " << kind;
      }
      ++compared;
      crossings += int(expected.size());
    }
  }
  // Of the 240 comparisons, more than 120 must survive the filter, and they must hold more than 60
  // crossings. Without this, a filter that rejects nearly everything would let the test pass.
  EXPECT_GT(compared, kCases);
  EXPECT_GT(crossings, kCases / 2);
}

// Covers cubic with cubic, quadratic with quadratic and the mixed pair. The mixed pair reuses the
// first quadratic and the second cubic of the case, so no further curves are drawn.
TEST(FontToolsOracle, CurveWithCurveCrossingsAgree) {
  RandomCurves random(606);
  constexpr int kCases = 60;
  std::vector<TBezierCubic> cubics1, cubics2;
  std::vector<TBezierQuadratic> quadratics1, quadratics2;
  std::string data = "cases = [";
  for (int i = 0; i < kCases; ++i) {
    cubics1.push_back(random.Cubic());
    cubics2.push_back(random.Cubic());
    quadratics1.push_back(random.Quadratic());
    quadratics2.push_back(random.Quadratic());
    data += PyTuple({PyCurve(cubics1.back()), PyCurve(cubics2.back()), PyCurve(quadratics1.back()),
                     PyCurve(quadratics2.back())}) +
            ",";
  }
  const auto results = RunFontTools(std::string(kClearCrossings) + data +
                                    "]\n"
                                    "for c1, c2, q1, q2 in cases:\n"
                                    "  for a, b in ((c1, c2), (q1, q2), (q1, c2)):\n"
                                    "    report(a, b, curveCurveIntersections(a, b))\n");
  ASSERT_EQ(results.size(), size_t{3 * kCases});
  int compared = 0, crossings = 0;
  for (int i = 0; i < kCases; ++i) {
    for (int kind = 0; kind < 3; ++kind) {
      // Three rows for each case in the order of the script's pairs: kind 2 of case 4 is row 14.
      const std::vector<double>& result = results[size_t(3 * i + kind)];
      if (result == std::vector<double>{-1}) continue;
      const std::vector<Crossing> expected = CrossingsOf(result);
      TIntersectingBeziers found;
      const size_t k = size_t(i);
      if (kind == 0)
        TIntersecting::IntersectingBeziersCubic(cubics1[k], cubics2[k], nullptr, nullptr, found);
      else if (kind == 1)
        TIntersecting::IntersectingBeziers(quadratics1[k], quadratics2[k], nullptr, nullptr, found);
      else
        TIntersecting::IntersectingBezierQuadraticCubic(quadratics1[k], cubics2[k], nullptr, nullptr, found);
      ASSERT_EQ(found.Match.size(), expected.size()) << "case " << i << " kind " << kind;
      for (const Crossing& x : expected) {
        const auto nearest =
            std::min_element(found.Match.begin(), found.Match.end(), [&](const auto& a, const auto& b) {
              return CoordinateDistance(a.CrossPoint, x.Point) < CoordinateDistance(b.CrossPoint, x.Point);
            });
        // fontTools stops at pieces whose boxes are below 0.001 square units.
        EXPECT_LT(CoordinateDistance(nearest->CrossPoint, x.Point), 0.1) << "case " << i << " kind " << kind;
        // T1 and T2 only correspond when both sides receive the curves in the same order. In the
        // mixed pair the quadratic is first in the script and in the call.
        EXPECT_NEAR(nearest->CrossT1, x.T1, 0.01) << "case " << i << " kind " << kind;
        EXPECT_NEAR(nearest->CrossT2, x.T2, 0.01) << "case " << i << " kind " << kind;
      }
      ++compared;
      crossings += int(expected.size());
    }
  }
  // More than 60 of the 180 pairs must be clear, with more than 30 crossings among them.
  EXPECT_GT(compared, kCases);
  EXPECT_GT(crossings, kCases / 2);
}

}  // namespace
}  // namespace glyphtide
