// Internal: the decoders behind TWICImageEx, one per picture format.
//
// Each decoder reads a whole file held in memory. It raises EInvalidGraphic
// ("Invalid image") for anything it cannot read and checks the declared
// picture size against aLimits (CheckPictureSize) before it allocates pixels. Output is
// straight (not premultiplied) BGRA in aBitmap, sized to the picture, or,
// with ffOverWhite, the same laid over white (opaque). The decoders write
// into aBitmap's own storage, reusing it where it is large enough, so after
// a failure aBitmap holds no defined pixels.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "outline/drawing/bitmap32.h"
#include "outline/drawing/picture_errors.h"

namespace glyphtide {

enum class TPictureFormat { pfUnknown, pfTiff, pfPng, pfJpeg, pfGif, pfBmp };
using enum TPictureFormat;

enum class TFrameFinish { ffStraight, ffOverWhite };
using enum TFrameFinish;

// The pixel over white: (c a + 255 (255 - a) + 127) / 255 per channel,
// opaque. Opaque pixels stay as they are.
constexpr uint8_t ChannelOverWhite(uint32_t aChannel, uint32_t aAlpha) {
  return uint8_t((aChannel * aAlpha + 255 * (255 - aAlpha) + 127) / 255);
}
constexpr TColor32 PixelOverWhite(TColor32 aPixel) {
  const uint32_t alpha = AlphaComponent(aPixel);
  if (alpha == 255) return aPixel;
  return Color32(ChannelOverWhite(RedComponent(aPixel), alpha), ChannelOverWhite(GreenComponent(aPixel), alpha),
                 ChannelOverWhite(BlueComponent(aPixel), alpha));
}
// Every pixel of the bitmap over white.
void LayOverWhite(TBitmap32& aBitmap);

// The format by the file's signature bytes.
TPictureFormat DetectPictureFormat(std::span<const uint8_t> aData);

// Where each image (directory) of a TIFF file starts, found in one walk
// along the directory chain.
std::vector<uint64_t> ReadTiffFrameOffsets(std::span<const uint8_t> aData);
// Decodes the image whose directory starts at aDirectoryOffset, opening it
// directly rather than walking the chain to it.
void DecodeTiffFrame(std::span<const uint8_t> aData, uint64_t aDirectoryOffset, TBitmap32& aBitmap,
                     TFrameFinish aFinish = ffStraight, const TPictureLimits& aLimits = kPictureLimits);

void DecodePng(std::span<const uint8_t> aData, TBitmap32& aBitmap, TFrameFinish aFinish = ffStraight,
               const TPictureLimits& aLimits = kPictureLimits);
// JPEG pictures are opaque: aFinish changes nothing.
void DecodeJpeg(std::span<const uint8_t> aData, TBitmap32& aBitmap, const TPictureLimits& aLimits = kPictureLimits);
// The first image of the file on its logical screen, which is cut to the
// image's right and bottom edges; pixels that the image leaves uncovered
// are transparent. The image decodes whole before the canvas is allocated.
void DecodeGif(std::span<const uint8_t> aData, TBitmap32& aBitmap, const TPictureLimits& aLimits = kPictureLimits);
void DecodeBmp(std::span<const uint8_t> aData, TBitmap32& aBitmap, const TPictureLimits& aLimits = kPictureLimits);

}  // namespace glyphtide
