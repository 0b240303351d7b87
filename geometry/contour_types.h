// Small enumerations of the contour model.
#pragma once

#include <cstdint>

namespace glyphtide {

enum class TSegmentType : uint8_t { stUndefined, stPoint, stLine, stQuadratic, stCubic };
using enum TSegmentType;

enum class TContourDirection : uint8_t { cdClockwise, cdCounterClockwise, cdUnknown, cdNotCalculated };
using enum TContourDirection;

// How many points of a contour carry the deletion mark.
enum class TContourDeletionState : uint8_t { cdsNone, cdsSome, cdsAll };
using enum TContourDeletionState;

}  // namespace glyphtide
