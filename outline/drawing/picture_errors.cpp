/*
 * Refuses a declared picture size by raising, first for sides that are not positive, then for
 * sizes beyond the limits given.
 */
#include "outline/drawing/picture_errors.h"

namespace glyphtide {

void RaiseInvalidImage() { throw EInvalidGraphic(u"Invalid image"); }

void CheckPictureSize(int64_t aWidth, int64_t aHeight, const TPictureLimits& aLimits) {
  if (aWidth <= 0 || aHeight <= 0) RaiseInvalidImage();
  // Sizes exactly at a limit pass: a page of 12,000 x 7,000 has just the 84,000,000 pixels
  // allowed.
  if (WithinPictureLimits(aWidth, aHeight, aLimits)) return;
  if (!aLimits.Page) throw EInvalidGraphic(SafeFormat(u"Image too large (%d x %d pixels).", {aWidth, aHeight}));
  throw EInvalidGraphic(SafeFormat(u"The page picture is too large (%d x %d pixels): a page may have up to %d pixels "
                                   u"a side and %d pixels in all, 600 dpi of A3 paper with a margin.",
                                   {aWidth, aHeight, aLimits.MaxSide, aLimits.MaxPixels}));
}

}  // namespace glyphtide
