// Boxes of points and curves and their overlap tests.
#include <algorithm>
#include <cmath>

#include "geometry/intersecting.h"

namespace glyphtide {

namespace {

// DoubleRectIncludePoint in line: the curve searches take these boxes of
// every piece they halve.
TDoubleRect BoxOf(std::initializer_list<TCoordinatePoint> aPoints) {
  // The list must hold at least one point, because the first one is read without a check. The loop
  // meets that point again, which changes nothing.
  TDoubleRect box = DoubleRectFromCoordinate(*aPoints.begin());
  for (const TCoordinatePoint& p : aPoints)
    box = {std::min(box.Left, p.X), std::min(box.Top, p.Y), std::max(box.Right, p.X), std::max(box.Bottom, p.Y)};
  return box;
}

// False when the box lies strictly on one side of both ends of the segment.
bool BoxMeetsSegmentExtent(const TDoubleRect& aBox, const TLineDouble& aLine) {
  // The segment may run in either direction, so its ends are put in order for each axis before the
  // comparison.
  const double minX = std::min(aLine[0].X, aLine[1].X), maxX = std::max(aLine[0].X, aLine[1].X);
  const double minY = std::min(aLine[0].Y, aLine[1].Y), maxY = std::max(aLine[0].Y, aLine[1].Y);
  // Strict comparisons make a box that only touches the extent count as meeting it. Only extents
  // are compared, so true does not prove contact: box 0..1 by 0..1 and segment (0,3) to (3,0)
  // pass, although x + y is 3 all along the segment and at most 2 in the box. With NaN edges in
  // the box each comparison is false and the result is true.
  return !(aBox.Right < minX || aBox.Left > maxX || aBox.Bottom < minY || aBox.Top > maxY);
}

}  // namespace

TDoubleRect TIntersecting::MakeBoundingBox(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2) {
  return BoxOf({aPoint1, aPoint2});
}

TDoubleRect TIntersecting::MakeBoundingBoxFromSinglePoint(const TCoordinatePoint& aPoint) {
  return DoubleRectFromCoordinate(aPoint);
}

TDoubleRect TIntersecting::MakeBoundingBoxFromQuadratic(const TBezierQuadratic& aBezier) {
  TDoubleRect box = MakeBoundingBox(aBezier.PointA, aBezier.PointC);
  // A curve stays inside the hull of its control points, so with B inside the end box nothing can
  // stick out and the extremes need not be worked out.
  if (PointInRect(box, aBezier.PointB)) return box;
  TExtremes extremes;
  CalcExtremesQuadratic(extremes, aBezier);
  for (const double t : extremes) box = MergeBoundingBoxAndPoint(box, QuadraticPointAt(aBezier, t));
  return box;
}

TDoubleRect TIntersecting::MakeBoundingBoxFromCubic(const TCoordinatePoint& aPoint1, const TCoordinatePoint& aPoint2,
                                                    const TCoordinatePoint& aPoint3, const TCoordinatePoint& aPoint4) {
  TDoubleRect box = MakeBoundingBox(aPoint1, aPoint4);
  // Both inner points must be inside for this shortcut, since either one alone can pull the curve
  // out of the end box.
  if (PointInRect(box, aPoint2) && PointInRect(box, aPoint3)) return box;
  TExtremes extremes;
  CalcExtremesCubic(extremes, aPoint1, aPoint2, aPoint3, aPoint4);
  for (const double t : extremes)
    box = MergeBoundingBoxAndPoint(box, CubicPointAt(aPoint1, aPoint2, aPoint3, aPoint4, t));
  return box;
}

// Box of the control points, not of the curve. It may be larger than the result of
// MakeBoundingBoxFromQuadratic but never cuts the curve off, and it needs no extremes, which suits
// a test that runs on many pieces.
TDoubleRect TIntersecting::BezierGlyfBoundingBox(const TBezierQuadratic& TheBezier) {
  return BoxOf({TheBezier.PointA, TheBezier.PointB, TheBezier.PointC});
}

TDoubleRect TIntersecting::BezierCubicGlyfBoundingBox(const TBezierCubic& TheBezier) {
  return BoxOf({TheBezier.PointA, TheBezier.PointB, TheBezier.PointC, TheBezier.PointD});
}

// The margin goes on every side, so width and height each grow by twice aMargin. A negative margin
// shrinks the box and can turn it inside out.
TDoubleRect TIntersecting::BoundingBoxAddMargin(const TDoubleRect& aRect, double aMargin) {
  return {aRect.Left - aMargin, aRect.Top - aMargin, aRect.Right + aMargin, aRect.Bottom + aMargin};
}

TDoubleRect TIntersecting::MergeBoundingBoxes(const TDoubleRect& aBB1, const TDoubleRect& aBB2) {
  return DoubleRectUnion(aBB1, aBB2);
}

TDoubleRect TIntersecting::MergeBoundingBoxAndPoint(const TDoubleRect& aBB, const TCoordinatePoint& aPoint) {
  return DoubleRectIncludePoint(aBB, aPoint);
}

TCoordinatePoint TIntersecting::ForcePointInBoundingBox(const TDoubleRect& aBB, const TCoordinatePoint& aPoint) {
  // std::clamp requires that the lower bound does not exceed the upper one. The std::max keeps
  // that true for an inverted box: with Left 5 and Right 2, X becomes 5.
  return {std::clamp(aPoint.X, aBB.Left, std::max(aBB.Left, aBB.Right)),
          std::clamp(aPoint.Y, aBB.Top, std::max(aBB.Top, aBB.Bottom))};
}

// Points on the edges count as inside. An inverted rectangle contains no point, and a NaN
// coordinate gives false.
bool TIntersecting::PointInRect(const TDoubleRect& TheRect, const TCoordinatePoint& ThePoint) {
  return TheRect.Left <= ThePoint.X && ThePoint.X <= TheRect.Right && TheRect.Top <= ThePoint.Y &&
         ThePoint.Y <= TheRect.Bottom;
}

bool TIntersecting::PointInRectMargin(const TDoubleRect& TheRect, const TCoordinatePoint& ThePoint, double Margin) {
  // The sides are sorted first because a margin alone does not mend an inverted rectangle: Left 5
  // and Right 2 with margin 1 would become 4 and 3, which still contains nothing.
  const TDoubleRect normal = {std::min(TheRect.Left, TheRect.Right), std::min(TheRect.Top, TheRect.Bottom),
                              std::max(TheRect.Left, TheRect.Right), std::max(TheRect.Top, TheRect.Bottom)};
  return PointInRect(BoundingBoxAddMargin(normal, Margin), ThePoint);
}

bool TIntersecting::PointOnBoundingRect(const TDoubleRect& aRect, const TCoordinatePoint& aPoint, double aMargin) {
  return std::fabs(aRect.Left - aPoint.X) <= aMargin || std::fabs(aRect.Right - aPoint.X) <= aMargin ||
         std::fabs(aRect.Top - aPoint.Y) <= aMargin || std::fabs(aRect.Bottom - aPoint.Y) <= aMargin;
}

// Boxes that share just an edge overlap, as the comparisons are strict. Both edges of the first
// box are tested against one edge of the second, so the first may be inverted while the second
// must have its sides in order.
bool TIntersecting::OverlappingBoundingBoxesReal(const TDoubleRect& aBB1, const TDoubleRect& aBB2) {
  if (aBB1.Left < aBB2.Left && aBB1.Right < aBB2.Left) return false;
  if (aBB1.Left > aBB2.Right && aBB1.Right > aBB2.Right) return false;
  if (aBB1.Top < aBB2.Top && aBB1.Bottom < aBB2.Top) return false;
  if (aBB1.Top > aBB2.Bottom && aBB1.Bottom > aBB2.Bottom) return false;
  return true;
}

// Each box gets its own margin, so boxes up to about 2e-5 apart still pass. False rules a crossing
// out; true only means that a closer search is needed.
bool TIntersecting::OverlappingBoundingBoxes(const TBezierQuadratic& TheBezier1, const TBezierQuadratic& TheBezier2) {
  return OverlappingBoundingBoxesReal(BoundingBoxAddMargin(BezierGlyfBoundingBox(TheBezier1), 1e-5),
                                      BoundingBoxAddMargin(BezierGlyfBoundingBox(TheBezier2), 1e-5));
}

bool TIntersecting::OverlappingBoundingBoxesCubic(const TBezierCubic& TheBezier1, const TBezierCubic& TheBezier2) {
  return OverlappingBoundingBoxesReal(BoundingBoxAddMargin(BezierCubicGlyfBoundingBox(TheBezier1), 1e-5),
                                      BoundingBoxAddMargin(BezierCubicGlyfBoundingBox(TheBezier2), 1e-5));
}

bool TIntersecting::OverlappingBoundingBoxesQuadraticCubic(const TBezierQuadratic& TheBezier1,
                                                           const TBezierCubic& TheBezier2) {
  return OverlappingBoundingBoxesReal(BoundingBoxAddMargin(BezierGlyfBoundingBox(TheBezier1), 1e-5),
                                      BoundingBoxAddMargin(BezierCubicGlyfBoundingBox(TheBezier2), 1e-5));
}

bool TIntersecting::OverlappingBoundingBoxAndLine(const TBezierQuadratic& TheBezier, const TLineDouble& TheLineDouble) {
  return OverlappingBoundingBoxAndLine(BezierGlyfBoundingBox(TheBezier), TheLineDouble);
}

bool TIntersecting::OverlappingBoundingBoxBezierCubicAndLine(const TBezierCubic& TheBezier,
                                                             const TLineDouble& TheLineDouble) {
  return OverlappingCubicBoxAndLine(BezierCubicGlyfBoundingBox(TheBezier), TheLineDouble);
}

bool TIntersecting::OverlappingBoundingBoxAndLine(const TDoubleRect& aQuadraticBox, const TLineDouble& TheLineDouble) {
  return BoxMeetsSegmentExtent(BoundingBoxAddMargin(aQuadraticBox, 1e-5), TheLineDouble);
}

// The cubic margin is a hundred times the quadratic one, so a box must go to the test of its own
// curve kind.
bool TIntersecting::OverlappingCubicBoxAndLine(const TDoubleRect& aCubicBox, const TLineDouble& TheLineDouble) {
  return BoxMeetsSegmentExtent(BoundingBoxAddMargin(aCubicBox, 0.001), TheLineDouble);
}

}  // namespace glyphtide
