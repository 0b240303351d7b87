// The total turning angle of a contour: the turn inside every curve and at
// every joint, summed from the end tangents of the segments.
#include <bit>
#include <cstdint>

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

void AddSegmentTurn(TContourSegment& aSegment, void* aData, bool& /*Abort*/) {
  auto& sum = *static_cast<TTurnSum*>(aData);
  const TContourSegment next = aSegment.GetNextSegment();
  if (next.SegmentType == stUndefined) return;
  const double end = aSegment.AngleAtEnd();
  if (aSegment.SegmentType == stQuadratic || aSegment.SegmentType == stCubic)
    sum.Visitor.AddAngleComplete(AngleDeviation(sum.StartAngle(aSegment), end));
  const double nextStart = next.AngleAtStart();
  sum.Visitor.AddAngleComplete(AngleDeviation(end, nextStart));
  sum.Next = next;
  sum.NextStart = nextStart;
  sum.HasNext = true;
}

}  // namespace

double TContour::CalcContourAngleInternal() {
  DeleteRedundantPoints(0, 0);
  if (Count() < 3) return 0;
  TTurnSum sum;
  sum.Visitor.Init();
  IterateSegments(AddSegmentTurn, &sum);
  return sum.Visitor.ContourAngle;
}

}  // namespace glyphtide
