// The control points of one segment (a point, a line, a quadratic or a
// cubic) and what follows from them alone; shared by the segments of
// contours and the pieces of working contours.
#pragma once

#include "geometry/bezier.h"
#include "geometry/contour_types.h"

namespace glyphtide {

struct TSegmentPoints {
  // In contour order: a point uses 1, a line 1-2, a quadratic 1-3 (2 is
  // the control point), a cubic 1-4.
  TCoordinatePoint fPoint1;
  TCoordinatePoint fPoint2;
  TCoordinatePoint fPoint3;
  TCoordinatePoint fPoint4;
  TSegmentType SegmentType = stUndefined;

  // The point when the segment type has it, else (0, 0).
  TCoordinatePoint Point1() const;
  TCoordinatePoint Point2() const;
  TCoordinatePoint Point3() const;
  TCoordinatePoint Point4() const;

  TCoordinatePoint LastPoint() const;
  TCoordinatePoint PointBeforeLast() const;
  // Points that give the direction in which the segment leaves its start
  // and enters its end.
  TCoordinatePoint PointCloseToStart() const;
  TCoordinatePoint PointCloseToEnd() const;

  // Raise an Exception "Wrong bezier curver type" for another segment type.
  TBezierQuadratic ToBezierRecQuadratic() const;
  TBezierCubic ToBezierRecCubic() const;
};

}  // namespace glyphtide
