// Comparing one contour of a master with one of another master: the
// structural tests of interpolation compatibility.
#include <cmath>

#include "geometry/contour.h"

namespace glyphtide {

bool TContour::CompatibleNodes(const TContour& aContour) const {
  if (Count() != aContour.Count()) return false;
  for (int32_t i = 0; i < Count(); ++i)
    if (Items(i)->OnCurve != aContour.Items(i)->OnCurve) return false;
  return true;
}

bool TContour::CompatibleFlavour(const TContour& aContour) const { return BezierCurve() == aContour.BezierCurve(); }

bool TContour::CompatibleAngles(const TContour& aContour) const {
  const int32_t n = Count();
  if (n != aContour.Count()) return false;
  int32_t turned = 0;
  for (int32_t i = 0; i < n; ++i) {
    const TCoordinatePoint& a0 = RealPoint(i - 1)->Coordinate;
    const TCoordinatePoint& a1 = Items(i)->Coordinate;
    const TCoordinatePoint& b0 = aContour.RealPoint(i - 1)->Coordinate;
    const TCoordinatePoint& b1 = aContour.Items(i)->Coordinate;
    if (a0.IsEqual(a1) || b0.IsEqual(b1)) continue;
    double e = std::fabs(CoordinateBearingDegrees(a0, a1) - CoordinateBearingDegrees(b0, b1));
    if (e > 180) e = 360 - e;
    if (std::fabs(e - 90) < 15) ++turned;
  }
  return n / 6.0 > turned;
}

}  // namespace glyphtide
