// Redundant-point removal for the outline optimizer, on the coordinates as
// they are: the outline checks compare rounded positions, which on a
// contour with fractional coordinates lets a removal move the outline by
// up to a unit beyond its allowance.
#pragma once

#include <functional>

#include "geometry/contour.h"

namespace glyphtide {

// DeleteRedundantPoints with both diagonal allowances, judged on the
// unrounded coordinates; true when a point was deleted.
bool DeleteRedundantPointsUnrounded(TContour& aContour, double aMaximumOnCurveDistance,
                                    double aMaximumOffCurveDistance);

// Decides whether a run of redundant points may go: the points strictly
// between the on-curve points aStart and aEnd, and aStart itself when
// aWithStart. A run refused with its start may still go without it.
using TRedundantRunCheck = std::function<bool(int32_t aStart, int32_t aEnd, bool aWithStart)>;

// The same, deleting only the runs that aCheck accepts.
bool DeleteRedundantPointsUnrounded(TContour& aContour, double aMaximumOnCurveDistance,
                                    double aMaximumOffCurveDistance, const TRedundantRunCheck& aCheck);

}  // namespace glyphtide
