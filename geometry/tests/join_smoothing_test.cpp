// Smoothing the joins of a quadratic outline: joins that turn less than a
// corner end up tangent-continuous, corners stay, and the outline moves no
// farther than the limit allows.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/join_smoothing.h"

namespace glyphtide {
namespace {

constexpr double kJoinPi = 3.14159265358979323846;

// The outline flattened: lines as they are, quadratics (with implied
// on-curve points between two control points) sampled finely.
std::vector<TCoordinatePoint> FlattenOutline(const std::vector<TOutlinePoint>& aPoints) {
  std::vector<TOutlinePoint> points = aPoints;
  size_t start = 0;
  while (start < points.size() && !points[start].OnCurve) ++start;
  if (start == points.size()) {
    points.insert(points.begin(), {CoordinateMidPoint(points.back().At, points.front().At), true});
    start = 0;
  }
  std::vector<TOutlinePoint> ordered(points.begin() + long(start), points.end());
  ordered.insert(ordered.end(), points.begin(), points.begin() + long(start));
  ordered.push_back(ordered.front());
  std::vector<TCoordinatePoint> flat{ordered.front().At};
  TCoordinatePoint current = ordered.front().At;
  const TCoordinatePoint* control = nullptr;
  const auto curveTo = [&](const TCoordinatePoint& c, const TCoordinatePoint& end) {
    for (int k = 1; k <= 64; ++k) {
      const double t = k / 64.0, u = 1 - t;
      flat.push_back(current * (u * u) + c * (2 * t * u) + end * (t * t));
    }
    current = end;
  };
  for (size_t i = 1; i < ordered.size(); ++i) {
    const TOutlinePoint& p = ordered[i];
    if (p.OnCurve) {
      if (control)
        curveTo(*control, p.At);
      else
        flat.push_back(current = p.At);
      control = nullptr;
    } else if (!control) {
      control = &ordered[i].At;
    } else {
      curveTo(*control, CoordinateMidPoint(*control, p.At));
      control = &ordered[i].At;
    }
  }
  return flat;
}

double DistanceToPolyline(const TCoordinatePoint& p, const std::vector<TCoordinatePoint>& aLine) {
  double best = 1e300;
  for (size_t i = 0; i + 1 < aLine.size(); ++i) {
    const TCoordinatePoint a = aLine[i], ab = aLine[i + 1] - a;
    const double l2 = ab.X * ab.X + ab.Y * ab.Y;
    double t = l2 > 0 ? ((p.X - a.X) * ab.X + (p.Y - a.Y) * ab.Y) / l2 : 0;
    t = std::fmax(0, std::fmin(1, t));
    best = std::fmin(best, CoordinateDistance(p, a + ab * t));
  }
  return best;
}

// The largest distance of the new outline from the old one.
double Moved(const std::vector<TOutlinePoint>& aBefore, const std::vector<TOutlinePoint>& aAfter) {
  const std::vector<TCoordinatePoint> before = FlattenOutline(aBefore), after = FlattenOutline(aAfter);
  double largest = 0;
  for (const TCoordinatePoint& p : after) largest = std::fmax(largest, DistanceToPolyline(p, before));
  return largest;
}

// A regular polygon of on-curve points: every join turns 360 / n degrees.
std::vector<TOutlinePoint> RegularPolygon(int32_t n, double aRadius) {
  std::vector<TOutlinePoint> points;
  for (int32_t k = 0; k < n; ++k) {
    const double a = 2 * kJoinPi * k / n;
    points.push_back({{aRadius * std::cos(a), aRadius * std::sin(a)}, true});
  }
  return points;
}

struct TJoinCase {
  std::string Name;
  std::vector<TOutlinePoint> Points;
  int32_t Corners;    // joins that must stay corners (at least CornerTurn)
  bool MustChange;    // the outline has kinks that can be smoothed
};

std::vector<TJoinCase> JoinCases() {
  return {
      // Long sides, small turns: each join is rounded with new points on
      // the sides so that the sides stay lines.
      {"36-gon of radius 200", RegularPolygon(36, 200), 0, true},
      // Short sides: the joins become control points.
      {"24-gon of radius 20", RegularPolygon(24, 20), 0, true},
      {"square", {{{0, 0}, true}, {{10, 0}, true}, {{10, 10}, true}, {{0, 10}, true}}, 4, false},
      // A stem that bends by 5 degrees into a short line, then a corner.
      {"bent stem",
       {{{0, 0}, true}, {{0, 200}, true}, {{1.75, 220}, true}, {{40, 220}, true}, {{40, 0}, true}},
       4, true},
      // A line running into a curve whose first control point is off its
      // direction by 12 degrees.
      {"line into curve",
       {{{0, 0}, true}, {{100, 0}, true}, {{103, 0.64}, false}, {{140, 40}, false}, {{140, 80}, true},
        {{0, 80}, true}},
       3, true},
      // An implied join between two control points moved off their line.
      {"kinked curve",
       {{{0, 0}, true}, {{90, -27}, false}, {{100, -26.5}, true}, {{110, -25}, false}, {{200, 0}, true},
        {{100, 100}, true}},
       3, true},
      // A corner of 70 degrees cut by a 1.5 unit line into two of 35 minus
      // a little: it becomes one corner where the two long lines meet.
      {"cut corner",
       [] {
         const double a = 34 * kJoinPi / 180, b = 70 * kJoinPi / 180;
         const TCoordinatePoint p{100, 0}, q{100 + 1.5 * std::cos(a), 1.5 * std::sin(a)};
         const TCoordinatePoint far{q.X + 100 * std::cos(b), q.Y + 100 * std::sin(b)};
         return std::vector<TOutlinePoint>{{{0, 0}, true}, {p, true}, {q, true}, {far, true}, {{0, 150}, true}};
       }(),
       4, true},
  };
}

TEST(JoinSmoothing, NoKinkLeftCornersStayOutlineMovesLittle) {
  const TJoinLimits limits;
  for (const TJoinCase& c : JoinCases()) {
    std::vector<TOutlinePoint> points = c.Points;
    const int32_t changed = SmoothJoins(points, limits);
    EXPECT_EQ(changed > 0, c.MustChange) << c.Name;
    int32_t corners = 0;
    for (size_t i = 0; i < points.size(); ++i) {
      if (!points[i].OnCurve) continue;
      const double turn = TurnAtPoint(points, int64_t(i));
      EXPECT_TRUE(turn < limits.SmoothTurn || turn >= limits.CornerTurn)
          << c.Name << ": a join turning " << turn << " degrees at " << points[i].At.X << ", " << points[i].At.Y;
      corners += turn >= limits.CornerTurn;
    }
    EXPECT_EQ(corners, c.Corners) << c.Name;
    EXPECT_LE(Moved(c.Points, points), limits.MaxDeviation + 0.05) << c.Name;
  }
}

// Where the side next to a join is a line, it stays a line up to the
// rounding: a stem keeps its on-curve ends and its direction.
TEST(JoinSmoothing, LineSidesStayStraight) {
  std::vector<TOutlinePoint> points = JoinCases()[3].Points;
  SmoothJoins(points, TJoinLimits{});
  ASSERT_GE(points.size(), 5u);
  EXPECT_TRUE(points[0].OnCurve && points[1].OnCurve);
  EXPECT_EQ(points[0].At.X, 0);
  EXPECT_EQ(points[1].At.X, 0);
  EXPECT_GT(points[1].At.Y, 170);
}

// A join turning as much as a corner is left as it is, even where it
// could be rounded within the limit.
TEST(JoinSmoothing, CornersAtTheLimitStay) {
  for (const double turn : {35.5, 50.0, 90.0}) {
    const double a = turn * kJoinPi / 180;
    const std::vector<TOutlinePoint> before{
        {{0, 0}, true}, {{3, 0}, true}, {{3 + 3 * std::cos(a), 3 * std::sin(a)}, true}, {{0, 20}, true}};
    std::vector<TOutlinePoint> points = before;
    SmoothJoins(points, TJoinLimits{});
    ASSERT_GE(points.size(), 3u) << turn;
    EXPECT_TRUE(points[1].OnCurve) << turn;
    EXPECT_EQ(points[1].At, before[1].At) << turn;
    EXPECT_EQ(points[2].At, before[2].At) << turn;
  }
}

}  // namespace
}  // namespace glyphtide
