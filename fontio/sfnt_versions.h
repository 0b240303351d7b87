// The sfnt version of a font with TrueType outlines, shared by the reader
// and the writer.
#pragma once

#include <cstdint>

namespace glyphtide {

inline constexpr uint32_t kSfntVersionTrueType = 0x00010000;

}  // namespace glyphtide
