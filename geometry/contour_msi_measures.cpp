// Outline distance, turning angle, length and direction of a working
// contour, measured on a plain contour copied from it, and its sampled
// turning angle.
#include <vector>

#include "geometry/contour.h"
#include "geometry/contour_direction.h"
#include "geometry/contour_msi.h"

namespace glyphtide {

namespace {

constexpr int kSamplesPerCurve = 40;

// The polyline through the on-curve points and through every curve sampled
// at t = k/40, k = 1..39. Cubic pieces are sampled as cubics; in a quadratic
// contour, two consecutive off-curve points imply the on-curve point
// between them.
std::vector<TCoordinatePoint> SampledOutline(const TContourMSI& aContour) {
  std::vector<TCoordinatePoint> result;
  const int32_t n = aContour.Count();
  const auto point = [&](int64_t aIndex) { return aContour.Items(aContour.RealIndexOf(aIndex)); };
  if (aContour.BezierCurve() == bcCubicCFF) {
    // Walk once round from the first on-curve point, so that no piece is
    // cut at the list's start.
    int32_t start = 0;
    while (start < n && !point(start)->OnCurve) ++start;
    if (start == n) start = 0;
    int64_t i = start;
    while (i < int64_t{start} + n) {
      result.push_back(point(i)->Coordinate);
      if (n >= 4 && point(i)->OnCurve && !point(i + 1)->OnCurve && !point(i + 2)->OnCurve && point(i + 3)->OnCurve) {
        const TBezierCubic curve{point(i)->Coordinate, point(i + 1)->Coordinate, point(i + 2)->Coordinate,
                                 point(i + 3)->Coordinate};
        for (int k = 1; k < kSamplesPerCurve; ++k) result.push_back(CubicPointAt(curve, double(k) / kSamplesPerCurve));
        i += 3;
      } else {
        ++i;
      }
    }
    return result;
  }
  // The knot before point aIndex: the point itself when on-curve, else the
  // implied midpoint with its off-curve predecessor or that predecessor.
  const auto knotBefore = [&](int64_t aIndex) {
    const TTrueTypePointMSI* before = point(aIndex - 1);
    return before->OnCurve ? before->Coordinate : CoordinateMidPoint(before->Coordinate, point(aIndex)->Coordinate);
  };
  const auto knotAfter = [&](int64_t aIndex) {
    const TTrueTypePointMSI* after = point(aIndex + 1);
    return after->OnCurve ? after->Coordinate : CoordinateMidPoint(point(aIndex)->Coordinate, after->Coordinate);
  };
  for (int32_t i = 0; i < n; ++i) {
    const TTrueTypePointMSI* p = point(i);
    if (!p->OnCurve && !point(int64_t{i} - 1)->OnCurve) result.push_back(knotBefore(i));
    if (p->OnCurve) {
      result.push_back(p->Coordinate);
      continue;
    }
    const TCoordinatePoint from = knotBefore(i), to = knotAfter(i);
    for (int k = 1; k < kSamplesPerCurve; ++k)
      result.push_back(QuadraticPointAt(from, p->Coordinate, to, double(k) / kSamplesPerCurve));
  }
  return result;
}

}  // namespace

double TContourMSI::CalcContourAngle() const {
  TContour contour(fBezierCurve);
  AssignTo(contour);
  return contour.CalcContourAngleInternal();
}

double TContourMSI::CalcContourLength() const {
  TContour contour(fBezierCurve);
  AssignTo(contour);
  return contour.CalcContourLength();
}

TContourDirection TContourMSI::ContourDirection() {
  if (FContourDirection == cdNotCalculated) {
    TContour contour(fBezierCurve);
    AssignTo(contour);
    FContourDirection = DirectionOfCopy(contour);
  }
  return FContourDirection;
}

double TContourMSI::SampledTurningAngle() const {
  const std::vector<TCoordinatePoint> t = SampledOutline(*this);
  if (t.size() <= 2) return 0;
  double sum = 0;
  TCoordinatePoint p2 = t[0], p1 = t[1];
  const auto step = [&](const TCoordinatePoint& c, bool aShift) {
    if (c.IsEqual(p1)) return;
    sum += CoordinateTurnAngle(p2, p1, c);
    if (aShift) {
      p2 = p1;
      p1 = c;
    }
  };
  for (size_t k = 2; k < t.size(); ++k) step(t[k], true);
  step(t[0], true);
  step(t[1], false);
  return sum;
}

}  // namespace glyphtide
