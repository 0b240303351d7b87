// What the exporter and the font-wide composite operations do with
// composite members.
#pragma once

#include <cstdint>

namespace glyphtide {

// Stored as given; the declared order is fixed.
enum class TComponentAction : uint8_t {
  comNoChange,
  comDecomposeOverlapping,
  comDecomposeScaled,
  comDecomposeOverScal,
  comDecomposeAll
};
using enum TComponentAction;

}  // namespace glyphtide
