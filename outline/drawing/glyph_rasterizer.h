// Glyph fills through FreeType's anti-aliasing rasteriser: the path becomes
// an FT_Outline, FT_Outline_Render hands its spans to a callback that
// blends the colour into premultiplied ARGB32 rows (source over).
#pragma once

#include "fontdata/alpha_color.h"
#include "outline/drawing/canvas.h"
#include "outline/drawing/canvas_bitmap.h"

namespace glyphtide {

// False, with nothing drawn, when FreeType cannot take the path (more
// points or contours than an FT_Outline holds, coordinates beyond
// +-2^24 pixels or not finite); the caller then fills another way.
bool RasterizeGlyphPath(const TPathData& aPath, TFillRule aFillRule, TAlphaColor aColor, float aOpacity,
                        const TBitmapData& aTarget);

// One span of coverage aCoverage (0..255) blended over aCount pixels.
void BlendSpan(uint32_t* aPixels, int32_t aCount, uint32_t aPremultipliedColor, uint8_t aCoverage);

// The colour with alpha scaled by aOpacity, premultiplied.
uint32_t PremultipliedColor(TAlphaColor aColor, float aOpacity);

}  // namespace glyphtide
