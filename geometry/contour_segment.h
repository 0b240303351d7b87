// One segment cut from a contour (a point, a line, a quadratic or a cubic)
// and the visitor callback of the segment iteration.
#pragma once

#include <cstdint>
#include <functional>

#include "geometry/bezier.h"
#include "geometry/contour_types.h"
#include "geometry/segment_points.h"
#include "geometry/true_type_point.h"

namespace glyphtide {

class TContour;

struct TContourSegment : TSegmentPoints {
  bool fIsFirst = false;             // first segment of the iteration
  bool fIsLast = false;              // last segment of the iteration (wraps to the start)
  const TContour* Source = nullptr;  // not owned
  TTrueTypePointFlags FlagsFirst;    // ttpfVirtual marks an implied on-curve point
  TTrueTypePointFlags FlagsLast;
  int32_t FirstIndex = 0;
  int32_t LastIndex = 0;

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
