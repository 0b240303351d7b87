// PNG pictures through libpng's simplified reader.

#include <png.h>

#include "handwriting/picture_decoders.h"

namespace glyphtide {

void DecodePng(std::span<const uint8_t> aData, TBitmap32& aBitmap) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, aData.data(), aData.size())) RaiseInvalidImage();
  struct TImageFree {
    png_image* Image;
    ~TImageFree() { png_image_free(Image); }
  } imageFree{&image};
  CheckPictureSize(image.width, image.height);
  // 16-bit files without gamma information are taken as sRGB, as 8-bit ones are.
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  image.format = PNG_FORMAT_BGRA;
  TBitmap32 bitmap(int32_t(image.width), int32_t(image.height));
  const png_int_32 rowStride = png_int_32(PNG_IMAGE_ROW_STRIDE(image));
  if (!png_image_finish_read(&image, nullptr, bitmap.Bits(), rowStride, nullptr)) RaiseInvalidImage();
  aBitmap = std::move(bitmap);
}

}  // namespace glyphtide
