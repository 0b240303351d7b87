// Comparisons, points, distances and closest points of the toolbox.
#include <algorithm>
#include <cmath>

#include "geometry/intersecting.h"

namespace glyphtide {

namespace {

// Equality with the platform's default tolerance for doubles.
bool SameValueDefault(double a, double b) {
  // The tolerance follows the smaller magnitude but never drops below 1e-12: it is 1e-9 around
  // 1000 and 1e-12 for a comparison with 0.
  const double epsilon = std::max(std::min(std::fabs(a), std::fabs(b)) * 1e-12, 1e-12);
  return std::fabs(a - b) <= epsilon;
}

}  // namespace

bool TIntersecting::SameValueEx(double aValue1, double aValue2) { return std::fabs(aValue1 - aValue2) <= 0.001; }

// Compares whole units, not closeness: 1.6 and 2.4 both round to 2 and match, while 2.4 and 2.6 do
// not.
bool TIntersecting::SameRoundedValue(double aValue1, double aValue2) {
  return RoundHalfEven(aValue1) == RoundHalfEven(aValue2);
}

bool TIntersecting::SamePoint(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2, double aMargin) {
  return aMargin > std::fabs(aPoint1.X - aPoint2.X) && aMargin > std::fabs(aPoint1.Y - aPoint2.Y);
}

bool TIntersecting::SamePointEx(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2) {
  return SamePoint(aPoint1, aPoint2, 0.001);
}

bool TIntersecting::SamePointIntersecting(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2) {
  return AlmostEqual(aPoint1.X, aPoint2.X) && AlmostEqual(aPoint1.Y, aPoint2.Y);
}

bool TIntersecting::SameRoundedPoint(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2) {
  return SameRoundedValue(aPoint1.X, aPoint2.X) && SameRoundedValue(aPoint1.Y, aPoint2.Y);
}

// Joins the two ends of the -180 to 180 range: -179.9995 becomes 180.0005 and matches 180. Other
// full turns are not reduced, so 0 and 360 differ.
bool TIntersecting::SameAngle(double aDeg1, double aDeg2) {
  if (aDeg1 < -179 && aDeg2 > 179) aDeg1 += 360;
  if (aDeg2 < -179 && aDeg1 > 179) aDeg2 += 360;
  return std::fabs(aDeg1 - aDeg2) <= 0.001;
}

// Values within the default tolerance of a bound are treated as lying on it. With a minimum of 0,
// 1e-13 is rejected when bounds are excluded, and -1e-13 is accepted when they are included.
bool TIntersecting::ValueBetween(double aValue, double aMin, double aMax, bool aIncludeMinAndMax) {
  const bool atMin = SameValueDefault(aValue, aMin);
  const bool atMax = SameValueDefault(aValue, aMax);
  if (aIncludeMinAndMax) return (aValue > aMin || atMin) && (aValue < aMax || atMax);
  return aValue > aMin && !atMin && aValue < aMax && !atMax;
}

TCoordinatePoint TIntersecting::RoundPoint(const TCoordinatePoint& aPoint) {
  return {RoundHalfEven(aPoint.X), RoundHalfEven(aPoint.Y)};
}

// The larger of the two axis differences, not the straight distance: (0,0) and (3,4) give 4, not
// 5.
double TIntersecting::MaxHorVerDistanceBetweenPoints(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2) {
  return std::max(std::fabs(aPoint1.X - aPoint2.X), std::fabs(aPoint1.Y - aPoint2.Y));
}

TCoordinatePoint TIntersecting::PointBetween(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2) {
  return CoordinateMidPoint(aPoint1, aPoint2);
}

// Moves linearly from aPoint1 at aT = 0 to aPoint2 at aT = 1. aT is not clamped, so values outside
// that range extend the line.
TCoordinatePoint TIntersecting::PointBetweenEx(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2,
                                               double aT) {
  return {(1 - aT) * aPoint1.X + aT * aPoint2.X, (1 - aT) * aPoint1.Y + aT * aPoint2.Y};
}

// Mirrors aPoint1 through aPoint2: (0,0) and (3,1) give (6,2).
TCoordinatePoint TIntersecting::PointExtended(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2) {
  return {2 * aPoint2.X - aPoint1.X, 2 * aPoint2.Y - aPoint1.Y};
}

double TIntersecting::DistanceBetweenPoints(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2) {
  return CoordinateDistance(aPoint1, aPoint2);
}

double TIntersecting::DistanceBetweenPoints(const TPoint& aPoint1, const TPoint& aPoint2) {
  // Converting to double before subtracting keeps the difference of large integer coordinates from
  // overflowing.
  return std::hypot(double(aPoint2.X) - aPoint1.X, double(aPoint2.Y) - aPoint1.Y);
}

double TIntersecting::LineLength(const TLineDouble& TheLine) { return CoordinateDistance(TheLine[0], TheLine[1]); }

// Measures to the endless line, unlike DistancePointToLineEx, which stops at the ends. It uses the
// form y = m * x + q: for (0,0)-(4,3) and the point (0,5), m is 0.75 and the result is 5 / 1.25 =
// 4.
double TIntersecting::DistancePointToLine(const TCoordinatePoint& ThePoint, const TLineDouble& TheLine) {
  const TCoordinatePoint& p1 = TheLine[0];
  const TCoordinatePoint& p2 = TheLine[1];
  // A vertical line has no finite slope; its distance is the difference in X alone.
  if (std::fabs(p1.X - p2.X) <= 1e-8) return std::fabs(ThePoint.X - p1.X);
  const double m = (p2.Y - p1.Y) / (p2.X - p1.X);
  const double q = p1.Y - m * p1.X;
  return std::fabs(m * ThePoint.X - ThePoint.Y + q) / std::sqrt(m * m + 1);
}

double TIntersecting::DistancePointToLine(const TCoordinatePoint& aLinePoint, double aLineAngle,
                                          const TCoordinatePoint& aPoint) {
  return CoordinateDistance(aPoint, ClosestPointOnLine(aLinePoint, aLineAngle, aPoint));
}

double TIntersecting::DistancePointToLineEx(const TCoordinatePoint& aPoint, const TLineDouble& aLine) {
  double parameter;
  return DistancePointToLineEx(aPoint, aLine, parameter);
}

// Projects the point on the line and limits the foot to the segment, with aParameter giving its
// place from 0 to 1. For (0,0)-(10,0) and the point (13,4), u is 1.3, so the parameter is 1 and
// the distance to (10,0) is 5.
double TIntersecting::DistancePointToLineEx(const TCoordinatePoint& aPoint, const TLineDouble& aLine,
                                            double& aParameter) {
  const TCoordinatePoint& p1 = aLine[0];
  const TCoordinatePoint& p2 = aLine[1];
  const double dx = p2.X - p1.X, dy = p2.Y - p1.Y;
  aParameter = 0;
  // Both ends coincide, so the squared length used as divisor below would be zero or nearly so.
  // The parameter stays 0.
  if (AlmostEqual(dx, 0) && AlmostEqual(dy, 0)) return CoordinateDistance(aPoint, p1);
  const double u = ((aPoint.X - p1.X) * dx + (aPoint.Y - p1.Y) * dy) / (dx * dx + dy * dy);
  if (u <= 0) return CoordinateDistance(aPoint, p1);
  if (u >= 1) {
    aParameter = 1;
    return CoordinateDistance(aPoint, p2);
  }
  aParameter = u;
  return CoordinateDistance(aPoint, {p1.X + u * dx, p1.Y + u * dy});
}

// Crosses the line with a perpendicular through aPoint, made by turning the line's direction a
// quarter turn. The result may lie beyond both given points. If no crossing is found, for instance
// because the line has no length, aPoint itself may come back.
TCoordinatePoint TIntersecting::ClosestPointOnLine(const TLineDouble& aLine, const TCoordinatePoint& aPoint) {
  const TLineDouble perpendicular = {aPoint,
                                     {aPoint.X + (aLine[1].Y - aLine[0].Y), aPoint.Y + (aLine[0].X - aLine[1].X)}};
  TCoordinatePoint cross;
  if (!IntersectingFullLines(aLine, perpendicular, cross)) return aPoint;
  return cross;
}

// The line is given by a point and an angle in degrees. Both helper lines have unit length and are
// perpendicular, so the divisor in IntersectingFullLines is about -1 and the result does not
// depend on scale.
TCoordinatePoint TIntersecting::ClosestPointOnLine(const TCoordinatePoint& aLinePoint, double aLineAngle,
                                                   const TCoordinatePoint& aPoint) {
  const double theta = aLineAngle * 0.017453292519943295;
  const double c = std::cos(theta), s = std::sin(theta);
  const TLineDouble line = {aLinePoint, {aLinePoint.X + c, aLinePoint.Y + s}};
  const TLineDouble perpendicular = {aPoint, {aPoint.X + s, aPoint.Y - c}};
  TCoordinatePoint cross;
  if (!IntersectingFullLines(line, perpendicular, cross)) return aPoint;
  return cross;
}

// Finds the foot of the perpendicular on the endless line. A foot within aMargin overwrites the
// earlier result without comparing distances; otherwise that result is returned as it came. A
// negative margin means no limit.
TNearestPointOnLineResult TIntersecting::FindNearestPointOnLine(
    const TLineDouble& TheLineDouble, const TCoordinatePoint& aPoint, double aMargin,
    const TNearestPointOnLineResult& aNearestPointOnLineResult) {
  TNearestPointOnLineResult result = aNearestPointOnLineResult;
  const TCoordinatePoint& p1 = TheLineDouble[0];
  const TCoordinatePoint& p2 = TheLineDouble[1];
  const TLineDouble perpendicular = {aPoint, {aPoint.X + (p1.Y - p2.Y), aPoint.Y + (p2.X - p1.X)}};
  TCoordinatePoint cross;
  if (!IntersectingFullLines(TheLineDouble, perpendicular, cross)) return result;
  // Limits how far past the ends a point may lie, though the foot is not clamped. For (0,0)-(10,0)
  // and a margin of 3, the point (12,1) is accepted with foot (12,0), while (14,1) is rejected.
  if (aMargin >= 0 && !PointInRect(BoundingBoxAddMargin(MakeBoundingBox(p1, p2), aMargin), aPoint)) return result;
  const double d = CoordinateDistance(aPoint, cross);
  if (aMargin >= d || aMargin < 0) {
    result.Found = true;
    result.PointOnCurve = cross;
    result.Distance = d;
  }
  return result;
}

}  // namespace glyphtide
