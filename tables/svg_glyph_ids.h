// The glyph ids of an SVG document ("glyph" and the glyph index in
// decimal, by which the 'SVG ' table finds a glyph's picture) renumbered
// for a new glyph order.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace glyphtide {

// Every id "glyph<old>" of the document becomes "glyph<aNewIndexes[old]>",
// and so do the references to it ("#glyph<old>" in attributes and style
// sheets). An old index without a new one (a negative entry, or past the
// list) becomes "unused-glyph<old>", so that no other glyph draws its
// picture. None when the document is not XML or nothing changes.
std::optional<std::vector<uint8_t>> RenumberSVGGlyphIds(std::span<const uint8_t> aDocument,
                                                        std::span<const int32_t> aNewIndexes);

}  // namespace glyphtide
