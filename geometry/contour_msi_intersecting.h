// The visitor state of one crossing search between two working contours:
// the crossing and touching points of the current pass and the piece of the
// first contour that is being tested.
#pragma once

#include "geometry/contour_msi_segment.h"
#include "geometry/coordinate_list.h"

namespace glyphtide {

class TContourMSIIterationIntersecting {
 public:
  TCoordinateList TheIntersectingPoints;
  TCoordinateList TouchingPoints;
  TContourMSISegment Segment;
  bool Intersecting = false;
  bool SimilarCurve = false;

  // Empties both lists and clears the flags.
  void Init();
  // Links the coinciding working end points of Segment and aSegment; this
  // records touching vertices, not crossings.
  void EqualUnconnected(const TContourMSISegment& aSegment);
  // Tests Segment against aSegment; inserts and links the first crossing.
  void VisitSegment(const TContourMSISegment& aSegment);
  // A real crossing (Intersecting, TheIntersectingPoints) or a touch
  // (TouchingPoints) at aCrossPoint, from the pieces as they were before the
  // crossing was inserted.
  void ProcessMatch(const TCoordinatePoint& aCrossPoint, const TContourMSISegment& aSegment1,
                    const TContourMSISegment& aSegment2);
};

}  // namespace glyphtide
