// The outline of a run of points as it was before simplification, kept as
// dense samples so that a piece which replaces part of it can be checked
// against it rather than against pieces that are approximations already.
#pragma once

#include <cstdint>
#include <vector>

#include "geometry/contour.h"

namespace glyphtide {

class TOriginalOutline {
 public:
  // Samples the run aPoints, read as an open contour.
  explicit TOriginalOutline(const TContour& aPoints);

  // Every sample of the outline from point aFirst to point aLast (either
  // order) lies within aLimit of the curve.
  bool Fits(const TBezierQuadratic& aCurve, int32_t aFirst, int32_t aLast, double aLimit) const;
  bool Fits(const TBezierCubic& aCurve, int32_t aFirst, int32_t aLast, double aLimit) const;
  // The same for consecutive quadratic pieces.
  bool Fits(const std::vector<TBezierQuadratic>& aPieces, int32_t aFirst, int32_t aLast, double aLimit) const;

 private:
  bool FitsPolyline(const std::vector<TCoordinatePoint>& aPolyline, int32_t aFirst, int32_t aLast, double aLimit) const;

  std::vector<TCoordinatePoint> fSamples;
  // Per point, the first sample of the piece that starts there or after it.
  std::vector<int32_t> fOffset;
};

}  // namespace glyphtide
