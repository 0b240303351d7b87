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

// Raises EInvalidGraphic with "Invalid image".
[[noreturn]] void RaiseInvalidImage();

// Raises EInvalidGraphic when a side is not positive ("Invalid image") or
// the picture exceeds the limits ("Image too large (%d x %d pixels).").
void CheckPictureSize(int64_t aWidth, int64_t aHeight);

}  // namespace glyphtide
