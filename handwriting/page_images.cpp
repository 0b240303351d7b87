#include "handwriting/page_images.h"

#include <algorithm>
#include <climits>

#include "handwriting/wic_image.h"

namespace glyphtide {

namespace {

uint8_t OverWhite(uint8_t aChannel, uint8_t aAlpha) {
  return uint8_t((aChannel * aAlpha + 255 * (255 - aAlpha) + 127) / 255);
}

void LayOverWhite(TBitmap32& aPage) {
  TColor32* pixel = aPage.Bits();
  const size_t count = size_t(aPage.Width()) * size_t(aPage.Height());
  for (size_t i = 0; i < count; ++i) {
    const uint8_t alpha = AlphaComponent(pixel[i]);
    if (alpha == 255) continue;
    pixel[i] = Color32(OverWhite(RedComponent(pixel[i]), alpha), OverWhite(GreenComponent(pixel[i]), alpha),
                       OverWhite(BlueComponent(pixel[i]), alpha));
  }
}

}  // namespace

bool IsTiffFileName(const std::filesystem::path& aFileName) {
  const TText extension = FromPath(aFileName.extension());
  return SameTextAscii(extension, u".tif") || SameTextAscii(extension, u".tiff");
}

int32_t CountPageImages(const std::filesystem::path& aFileName) {
  if (!IsTiffFileName(aFileName)) return 1;
  TWICImageEx image;
  image.LoadFromFile(aFileName);
  return int32_t(std::min<uint32_t>(image.FrameCount(), INT32_MAX));
}

void LoadPageImage(TBitmap32& aPage, const std::filesystem::path& aFileName, int32_t aFrameIndex) {
  if (aFrameIndex < 0) RaiseInvalidImage();
  TWICImageEx image;
  image.LoadFromFile(aFileName);
  // Only TIFF files count their pictures; of other files the first is taken.
  const uint32_t index = IsTiffFileName(aFileName) ? uint32_t(aFrameIndex) : 0;
  image.GetFrame(aPage, index);
  LayOverWhite(aPage);
}

}  // namespace glyphtide
