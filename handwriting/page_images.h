// Page pictures of the template-to-font run: how many pages a file holds
// and loading one of them into the page bitmap.
#pragma once

#include <cstdint>
#include <filesystem>

#include "outline/drawing/bitmap32.h"

namespace glyphtide {

// True for the extensions ".tif" and ".tiff" in any case.
bool IsTiffFileName(const std::filesystem::path& aFileName);

// The frame count of a TIFF file (by its name); 1 for every other file.
int32_t CountPageImages(const std::filesystem::path& aFileName);

// Loads picture aFrameIndex of the file (frames count only in TIFF files)
// into aPage, sized to the picture and laid over white, so the page is
// opaque; aPage's storage is reused where it is large enough. A picture
// beyond the page limits (kPageLimits) is refused before it is decoded.
// Raises EFOpenError or EInvalidGraphic, after which aPage is empty.
void LoadPageImage(TBitmap32& aPage, const std::filesystem::path& aFileName, int32_t aFrameIndex);

}  // namespace glyphtide
