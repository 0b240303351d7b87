// The font data types the contour geometry builds on, the dot product of
// its points and the index error of its lists.
#pragma once

#include <cstdint>

#include "fontdata/coordinate_point.h"
#include "fontdata/font_types.h"
#include "fontdata/number_list.h"
#include "fontdata/sfnt_values.h"

namespace glyphtide {

// The dot product of a and b taken as vectors.
inline double CoordinateDot(const TCoordinatePoint& a, const TCoordinatePoint& b) { return a.X * b.X + a.Y * b.Y; }

// Raises EListError "List index out of bounds (aIndex)".
[[noreturn]] void RaiseIndexOutOfRange(int64_t aIndex);

}  // namespace glyphtide
