// The dot product of two coordinate points taken as vectors.
#pragma once

#include "fontdata/coordinate_point.h"

namespace glyphtide {

inline double CoordinateDot(const TCoordinatePoint& a, const TCoordinatePoint& b) { return a.X * b.X + a.Y * b.Y; }

}  // namespace glyphtide
