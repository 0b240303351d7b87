// The font data types the contour geometry builds on, and the error of its
// lists.
#pragma once

#include <cstdint>

#include "fontdata/font_types.h"
#include "fontdata/sfnt_values.h"
#include "foundation/exceptions.h"

namespace glyphtide {

// An index outside a geometry list, or a cyclic index into an empty one.
GLYPHTIDE_DECLARE_EXCEPTION(EGeometryIndexError, Exception);

// Raises EGeometryIndexError with "Argument out of range".
[[noreturn]] void RaiseIndexOutOfRange();

}  // namespace glyphtide
