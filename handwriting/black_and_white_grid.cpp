/*
 * Sizes, fills and exports the packed mask. SetSize fixes the words per row that pixel addressing
 * relies on, so that count changes together with the buffer.
 */
#include "handwriting/black_and_white_grid.h"

#include <algorithm>

namespace glyphtide {

void TBlackAndWhiteGrid::SetSize(int32_t aWidth, int32_t aHeight) {
  if (aWidth < 0 || aHeight < 0) RaiseInvalidImage();
  if (aWidth == 0 || aHeight == 0) {
    FWidth = FHeight = 0;
    fWordsPerRow = 0;
    fBits.clear();
    fBits.shrink_to_fit();
    return;
  }
  CheckPictureSize(aWidth, aHeight);
  // Rounding up gives each row whole words: width 33 takes 64 / 32 = 2.
  const size_t words = (size_t(aWidth) + 31) / 32;
  std::vector<uint32_t> bits(words * size_t(aHeight));
  fBits = std::move(bits);
  fWordsPerRow = words;
  FWidth = aWidth;
  FHeight = aHeight;
}

void TBlackAndWhiteGrid::Clear(TColor32 aFillColor) {
  // Filling whole words also overwrites the spare bits past the width.
  std::fill(fBits.begin(), fBits.end(), aFillColor == clBlack32 ? 0u : 0xFFFFFFFFu);
}

TBitmap32 TBlackAndWhiteGrid::ToBitmap() const {
  TBitmap32 bitmap(FWidth, FHeight);
  for (int32_t y = 0; y < FHeight; ++y)
    for (int32_t x = 0; x < FWidth; ++x) bitmap.SetPixel(x, y, GetPixel(x, y));
  return bitmap;
}

}  // namespace glyphtide
