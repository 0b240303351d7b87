#include "outline/drawing/picture_errors.h"

namespace glyphtide {

void RaiseInvalidImage() { throw EInvalidGraphic(u"Invalid image"); }

void CheckPictureSize(int64_t aWidth, int64_t aHeight) {
  if (aWidth <= 0 || aHeight <= 0) RaiseInvalidImage();
  if (aWidth > kMaxPictureSide || aHeight > kMaxPictureSide || aWidth * aHeight > kMaxPicturePixels) {
    throw EInvalidGraphic(SafeFormat(u"Image too large (%d x %d pixels).", {aWidth, aHeight}));
  }
}

}  // namespace glyphtide
