// Pixel copies between pictures and drawing bitmaps.
#include <algorithm>
#include <cstring>

#include "outline/drawing/bitmap32.h"
#include "outline/drawing/bitmap_drawing.h"
#include "outline/drawing/bitmap_pool.h"
#include "outline/drawing/canvas_bitmap.h"

namespace glyphtide {

// Sizes the target to the source, then copies under the class-wide canvas lock while the drawing
// bitmap is mapped. It also returns false when Map fails, and by then the target may already have
// been resized, so its old pixels can't be relied on.
bool CopyBitmapScanlines(TBitmap32& aPicture, TCanvasBitmap& aBitmap, bool aToCanvas) {
  if (aToCanvas) {
    if (aPicture.Empty()) return false;
    if (aBitmap.Width() != aPicture.Width() || aBitmap.Height() != aPicture.Height())
      aBitmap.SetSize(aPicture.Width(), aPicture.Height());
  } else {
    if (aBitmap.Empty()) return false;
    if (aPicture.Width() != aBitmap.Width() || aPicture.Height() != aBitmap.Height())
      aPicture.SetSize(aBitmap.Width(), aBitmap.Height());
  }
  std::lock_guard canvasLock(TCanvas::Lock());
  const TMapAccess access = aToCanvas ? maWrite : maRead;
  TBitmapData data;
  if (!aBitmap.Map(access, data)) return false;
  // Four bytes a pixel: a picture 10 wide moves 40 bytes per row. Each row's address is asked from
  // both sides, so neither needs to store its rows back to back or in the same order.
  const size_t rowBytes = static_cast<size_t>(aPicture.Width()) * 4;
  for (int32_t y = 0; y < aPicture.Height(); ++y) {
    if (aToCanvas)
      std::memcpy(data.ScanLine(y), aPicture.ScanLine(y), rowBytes);
    else
      std::memcpy(aPicture.ScanLine(y), data.ScanLine(y), rowBytes);
  }
  aBitmap.Unmap(access);
  return true;
}

void DrawLayerIntoBitmap(TBitmap32& aPicture, const IDrawableLayer& aLayer, const TOutlineDrawOptions& aOptions,
                         const TOutlinePositionScaleTransformData& aTransform) {
  if (aPicture.Empty()) return;
  TPoolBitmapLock lock(GlobalBitmapPool(), aPicture.Width(), aPicture.Height());
  // The pool bitmap still holds the pixels of its previous use, so without a background fill the
  // picture has to be copied in first for the layer to be drawn over it.
  if (!aOptions.FillBackground) CopyBitmapScanlines(aPicture, lock.Bitmap(), true);
  aLayer.DrawOnBitmap(lock.Bitmap().Canvas(), aOptions, aTransform);
  CopyBitmapScanlines(aPicture, lock.Bitmap(), false);
}

void StretchBitmapToCanvas(TBitmap32& aCanvas, const TRect& aDestRect, const TBitmap32& aBitmap) {
  // Subtracted in 64 bits, since the difference of two 32-bit edges can overflow 32 bits.
  const int64_t width = int64_t(aDestRect.Right) - aDestRect.Left;
  const int64_t height = int64_t(aDestRect.Bottom) - aDestRect.Top;
  if (width == 0 || height == 0 || aBitmap.Empty() || aCanvas.Empty()) return;
  // A negative extent mirrors, as StretchDIBits does.
  const int64_t x0 = std::max<int64_t>(0, std::min<int64_t>(aDestRect.Left, aDestRect.Right));
  const int64_t x1 = std::min<int64_t>(aCanvas.Width(), std::max<int64_t>(aDestRect.Left, aDestRect.Right));
  const int64_t y0 = std::max<int64_t>(0, std::min<int64_t>(aDestRect.Top, aDestRect.Bottom));
  const int64_t y1 = std::min<int64_t>(aCanvas.Height(), std::max<int64_t>(aDestRect.Top, aDestRect.Bottom));
  // Maps the centre of a destination pixel to a source index in integers. Stretching 2 pixels over
  // 4 (start 0, extent 4) gives 0, 0, 1, 1 from (2 * offset + 1) * 2 / 8. Mirrored (start 4,
  // extent -4), destination 0 has offset 3 and reads source 1.
  auto source = [](int64_t aDest, int64_t aStart, int64_t aExtent, int32_t aSize) {
    const int64_t offset = aExtent > 0 ? aDest - aStart : aStart - 1 - aDest;
    const int64_t extent = aExtent > 0 ? aExtent : -aExtent;
    return static_cast<int32_t>(std::clamp<int64_t>((2 * offset + 1) * aSize / (2 * extent), 0, aSize - 1));
  };
  for (int64_t y = y0; y < y1; ++y) {
    const int32_t sy = source(y, aDestRect.Top, height, aBitmap.Height());
    const TColor32* from = aBitmap.ScanLine(sy);
    TColor32* to = aCanvas.ScanLine(static_cast<int32_t>(y));
    // Clipping narrows only the loop bounds; the source index still comes from the unclipped
    // rectangle, so a partly visible picture keeps its scale and position.
    for (int64_t x = x0; x < x1; ++x) to[x] = from[source(x, aDestRect.Left, width, aBitmap.Width())];
  }
}

}  // namespace glyphtide
