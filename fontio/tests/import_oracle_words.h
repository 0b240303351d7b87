// An imported glyph in the words of data/import_oracle.py, and the check
// of every glyph's metrics and outline against the oracle's lines.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace glyphtide {

class TFontContainer;
class TOutlineBase;

// Contours, end points, points with on-curve flags, members, instructions.
std::vector<std::string> DescribeOutline(const TOutlineBase& aOutline);

// Fails the test for the first few glyphs whose advance, hmtx left side bearing
// ("-" for an empty glyph: not compared) or outline differ.
void CompareGlyphData(TFontContainer& aFont, const std::vector<std::pair<int32_t, std::string>>& aMetrics,
                      const std::vector<std::vector<std::string>>& aOutlines);

}  // namespace glyphtide
