/*
 * Loads single pictures from page files and counts how many a file holds, going by the extension
 * alone to tell whether it has more than one.
 */
#include "handwriting/page_images.h"

#include <algorithm>
#include <climits>

#include "foundation/text_paths.h"
#include "handwriting/wic_image.h"

namespace glyphtide {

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
  try {
    // Raised inside the try so that a negative index also empties aPage; cast to unsigned, -1
    // would ask for frame 4294967295.
    if (aFrameIndex < 0) RaiseInvalidImage();
    TWICImageEx image;
    image.LoadFromFile(aFileName);
    // Only TIFF files count their pictures; of other files the first is taken.
    const uint32_t index = IsTiffFileName(aFileName) ? uint32_t(aFrameIndex) : 0;
    image.GetPageFrame(aPage, index, kPageLimits);
  } catch (...) {
    // A failed decode may leave part of a picture behind.
    aPage.Delete();
    throw;
  }
}

}  // namespace glyphtide
