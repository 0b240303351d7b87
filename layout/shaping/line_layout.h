// Line layout of a shaped run (TGlyphRun::CalcPositions and
// TGlyphRunSegment::CalcPositions, in line_layout.cpp): every record gets
// its extent, baseline, top and bottom in device pixels (y downwards) from
// its advance, its positioning adjustments and its attachments; segments
// follow one another along a line; optional word wrapping breaks lines at
// word starts.
#pragma once

#include <cstdint>

namespace glyphtide {

enum class TAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };
using enum TAlignment;

// The state of one segment's line breaking: the current line's baseline,
// its horizontal limits and its first record.
struct TLineWrap {
  double LineY = 0;
  double LineStartX = 0;
  double LineEndX = 0;
  int32_t LineStart = 0;
  bool FirstLine = true;
};

// A positive, finite number of pixels per font unit.
bool ValidLayoutScale(double aScale);

}  // namespace glyphtide
