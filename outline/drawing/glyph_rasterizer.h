// Glyph fills through FreeType's anti-aliasing rasteriser: the path becomes
// an FT_Outline, FT_Outline_Render hands each row's spans to a callback that
// blends the colour into premultiplied ARGB32 rows (source over). Over
// pixels known to be 0 the colour at the span's coverage is stored as it
// is, from a table of the 256 coverages.
#pragma once

#include "fontdata/alpha_color.h"
#include "outline/drawing/canvas.h"
#include "outline/drawing/canvas_bitmap.h"
#include "outline/drawing/dirty_box.h"

namespace glyphtide {

// False, with nothing drawn, when FreeType cannot take the path (more
// points or contours than an FT_Outline holds, coordinates beyond
// +-2^24 pixels or not finite); the caller then fills another way.
// aDirty: every pixel outside it is 0; it grows by the pixels written, and
// so do aRows when given.
bool RasterizeGlyphPath(const TPathData& aPath, TFillRule aFillRule, TAlphaColor aColor, float aOpacity,
                        const TBitmapData& aTarget, TDirtyBox& aDirty, TDirtyRows* aRows = nullptr);

// One span of coverage aCoverage (0..255) blended over aCount pixels.
void BlendSpan(uint32_t* aPixels, int32_t aCount, uint32_t aPremultipliedColor, uint8_t aCoverage);

// The colour with alpha scaled by aOpacity, premultiplied.
uint32_t PremultipliedColor(TAlphaColor aColor, float aOpacity);

}  // namespace glyphtide
