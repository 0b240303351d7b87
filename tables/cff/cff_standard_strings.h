// The standard strings of the Compact Font Format: the SIDs below 391.
#pragma once

#include <span>
#include <string_view>

namespace glyphtide {

inline constexpr int kCFFStandardStringCount = 391;

// SID 0 ".notdef" to SID 390 "Semibold", in SID order.
std::span<const std::string_view> CFFStandardStrings();

}  // namespace glyphtide
