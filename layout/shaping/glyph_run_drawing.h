// Drawing a laid-out glyph run into pictures: every record at its draw
// position, with its advance (plus the advance adjustment) for the guides.
#pragma once

#include <cstdint>

#include "fontdata/font_records.h"
#include "fontdata/int_geometry.h"
#include "outline/drawing/position_scale_transform.h"

namespace glyphtide {

class TBitmap32;
class TCanvas;
class TCanvasBitmap;
class TGlyphPositioning;
class TGlyphPositioningList;
class TGlyphRun;

// After this many records drawing stops once the time below has passed.
inline constexpr int32_t kGlyphRunDrawMinRecords = 200;
inline constexpr int64_t kGlyphRunDrawMilliseconds = 1000;

// Through a pool bitmap of the picture's size (given back on every path),
// over the picture unless the options fill the background. The number of
// records drawn; 0 for an empty picture.
int32_t DrawGlyphRunOnBitmap(TBitmap32& aBitmap, TGlyphRun& aRun, const TGlyphPositioningList* aSelection,
                             const TRect& aRect, double aScale, const TOutlineDrawOptions& aOptions,
                             const TPreviewDrawColors& aColors);
// In one scene of the bitmap's canvas; the run's clock times the cut-off.
int32_t DrawGlyphRun(TCanvasBitmap& aBitmap, TGlyphRun& aRun, const TGlyphPositioningList* aSelection,
                     const TRect& aRect, double aScale, const TOutlineDrawOptions& aOptions,
                     const TPreviewDrawColors& aColors);
// Nothing for a line break.
void DrawPositionedGlyph(TCanvas& aCanvas, const TGlyphPositioning& aPositioning, const TOutlineDrawOptions& aOptions,
                         const TOutlinePositionScaleTransformData& aTransform);

}  // namespace glyphtide
