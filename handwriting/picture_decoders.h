// Internal: the decoders behind TWICImageEx, one per picture format.
//
// Each decoder reads a whole file held in memory. It raises EInvalidGraphic
// ("Invalid image") for anything it cannot read and checks the declared
// picture size (CheckPictureSize) before it allocates pixels. Output is
// straight (not premultiplied) BGRA in aBitmap, sized to the picture.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "handwriting/bitmap32.h"

namespace glyphtide {

enum class TPictureFormat { pfUnknown, pfTiff, pfPng, pfJpeg, pfGif, pfBmp };
using enum TPictureFormat;

// The format by the file's signature bytes.
TPictureFormat DetectPictureFormat(std::span<const uint8_t> aData);

// Where each image (directory) of a TIFF file starts, found in one walk
// along the directory chain.
std::vector<uint64_t> ReadTiffFrameOffsets(std::span<const uint8_t> aData);
// Decodes the image whose directory starts at aDirectoryOffset, opening it
// directly rather than walking the chain to it.
void DecodeTiffFrame(std::span<const uint8_t> aData, uint64_t aDirectoryOffset, TBitmap32& aBitmap);

void DecodePng(std::span<const uint8_t> aData, TBitmap32& aBitmap);
void DecodeJpeg(std::span<const uint8_t> aData, TBitmap32& aBitmap);
// The first image of the file on its logical screen, which is cut to the
// image's right and bottom edges; pixels that the image leaves uncovered
// are transparent. The image decodes whole before the canvas is allocated.
void DecodeGif(std::span<const uint8_t> aData, TBitmap32& aBitmap);
void DecodeBmp(std::span<const uint8_t> aData, TBitmap32& aBitmap);

}  // namespace glyphtide
