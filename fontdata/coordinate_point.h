// The point of every outline, anchor and metric: two doubles in font units,
// y growing upwards, with its free functions. Bearings are measured from the
// +Y axis, clockwise positive.
#pragma once

#include <array>
#include <vector>

#include "fontdata/int_geometry.h"

namespace glyphtide {

struct TCoordinatePoint {
  double X = 0;
  double Y = 0;

  static constexpr TCoordinatePoint Zero() { return {0, 0}; }
  void Init() { X = Y = 0; }
  // Each coordinate rounded with RoundToInt.
  TPoint AsPoint() const;
  TPointF AsPointF() const { return {static_cast<float>(X), static_cast<float>(Y)}; }
  // Each coordinate rounded to a whole number (ties to even), kept as a double.
  TCoordinatePoint Round() const;
  TCoordinatePoint Add(const TCoordinatePoint& aPoint) const { return {X + aPoint.X, Y + aPoint.Y}; }
  // This point minus aPoint.
  TCoordinatePoint Subtract(const TCoordinatePoint& aPoint) const { return {X - aPoint.X, Y - aPoint.Y}; }
  // AlmostEqual on X and on Y.
  bool IsEqual(const TCoordinatePoint& aCoordinate) const;

  // Exact comparison; IsEqual is the tolerant one.
  friend bool operator==(const TCoordinatePoint&, const TCoordinatePoint&) = default;
};

inline TCoordinatePoint operator+(const TCoordinatePoint& a, const TCoordinatePoint& b) { return a.Add(b); }
inline TCoordinatePoint operator-(const TCoordinatePoint& a, const TCoordinatePoint& b) { return a.Subtract(b); }
inline TCoordinatePoint operator*(const TCoordinatePoint& p, double f) { return {p.X * f, p.Y * f}; }
inline TCoordinatePoint operator*(double f, const TCoordinatePoint& p) { return p * f; }

using TLineDouble = std::array<TCoordinatePoint, 2>;

struct TCrossArea {
  TCoordinatePoint Point1;
  TCoordinatePoint Point2;
  TCoordinatePoint Point3;
};

using TCoordinatePointList = std::vector<TCoordinatePoint>;

inline TCoordinatePoint MakeCoordinatePoint(double x, double y) { return {x, y}; }
inline TCoordinatePoint CoordinateFromIntPoint(const TPoint& p) { return {double(p.X), double(p.Y)}; }
TCoordinatePoint CoordinateMidPoint(const TCoordinatePoint& a, const TCoordinatePoint& b);
TCoordinatePoint CoordinateScale(const TCoordinatePoint& p, double f);
double CoordinateDistance(const TCoordinatePoint& a, const TCoordinatePoint& b);
// X and Y each clamped to -16384 .. 16383.
TCoordinatePoint ClampCoordinateToFontRange(const TCoordinatePoint& p);

// Direction of a->b in radians from +Y, clockwise positive, in (-pi/2, 3pi/2);
// 0 for a point to itself.
double CoordinateBearing(const TCoordinatePoint& a, const TCoordinatePoint& b);
double IntPointBearing(const TPoint& a, const TPoint& b);
// atan2(dx, dy) in degrees; 90 or -90 when dy is (almost) 0.
double CoordinateBearingDegrees(const TCoordinatePoint& a, const TCoordinatePoint& b);
// Signed change of direction at b in degrees, in (-180, 180]; a right turn is positive.
double CoordinateTurnAngle(const TCoordinatePoint& a, const TCoordinatePoint& b, const TCoordinatePoint& c);
// Italic angle in degrees of the caret slope rise/run.
double CaretSlopeToItalicAngle(double aRise, double aRun);

}  // namespace glyphtide
