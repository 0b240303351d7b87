// Cutting a contour into segments and walking them with a visitor.
#include <algorithm>
#include <limits>

#include "geometry/contour.h"

namespace glyphtide {

// Cuts the piece that starts at aIndex and moves aIndex to where the next one starts. An undefined
// result still advances by one, so a caller's loop cannot stall. Quadratic points on, off, off, on
// give two pieces: index 0 up to the implied midpoint (advance 1), then index 1 from that midpoint
// to the last point (advance 2).
TContourSegment TContour::GetSegment(int32_t& aIndex) const {
  TContourSegment s;
  s.Source = this;
  if (Count() == 1) {
    s.SegmentType = stPoint;
    s.fPoint1 = First()->Coordinate;
    ++aIndex;
    return s;
  }
  // The window of four wraps around, so in a contour of two or three points the same point fills
  // several slots.
  int32_t i[4];
  const TTrueTypePoint* p[4];
  for (int k = 0; k < 4; ++k) {
    i[k] = RealIndexOf(int64_t{aIndex} + k);
    p[k] = Items(i[k]);
  }
  s.FirstIndex = i[0];
  s.FlagsFirst = p[0]->Flags;
  const bool quadratic = fBezierCurve == bcQuadraticTTF;
  const auto finish = [&](TSegmentType aType, int aLast, TTrueTypePointFlags aFlagsLast, int aAdvance) {
    s.SegmentType = aType;
    s.LastIndex = i[aLast];
    s.FlagsLast = aFlagsLast;
    aIndex += aAdvance;
  };
  const TTrueTypePointFlags kVirtual = {ttpfVirtual};
  if (p[0]->OnCurve) {
    s.fPoint1 = p[0]->Coordinate;
    if (p[1]->OnCurve) {
      s.fPoint2 = p[1]->Coordinate;
      finish(stLine, 1, p[1]->Flags, 1);
    } else if (p[2]->OnCurve && quadratic) {
      s.fPoint2 = p[1]->Coordinate;
      s.fPoint3 = p[2]->Coordinate;
      finish(stQuadratic, 2, p[2]->Flags, 2);
    } else if (!p[2]->OnCurve && quadratic) {
      s.fPoint2 = p[1]->Coordinate;
      s.fPoint3 = CoordinateMidPoint(p[1]->Coordinate, p[2]->Coordinate);
      // The end is no stored point, so LastIndex names the control before it, and the next call
      // starts at that control.
      finish(stQuadratic, 1, kVirtual, 1);
    } else if (!p[2]->OnCurve && p[3]->OnCurve) {
      s.fPoint2 = p[1]->Coordinate;
      s.fPoint3 = p[2]->Coordinate;
      s.fPoint4 = p[3]->Coordinate;
      finish(stCubic, 3, p[3]->Flags, 3);
    } else {
      // No cubic has exactly two controls here, so the start point is cleared and the segment
      // stays undefined.
      s.fPoint1 = {};
      ++aIndex;
    }
    return s;
  }
  // This control belongs to a piece that began at an earlier point.
  if (!quadratic || p[1]->OnCurve) {
    ++aIndex;
    return s;
  }
  s.fPoint1 = CoordinateMidPoint(p[0]->Coordinate, p[1]->Coordinate);
  s.fPoint2 = p[1]->Coordinate;
  s.FlagsFirst = kVirtual;
  if (p[2]->OnCurve) {
    s.fPoint3 = p[2]->Coordinate;
    finish(stQuadratic, 2, p[2]->Flags, 2);
  } else {
    s.fPoint3 = CoordinateMidPoint(p[1]->Coordinate, p[2]->Coordinate);
    finish(stQuadratic, 1, kVirtual, 1);
  }
  return s;
}

TContourSegment TContour::GetSegmentAt(int32_t aIndex) const {
  // Adds the count once, which covers indexes down to -Count().
  if (aIndex < 0) aIndex += Count();
  return GetSegment(aIndex);
}

void TContour::IterateSegments(const TContourGetSegmentProc& aCallback, void* Data) const {
  IterateSegmentRange(0, Count() - 1, aCallback, Data);
}

void TContour::IterateSegmentRange(int32_t aFrom, int32_t aTo, const TContourGetSegmentProc& aCallback,
                                   void* Data) const {
  if (aFrom >= Count() || aFrom > aTo) return;
  bool abort = false;
  bool first = aFrom == 0;
  int32_t i = aFrom;
  // GetSegment advances by at most 3; the bound keeps i from overflowing.
  const int32_t last = std::min(aTo, std::numeric_limits<int32_t>::max() - 3);
  while (i <= last && !abort) {
    TContourSegment s = GetSegment(i);
    if (s.SegmentType == stUndefined) continue;
    s.fIsFirst = first;
    first = false;
    // The index has already moved past the segment. In a triangle the third line takes it from 2
    // to 3, which marks the closing piece; an open contour does not report it.
    s.fIsLast = i >= Count();
    if (!s.fIsLast || fClosed) aCallback(s, Data, abort);
  }
}

}  // namespace glyphtide
