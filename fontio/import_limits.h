// How much of a font one import takes. The defaults are the most a valid
// font holds, so the program refuses nothing it did before; a caller that
// reads untrusted fonts in bulk (the fuzz targets) sets smaller ones to
// bound the work per font.
#pragma once

#include <cstdint>
#include <limits>

#include "fontio/composite_limits.h"

namespace glyphtide {

struct TImportLimits {
  // Glyphs (maxp's numGlyphs); a font with more is refused.
  int32_t MaxGlyphs = 0xFFFF;
  // Mappings read of each cmap subtable, and characters kept of them, the
  // lowest code points first; the others are left out with a warning.
  int32_t MaxCharacters = std::numeric_limits<int32_t>::max();
  // What one composite glyph may expand to; past it its outline is dropped.
  TCompositeLimits Composites;
};

}  // namespace glyphtide
