// Cutting a working contour into pieces, walking them with a visitor, and
// the implied on-curve points and links of its points.
#include <algorithm>
#include <limits>

#include "geometry/contour_msi.h"

namespace glyphtide {

// Cuts the piece that starts at aIndex and moves aIndex on to where the next one may start. In a
// quadratic contour, on A(0,0), off B(10,0), off C(10,10), on D gives A, B, (10,5) with an advance
// of 1, then from B the piece (10,5), C, D with an advance of 2.
TContourMSISegment TContourMSI::CutSegment(int32_t& aIndex) {
  TContourMSISegment s;
  s.Source = this;
  if (Count() == 1) {
    s.SegmentType = stPoint;
    s.fPoint1 = First()->Coordinate;
    s.PointMSIFirst = First();
    ++aIndex;
    return s;
  }
  int32_t i[4];
  TTrueTypePointMSI* p[4];
  for (int k = 0; k < 4; ++k) {
    // The sum is taken in 64 bits so that an index near the int32 limit cannot overflow. In
    // contours of two or three points the same point fills several slots.
    i[k] = RealIndexOf(int64_t{aIndex} + k);
    p[k] = Items(i[k]);
  }
  s.FirstIndex = i[0];
  const bool quadratic = fBezierCurve == bcQuadraticTTF;
  const auto finish = [&](TSegmentType aType, int aLast, TTrueTypePointMSI* aFirst, TTrueTypePointMSI* aLastPoint,
                          int aAdvance) {
    s.SegmentType = aType;
    s.LastIndex = i[aLast];
    s.PointMSIFirst = aFirst;
    s.PointMSILast = aLastPoint;
    aIndex += aAdvance;
  };
  const bool on0 = p[0]->OnCurve, on1 = p[1]->OnCurve, on2 = p[2]->OnCurve, on3 = p[3]->OnCurve;
  if (on0 && on1) {
    s.fPoint1 = p[0]->Coordinate;
    s.fPoint2 = p[1]->Coordinate;
    finish(stLine, 1, p[0], p[1], 1);
  } else if (on0 && quadratic) {
    s.fPoint1 = p[0]->Coordinate;
    s.fPoint2 = p[1]->Coordinate;
    if (on2) {
      s.fPoint3 = p[2]->Coordinate;
      finish(stQuadratic, 2, p[0], p[2], 2);
    } else {
      s.fPoint3 = CoordinateMidPoint(p[1]->Coordinate, p[2]->Coordinate);
      s.VirtualPoints = {vpLast};
      // An implied end has no point object, so LastIndex names the off-curve point before it and
      // the pointer stays null.
      finish(stQuadratic, 1, p[0], nullptr, 1);
    }
  } else if (on0 && !on2 && on3) {
    s.fPoint1 = p[0]->Coordinate;
    s.fPoint2 = p[1]->Coordinate;
    s.fPoint3 = p[2]->Coordinate;
    s.fPoint4 = p[3]->Coordinate;
    finish(stCubic, 3, p[0], p[3], 3);
  } else if (!on0 && !on1 && quadratic) {
    s.fPoint1 = CoordinateMidPoint(p[0]->Coordinate, p[1]->Coordinate);
    s.fPoint2 = p[1]->Coordinate;
    if (on2) {
      s.fPoint3 = p[2]->Coordinate;
      s.VirtualPoints = {vpFirst};
      finish(stQuadratic, 2, nullptr, p[2], 2);
    } else {
      s.fPoint3 = CoordinateMidPoint(p[1]->Coordinate, p[2]->Coordinate);
      s.VirtualPoints = {vpFirst, vpLast};
      finish(stQuadratic, 1, nullptr, nullptr, 1);
    }
  } else {
    // No piece starts here, as at an off-curve point followed by an on-curve one. The type stays
    // undefined and the index still advances, so iteration cannot stall.
    ++aIndex;
  }
  return s;
}

TContourMSISegment TContourMSI::GetSegmentAt(int32_t aIndex) {
  // The count is added once, which suits the remainders from OffsetFromFirstIndex: with 5 points,
  // -1 becomes 4.
  if (aIndex < 0) aIndex += Count();
  return CutSegment(aIndex);
}

void TContourMSI::IterateSegments(const TContourMSIGetSegmentProc& aCallback, void* Data) {
  IterateSegmentRange(0, Count() - 1, aCallback, Data);
}

void TContourMSI::IterateSegmentRange(int32_t aFirst, int32_t aLast, const TContourMSIGetSegmentProc& aCallback,
                                      void* Data) {
  if (aFirst >= Count() || aLast < aFirst) return;
  bool abort = false;
  int32_t i = aFirst;
  // CutSegment advances by at most 3; the bound keeps i from overflowing.
  const int32_t last = std::min(aLast, std::numeric_limits<int32_t>::max() - 3);
  // Only the start of a piece must lie within the range; its end may pass aLast or wrap. A contour
  // beginning off-curve thus skips index 0 and gets that curve from its last point.
  while (i <= last && !abort) {
    TContourMSISegment s = CutSegment(i);
    if (s.SegmentType != stUndefined) aCallback(s, Data, abort);
  }
}

void TContourMSI::InsertImpliedOnCurvePoints() {
  // A lone off-curve point would otherwise be paired with itself.
  if (fBezierCurve != bcQuadraticTTF || Count() < 2) return;
  // Going downwards keeps the pairs still to visit at their indexes. For three off-curve points,
  // the midpoints go in at 3, 2 and 1, the first closing the contour from last to first.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    const TTrueTypePointMSI* a = Items(i);
    const TTrueTypePointMSI* b = Items((i + 1) % Count());
    if (!a->OnCurve && !b->OnCurve)
      InsertNewPoint(i + 1, CoordinateMidPoint(a->Coordinate, b->Coordinate), true, {ttpfVirtual});
  }
}

void TContourMSI::ClearConnections() {
  // Only the links held by this contour's points go; links from other contours to these points
  // remain until those contours are cleared too.
  for (TTrueTypePointMSI* point : *this) point->CrossContourPointList.Clear();
}

}  // namespace glyphtide
