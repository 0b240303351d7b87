/*
 * Lays a bitmap over white in place, in one run over its pixels, writing only those not opaque.
 */
#include "handwriting/picture_decoders.h"

namespace glyphtide {

void LayOverWhite(TBitmap32& aBitmap) {
  TColor32* pixel = aBitmap.Bits();
  const size_t count = size_t(aBitmap.Width()) * size_t(aBitmap.Height());
  for (size_t i = 0; i < count; ++i)
    if (AlphaComponent(pixel[i]) != 255) pixel[i] = PixelOverWhite(pixel[i]);
}

}  // namespace glyphtide
