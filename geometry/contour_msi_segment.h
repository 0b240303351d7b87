// One piece cut from a working contour of the boolean operations (a point,
// a line, a quadratic or a cubic), held by value, and the visitor callback
// of the working contour's segment iteration.
#pragma once

#include <cstdint>
#include <functional>

#include "fontdata/enum_set.h"
#include "geometry/bezier.h"
#include "geometry/contour_types.h"
#include "geometry/segment_points.h"

namespace glyphtide {

class TContourMSI;
class TTrueTypePointMSI;

// vpFirst: fPoint1 is an implied midpoint with no working point of its own;
// vpLast: the same for the last control point.
enum class TVirtualPoint : uint8_t { vpFirst, vpLast };
using enum TVirtualPoint;
using TVirtualPoints = TEnumSet<TVirtualPoint>;

struct TContourMSISegment : TSegmentPoints {
  TContourMSI* Source = nullptr;  // not owned
  TVirtualPoints VirtualPoints;
  int32_t FirstIndex = 0;
  int32_t LastIndex = 0;
  TTrueTypePointMSI* PointMSIFirst = nullptr;  // none for an implied end
  TTrueTypePointMSI* PointMSILast = nullptr;

  // Equality within 1e-7.
  bool PointIsFirst(const TCoordinatePoint& aPoint) const;
  bool PointIsLast(const TCoordinatePoint& aPoint) const;
  bool PointIsFirstOrLast(const TCoordinatePoint& aPoint) const;

  // Neighbouring pieces of Source; indexes wrap around the contour.
  TContourMSISegment GetNextSegment() const;
  TContourMSISegment GetPrevSegment() const;
  // Bearings in degrees: towards the start from inside the piece, and into
  // the end.
  double AngleAtStart() const;
  double AngleAtEnd() const;
  // The piece wraps past the end of the point list; aIndex does not enter.
  bool IsLastIndex(int32_t aIndex) const;
  // (FirstIndex + aOffset) rem the point count of Source, truncating.
  int32_t OffsetFromFirstIndex(int32_t aOffset) const;

  TLineDouble ToLine() const;
  // All control points coincide; false for points and undefined pieces.
  bool SameLocation() const;
  // Rounding in place; RoundAll keeps the implied ends of a quadratic.
  void RoundAll();
  void RoundAllIncludingVirtual();
  // Moves the control points halfway towards the middle of the end points.
  void Pull();
};

// Called once per piece; setting Abort stops the iteration after this call.
using TContourMSIGetSegmentProc = std::function<void(TContourMSISegment& aSegment, void* aData, bool& Abort)>;

}  // namespace glyphtide
