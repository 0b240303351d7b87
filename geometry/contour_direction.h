// The direction of a contour by its total turning angle, for a copy that
// may be changed on the way (split at its extremes).
#pragma once

#include "geometry/contour.h"

namespace glyphtide {

// As TContour::ContourDirection, on aCopy itself.
TContourDirection DirectionOfCopy(TContour& aCopy);

// What a working contour made from aSource gives back as a plain contour
// (TContourMSI::Assign, then AssignTo into aResult, whose closed state
// stays), without making one.
void AssignThroughWorkingContour(const TContour& aSource, TContour& aResult);

}  // namespace glyphtide
