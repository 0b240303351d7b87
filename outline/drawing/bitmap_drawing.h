// Drawing between the program's 32-bit pictures (TBitmap32, the platform's
// VCL bitmap) and the drawing bitmaps of the pool: pixel copies, a layer
// drawn into a picture, a picture stretched onto another, SVG glyphs.
#pragma once

#include <cstdint>

#include "fontdata/font_records.h"
#include "fontdata/int_geometry.h"
#include "outline/drawing/canvas.h"
#include "outline/drawing/position_scale_transform.h"

namespace glyphtide {

class TBitmap32;
class TCanvasBitmap;
class TStream;

// What draws itself onto a canvas: a glyph layer.
class IDrawableLayer {
 public:
  virtual ~IDrawableLayer() = default;
  virtual void DrawOnBitmap(TCanvas& aCanvas, const TOutlineDrawOptions& aOptions,
                            const TOutlinePositionScaleTransformData& aTransform) const = 0;
};

// Moves the rows, bytes unchanged, towards the drawing bitmap (aToCanvas)
// or back, resizing the target to the source. False when the source is
// empty (the target is left as it was).
bool CopyBitmapScanlines(TBitmap32& aPicture, TCanvasBitmap& aBitmap, bool aToCanvas);

// The layer drawn into the picture through a pool bitmap of its size,
// over the picture unless the options fill the background.
void DrawLayerIntoBitmap(TBitmap32& aPicture, const IDrawableLayer& aLayer, const TOutlineDrawOptions& aOptions,
                         const TOutlinePositionScaleTransformData& aTransform);

// The whole of aBitmap copied into aDestRect of aCanvas, nearest pixel,
// clipped to aCanvas.
void StretchBitmapToCanvas(TBitmap32& aCanvas, const TRect& aDestRect, const TBitmap32& aBitmap);

// The largest SVG document drawn.
inline constexpr int64_t kMaxSvgDocumentSize = 16384;

// In a scene: background, metric guides, then the SVG document from the
// start of aDocument in a viewport of aUnitsPerEm square, scaled by the
// transform's Scale and placed at its Origin (SVG's y axis kept). The
// document is read with no base address, so it loads no file or URL.
// True when the document was drawn: not for an empty document, one over
// kMaxSvgDocumentSize bytes or one librsvg cannot read.
bool DrawSvgGlyph(TCanvas& aCanvas, TStream& aDocument, int32_t aUnitsPerEm, const TOutlineDrawOptions& aOptions,
                  const TOutlinePositionScaleTransformData& aTransform);

}  // namespace glyphtide
