// Helpers of the drawing tests: outlines made of point lists, draw options
// for a plain fill, pixels and pixel sums.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "fontdata/font_records.h"
#include "outline/drawing/canvas_bitmap.h"
#include "outline/outline_elements.h"

namespace glyphtide::testing {

struct TTestPoint {
  double X, Y;
  bool On = true;
};

// One path element of the points, closed unless aClosed is false.
void AddTestContour(TOutlineElements& aElements, std::initializer_list<TTestPoint> aPoints, bool aClosed = true,
                    TBezierCurve aCurve = bcQuadraticTTF);

// A black fill over a cleared, transparent canvas.
TOutlineDrawOptions FillOptions(TGlyphOutlineMode aMode = gomFMX_Winding);

// Every pixel, row by row; empty when the bitmap cannot be mapped.
std::vector<uint32_t> PixelsOf(TCanvasBitmap& aBitmap);
// The alpha channel of every pixel, row by row.
std::vector<uint8_t> AlphaOf(TCanvasBitmap& aBitmap);
// Sum of alpha / 255 over the bitmap: the covered area in pixels.
double CoveredArea(TCanvasBitmap& aBitmap);

}  // namespace glyphtide::testing
