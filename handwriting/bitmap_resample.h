// Scaling of 32-bit pictures with full quality: every target pixel is the
// area-weighted mean of the source pixels it covers, colours weighted by
// their alpha so that transparent pixels lend no colour.
#pragma once

#include <cstdint>

#include "outline/drawing/bitmap32.h"

namespace glyphtide {

// aTarget becomes aWidth x aHeight holding the whole of aSource. An empty
// source or target size gives an empty target.
void ResampleBitmap(const TBitmap32& aSource, TBitmap32& aTarget, int32_t aWidth, int32_t aHeight);

}  // namespace glyphtide
