// Colour helpers of the options dialog.
//
// A TColor holds red in bits 0..7, green in 8..15 and blue in 16..23. A
// negative value is a system colour: its low byte indexes the system's
// colour table.
#pragma once

#include <cstdint>

#include "fontdata/color_functions.h"

namespace glyphtide {

struct TColorRGB {
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
  bool operator==(const TColorRGB&) const = default;
};

// The RGB value of a colour; system colours resolve through the table of
// default system colours (black for indices the table has not).
TColor ColorToRGB(TColor aColor);

TColorRGB SplitColorRGB(TColor aColor);

// The colour with aOffset added to each channel, each clamped to 0..255.
TColor OffsetColorBrightness(TColor aColor, int32_t aOffset);

}  // namespace glyphtide
