// Whether a point lies on the outline of a working contour: the hit test of
// the plain contour its real points make, walked in place. The segments are
// cut as a plain contour cuts them; segments whose control box is far from
// the point are passed over.
#include <algorithm>
#include <vector>

#include "geometry/contour_msi.h"
#include "geometry/intersecting.h"
#include "geometry/outline_hits.h"

namespace glyphtide {

namespace {

// Far beyond the rounding of curve points, which stay within the control
// box but for a few units in the last place.
constexpr double kBoxSlack = 1e-3;

struct TOutlinePoint {
  TCoordinatePoint Coordinate;
  bool OnCurve;
};

class TOutlineHitWalk {
 public:
  TOutlineHitWalk(const std::vector<TOutlinePoint>& aPoints, bool aQuadratic, const TCoordinatePoint& aPoint,
                  double aMargin)
      : fPoints(aPoints), fQuadratic(aQuadratic), fPoint(aPoint), fMargin(aMargin) {}

  bool Hit() const {
    const int32_t n = static_cast<int32_t>(fPoints.size());
    int32_t i = 0;
    while (i < n) {
      TContourSegment s;
      i += Cut(i, s);
      if (s.SegmentType != stUndefined && !FarFrom(s) && SegmentPassesNear(s, fPoint, fMargin)) return true;
    }
    return false;
  }

 private:
  const TOutlinePoint& At(int32_t aIndex) const { return fPoints[static_cast<size_t>(aIndex) % fPoints.size()]; }

  // The segment starting at point aIndex, as a plain contour cuts it; the
  // number of points it advances.
  int32_t Cut(int32_t aIndex, TContourSegment& s) const {
    const TOutlinePoint* p[4] = {&At(aIndex), &At(aIndex + 1), &At(aIndex + 2), &At(aIndex + 3)};
    if (p[0]->OnCurve) {
      s.fPoint1 = p[0]->Coordinate;
      s.fPoint2 = p[1]->Coordinate;
      if (p[1]->OnCurve) return Finish(s, stLine, 1);
      if (p[2]->OnCurve && fQuadratic) {
        s.fPoint3 = p[2]->Coordinate;
        return Finish(s, stQuadratic, 2);
      }
      if (fQuadratic) {
        s.fPoint3 = CoordinateMidPoint(p[1]->Coordinate, p[2]->Coordinate);
        return Finish(s, stQuadratic, 1);
      }
      if (!p[2]->OnCurve && p[3]->OnCurve) {
        s.fPoint3 = p[2]->Coordinate;
        s.fPoint4 = p[3]->Coordinate;
        return Finish(s, stCubic, 3);
      }
      return 1;
    }
    if (!fQuadratic || p[1]->OnCurve) return 1;
    s.fPoint1 = CoordinateMidPoint(p[0]->Coordinate, p[1]->Coordinate);
    s.fPoint2 = p[1]->Coordinate;
    if (p[2]->OnCurve) {
      s.fPoint3 = p[2]->Coordinate;
      return Finish(s, stQuadratic, 2);
    }
    s.fPoint3 = CoordinateMidPoint(p[1]->Coordinate, p[2]->Coordinate);
    return Finish(s, stQuadratic, 1);
  }
  static int32_t Finish(TContourSegment& s, TSegmentType aType, int32_t aAdvance) {
    s.SegmentType = aType;
    return aAdvance;
  }

  // The point lies outside the control box of s widened by the margin:
  // no line or curve of s comes within the margin. Non-finite values are
  // left to the exact test.
  bool FarFrom(const TContourSegment& s) const {
    if (fMargin < 0) return false;
    const TCoordinatePoint points[4] = {s.fPoint1, s.fPoint2, s.fPoint3, s.fPoint4};
    const int n = s.SegmentType == stLine ? 2 : s.SegmentType == stQuadratic ? 3 : 4;
    double left = points[0].X, right = left, bottom = points[0].Y, top = bottom;
    for (int k = 1; k < n; ++k) {
      left = std::min(left, points[k].X);
      right = std::max(right, points[k].X);
      bottom = std::min(bottom, points[k].Y);
      top = std::max(top, points[k].Y);
    }
    const double reach = fMargin + kBoxSlack;
    return fPoint.X < left - reach || fPoint.X > right + reach || fPoint.Y < bottom - reach || fPoint.Y > top + reach;
  }

  const std::vector<TOutlinePoint>& fPoints;
  bool fQuadratic;
  TCoordinatePoint fPoint;
  double fMargin;
};

}  // namespace

bool TContourMSI::PointOnOutline(const TCoordinatePoint& aPoint, double aMargin) const {
  thread_local std::vector<TOutlinePoint> points;
  points.clear();
  TDoubleRect box{};
  for (const TTrueTypePointMSI* point : *this) {
    if (point->IsVirtual()) continue;
    box = points.empty() ? TIntersecting::MakeBoundingBoxFromSinglePoint(point->Coordinate)
                         : TIntersecting::MergeBoundingBoxAndPoint(box, point->Coordinate);
    points.push_back({point->Coordinate, point->OnCurve});
  }
  if (points.size() <= 1) return false;
  if (!TIntersecting::PointInRect(TIntersecting::BoundingBoxAddMargin(box, aMargin), aPoint)) return false;
  return TOutlineHitWalk(points, fBezierCurve == bcQuadraticTTF, aPoint, aMargin).Hit();
}

}  // namespace glyphtide
