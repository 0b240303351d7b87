// A glyph outline filled in black on an opaque white bitmap, through the
// program's canvas (Cairo and FreeType), as the stroke measurement and the
// optical rasters draw glyphs.
#pragma once

#include <cstdint>

#include "outline/drawing/canvas.h"

namespace glyphtide {

class TBaseLayer;
class TCanvasBitmap;
class TFontContainer;
class TOutlineBase;
class TPathData;

// The bitmap keeps its size; the glyph origin lies at canvas pixel
// (aOriginX, aOriginY), y down, at aScale pixels per font unit. aLayer is
// the design-space layer the outline's members resolve at (may be null).
void DrawGlyphFilled(TCanvasBitmap& aBitmap, const TFontContainer& aFont, const TOutlineBase& aOutline,
                     double aOriginX, double aOriginY, double aScale, const TBaseLayer* aLayer);
// The same without the background: the black ink blended over the pixels
// as they are (transparent after SetSize). Over transparent pixels a pixel
// of alpha a is as bright as the grey 255 - a the white background gives.
void DrawGlyphInk(TCanvasBitmap& aBitmap, const TFontContainer& aFont, const TOutlineBase& aOutline, double aOriginX,
                  double aOriginY, double aScale, const TBaseLayer* aLayer);

// The path DrawGlyphInk fills (canvas pixels, y down) into aPath, and the
// fill rule it fills it with.
TFillRule GlyphInkPath(const TFontContainer& aFont, const TOutlineBase& aOutline, double aOriginX, double aOriginY,
                       double aScale, const TBaseLayer* aLayer, TPathData& aPath);

// The 24-bit RGB value of a pixel of such a bitmap (opaque, so
// premultiplication changes nothing).
inline uint32_t PixelRGB(uint32_t aPixel) { return aPixel & 0x00FFFFFFu; }

}  // namespace glyphtide
