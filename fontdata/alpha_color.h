// 32-bit ARGB colours, alpha in the most significant byte.
#pragma once

#include <cstdint>

namespace glyphtide {

using TAlphaColor = uint32_t;

inline constexpr TAlphaColor claNull = 0x00000000;
inline constexpr TAlphaColor claBlack = 0xFF000000;
inline constexpr TAlphaColor claRed = 0xFFFF0000;

}  // namespace glyphtide
