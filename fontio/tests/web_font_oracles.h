// The outside checks of a font's two web fonts: ots-sanitize accepts both;
// fontTools reads the WOFF 1.0 file with every table as in the input and
// the header's sizes right; fontTools and woff2_decompress both restore the
// WOFF 2.0 file glyph for glyph (contours, end points, on-curve flags,
// coordinates, instructions, components) and every other table byte for
// byte (head but for checkSumAdjustment).
#pragma once

#include <filesystem>
#include <string>

namespace glyphtide::testing {

// Converts aFont (an sfnt file) in process into aFolder/web.woff and
// aFolder/web.woff2 and runs the checks, failing the calling test on each
// difference. Gives "ok", or what differed.
std::string CheckWebFontOracles(const std::filesystem::path& aFont, const std::filesystem::path& aFolder);

}  // namespace glyphtide::testing
