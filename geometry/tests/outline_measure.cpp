/*
 * Turns contours and cubics into dense lists of points and measures how far one such list strays
 * from another. A contour is sampled segment by segment, and the points are then read as an open
 * polyline against which single points are measured. The results hold in one direction, from the
 * first list to the second; swap the arguments for the other.
 */
#include "geometry/tests/outline_measure.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "geometry/intersecting.h"

namespace glyphtide::testing {

std::vector<TCoordinatePoint> SampleOutline(const TContour& aContour, int aPerSegment) {
  std::vector<TCoordinatePoint> points;
  if (aContour.IsEmpty()) return points;
  aContour.IterateSegments(
      [&](TContourSegment& s, void*, bool&) {
        // Both ends are included, so neighbouring segments repeat their shared point. aPerSegment
        // must be above zero, or t becomes 0 / 0.
        for (int k = 0; k <= aPerSegment; ++k) {
          const double t = double(k) / aPerSegment;
          switch (s.SegmentType) {
            case stPoint:
              points.push_back(s.Point1());
              // Leaves just the callback: a point segment gives one sample, not aPerSegment + 1
              // equal ones.
              return;
            case stLine:
              points.push_back(TIntersecting::PointBetweenEx(s.Point1(), s.Point2(), t));
              break;
            case stQuadratic:
              points.push_back(QuadraticPointAt(s.ToBezierRecQuadratic(), t));
              break;
            case stCubic:
              points.push_back(CubicPointAt(s.ToBezierRecCubic(), t));
              break;
            default:
              return;
          }
        }
      },
      nullptr);
  return points;
}

std::vector<TCoordinatePoint> SampleCubic(const TBezierCubic& aCubic, int aCount) {
  std::vector<TCoordinatePoint> points;
  for (int k = 0; k <= aCount; ++k) points.push_back(CubicPointAt(aCubic, double(k) / aCount));
  return points;
}

double DistanceToPolyline(const TCoordinatePoint& aPoint, const std::vector<TCoordinatePoint>& aPolyline) {
  // Infinity makes a comparison with an empty outline fail instead of passing as distance 0.
  if (aPolyline.empty()) return std::numeric_limits<double>::infinity();
  double best = CoordinateDistance(aPoint, aPolyline.front());
  for (size_t i = 1; i < aPolyline.size(); ++i)
    best = std::min(best, TIntersecting::DistancePointToLineEx(aPoint, {aPolyline[i - 1], aPolyline[i]}));
  return best;
}

double LargestDistance(const std::vector<TCoordinatePoint>& aFrom, const std::vector<TCoordinatePoint>& aTo) {
  double largest = 0;
  for (const TCoordinatePoint& p : aFrom) largest = std::max(largest, DistanceToPolyline(p, aTo));
  return largest;
}

double LargestPointDeviation(const TContour& aOld, const TContour& aNew, bool aOnCurveOnly) {
  const std::vector<TCoordinatePoint> outline = SampleOutline(aNew, 256);
  double largest = 0;
  // Off-curve points of a curve usually lie beside the drawn outline, so aOnCurveOnly leaves them
  // out.
  for (const TTrueTypePoint* p : aOld)
    if (p->OnCurve || !aOnCurveOnly) largest = std::max(largest, DistanceToPolyline(p->Coordinate, outline));
  return largest;
}

}  // namespace glyphtide::testing
