// Corner angles of a contour at one point, from the incoming and the
// outgoing direction; control points give the directions of curves.
#include <cmath>

#include "geometry/contour.h"

namespace glyphtide {

namespace {

struct TDirections {
  bool Valid = false;
  double Outgoing = 0;  // bearing from the next point back to the point
  double Incoming = 0;  // bearing from the point before into the point
};

TDirections DirectionsAt(const TContour& aContour, int32_t aIndex) {
  const TContourSegment s = aContour.GetSegmentAt(aIndex);
  if (s.SegmentType == stUndefined || s.SegmentType == stPoint) return {};
  const TContourSegment previous = s.GetPrevSegment();
  return {true, CoordinateBearingDegrees(s.Point2(), s.Point1()),
          CoordinateBearingDegrees(previous.PointBeforeLast(), previous.LastPoint())};
}

double IntoMinus45To315(double aAngle) {
  if (aAngle < -45) aAngle += 360;
  if (aAngle > 315) aAngle -= 360;
  return aAngle;
}

bool IsHorizontal(double aAngle) { return std::fabs(aAngle - 90) < 10 || std::fabs(aAngle - 270) < 10; }
bool IsVertical(double aAngle) { return std::fabs(aAngle) < 10 || std::fabs(aAngle - 180) < 10; }

}  // namespace

double TContour::AngleAtIndex(int32_t aIndex) const {
  const TDirections d = DirectionsAt(*this, aIndex);
  if (!d.Valid) return 0;
  double angle = d.Incoming - d.Outgoing;
  if (angle < 0) angle += 360;
  if (angle >= 360) angle -= 360;
  return angle;
}

bool TContour::AlmostHorizontalOrVerticalAtIndex(int32_t aIndex) const {
  const TDirections d = DirectionsAt(*this, aIndex);
  if (!d.Valid) return false;
  const double a = IntoMinus45To315(d.Outgoing), c = IntoMinus45To315(d.Incoming);
  return (IsHorizontal(a) && IsHorizontal(c)) || (IsVertical(a) && IsVertical(c));
}

}  // namespace glyphtide
