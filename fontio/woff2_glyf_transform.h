// The transformed glyf table of WOFF 2.0, built from the outlines of a
// font container: a 36-byte header, then the streams of contour counts,
// point counts, flags, coordinates, composite records, the composite
// bitmap and boxes, and the instructions.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "foundation/streams.h"

namespace glyphtide {

class TFontContainer;

struct TWOFF2GlyfStreams {
  enum TKind { nContour, nPoints, flag, glyph, composite, bbox, instruction };
  static constexpr int32_t kCount = 7;
  // The bytes of each stream as written (bbox: the bitmap and the boxes).
  std::array<int64_t, kCount> Sizes{};
};

// The boxes (xMin, yMin, xMax, yMax) the glyph records of a glyf table
// hold, by glyph index; none for an empty or damaged record.
using TGlyphRecordBoxes = std::vector<std::optional<std::array<int16_t, 4>>>;
TGlyphRecordBoxes ReadGlyphRecordBoxes(const std::vector<uint8_t>& aGlyf, const std::vector<uint32_t>& aLocaOffsets);

// Writes the transformed table of the default master's outlines of every
// glyph of aFont into aTarget (from its position); aIndexFormat is the
// input's loca format. With aBoxes (those of the glyf table transformed),
// a composite gets its record's box, and a simple glyph whose record's box
// is not that of its points gets it too, so that a decoder rebuilds the
// records' boxes; without, composites get their outlines' boxes. A glyph
// with both contours and members, and a coordinate step beyond 16 bits,
// raise FontException.
TWOFF2GlyfStreams WriteWOFF2TransformedGlyf(const TFontContainer& aFont, int16_t aIndexFormat, TStream& aTarget,
                                            const TGlyphRecordBoxes* aBoxes = nullptr);

}  // namespace glyphtide
