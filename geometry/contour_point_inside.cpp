// Whether a point lies inside a contour: the crossings of the outline with
// a horizontal line through the point, counted on a copy whose curves are
// monotonic, with vertices on the line counted only where the outline
// passes through it.
#include <memory>

#include "fontdata/comparisons.h"
#include "geometry/contour.h"
#include "geometry/contour_visitors.h"
#include "geometry/intersecting.h"

namespace glyphtide {

namespace {

constexpr double kTestLineReach = 5000000;
constexpr double kSamePointMargin = 1e-7;

TPointLocation LocationOf(const TCoordinatePoint& aPoint, const TCoordinatePoint& aLinePoint) {
  if (AlmostEqual(aPoint.Y, aLinePoint.Y)) return plSame;
  return aPoint.Y > aLinePoint.Y ? plAbove : plBelow;
}

void StoreLocation(TContourSegment& aSegment, void* aData, bool& Abort) {
  auto& visitor = *static_cast<TContourIterationLocationNext*>(aData);
  visitor.PointLocation = LocationOf(aSegment.Point1(), visitor.Point);
  Abort = visitor.PointLocation != plSame;
}

// The location of the first segment start at or after aIndex, cyclically,
// that lies off the line; plSame when every start lies on it.
TPointLocation NextLocation(const TContour& aContour, int32_t aIndex, const TCoordinatePoint& aLinePoint) {
  TContourIterationLocationNext visitor;
  visitor.Point = aLinePoint;
  aContour.IterateSegmentRange(aIndex, aContour.Count() - 1, StoreLocation, &visitor);
  if (visitor.PointLocation == plAbove || visitor.PointLocation == plBelow) return visitor.PointLocation;
  aContour.IterateSegmentRange(0, aIndex, StoreLocation, &visitor);
  return visitor.PointLocation;
}

struct TLineCrossing {
  TCoordinatePoint Point;
  bool AtEnd = false;
};

std::vector<TLineCrossing> CrossingsWithLine(const TContourSegment& s, const TLineDouble& aLine) {
  TCoordinateList excludes;
  excludes.Add(s.Point1());
  std::vector<TLineCrossing> result;
  const TCoordinatePoint end = s.LastPoint();
  if (s.SegmentType == stLine) {
    TCoordinatePoint cross;
    if (TIntersecting::IntersectingLines(s.ToLine(), aLine, &excludes, cross))
      result.push_back({cross, TIntersecting::SamePoint(cross, end, kSamePointMargin)});
    return result;
  }
  TIntersectingLineBezier collector;
  if (s.SegmentType == stQuadratic)
    TIntersecting::IntersectingBezierWithDoubleLine(s.ToBezierRecQuadratic(), aLine, &excludes, nullptr, collector);
  else if (s.SegmentType == stCubic)
    TIntersecting::IntersectingBezierCubicWithDoubleLine(s.ToBezierRecCubic(), aLine, &excludes, nullptr, collector);
  const bool endCounts = collector.Match.size() < 2;
  for (const TIntersectingMatchLineBezier& m : collector.Match)
    result.push_back({m.CrossPoint, endCounts && TIntersecting::SamePoint(m.CrossPoint, end, kSamePointMargin)});
  return result;
}

void CountCrossings(TContourSegment& aSegment, void* aData, bool& /*Abort*/) {
  auto& visitor = *static_cast<TContourIterationPointInContour*>(aData);
  if (aSegment.SegmentType == stPoint || aSegment.SameLocation()) return;
  const TCoordinatePoint& p = visitor.Point;
  const TPointLocation loc1 = LocationOf(aSegment.Point1(), p);
  const TPointLocation locNext = NextLocation(*aSegment.Source, aSegment.LastIndex, p);
  // At a vertex on the line the outline passes through only when it comes
  // from one side and leaves to the other.
  const bool passesAtEnd = loc1 != plSame && loc1 != locNext;
  for (const TLineCrossing& c : CrossingsWithLine(aSegment, visitor.VertLineDouble)) {
    if (c.AtEnd && !passesAtEnd) continue;
    if (p.X >= c.Point.X)
      ++visitor.LeftCount;
    else
      ++visitor.RightCount;
  }
}

}  // namespace

bool TContour::PointInContour(const TCoordinatePoint& aPoint, double aMargin) const {
  return PointInContourInternally(aPoint, aMargin) || PointOnOutline(aPoint, aMargin);
}

bool TContour::PointInContourInternally(const TCoordinatePoint& aPoint, double /*aMargin*/) const {
  if (Count() <= 2 || !TIntersecting::PointInRect(CalculateFullBoundingBox(), aPoint)) return false;
  TContour copy(fBezierCurve);
  copy.Assign(*this);
  copy.InsertOnCurveExtremePoints(true, nullptr, true, false, TDoubleRect{});
  TContourIterationPointInContour visitor;
  visitor.Point = aPoint;
  visitor.VertLineDouble = {TCoordinatePoint{-kTestLineReach, aPoint.Y}, TCoordinatePoint{kTestLineReach, aPoint.Y}};
  copy.IterateSegments(CountCrossings, &visitor);
  return visitor.LeftCount % 2 == 1;
}

}  // namespace glyphtide
