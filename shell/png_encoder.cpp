// PNG through libpng: Qt's writer would add a resolution chunk.
#include <png.h>

#include <csetjmp>
#include <vector>

#include "foundation/streams.h"
#include "shell/picture_encoders.h"

namespace glyphtide {

namespace {

void AppendBytes(png_structp aPng, png_bytep aData, png_size_t aLength) {
  auto* out = static_cast<std::string*>(png_get_io_ptr(aPng));
  out->append(reinterpret_cast<const char*>(aData), aLength);
}

void Flush(png_structp) {}

// Rows of aPicture as they are in memory: 3 bytes a pixel for
// PNG_COLOR_TYPE_RGB, 4 for PNG_COLOR_TYPE_RGB_ALPHA.
std::string EncodePngRows(const QImage& aPicture, int aColorType) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    throw EWriteError(u"Cannot encode the picture as PNG: out of memory");
  }
  // libpng reports errors by longjmp; nothing with a destructor lives between here and the writes.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw EWriteError(u"Cannot encode the picture as PNG");
  }
  png_set_write_fn(png, &out, AppendBytes, Flush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(aPicture.width()), static_cast<png_uint_32>(aPicture.height()), 8,
               aColorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < aPicture.height(); ++y) {
    png_write_row(png, const_cast<png_bytep>(aPicture.constScanLine(y)));
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace

std::string EncodePng(const QImage& aPicture) { return EncodePngRows(aPicture, PNG_COLOR_TYPE_RGB); }

std::string EncodePngWithAlpha(const QImage& aPicture) {
  return EncodePngRows(aPicture.convertToFormat(QImage::Format_RGBA8888), PNG_COLOR_TYPE_RGB_ALPHA);
}

}  // namespace glyphtide
