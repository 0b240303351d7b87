// PNG pictures through libpng's simplified reader.

#include <png.h>

#include <algorithm>

#include "handwriting/picture_decoders.h"

namespace glyphtide {

namespace {

// Deflate turns one byte into at most 1032; pictures whose rows need more
// than this much beyond the declared image data are refused unread.
constexpr uint64_t kMaxDeflateRatio = 1032;
constexpr uint64_t kRawSlack = uint64_t(1) << 20;
constexpr size_t kSignatureSize = 8;

uint32_t BigEndian32(const uint8_t* aBytes) {
  return uint32_t(aBytes[0]) << 24 | uint32_t(aBytes[1]) << 16 | uint32_t(aBytes[2]) << 8 | aBytes[3];
}

// The bytes of all IDAT chunks present in the file (the walk stops at
// IEND or at a chunk that runs past the end).
uint64_t ImageDataBytes(std::span<const uint8_t> aData) {
  uint64_t total = 0;
  for (size_t at = kSignatureSize; aData.size() - at >= 12;) {
    const uint64_t length = BigEndian32(&aData[at]);
    const uint8_t* type = &aData[at + 4];
    if (length > aData.size() - at - 12) return total + (aData.size() - at - 12);
    if (std::equal(type, type + 4, "IDAT")) total += length;
    if (std::equal(type, type + 4, "IEND")) break;
    at += size_t(length) + 12;
  }
  return total;
}

// The filtered rows the image data must inflate to (without interlacing),
// from the header that libpng has checked: bit depth and colour type follow
// the width and height of IHDR.
uint64_t RawBytes(const png_image& aImage, std::span<const uint8_t> aData) {
  constexpr size_t kDepthAt = 24, kColorTypeAt = 25;
  if (aData.size() <= kColorTypeAt) return 0;
  const uint64_t depth = aData[kDepthAt];
  const uint8_t colorType = aData[kColorTypeAt];
  const uint64_t samples = colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1;
  return ((uint64_t(aImage.width) * samples * depth + 7) / 8 + 1) * aImage.height;
}

}  // namespace

void DecodePng(std::span<const uint8_t> aData, TBitmap32& aBitmap) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, aData.data(), aData.size())) RaiseInvalidImage();
  struct TImageFree {
    png_image* Image;
    ~TImageFree() { png_image_free(Image); }
  } imageFree{&image};
  CheckPictureSize(image.width, image.height);
  // A header without the image data it needs is refused before the pixels
  // are allocated.
  if (RawBytes(image, aData) > ImageDataBytes(aData) * kMaxDeflateRatio + kRawSlack) RaiseInvalidImage();
  // 16-bit files without gamma information are taken as sRGB, as 8-bit ones are.
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  image.format = PNG_FORMAT_BGRA;
  TBitmap32 bitmap(int32_t(image.width), int32_t(image.height));
  const png_int_32 rowStride = png_int_32(PNG_IMAGE_ROW_STRIDE(image));
  if (!png_image_finish_read(&image, nullptr, bitmap.Bits(), rowStride, nullptr)) RaiseInvalidImage();
  aBitmap = std::move(bitmap);
}

}  // namespace glyphtide
