// A traced outline point: an outline point with the marks of the bitmap
// tracer.
#pragma once

#include "geometry/true_type_point.h"

namespace glyphtide {

class TAdvancedTrueTypePoint : public TTrueTypePoint {
 public:
  using TTrueTypePoint::TTrueTypePoint;

  // Marked by the corner marking: the point must stay on-curve when the
  // contour is fitted with curves.
  bool IsOncurve = false;
  bool IsExtreme = false;
  double CorrelationCoefficient = 0;
};

}  // namespace glyphtide
