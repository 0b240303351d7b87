/*
 * Answers geometric questions about a segment already cut from a contour and adjusts its points.
 * The segment holds its own copies of the coordinates, so rounding and Pull leave the contour
 * untouched. Looking for a neighbour goes back to the contour through Source: OffsetFromFirstIndex
 * turns a relative step into an index, and GetSegmentAt cuts a fresh segment there. Source is not
 * owned, so the contour has to outlive the segments that use it.
 */
#include "geometry/contour_segment.h"

#include <cmath>

#include "geometry/contour.h"
#include "geometry/intersecting.h"

namespace glyphtide {

namespace {

bool IsCurve(TSegmentType aType) { return aType == stQuadratic || aType == stCubic; }

void RoundInPlace(TCoordinatePoint& aPoint) { aPoint = TIntersecting::RoundPoint(aPoint); }

}  // namespace

double TContourSegment::AngleAtStart() const {
  if (SegmentType == stUndefined) return 0;
  return CoordinateBearingDegrees(PointCloseToStart(), Point1());
}

double TContourSegment::AngleAtEnd() const { return CoordinateBearingDegrees(PointCloseToEnd(), LastPoint()); }

bool TContourSegment::PointIsFirst(const TCoordinatePoint& aPoint) const {
  return TIntersecting::SamePointEx(Point1(), aPoint);
}

bool TContourSegment::PointIsLast(const TCoordinatePoint& aPoint) const {
  return TIntersecting::SamePointEx(LastPoint(), aPoint);
}

bool TContourSegment::PointIsFirstOrLast(const TCoordinatePoint& aPoint) const {
  return PointIsFirst(aPoint) || PointIsLast(aPoint);
}

TContourSegment TContourSegment::GetNextSegment() const {
  // After a quadratic, offset 1 is a control point. If an on-curve point follows it, nothing
  // starts there, and offset 2 finds that end point.
  const int32_t next = OffsetFromFirstIndex(SegmentType == stCubic ? 3 : 1);
  TContourSegment s = Source->GetSegmentAt(next);
  if (s.SegmentType == stUndefined) s = Source->GetSegmentAt(OffsetFromFirstIndex(SegmentType == stCubic ? 4 : 2));
  return s;
}

TContourSegment TContourSegment::GetPrevSegment() const {
  TContourSegment s;
  for (int32_t back = 1; back <= 3; ++back) {
    s = Source->GetSegmentAt(OffsetFromFirstIndex(-back));
    if (s.SegmentType != stUndefined) break;
  }
  return s;
}

int32_t TContourSegment::OffsetFromFirstIndex(int32_t aOffset) const {
  if (!Source || Source->IsEmpty()) RaiseIndexOutOfRange(FirstIndex);
  // The sum is 64-bit so that it cannot overflow. The remainder keeps its sign: first index 0 with
  // offset -1 in 4 points gives -1, which GetSegmentAt turns into 3.
  return static_cast<int32_t>((int64_t{FirstIndex} + aOffset) % Source->Count());
}

bool TContourSegment::IsLastIndex(int32_t /*aIndex*/) const { return LastIndex <= FirstIndex; }

TLineDouble TContourSegment::ToLine() const { return {fPoint1, fPoint2}; }

bool TContourSegment::SameLocation() const {
  int n = 0;
  if (SegmentType == stLine) n = 2;
  if (SegmentType == stQuadratic) n = 3;
  if (SegmentType == stCubic) n = 4;
  if (n == 0) return false;
  // Compares every pair because almost-equality does not carry over: neighbours may match while
  // the outer points do not.
  const TCoordinatePoint points[4] = {fPoint1, fPoint2, fPoint3, fPoint4};
  for (int a = 0; a < n; ++a)
    for (int b = a + 1; b < n; ++b)
      if (!TIntersecting::SamePointIntersecting(points[a], points[b])) return false;
  return true;
}

void TContourSegment::RoundAll() {
  switch (SegmentType) {
    case stPoint:
      RoundInPlace(fPoint1);
      break;
    case stLine:
      RoundInPlace(fPoint1);
      RoundInPlace(fPoint2);
      break;
    case stQuadratic:
      if (!FirstPointVirtual()) RoundInPlace(fPoint1);
      RoundInPlace(fPoint2);
      if (!LastPointVirtual()) RoundInPlace(fPoint3);
      break;
    case stCubic:
      RoundAllIncludingVirtual();
      break;
    default:
      break;
  }
}

void TContourSegment::RoundAllIncludingVirtual() {
  if (SegmentType >= stPoint) RoundInPlace(fPoint1);
  if (SegmentType >= stLine) RoundInPlace(fPoint2);
  if (SegmentType >= stQuadratic) RoundInPlace(fPoint3);
  if (SegmentType == stCubic) RoundInPlace(fPoint4);
}

void TContourSegment::Pull() {
  if (!IsCurve(SegmentType)) return;
  // Ends (0,0) and (100,0) with a control at (50,80) have the middle (50,0), so the control moves
  // to (50,40).
  const TCoordinatePoint middle = CoordinateMidPoint(fPoint1, LastPoint());
  fPoint2 = CoordinateMidPoint(fPoint2, middle);
  if (SegmentType == stCubic) fPoint3 = CoordinateMidPoint(fPoint3, middle);
}

}  // namespace glyphtide
