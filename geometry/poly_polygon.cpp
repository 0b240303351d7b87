/*
 * Turns a contour's lines and quadratic curves into points that are either stored as polygon
 * vertices or folded into a running box. AddOutlines and CalculateBoundingRect both drive
 * WalkContour, which hands segments to LineTo and CurveTo; the bounding flag they pass along picks
 * the sink in Emit. Each segment emits its start, PreviousPoint, but not its end, which the next
 * segment or a closing LineTo supplies. Output applies the transform before anything is stored, so
 * its fields must be set first.
 */
#include "geometry/poly_polygon.h"

#include <algorithm>
#include <cmath>

#include "geometry/bezier.h"
#include "geometry/contour.h"

namespace glyphtide {

namespace {

constexpr int32_t kBufferGrowth = 5000;
// Halving the parameter step beyond this depth cannot make a visible
// difference; it bounds the work on huge or wrapped-around curves.
constexpr int32_t kMaxSubdivisionDepth = 16;

}  // namespace

// One curve in output coordinates with its subdivision settings.
struct TPolyPolyGon::TCurveWalk {
  TCoordinatePoint P0, P1, P2;
  double Scale;
  bool Bounding;
};

void TPolyPolyGon::Clear() {
  NumberOfPoints = 0;
  NumberOfContours = 0;
  PolysArray.clear();
  PolyCountsArray.clear();
}

TCoordinatePoint TPolyPolyGon::Output(const TCoordinatePoint& aPoint) const {
  double x = aPoint.X, y = aPoint.Y;
  if (!CalculateExactBounding) {
    x = RoundToInt(x);
    y = RoundToInt(y);
  }
  // Both off-diagonal terms set means the axes swap: with scale01 = 1 and scale10 = -1, (10, 20)
  // becomes (-20, 10). xscale and yscale then act on the swapped axes.
  if (scale01 != 0 && scale10 != 0) {
    const double swappedX = scale10 * y;
    y = scale01 * x;
    x = swappedX;
  }
  x = x * xscale + OffsetX;
  y = y * yscale + OffsetY;
  return {Origin.X + Scale * x, Origin.Y - Scale * y};
}

void TPolyPolyGon::AddOutputPoint(const TCoordinatePoint& aPoint) {
  // The vector's size is capacity, so NumberOfPoints alone tells where valid vertices end.
  if (NumberOfPoints >= FBufferSize()) PolysArray.resize(PolysArray.size() + kBufferGrowth);
  PolysArray[static_cast<size_t>(NumberOfPoints)] = {RoundToInt(aPoint.X), RoundToInt(aPoint.Y)};
  ++NumberOfPoints;
  ++tmpNumberOfPoints;
}

void TPolyPolyGon::Emit(const TCoordinatePoint& aPoint, bool aBounding) {
  if (!aBounding) {
    AddOutputPoint(aPoint);
    return;
  }
  // The first point replaces the provisional box instead of widening it.
  if (StartCalculateBoundingRect) {
    MinX = MaxX = aPoint.X;
    MinY = MaxY = aPoint.Y;
    StartCalculateBoundingRect = false;
    return;
  }
  MinX = std::min(MinX, aPoint.X);
  MaxX = std::max(MaxX, aPoint.X);
  MinY = std::min(MinY, aPoint.Y);
  MaxY = std::max(MaxY, aPoint.Y);
}

void TPolyPolyGon::LineTo(const TCoordinatePoint& aPoint, bool aBounding) {
  Emit(Output(PreviousPoint), aBounding);
  PreviousPoint = aPoint;
}

void TPolyPolyGon::CurveTo(const TCoordinatePoint& aControl, const TCoordinatePoint& aEnd, double aScale,
                           bool aBounding) {
  const TCurveWalk walk = {Output(PreviousPoint), Output(aControl), Output(aEnd), std::max(aScale, MinScale),
                           aBounding};
  Emit(walk.P0, aBounding);
  const double chord = CoordinateDistance(walk.P0, walk.P2);
  if ((aBounding ? chord : walk.Scale * chord) > 1) Subdivide(walk, walk.P0, walk.P2, 0.5, 0.25, 1);
  PreviousPoint = aEnd;
}

// Recurses in curve order: first half, M, second half. From t = 0.5 and step 0.25 the halves are
// split at 0.25 and 0.75. The early return drops M too, leaving one straight edge from S to E.
void TPolyPolyGon::Subdivide(const TCurveWalk& aWalk, const TCoordinatePoint& S, const TCoordinatePoint& E, double t,
                             double step, int32_t aDepth) {
  const TCoordinatePoint M = QuadraticPointAt(aWalk.P0, aWalk.P1, aWalk.P2, t);
  // The flattening stops where the chords before and after M agree in
  // direction; the box walk follows the curve down to single units.
  if (!aWalk.Bounding && std::fabs(std::atan2(S.Y - M.Y, S.X - M.X) - std::atan2(M.Y - E.Y, M.X - E.X)) < 0.003) return;
  const auto deeper = [&](const TCoordinatePoint& a, const TCoordinatePoint& b) {
    if (aDepth >= kMaxSubdivisionDepth) return false;
    const double d = CoordinateDistance(a, b);
    // The step limit ends the box walk before the depth limit does: 0.25 halved twelve times is
    // about 0.00006.
    return aWalk.Bounding ? d > 1 && step > 1e-4 : aWalk.Scale * d > 1;
  };
  if (deeper(S, M)) Subdivide(aWalk, S, M, t - step, step / 2, aDepth + 1);
  Emit(M, aWalk.Bounding);
  if (deeper(M, E)) Subdivide(aWalk, M, E, t + step, step / 2, aDepth + 1);
}

void TPolyPolyGon::WalkContour(const TContour& TheContour, double Scale, bool aBounding) {
  const int32_t count = TheContour.Count();
  if (count < 2) return;
  const auto point = [&](int32_t i) -> const TTrueTypePoint& { return *TheContour[i]; };
  int32_t i = 0;
  // When point 0 is off-curve, i stays 0 so that it still serves as the first control point.
  if (point(0).OnCurve) {
    PreviousPoint = point(0).Coordinate;
    i = 1;
  } else if (point(count - 1).OnCurve) {
    PreviousPoint = point(count - 1).Coordinate;
  } else {
    PreviousPoint = CoordinateMidPoint(point(0).Coordinate, point(count - 1).Coordinate);
  }
  while (i < count) {
    const TTrueTypePoint& current = point(i);
    const TTrueTypePoint& next = point((i + 1) % count);
    if (current.OnCurve) {
      LineTo(current.Coordinate, aBounding);
      if (i == count - 1) LineTo(point(0).Coordinate, aBounding);
      ++i;
    } else if (next.OnCurve) {
      CurveTo(current.Coordinate, next.Coordinate, Scale, aBounding);
      i += 2;
      // With four points, a curve from i = 2 ends on the last point and still needs the closing
      // edge; from i = 3 it wraps to point 0, i becomes 5 and nothing is added.
      if (i == count) LineTo(point(0).Coordinate, aBounding);
    } else {
      CurveTo(current.Coordinate, CoordinateMidPoint(current.Coordinate, next.Coordinate), Scale, aBounding);
      ++i;
    }
  }
}

void TPolyPolyGon::AddOutlines(const TContour& TheContour, double Scale) {
  tmpNumberOfPoints = 0;
  WalkContour(TheContour, Scale, false);
  if (tmpNumberOfPoints < 2) {
    // Rewinding the count is enough, as later vertices overwrite the leftovers.
    NumberOfPoints -= tmpNumberOfPoints;
    return;
  }
  ++NumberOfContours;
  PolyCountsArray.push_back(tmpNumberOfPoints);
}

TDoubleRect TPolyPolyGon::CalculateBoundingRect(const TContour& TheContour) {
  // Stays set after the call, so later AddOutlines calls skip the rounding too.
  CalculateExactBounding = true;
  // This box stands when the walk emits nothing, as for a single point.
  const TCoordinatePoint start = TheContour.IsEmpty() ? TCoordinatePoint{} : Output(TheContour[0]->Coordinate);
  MinX = MaxX = start.X;
  MinY = MaxY = start.Y;
  StartCalculateBoundingRect = true;
  WalkContour(TheContour, 1, true);
  StartCalculateBoundingRect = false;
  // Negating y swaps the limits: output -700..0 becomes 0..700.
  return {MinX, -MaxY, MaxX, -MinY};
}

void TPolyPolyGon::CloseOutline() {
  if (NumberOfPoints <= 0 || PolyCountsArray.empty()) return;
  // With counts 4 and 3 and seven points, the last polygon starts at index 4.
  const int32_t first = NumberOfPoints - PolyCountsArray.back();
  const TPoint copy = PolysArray[static_cast<size_t>(first)];
  if (NumberOfPoints >= FBufferSize()) PolysArray.resize(PolysArray.size() + kBufferGrowth);
  PolysArray[static_cast<size_t>(NumberOfPoints)] = copy;
  ++NumberOfPoints;
  ++PolyCountsArray.back();
}

}  // namespace glyphtide
