// Line layout of a shaped run (TGlyphRun::CalcPositions and
// TGlyphRunSegment::CalcPositions, in line_layout.cpp): every record gets
// its extent, baseline, top and bottom in device pixels (y downwards) from
// its advance, its positioning adjustments and its attachments; segments
// follow one another along a line. Only single lines are laid out so far:
// word wrapping and the all-instances view raise "not supported yet".
#pragma once

#include <cstdint>

namespace glyphtide {

enum class TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
using enum TAlignment;

}  // namespace glyphtide
