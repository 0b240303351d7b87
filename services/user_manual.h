// The printable user manual: "GlyphtideManual.pdf" in the program's data
// folder (beside the program in the build tree), opened as the help pages
// are, through the web-link opener.
#pragma once

#include <filesystem>

namespace glyphtide {

inline constexpr char kUserManualFileName[] = "GlyphtideManual.pdf";

// The manual in the first data folder that has it; empty when none has.
std::filesystem::path FindUserManual();
// Opens the manual; a missing manual or one that cannot be handed on is
// told as an error message naming the file. True when it was handed on.
bool OpenUserManual();

}  // namespace glyphtide
