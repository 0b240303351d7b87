// PNG pictures through libpng.
//
// Grey, grey-alpha, RGB and RGBA pictures of up to 8 bits per channel,
// without transparency chunk, interlacing or a gamma other than sRGB's,
// are read row by row and each row is converted straight into the bitmap.
// Those are the layouts for which libpng's simplified reader only expands
// the samples to BGRA; every other picture goes through that reader, which
// does the gamma and transparency work.
//
// libpng reports errors by longjmp back into the functions that set the
// jump; their locals are all trivial.

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <vector>

#include "handwriting/picture_decoders.h"

namespace glyphtide {

namespace {

// Deflate turns one byte into at most 1032; pictures whose rows need more
// than this much beyond the declared image data are refused unread.
constexpr uint64_t kMaxDeflateRatio = 1032;
constexpr uint64_t kRawSlack = uint64_t(1) << 20;
constexpr size_t kSignatureSize = 8;
// The gamma the sRGB chunk stands for, as libpng stores it.
constexpr png_fixed_point kSrgbGamma = 45455;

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
uint64_t RawBytes(uint32_t aWidth, uint32_t aHeight, std::span<const uint8_t> aData) {
  constexpr size_t kDepthAt = 24, kColorTypeAt = 25;
  if (aData.size() <= kColorTypeAt) return 0;
  const uint64_t depth = aData[kDepthAt];
  const uint8_t colorType = aData[kColorTypeAt];
  const uint64_t samples = colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1;
  return ((uint64_t(aWidth) * samples * depth + 7) / 8 + 1) * aHeight;
}

void CheckDeclaredSize(uint32_t aWidth, uint32_t aHeight, std::span<const uint8_t> aData,
                       const TPictureLimits& aLimits) {
  CheckPictureSize(aWidth, aHeight, aLimits);
  // A header without the image data it needs is refused before the pixels
  // are allocated.
  if (RawBytes(aWidth, aHeight, aData) > ImageDataBytes(aData) * kMaxDeflateRatio + kRawSlack) RaiseInvalidImage();
}

void DecodeSimplified(std::span<const uint8_t> aData, TBitmap32& aBitmap, TFrameFinish aFinish,
                      const TPictureLimits& aLimits) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, aData.data(), aData.size())) RaiseInvalidImage();
  struct TImageFree {
    png_image* Image;
    ~TImageFree() { png_image_free(Image); }
  } imageFree{&image};
  CheckDeclaredSize(image.width, image.height, aData, aLimits);
  // 16-bit files without gamma information are taken as sRGB, as 8-bit ones are.
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  image.format = PNG_FORMAT_BGRA;
  aBitmap.SetSizeForOverwrite(int32_t(image.width), int32_t(image.height));
  const png_int_32 rowStride = png_int_32(PNG_IMAGE_ROW_STRIDE(image));
  if (!png_image_finish_read(&image, nullptr, aBitmap.Bits(), rowStride, nullptr)) RaiseInvalidImage();
  if (aFinish == ffOverWhite) LayOverWhite(aBitmap);
}

// --- the row reader ------------------------------------------------------------

struct TMemoryInput {
  std::span<const uint8_t> Data;
  size_t At = 0;
};

void ReadFromMemory(png_structp aPng, png_bytep aOut, size_t aCount) {
  auto* input = static_cast<TMemoryInput*>(png_get_io_ptr(aPng));
  if (aCount > input->Data.size() - input->At) png_error(aPng, "read beyond end of data");
  std::copy_n(input->Data.data() + input->At, aCount, aOut);
  input->At += aCount;
}

[[noreturn]] void ErrorToJump(png_structp aPng, png_const_charp) { png_longjmp(aPng, 1); }
void IgnoreWarning(png_structp, png_const_charp) {}

struct TReadStruct {
  png_structp Png = nullptr;
  png_infop Info = nullptr;
  ~TReadStruct() { png_destroy_read_struct(&Png, Info ? &Info : nullptr, nullptr); }
};

struct TPngHeader {
  png_uint_32 Width = 0, Height = 0;
  int BitDepth = 0, ColorType = 0, Interlace = 0;
  bool Transparency = false;
  bool OtherGamma = false;
  // True where the row reader gives what the simplified reader gives.
  bool RowsReadable() const {
    const bool layout = ColorType == PNG_COLOR_TYPE_GRAY || ColorType == PNG_COLOR_TYPE_GRAY_ALPHA ||
                        ColorType == PNG_COLOR_TYPE_RGB || ColorType == PNG_COLOR_TYPE_RGB_ALPHA;
    return layout && BitDepth <= 8 && Interlace == PNG_INTERLACE_NONE && !Transparency && !OtherGamma;
  }
};

// The chunks up to the image data, read with the settings of libpng's
// simplified reader (benign errors are warnings).
bool ReadHeader(TReadStruct& aRead, TPngHeader& aHeader) {
  if (setjmp(png_jmpbuf(aRead.Png))) return false;
  png_set_benign_errors(aRead.Png, 1);
  png_read_info(aRead.Png, aRead.Info);
  png_get_IHDR(aRead.Png, aRead.Info, &aHeader.Width, &aHeader.Height, &aHeader.BitDepth, &aHeader.ColorType,
               &aHeader.Interlace, nullptr, nullptr);
  aHeader.Transparency = png_get_valid(aRead.Png, aRead.Info, PNG_INFO_tRNS) != 0;
  png_fixed_point gamma = 0;
  aHeader.OtherGamma = png_get_gAMA_fixed(aRead.Png, aRead.Info, &gamma) != 0 && gamma != kSrgbGamma;
  return true;
}

// One row of expanded 8-bit samples as BGRA pixels.
void GreyRow(const uint8_t* aIn, TColor32* aOut, size_t aWidth) {
  for (size_t x = 0; x < aWidth; ++x) aOut[x] = 0xFF000000u | uint32_t(aIn[x]) * 0x010101u;
}
void RgbRow(const uint8_t* aIn, TColor32* aOut, size_t aWidth) {
  for (size_t x = 0; x < aWidth; ++x, aIn += 3) aOut[x] = Color32(aIn[0], aIn[1], aIn[2]);
}
void GreyAlphaRow(const uint8_t* aIn, TColor32* aOut, size_t aWidth) {
  for (size_t x = 0; x < aWidth; ++x, aIn += 2) aOut[x] = Color32(aIn[0], aIn[0], aIn[0], aIn[1]);
}
void RgbaRow(const uint8_t* aIn, TColor32* aOut, size_t aWidth) {
  for (size_t x = 0; x < aWidth; ++x, aIn += 4) aOut[x] = Color32(aIn[0], aIn[1], aIn[2], aIn[3]);
}
void RowOverWhite(TColor32* aRow, size_t aWidth) {
  for (size_t x = 0; x < aWidth; ++x)
    if (AlphaComponent(aRow[x]) != 255) aRow[x] = PixelOverWhite(aRow[x]);
}

using TRowConversion = void (*)(const uint8_t*, TColor32*, size_t);

TRowConversion RowConversion(int aColorType) {
  switch (aColorType) {
    case PNG_COLOR_TYPE_GRAY:
      return GreyRow;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return GreyAlphaRow;
    case PNG_COLOR_TYPE_RGB:
      return RgbRow;
    default:
      return RgbaRow;
  }
}

// Sets up the transformations of the simplified reader that leave these
// layouts as they are (samples below 8 bits are expanded); the row bytes
// then read are 8-bit samples.
bool PrepareRows(TReadStruct& aRead, size_t& aRowBytes) {
  if (setjmp(png_jmpbuf(aRead.Png))) return false;
  png_set_expand(aRead.Png);
  // The file's gamma and the output's are both sRGB's: no gamma work.
  png_set_alpha_mode_fixed(aRead.Png, PNG_ALPHA_PNG, PNG_DEFAULT_sRGB);
  static constexpr png_byte kChunksToProcess[] = {98,  75, 71, 68, 0, 99,  72, 82, 77, 0, 103, 65, 77, 65, 0,
                                                  105, 67, 67, 80, 0, 115, 66, 73, 84, 0, 115, 82, 71, 66, 0};
  png_set_keep_unknown_chunks(aRead.Png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  png_set_keep_unknown_chunks(aRead.Png, PNG_HANDLE_CHUNK_AS_DEFAULT, kChunksToProcess,
                              int(sizeof kChunksToProcess / 5));
  png_read_update_info(aRead.Png, aRead.Info);
  aRowBytes = png_get_rowbytes(aRead.Png, aRead.Info);
  return true;
}

bool ReadRows(TReadStruct& aRead, const TPngHeader& aHeader, uint8_t* aRow, TBitmap32& aBitmap,
              TFrameFinish aFinish) {
  if (setjmp(png_jmpbuf(aRead.Png))) return false;
  const TRowConversion convert = RowConversion(aHeader.ColorType);
  const bool alpha = (aHeader.ColorType & PNG_COLOR_MASK_ALPHA) != 0;
  const size_t width = aHeader.Width;
  for (png_uint_32 y = 0; y < aHeader.Height; ++y) {
    png_read_row(aRead.Png, aRow, nullptr);
    TColor32* target = aBitmap.ScanLine(int32_t(y));
    convert(aRow, target, width);
    if (alpha && aFinish == ffOverWhite) RowOverWhite(target, width);
  }
  return true;
}

}  // namespace

void DecodePng(std::span<const uint8_t> aData, TBitmap32& aBitmap, TFrameFinish aFinish,
               const TPictureLimits& aLimits) {
  TReadStruct read;
  read.Png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, ErrorToJump, IgnoreWarning);
  if (!read.Png) RaiseInvalidImage();
  read.Info = png_create_info_struct(read.Png);
  if (!read.Info) RaiseInvalidImage();
  TMemoryInput input{aData};
  png_set_read_fn(read.Png, &input, ReadFromMemory);
  TPngHeader header;
  if (aData.empty() || !ReadHeader(read, header)) RaiseInvalidImage();
  if (!header.RowsReadable()) return DecodeSimplified(aData, aBitmap, aFinish, aLimits);
  CheckDeclaredSize(header.Width, header.Height, aData, aLimits);
  size_t rowBytes = 0;
  if (!PrepareRows(read, rowBytes)) RaiseInvalidImage();
  const size_t channels = header.ColorType == PNG_COLOR_TYPE_GRAY ? 1 : header.ColorType == PNG_COLOR_TYPE_RGB ? 3
                          : header.ColorType == PNG_COLOR_TYPE_GRAY_ALPHA                                  ? 2
                                                                                                            : 4;
  if (rowBytes != size_t(header.Width) * channels) RaiseInvalidImage();
  std::vector<uint8_t> row(rowBytes);
  aBitmap.SetSizeForOverwrite(int32_t(header.Width), int32_t(header.Height));
  if (!ReadRows(read, header, row.data(), aBitmap, aFinish)) RaiseInvalidImage();
}

}  // namespace glyphtide
