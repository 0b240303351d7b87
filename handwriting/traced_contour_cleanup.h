// Internal: the two contour-list operations the tracer needs after
// fitting, done here in their plain form for the tracer's own contours:
// removing the redundant points of every contour and the union of the
// contours' visual boxes. Both go over to the contour list's own
// operations once it has them.
#pragma once

#include "geometry/outline_contours.h"

namespace glyphtide {

// Removes from every contour the points that lie on the straight line
// between the on-curve points around them (within 0.01 of it, for the
// point or its rounded position), both on- and off-curve points being
// allowed to go; a point at the same rounded place as the next on-curve
// point goes too. A contour keeps at least one point; contours of two
// points or fewer stay as they are.
void RemoveRedundantTracedPoints(TOutlineContours& aContours);

// The union of the visual boxes (curve extremes, not control points) of
// the contours with more than one point; all 0 when there is none. Top is
// the smallest Y.
TDoubleRect TracedContoursVisualBounds(const TOutlineContours& aContours);

}  // namespace glyphtide
