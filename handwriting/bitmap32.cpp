/*
 * Sizes and fills a picture's pixel store; resizing drops the old pixels and leaves zeros.
 */
#include "handwriting/bitmap32.h"

#include <algorithm>

namespace glyphtide {

void TBitmap32::SetSize(int32_t aWidth, int32_t aHeight) {
  if (aWidth < 0 || aHeight < 0) RaiseInvalidImage();
  if (aWidth == 0 || aHeight == 0) {
    fWidth = 0;
    fHeight = 0;
    fBits.clear();
    fBits.shrink_to_fit();
    return;
  }
  CheckPictureSize(aWidth, aHeight);
  // The new buffer is built first, so a failed allocation leaves the old size and pixels intact.
  std::vector<TColor32> bits(size_t(aWidth) * size_t(aHeight), 0);
  fBits = std::move(bits);
  fWidth = aWidth;
  fHeight = aHeight;
}

void TBitmap32::Clear(TColor32 aFillColor) { std::fill(fBits.begin(), fBits.end(), aFillColor); }

}  // namespace glyphtide
