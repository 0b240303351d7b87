// How an export and the drawing treat open contours.
#pragma once

#include <cstdint>

namespace glyphtide {

// Stored as given; the declared order is fixed.
enum class TOpenContours : uint8_t { ocClose, ocExclude, ocSingleStroke, ocDoubleStroke };
using enum TOpenContours;

}  // namespace glyphtide
