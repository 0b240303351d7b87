// Internal: the decoders behind TWICImageEx, one per picture format.
//
// Each decoder reads a whole file held in memory. It raises EInvalidGraphic
// ("Invalid image") for anything it cannot read and checks the declared
// picture size (CheckPictureSize) before it allocates pixels. Output is
// straight (not premultiplied) BGRA in aBitmap, sized to the picture.
#pragma once

#include <cstdint>
#include <span>

#include "handwriting/bitmap32.h"

namespace glyphtide {

enum class TPictureFormat { pfUnknown, pfTiff, pfPng, pfJpeg, pfGif, pfBmp };
using enum TPictureFormat;

// The format by the file's signature bytes.
TPictureFormat DetectPictureFormat(std::span<const uint8_t> aData);

// Number of images (directories) of a TIFF file.
uint32_t CountTiffFrames(std::span<const uint8_t> aData);
void DecodeTiffFrame(std::span<const uint8_t> aData, uint32_t aIndex, TBitmap32& aBitmap);

void DecodePng(std::span<const uint8_t> aData, TBitmap32& aBitmap);
void DecodeJpeg(std::span<const uint8_t> aData, TBitmap32& aBitmap);
// The first image of the file on its logical screen; pixels that the image
// leaves uncovered are transparent.
void DecodeGif(std::span<const uint8_t> aData, TBitmap32& aBitmap);
void DecodeBmp(std::span<const uint8_t> aData, TBitmap32& aBitmap);

}  // namespace glyphtide
