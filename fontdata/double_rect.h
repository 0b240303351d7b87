// Rectangles of the font model in font units, y up: Top is the lower edge
// (smallest Y) and Bottom the upper edge (largest Y).
#pragma once

#include <cstdint>

#include "fontdata/coordinate_point.h"
#include "fontdata/font_enums.h"
#include "fontdata/int_geometry.h"

namespace glyphtide {

struct TDoubleRect {
  double Left = 0;
  double Top = 0;
  double Right = 0;
  double Bottom = 0;

  // TopLeft = aP1, BottomRight = aP2, normalised when asked.
  static TDoubleRect Create(const TCoordinatePoint& aP1, const TCoordinatePoint& aP2, bool aNormalize);

  // The corner (Left, Top) and the corner (Right, Bottom).
  TCoordinatePoint TopLeft() const { return {Left, Top}; }
  TCoordinatePoint BottomRight() const { return {Right, Bottom}; }
  void SetTopLeft(const TCoordinatePoint& aPoint) {
    Left = aPoint.X;
    Top = aPoint.Y;
  }
  void SetBottomRight(const TCoordinatePoint& aPoint) {
    Right = aPoint.X;
    Bottom = aPoint.Y;
  }

  // Edges included.
  bool Contains(const TPoint& aPoint) const;
  bool Contains(const TCoordinatePoint& aPoint) const;
  // Wholly inside; shared edges allowed.
  bool Contains(const TRect& aRect) const;
  bool Contains(const TDoubleRect& aRect) const;

  TCoordinatePoint CenterPoint() const { return {(Left + Right) / 2, (Top + Bottom) / 2}; }
  // Swaps the sides so that Left <= Right and Top <= Bottom.
  void NormalizeRect();
  // All four sides rounded to whole numbers (ties to even), as doubles.
  TDoubleRect Rounded() const;
  double Width() const { return Right - Left; }
  double Height() const { return Bottom - Top; }

  friend bool operator==(const TDoubleRect&, const TDoubleRect&) = default;
};

// The bounding box of a set of points (or glyphs) and the indexes of the
// items that set each extreme.
struct TBoundingBoxInfo {
  TDoubleRect BoundingBox;
  int32_t xMinIndex = -1;
  int32_t xMaxIndex = -1;
  int32_t yMinIndex = -1;
  int32_t yMaxIndex = -1;

  // The box all 0, the four indexes -1.
  void Init();
};

inline TDoubleRect MakeDoubleRect(double l, double t, double r, double b) { return {l, t, r, b}; }
// The empty rectangle at p.
inline TDoubleRect DoubleRectFromCoordinate(const TCoordinatePoint& p) { return {p.X, p.Y, p.X, p.Y}; }
// The smallest rectangle holding r and p.
TDoubleRect DoubleRectIncludePoint(const TDoubleRect& r, const TCoordinatePoint& p);
TDoubleRect DoubleRectWithCoordinate(const TDoubleRect& r, const TCoordinatePoint& p);
// The bounding box of four points (the control points of a curve).
TDoubleRect DoubleRectOfFourPoints(const TCoordinatePoint& p1, const TCoordinatePoint& p2, const TCoordinatePoint& p3,
                                   const TCoordinatePoint& p4);
TDoubleRect DoubleRectUnion(const TDoubleRect& a, const TDoubleRect& b);
TCoordinatePoint DoubleRectMidPoint(const TDoubleRect& r);
// Touching rectangles overlap (within AlmostEqual).
bool DoubleRectsOverlap(const TDoubleRect& a, const TDoubleRect& b);
// Each side rounded with RoundToInt.
TRect DoubleRectToRect(const TDoubleRect& r);
// Left and Top floored, Right and Bottom ceiled.
TRect DoubleRectToEnclosingRect(const TDoubleRect& r);
// The corner or edge middle named by aCornerKind; the visual top is Bottom.
TCoordinatePoint DoubleRectCornerPoint(const TDoubleRect& r, TCornerKind aCornerKind);

// The line through (Left, Top) and (Right, Bottom). aVertical is set when
// |Left - Right| <= 1e-8, and then aSlope and aIntercept stay untouched.
void LineSlopeIntercept(const TDoubleRect& aRect, double& aSlope, double& aIntercept, bool& aVertical);

}  // namespace glyphtide
