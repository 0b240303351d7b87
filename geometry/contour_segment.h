// One segment cut from a contour (a point, a line, a quadratic or a cubic)
// and the visitor callback of the segment iteration.
#pragma once

#include <cstdint>
#include <functional>

#include "geometry/bezier.h"
#include "geometry/contour_types.h"
#include "geometry/true_type_point.h"

namespace glyphtide {

class TContour;

struct TContourSegment {
  bool fIsFirst = false;  // first segment of the iteration
  bool fIsLast = false;   // last segment of the iteration (wraps to the start)
  // In contour order: a line uses 1-2, a quadratic 1-3 (2 is the control
  // point), a cubic 1-4.
  TCoordinatePoint fPoint1;
  TCoordinatePoint fPoint2;
  TCoordinatePoint fPoint3;
  TCoordinatePoint fPoint4;
  const TContour* Source = nullptr;  // not owned
  TSegmentType SegmentType = stUndefined;
  TTrueTypePointFlags FlagsFirst;  // ttpfVirtual marks an implied on-curve point
  TTrueTypePointFlags FlagsLast;
  int32_t FirstIndex = 0;
  int32_t LastIndex = 0;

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
  // Bearings in degrees: from PointCloseToStart back to the start, and from
  // PointCloseToEnd to the end.
  double AngleAtStart() const;
  double AngleAtEnd() const;

  bool PointIsFirst(const TCoordinatePoint& aPoint) const;
  bool PointIsLast(const TCoordinatePoint& aPoint) const;
  bool PointIsFirstOrLast(const TCoordinatePoint& aPoint) const;
  bool FirstPointVirtual() const { return FlagsFirst.Contains(ttpfVirtual); }
  bool LastPointVirtual() const { return FlagsLast.Contains(ttpfVirtual); }

  // Neighbouring segments of Source; indexes wrap around the contour.
  TContourSegment GetNextSegment() const;
  TContourSegment GetPrevSegment() const;
  // (FirstIndex + aOffset) rem the point count of Source, truncating.
  int32_t OffsetFromFirstIndex(int32_t aOffset) const;
  // The segment wraps over the contour's end; aIndex does not enter.
  bool IsLastIndex(int32_t aIndex) const;

  TLineDouble ToLine() const;
  // Raise an Exception "Wrong bezier curver type" for another segment type.
  TBezierQuadratic ToBezierRecQuadratic() const;
  TBezierCubic ToBezierRecCubic() const;

  // All points of a line or curve almost equal.
  bool SameLocation() const;
  // Round the points in place; RoundAll keeps virtual ends of a quadratic.
  void RoundAll();
  void RoundAllIncludingVirtual();
  // Moves the control points halfway towards the middle of the end points.
  void Pull();
};

// The visitor: called once per segment with the visitor's data; setting
// Abort stops the iteration after this call.
using TContourGetSegmentProc = std::function<void(TContourSegment& aSegment, void* aData, bool& Abort)>;

}  // namespace glyphtide
