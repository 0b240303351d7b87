// Glyph fills through FreeType's anti-aliasing rasteriser: the path becomes
// an FT_Outline, FT_Outline_Render hands each row's spans to a callback that
// blends the colour into premultiplied ARGB32 rows (source over). Over
// pixels known to be 0 the colour at the span's coverage is stored as it
// is, from a table of the 256 coverages. Where only the extent of each
// row's ink matters, the same spans give it without a bitmap.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "fontdata/alpha_color.h"
#include "outline/drawing/canvas.h"
#include "outline/drawing/canvas_bitmap.h"
#include "outline/drawing/coverage_bitmap.h"
#include "outline/drawing/dirty_box.h"

namespace glyphtide {

// False, with nothing drawn, when FreeType cannot take the path (more
// points or contours than an FT_Outline holds, coordinates beyond
// +-2^24 pixels or not finite); the caller then fills another way.
// aDirty: every pixel outside it is 0; it grows by the pixels written, and
// so do aRows when given.
bool RasterizeGlyphPath(const TPathData& aPath, TFillRule aFillRule, TAlphaColor aColor, float aOpacity,
                        const TBitmapData& aTarget, TDirtyBox& aDirty, TDirtyRows* aRows = nullptr);

// The coverage of the same fill as RasterizeGlyphPath (path, rule, clip to
// the bitmap), written over aTarget's pixels of 0 as FT_Outline_Get_Bitmap
// writes a grey bitmap: every pixel's coverage is the one RasterizeGlyphPath
// colours it by. False, with nothing written, where RasterizeGlyphPath would
// refuse the path; false also when FreeType fails part way.
bool RasterizeGlyphCoverage(const TPathData& aPath, TFillRule aFillRule, TCoverageBitmap& aTarget);

// The colouring step of a coverage fill: every pixel of aTarget whose
// coverage is not 0 becomes the colour at that coverage, the pixel
// RasterizeGlyphPath leaves over a pixel of 0 (CoverageColor); the others
// are left. aTarget has the coverage bitmap's size; aDirty grows by the
// pixels written.
void ColorCoverage(const TCoverageBitmap& aCoverage, TAlphaColor aColor, float aOpacity, const TBitmapData& aTarget,
                   TDirtyBox& aDirty);

// One span of coverage aCoverage (0..255) blended over aCount pixels.
void BlendSpan(uint32_t* aPixels, int32_t aCount, uint32_t aPremultipliedColor, uint8_t aCoverage);

// The colour with alpha scaled by aOpacity, premultiplied.
uint32_t PremultipliedColor(TAlphaColor aColor, float aOpacity);

// The pixel a fill of aPremultipliedColor leaves at coverage aCoverage
// over a pixel of 0 (what RasterizeGlyphPath stores there).
uint32_t CoverageColor(uint32_t aPremultipliedColor, uint8_t aCoverage);

// The coverages (0..255) that count.
using TCoverageSet = std::array<bool, 256>;

// Per row of a aWidth x aHeight target, top to bottom: the first and the
// last column a fill covers at a counted coverage; First > Last in a row
// without one.
class TCoverageRowExtents {
 public:
  int32_t Height() const { return static_cast<int32_t>(fFirst.size()); }
  int32_t First(int32_t aRow) const { return fFirst[static_cast<size_t>(aRow)]; }
  int32_t Last(int32_t aRow) const { return fLast[static_cast<size_t>(aRow)]; }
  bool Covered(int32_t aRow) const { return First(aRow) <= Last(aRow); }
  // Every covered row lies in Top() .. Bottom() - 1 (empty when none is).
  int32_t Top() const { return fTop; }
  int32_t Bottom() const { return fBottom; }
  void Reset(int32_t aWidth, int32_t aHeight);

 private:
  friend bool RasterizeGlyphRowExtents(const TPathData&, TFillRule, const TCoverageSet&, int32_t, int32_t,
                                       TCoverageRowExtents&);
  int32_t fWidth = 0;
  int32_t fTop = 0;
  int32_t fBottom = 0;
  std::vector<int32_t> fFirst;
  std::vector<int32_t> fLast;
};

// The same fill as RasterizeGlyphPath (path, rule, clip), its spans
// reduced to each row's extent at the coverages aCounted marks: a pixel a
// fill over zeros leaves at coverage c is CoverageColor(colour, c), so a
// test of the pixel is a test of the coverage. False, with no row
// covered, where RasterizeGlyphPath would refuse the path or fail.
bool RasterizeGlyphRowExtents(const TPathData& aPath, TFillRule aFillRule, const TCoverageSet& aCounted,
                              int32_t aWidth, int32_t aHeight, TCoverageRowExtents& aExtents);

}  // namespace glyphtide
