/*
 * Computes midpoints, distances and directions for points in font coordinates. Directions are
 * measured from the positive Y axis towards positive X, through two helpers: Bearing works in
 * radians, and DirectionDegrees in degrees with a tolerance that snaps nearly horizontal lines to
 * 90 or -90.
 */
#include "fontdata/coordinate_point.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "fontdata/comparisons.h"

namespace glyphtide {

namespace {

constexpr double cRadToDeg = 180.0 / std::numbers::pi;

// atan2(dx, dy) in degrees, with |dy| <= aFlat counting as horizontal.
double DirectionDegrees(double dx, double dy, double aFlat, bool aInclusive) {
  const bool flat = aInclusive ? std::fabs(dy) <= aFlat : std::fabs(dy) < aFlat;
  // Two equal points also end here and give 90, since dx is 0.
  if (flat) return dx >= 0 ? 90.0 : -90.0;
  return std::atan2(dx, dy) * cRadToDeg;
}

double Bearing(double dx, double dy) {
  if (dy != 0) {
    const double angle = std::atan(dx / dy);
    // atan covers only the half with positive dy, so pi is added for the other. Results run from
    // above -pi/2 up to 3 pi/2: (-1, 1) gives -pi/4, while (-1, 0) gives 3 pi/2.
    return dy < 0 ? angle + std::numbers::pi : angle;
  }
  if (dx > 0) return std::numbers::pi / 2;
  if (dx < 0) return 3 * std::numbers::pi / 2;
  return 0;
}

}  // namespace

TPoint TCoordinatePoint::AsPoint() const { return {RoundToInt(X), RoundToInt(Y)}; }

TCoordinatePoint TCoordinatePoint::Round() const { return {RoundHalfEven(X), RoundHalfEven(Y)}; }

bool TCoordinatePoint::IsEqual(const TCoordinatePoint& aCoordinate) const {
  return AlmostEqual(X, aCoordinate.X) && AlmostEqual(Y, aCoordinate.Y);
}

TCoordinatePoint CoordinateMidPoint(const TCoordinatePoint& a, const TCoordinatePoint& b) {
  return {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
}

TCoordinatePoint CoordinateScale(const TCoordinatePoint& p, double f) { return {p.X * f, p.Y * f}; }

double CoordinateDistance(const TCoordinatePoint& a, const TCoordinatePoint& b) {
  return std::hypot(b.X - a.X, b.Y - a.Y);
}

TCoordinatePoint ClampCoordinateToFontRange(const TCoordinatePoint& p) {
  return {std::clamp(p.X, -16384.0, 16383.0), std::clamp(p.Y, -16384.0, 16383.0)};
}

double CoordinateBearing(const TCoordinatePoint& a, const TCoordinatePoint& b) { return Bearing(b.X - a.X, b.Y - a.Y); }

double IntPointBearing(const TPoint& a, const TPoint& b) {
  // Widened before subtracting, since the difference of two distant integers could overflow.
  return Bearing(double(b.X) - double(a.X), double(b.Y) - double(a.Y));
}

double CoordinateBearingDegrees(const TCoordinatePoint& a, const TCoordinatePoint& b) {
  return DirectionDegrees(b.X - a.X, b.Y - a.Y, 1e-12, true);
}

double CoordinateTurnAngle(const TCoordinatePoint& a, const TCoordinatePoint& b, const TCoordinatePoint& c) {
  const double d1 = DirectionDegrees(b.X - a.X, b.Y - a.Y, 1e-8, false);
  const double d2 = DirectionDegrees(c.X - b.X, c.Y - b.Y, 1e-8, false);
  double turn = d2 - d1;
  // Both directions lie within -180..180, so one correction is enough. From 170 to -170 the
  // difference -340 becomes a turn of 20; a full reversal gives 180, never -180.
  if (turn <= -180) turn += 360;
  if (turn > 180) turn -= 360;
  return turn;
}

double CaretSlopeToItalicAngle(double aRise, double aRun) {
  if (aRun == 0) return 0;
  if (aRise == 0) return 90;
  // The sign is turned, so a caret leaning towards positive X gives a negative angle: rise 1 and
  // run 1 give -45.
  return -std::atan(aRun / aRise) * cRadToDeg;
}

}  // namespace glyphtide
