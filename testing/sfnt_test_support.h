// Helpers of the table tests: tables cut out of real font files, hex
// texts of bytes and the results of fontTools scripts.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/streams.h"

namespace glyphtide::testing {

inline const std::filesystem::path kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The bytes of the table with that tag from the directory of an sfnt file,
// read through TFontReader; empty when the font has none. A directory or
// table outside the file fails the calling test and gives what lies inside.
std::vector<uint8_t> ReadSfntTable(const std::filesystem::path& aFont, const char (&aTag)[5]);

// Lower-case hex digits, two per byte.
std::string ToHex(const std::vector<uint8_t>& aBytes);
std::vector<uint8_t> FromHex(const std::string& aHex);

// The lines of a text.
std::vector<std::string> SplitLines(const std::string& aText);

}  // namespace glyphtide::testing
