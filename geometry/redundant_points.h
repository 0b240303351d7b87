// Redundant-point removal for the outline optimizer, on the coordinates as
// they are: the outline checks compare rounded positions, which on a
// contour with fractional coordinates lets a removal move the outline by
// up to a unit beyond its allowance.
#pragma once

#include "geometry/contour.h"

namespace glyphtide {

// DeleteRedundantPoints with both diagonal allowances, judged on the
// unrounded coordinates; true when a point was deleted.
bool DeleteRedundantPointsUnrounded(TContour& aContour, double aMaximumOnCurveDistance,
                                    double aMaximumOffCurveDistance);

}  // namespace glyphtide
