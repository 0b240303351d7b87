// The font data types the contour geometry builds on, and the index error
// of its lists.
#pragma once

#include <cstdint>

#include "fontdata/font_types.h"
#include "fontdata/number_list.h"
#include "fontdata/sfnt_values.h"

namespace glyphtide {

// Raises EListError "List index out of bounds (aIndex)".
[[noreturn]] void RaiseIndexOutOfRange(int64_t aIndex);

}  // namespace glyphtide
