// The piece record of the working contours.
#include "geometry/contour_msi_segment.h"

#include "geometry/contour_msi.h"
#include "geometry/intersecting.h"

namespace glyphtide {

namespace {

void RoundInPlace(TCoordinatePoint& aPoint) { aPoint = aPoint.Round(); }

}  // namespace

bool TContourMSISegment::PointIsFirst(const TCoordinatePoint& aPoint) const { return Point1().IsEqual(aPoint); }
bool TContourMSISegment::PointIsLast(const TCoordinatePoint& aPoint) const { return LastPoint().IsEqual(aPoint); }
bool TContourMSISegment::PointIsFirstOrLast(const TCoordinatePoint& aPoint) const {
  return PointIsFirst(aPoint) || PointIsLast(aPoint);
}

// A quadratic that ends on a real point leaves an off-curve point at step 1, where no piece
// starts, so the cut there is undefined and step 2 finds the neighbour. When the quadratic ends on
// an implied midpoint, step 1 is already right, because the next piece is cut from that off-curve
// point.
TContourMSISegment TContourMSISegment::GetNextSegment() const {
  const int32_t step = SegmentType == stCubic ? 3 : 1;
  TContourMSISegment s = Source->GetSegmentAt(OffsetFromFirstIndex(step));
  if (s.SegmentType == stUndefined) s = Source->GetSegmentAt(OffsetFromFirstIndex(step + 1));
  return s;
}

TContourMSISegment TContourMSISegment::GetPrevSegment() const {
  TContourMSISegment s;
  // The nearest index that starts a piece wins: 1 back for a line, 2 for a quadratic between real
  // points, 3 for a cubic. If none does, the undefined piece is returned.
  for (int32_t back = 1; back <= 3; ++back) {
    s = Source->GetSegmentAt(OffsetFromFirstIndex(-back));
    if (s.SegmentType != stUndefined) break;
  }
  return s;
}

double TContourMSISegment::AngleAtStart() const {
  if (SegmentType == stUndefined) return 0;
  // A control point lying on the start gives no direction, so a point close to the start stands in
  // for it.
  const TCoordinatePoint from = Point2().IsEqual(Point1()) ? PointCloseToStart() : Point2();
  return CoordinateBearingDegrees(from, Point1());
}

double TContourMSISegment::AngleAtEnd() const {
  const TCoordinatePoint before = PointBeforeLast();
  const TCoordinatePoint from = before.IsEqual(LastPoint()) ? PointCloseToEnd() : before;
  return CoordinateBearingDegrees(from, LastPoint());
}

// With 5 points, the line from 4 to 0 gives 0 <= 4. A single-point piece, with both indexes 0,
// also answers true.
bool TContourMSISegment::IsLastIndex(int32_t /*aIndex*/) const { return LastIndex <= FirstIndex; }

int32_t TContourMSISegment::OffsetFromFirstIndex(int32_t aOffset) const {
  // An empty contour would make the remainder below divide by zero.
  if (!Source || Source->IsEmpty()) RaiseIndexOutOfRange(FirstIndex);
  return static_cast<int32_t>((int64_t{FirstIndex} + aOffset) % Source->Count());
}

TLineDouble TContourMSISegment::ToLine() const { return {Point1(), Point2()}; }

bool TContourMSISegment::SameLocation() const {
  int n = 0;
  if (SegmentType == stLine) n = 2;
  if (SegmentType == stQuadratic) n = 3;
  if (SegmentType == stCubic) n = 4;
  const TCoordinatePoint points[4] = {fPoint1, fPoint2, fPoint3, fPoint4};
  // Every pair is compared because equality within a tolerance does not carry over: neighbours may
  // match while the outer two differ.
  for (int a = 0; a < n; ++a)
    for (int b = a + 1; b < n; ++b)
      if (!points[a].IsEqual(points[b])) return false;
  return n > 0;
}

void TContourMSISegment::RoundAll() {
  if (SegmentType != stQuadratic) {
    RoundAllIncludingVirtual();
    return;
  }
  // An implied end is a midpoint and may fall between whole units, as 3.5 between 3 and 4.
  if (!VirtualPoints.Contains(vpFirst)) RoundInPlace(fPoint1);
  RoundInPlace(fPoint2);
  if (!VirtualPoints.Contains(vpLast)) RoundInPlace(fPoint3);
}

void TContourMSISegment::RoundAllIncludingVirtual() {
  if (SegmentType >= stPoint) RoundInPlace(fPoint1);
  if (SegmentType >= stLine) RoundInPlace(fPoint2);
  if (SegmentType >= stQuadratic) RoundInPlace(fPoint3);
  if (SegmentType == stCubic) RoundInPlace(fPoint4);
}

void TContourMSISegment::Pull() {
  if (SegmentType == stQuadratic) {
    // For ends (0,0) and (100,0) the middle is (50,0), so a control point at (50,100) moves to
    // (50,50). The ends stay put.
    const TCoordinatePoint m = TIntersecting::PointBetween(Point1(), Point3());
    fPoint2 = TIntersecting::PointBetween(Point2(), m);
  } else if (SegmentType == stCubic) {
    const TCoordinatePoint m = TIntersecting::PointBetween(Point1(), Point4());
    fPoint2 = TIntersecting::PointBetween(Point2(), m);
    fPoint3 = TIntersecting::PointBetween(Point3(), m);
  }
}

}  // namespace glyphtide
