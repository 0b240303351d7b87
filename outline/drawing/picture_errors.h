// The error class of the picture layer and the size limits of pictures.
//
// Pictures are outside input: their declared sizes are checked against
// these limits before anything is allocated for their pixels.
#pragma once

#include <cstdint>

#include "foundation/exceptions.h"

namespace glyphtide {

GLYPHTIDE_DECLARE_EXCEPTION(EInvalidGraphic, Exception);

constexpr int64_t kMaxPictureSide = 30000;
constexpr int64_t kMaxPicturePixels = 400'000'000;
// A page of a completed template as a scanner gives it: 600 dpi of A3, the
// largest paper the templates are printed on (7,016 x 9,921 pixels), and a
// fifth more.
constexpr int64_t kMaxPageSide = 12'000;
constexpr int64_t kMaxPagePixels = 84'000'000;

// The sizes a picture is read within: the longest side and the pixels in all.
struct TPictureLimits {
  int64_t MaxSide;
  int64_t MaxPixels;
  bool Page;  // a page's refusal names the page limits
};
// Any picture: logos, template pictures, pictures drawn by the program.
inline constexpr TPictureLimits kPictureLimits{kMaxPictureSide, kMaxPicturePixels, false};
// A completed template page.
inline constexpr TPictureLimits kPageLimits{kMaxPageSide, kMaxPagePixels, true};

// Raises EInvalidGraphic with "Invalid image".
[[noreturn]] void RaiseInvalidImage();

// True when a picture of that size lies within aLimits.
constexpr bool WithinPictureLimits(int64_t aWidth, int64_t aHeight, const TPictureLimits& aLimits) {
  return aWidth <= aLimits.MaxSide && aHeight <= aLimits.MaxSide && aWidth * aHeight <= aLimits.MaxPixels;
}

// Raises EInvalidGraphic when a side is not positive ("Invalid image") or
// the picture exceeds the limits ("Image too large (%d x %d pixels)."; a
// page's message also names the page limits).
void CheckPictureSize(int64_t aWidth, int64_t aHeight, const TPictureLimits& aLimits = kPictureLimits);

}  // namespace glyphtide
