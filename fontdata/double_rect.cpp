/*
 * Does the arithmetic of font-unit rectangles: containment, growing, union, overlap, conversion to
 * integer rectangles and named corners. Most functions return a new rectangle; NormalizeRect and
 * Init change their object. The comparisons and unions take Left <= Right and Top <= Bottom for
 * granted, which Create brings about only when asked. Because y grows upwards, Top holds the
 * smaller Y.
 */
#include "fontdata/double_rect.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "fontdata/comparisons.h"

namespace glyphtide {

namespace {

// Converting NaN or an out-of-range double to an integer is undefined in C++, so both are dealt
// with before the cast. The two limits are exact as doubles.
int32_t ClampedInt(double aValue) {
  if (std::isnan(aValue)) return 0;
  return static_cast<int32_t>(std::clamp(aValue, -2147483648.0, 2147483647.0));
}

}  // namespace

TDoubleRect TDoubleRect::Create(const TCoordinatePoint& aP1, const TCoordinatePoint& aP2, bool aNormalize) {
  TDoubleRect result{aP1.X, aP1.Y, aP2.X, aP2.Y};
  // Without this step reversed points stay reversed, and a rectangle with Left > Right contains no
  // point.
  if (aNormalize) result.NormalizeRect();
  return result;
}

bool TDoubleRect::Contains(const TPoint& aPoint) const { return Contains(CoordinateFromIntPoint(aPoint)); }

bool TDoubleRect::Contains(const TCoordinatePoint& aPoint) const {
  return Left <= aPoint.X && aPoint.X <= Right && Top <= aPoint.Y && aPoint.Y <= Bottom;
}

bool TDoubleRect::Contains(const TRect& aRect) const {
  return Contains(TDoubleRect{double(aRect.Left), double(aRect.Top), double(aRect.Right), double(aRect.Bottom)});
}

bool TDoubleRect::Contains(const TDoubleRect& aRect) const {
  // Each side is compared only with its counterpart, so the answer holds only when both rectangles
  // are normalised.
  return Left <= aRect.Left && aRect.Right <= Right && Top <= aRect.Top && aRect.Bottom <= Bottom;
}

// Each axis is swapped on its own: (10, 0, 2, 5) becomes (2, 0, 10, 5).
void TDoubleRect::NormalizeRect() {
  if (Left > Right) std::swap(Left, Right);
  if (Top > Bottom) std::swap(Top, Bottom);
}

TDoubleRect TDoubleRect::Rounded() const {
  return {RoundHalfEven(Left), RoundHalfEven(Top), RoundHalfEven(Right), RoundHalfEven(Bottom)};
}

void TBoundingBoxInfo::Init() {
  BoundingBox = {};
  xMinIndex = xMaxIndex = yMinIndex = yMaxIndex = -1;
}

TDoubleRect DoubleRectIncludePoint(const TDoubleRect& r, const TCoordinatePoint& p) {
  return {std::min(r.Left, p.X), std::min(r.Top, p.Y), std::max(r.Right, p.X), std::max(r.Bottom, p.Y)};
}

TDoubleRect DoubleRectWithCoordinate(const TDoubleRect& r, const TCoordinatePoint& p) {
  return DoubleRectIncludePoint(r, p);
}

TDoubleRect DoubleRectOfFourPoints(const TCoordinatePoint& p1, const TCoordinatePoint& p2, const TCoordinatePoint& p3,
                                   const TCoordinatePoint& p4) {
  // The box starts as the first point and not as a default rectangle, whose zeros would pull the
  // origin into the result.
  TDoubleRect result = DoubleRectFromCoordinate(p1);
  result = DoubleRectIncludePoint(result, p2);
  result = DoubleRectIncludePoint(result, p3);
  return DoubleRectIncludePoint(result, p4);
}

// An all-zero rectangle counts as a point at the origin and not as "nothing", so a running union
// should start from a real box.
TDoubleRect DoubleRectUnion(const TDoubleRect& a, const TDoubleRect& b) {
  return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right), std::max(a.Bottom, b.Bottom)};
}

TCoordinatePoint DoubleRectMidPoint(const TDoubleRect& r) { return r.CenterPoint(); }

bool DoubleRectsOverlap(const TDoubleRect& a, const TDoubleRect& b) {
  // On each axis the larger of the low sides is held against the smaller of the high sides. For
  // 0..10 and 10..20 both are 10, so the two touch and overlap.
  return LessOrAlmostEqual(std::max(a.Left, b.Left), std::min(a.Right, b.Right)) &&
         LessOrAlmostEqual(std::max(a.Top, b.Top), std::min(a.Bottom, b.Bottom));
}

TRect DoubleRectToRect(const TDoubleRect& r) {
  return {RoundToInt(r.Left), RoundToInt(r.Top), RoundToInt(r.Right), RoundToInt(r.Bottom)};
}

// The sides move outwards, so nothing is cut off: 0.6 .. 9.4 becomes 0 .. 10, where
// DoubleRectToRect gives 1 .. 9. Sides beyond int32 stop at its limits.
TRect DoubleRectToEnclosingRect(const TDoubleRect& r) {
  return {ClampedInt(std::floor(r.Left)), ClampedInt(std::floor(r.Top)), ClampedInt(std::ceil(r.Right)),
          ClampedInt(std::ceil(r.Bottom))};
}

TCoordinatePoint DoubleRectCornerPoint(const TDoubleRect& r, TCornerKind aCornerKind) {
  const double midX = (r.Left + r.Right) / 2;
  const double midY = (r.Top + r.Bottom) / 2;
  switch (aCornerKind) {
    case ckLeftTop:
      // The visual top takes its Y from Bottom: with Top 0 and Bottom 700 this corner lies at Y
      // 700.
      return {r.Left, r.Bottom};
    case ckTop:
      return {midX, r.Bottom};
    case ckRightTop:
      return {r.Right, r.Bottom};
    case ckLeft:
      return {r.Left, midY};
    case ckMiddle:
      return r.CenterPoint();
    case ckRight:
      return {r.Right, midY};
    case ckLeftBottom:
      return {r.Left, r.Top};
    case ckBottom:
      return {midX, r.Top};
    case ckRightBottom:
      return {r.Right, r.Top};
  }
  return r.CenterPoint();
}

// The caller must test aVertical before using the other two results. From (1, 3) to (3, 7) the
// slope is 4 / 2 = 2 and the intercept 3 - 2 * 1 = 1.
void LineSlopeIntercept(const TDoubleRect& aRect, double& aSlope, double& aIntercept, bool& aVertical) {
  aVertical = std::fabs(aRect.Left - aRect.Right) <= 1e-8;
  if (aVertical) return;
  aSlope = (aRect.Bottom - aRect.Top) / (aRect.Right - aRect.Left);
  aIntercept = aRect.Top - aSlope * aRect.Left;
}

}  // namespace glyphtide
