// The total turning angle of a contour: the turn inside every curve and at
// every joint, summed from the end tangents of the segments.
#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>

#include "geometry/contour.h"
#include "geometry/contour_visitors.h"
#include "geometry/curve_joining.h"

namespace glyphtide {

namespace {

bool SameBits(const TCoordinatePoint& a, const TCoordinatePoint& b) {
  return std::bit_cast<uint64_t>(a.X) == std::bit_cast<uint64_t>(b.X) &&
         std::bit_cast<uint64_t>(a.Y) == std::bit_cast<uint64_t>(b.Y);
}

bool SameSegmentPoints(const TSegmentPoints& a, const TSegmentPoints& b) {
  return a.SegmentType == b.SegmentType && SameBits(a.fPoint1, b.fPoint1) && SameBits(a.fPoint2, b.fPoint2) &&
         SameBits(a.fPoint3, b.fPoint3) && SameBits(a.fPoint4, b.fPoint4);
}

// The turning sum, with the start angle of the next segment kept for the
// segment after: it is the same segment, met again.
struct TTurnSum {
  TContourIterationContourDirection Visitor;
  TSegmentPoints Next;
  double NextStart = 0;
  bool HasNext = false;

  double StartAngle(const TContourSegment& aSegment) const {
    return HasNext && SameSegmentPoints(aSegment, Next) ? NextStart : aSegment.AngleAtStart();
  }
};

void AddSegmentTurn(TTurnSum& aSum, const TContourSegment& aSegment, const TContourSegment& aNext) {
  if (aNext.SegmentType == stUndefined) return;
  const double end = aSegment.AngleAtEnd();
  if (aSegment.SegmentType == stQuadratic || aSegment.SegmentType == stCubic)
    aSum.Visitor.AddAngleComplete(AngleDeviation(aSum.StartAngle(aSegment), end));
  const double nextStart = aNext.AngleAtStart();
  aSum.Visitor.AddAngleComplete(AngleDeviation(end, nextStart));
  aSum.Next = aNext;
  aSum.NextStart = nextStart;
  aSum.HasNext = true;
}

// The segments of IterateSegments in turn, each with the index it was cut
// at and the index after it.
class TSegmentWalk {
 public:
  explicit TSegmentWalk(const TContour& aContour)
      : fContour(aContour), fLast(std::min(aContour.Count() - 1, std::numeric_limits<int32_t>::max() - 3)) {}

  bool Next(TContourSegment& aSegment, int32_t& aStart, int32_t& aAfter) {
    while (fIndex <= fLast) {
      aStart = fIndex;
      aSegment = fContour.GetSegment(fIndex);
      if (aSegment.SegmentType == stUndefined) continue;
      aAfter = fIndex;
      return true;
    }
    return false;
  }

 private:
  const TContour& fContour;
  int32_t fLast;
  int32_t fIndex = 0;
};

// Whether GetNextSegment of aSegment (cut at aStart, the walk going on at
// aAfter) is the segment the walk cut at aNextStart: the one at aStart + 1,
// or + 3 after a cubic; when that one is undefined, the one after it. The
// point after a quadratic of two advances is off-curve and the one after
// it on-curve, so no segment starts there.
bool NextIsWalked(const TContourSegment& aSegment, int32_t aStart, int32_t aAfter, int32_t aNextStart) {
  const int32_t offset = aSegment.SegmentType == stCubic ? 3 : 1;
  if (aNextStart == aStart + offset) return true;
  return aSegment.SegmentType == stQuadratic && aAfter == aStart + 2 && aNextStart == aStart + 2;
}

}  // namespace

// IterateSegments with AddSegmentTurn, cutting each segment once: the next
// segment of one is the following one of the walk where the indexes show
// it is the same cut.
double TContour::CalcContourAngleInternal() {
  DeleteRedundantPoints(0, 0);
  if (Count() < 3) return 0;
  TTurnSum sum;
  sum.Visitor.Init();
  TSegmentWalk walk(*this);
  TContourSegment segment, following;
  int32_t start = 0, after = 0, followingStart = 0, followingAfter = 0;
  bool more = walk.Next(segment, start, after);
  while (more) {
    const bool hasFollowing = walk.Next(following, followingStart, followingAfter);
    const bool last = after >= Count();
    if (!last || fClosed) {
      if (hasFollowing && NextIsWalked(segment, start, after, followingStart))
        AddSegmentTurn(sum, segment, following);
      else
        AddSegmentTurn(sum, segment, segment.GetNextSegment());
    }
    segment = following;
    start = followingStart;
    after = followingAfter;
    more = hasFollowing;
  }
  return sum.Visitor.ContourAngle;
}

}  // namespace glyphtide
