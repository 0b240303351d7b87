// The total turning angle of a contour: the turn inside every curve and at
// every joint, summed from the end tangents of the segments.
#include "geometry/contour.h"
#include "geometry/contour_visitors.h"
#include "geometry/curve_joining.h"

namespace glyphtide {

namespace {

void AddSegmentTurn(TContourSegment& aSegment, void* aData, bool& /*Abort*/) {
  auto& visitor = *static_cast<TContourIterationContourDirection*>(aData);
  const TContourSegment next = aSegment.GetNextSegment();
  if (next.SegmentType == stUndefined) return;
  const double end = aSegment.AngleAtEnd();
  if (aSegment.SegmentType == stQuadratic || aSegment.SegmentType == stCubic)
    visitor.AddAngleComplete(AngleDeviation(aSegment.AngleAtStart(), end));
  visitor.AddAngleComplete(AngleDeviation(end, next.AngleAtStart()));
}

}  // namespace

double TContour::CalcContourAngleInternal() {
  DeleteRedundantPoints(0, 0);
  if (Count() < 3) return 0;
  TContourIterationContourDirection visitor;
  visitor.Init();
  IterateSegments(AddSegmentTurn, &visitor);
  return visitor.ContourAngle;
}

}  // namespace glyphtide
