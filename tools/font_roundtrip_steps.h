// The two halves of a font round trip, timed: a font file imported
// into a container as ImportFromFile does, and the container exported to
// a stream with the default options (the font's own hinting kept; a
// variable font stays variable).
#pragma once

#include <filesystem>
#include <vector>

#include "fontio/export_options.h"
#include "foundation/streams.h"

namespace glyphtide {

class TFontContainer;

struct TRoundTripTimes {
  double ImportMs = 0;
  double ExportMs = 0;  // the export, and freeing the imported font
  int32_t Glyphs = 0;   // glyphs imported
};

// Imports aInput (TrueType or CFF outlines) and exports it into aOutput,
// with CFF outlines when aAsCFF. InitFontData must have run.
TRoundTripTimes RoundTrip(const std::filesystem::path& aInput, TStream& aOutput, bool aAsCFF = false);

// The colour format that writes back the colour aFont has: COLR (and CPAL)
// for colour layers or kept COLR paints, SVG for documents (with CPAL when
// the font has palettes), both for both; none for a font without colour.
TColorFormat ColourFormatKeeping(TFontContainer& aFont);

// The median of the rounds' times; 0 when there are none.
double MedianMs(std::vector<double> aTimes);

}  // namespace glyphtide
