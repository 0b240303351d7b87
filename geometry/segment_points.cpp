/*
 * Answers questions about one segment from its stored points, with SegmentType deciding which of
 * the four count. The getters hide points the type does not use; the close-to queries first turn a
 * curve into its bezier record and leave the search along it to the bezier helpers.
 */
#include "geometry/segment_points.h"

#include "foundation/exceptions.h"

namespace glyphtide {

// The >= tests rely on TSegmentType running from point through line and quadratic to cubic, with
// stUndefined below; reordering the enumerators would expose unused points.
TCoordinatePoint TSegmentPoints::Point1() const { return SegmentType >= stPoint ? fPoint1 : TCoordinatePoint{}; }
TCoordinatePoint TSegmentPoints::Point2() const { return SegmentType >= stLine ? fPoint2 : TCoordinatePoint{}; }
TCoordinatePoint TSegmentPoints::Point3() const { return SegmentType >= stQuadratic ? fPoint3 : TCoordinatePoint{}; }
TCoordinatePoint TSegmentPoints::Point4() const { return SegmentType == stCubic ? fPoint4 : TCoordinatePoint{}; }

TCoordinatePoint TSegmentPoints::LastPoint() const {
  switch (SegmentType) {
    case stPoint:
      return fPoint1;
    case stLine:
      return fPoint2;
    case stQuadratic:
      return fPoint3;
    case stCubic:
      return fPoint4;
    default:
      return {};
  }
}

TCoordinatePoint TSegmentPoints::PointBeforeLast() const {
  switch (SegmentType) {
    case stPoint:
    case stLine:
      return fPoint1;
    case stQuadratic:
      return fPoint2;
    case stCubic:
      return fPoint3;
    default:
      return {};
  }
}

TCoordinatePoint TSegmentPoints::PointCloseToStart() const {
  if (SegmentType == stQuadratic) return PointCloseToCurveStart(ToBezierRecQuadratic());
  if (SegmentType == stCubic) return PointCloseToCurveStart(ToBezierRecCubic());
  // A line leaves towards its far end. A single point has no second point, so it gets (0, 0) here
  // but its own position from PointCloseToEnd.
  return Point2();
}

TCoordinatePoint TSegmentPoints::PointCloseToEnd() const {
  if (SegmentType == stQuadratic) return PointCloseToCurveEnd(ToBezierRecQuadratic());
  if (SegmentType == stCubic) return PointCloseToCurveEnd(ToBezierRecCubic());
  return Point1();
}

TBezierQuadratic TSegmentPoints::ToBezierRecQuadratic() const {
  if (SegmentType != stQuadratic) TObjectEx::RaiseError(u"Wrong bezier curver type");
  return {fPoint1, fPoint2, fPoint3};
}

TBezierCubic TSegmentPoints::ToBezierRecCubic() const {
  if (SegmentType != stCubic) TObjectEx::RaiseError(u"Wrong bezier curver type");
  return {fPoint1, fPoint2, fPoint3, fPoint4};
}

}  // namespace glyphtide
