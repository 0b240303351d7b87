// The hit test of one segment of an outline, shared by plain contours and
// working contours.
#pragma once

#include "geometry/contour_segment.h"

namespace glyphtide {

// Whether the line or curve of aSegment passes within aMargin of aPoint (a
// negative margin takes any distance); points and segments whose points
// all lie together are never hit.
bool SegmentPassesNear(const TContourSegment& aSegment, const TCoordinatePoint& aPoint, double aMargin);

}  // namespace glyphtide
