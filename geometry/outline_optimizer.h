// Simplification of a contour within a tolerance: the contour is cut into
// segments at corners and extremes, each segment drops the on-curve points
// whose two neighbouring pieces one piece can replace, and the contour is
// rebuilt from the segments.
#pragma once

#include <memory>
#include <vector>

#include "geometry/contour.h"
#include "geometry/original_outline.h"

namespace glyphtide {

// A run of consecutive points of a contour (copies); its first and last
// points are on-curve and shared with the neighbouring segments.
class TOutlineSegment {
 public:
  explicit TOutlineSegment(TBezierCurve aBezierCurve) : fBezierCurve(aBezierCurve), Points(aBezierCurve) {}
  TOutlineSegment(const TOutlineSegment&) = delete;
  TOutlineSegment& operator=(const TOutlineSegment&) = delete;

  // Clears, then copies every point.
  void Assign(const TOutlineSegment& aOutlineSegment);
  bool IsEmpty() const { return Points.IsEmpty(); }
  // Appends a copy of the first point.
  void AddFirst();
  void AddPoint(const TTrueTypePoint& aPoint);
  void AddSegment(const TOutlineSegment& aSegment);
  // Appends copies of all points but the last; nothing for fewer than two.
  void AddToContour(TContour& aContour) const;
  // aTolerance is clamped to 0.25 .. 500.
  void OptimizeSegment(double aTolerance);

  TBezierCurve fBezierCurve;
  TContour Points;

 private:
  // A simplification pass joins pieces within aTolerance of the current
  // pieces; every joined piece must also stay within aLimit of the points
  // and pieces of fOriginal it replaces, so that joins do not add up.
  bool SimplifyOnce(double aTolerance, double aLimit);
  bool SimplifyQuadratic(double aTolerance, double aLimit);
  bool SimplifyCubic(double aTolerance, double aLimit);
  void RemoveAt(int32_t aIndex);
  // Straightens nearly straight pieces and drops redundant on-curve points
  // between control points, each only while the outline stays within
  // aLimit of aOriginal.
  void Clean(const TOriginalOutline& aOriginal, double aLimit);

  // During OptimizeSegment: the segment before simplification (not owned)
  // and, per point of Points, its index there.
  const TOriginalOutline* fOriginal = nullptr;
  std::vector<int32_t> fOrigin;
};

class TOutlineOptimizer {
 public:
  void OptimizeOutline(TContour& aContour);

  std::vector<std::unique_ptr<TOutlineSegment>> Segments;
  double Tolerance = 0;
  bool ForceOnCurveExtremePoints = false;  // cubic contours only

 private:
  TOutlineSegment& NewSegment(TBezierCurve aBezierCurve);
  void CloseRing(const TContour& aContour);
  void Rebuild(TContour& aContour);
  void OptimizeQuadratic(TContour& aContour);
  void OptimizeCubic(TContour& aContour);
};

}  // namespace glyphtide
