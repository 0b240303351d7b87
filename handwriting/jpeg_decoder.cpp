// JPEG pictures through libjpeg (libjpeg-turbo), read from memory.
//
// libjpeg reports errors by calling error_exit, which must not return; it
// jumps back with longjmp into ReadJpeg, whose locals are all trivial.

#include <csetjmp>
#include <algorithm>
#include <cstdio>
#include <vector>

// jpeglib.h needs FILE and size_t declared first.
#include <jerror.h>
#include <jpeglib.h>

#include "handwriting/picture_decoders.h"

namespace glyphtide {

namespace {

// A progressive file with more scans than this is refused: each scan costs
// a pass over the whole picture.
constexpr int kMaxJpegScans = 1000;
constexpr long kMaxJpegMemory = 1L << 30;

struct TJpegErrors {
  jpeg_error_mgr Manager;
  jmp_buf Jump;
  jpeg_progress_mgr Progress;
};

[[noreturn]] void ExitOnError(j_common_ptr aInfo) {
  auto* errors = reinterpret_cast<TJpegErrors*>(aInfo->err);
  std::longjmp(errors->Jump, 1);
}

// Warnings that mean truncated or damaged image data end the decoding;
// the others (unknown JFIF revision, stray bytes between markers) pass.
void EmitMessage(j_common_ptr aInfo, int aLevel) {
  if (aLevel >= 0) return;
  switch (aInfo->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
      ExitOnError(aInfo);
    default:
      ++aInfo->err->num_warnings;
  }
}

void LimitScans(j_common_ptr aInfo) {
  if (aInfo->is_decompressor && reinterpret_cast<j_decompress_ptr>(aInfo)->input_scan_number > kMaxJpegScans) {
    ExitOnError(aInfo);
  }
}

constexpr uint8_t MulDiv255(uint32_t a, uint32_t b) {
  const uint32_t t = a * b + 128;
  return uint8_t(((t >> 8) + t) >> 8);
}

// CMYK as PIL converts it: each channel is (255 - k) less its share of c, m or y.
void CmykRowToBgra(const uint8_t* aCmyk, TColor32* aRow, JDIMENSION aWidth, bool aInverted) {
  for (JDIMENSION x = 0; x < aWidth; ++x, aCmyk += 4) {
    uint8_t c = aCmyk[0], m = aCmyk[1], y = aCmyk[2], k = aCmyk[3];
    if (aInverted) {  // Adobe files store the channels inverted
      c = 255 - c, m = 255 - m, y = 255 - y, k = 255 - k;
    }
    const uint8_t nk = 255 - k;
    aRow[x] = Color32(nk - MulDiv255(c, nk), nk - MulDiv255(m, nk), nk - MulDiv255(y, nk));
  }
}

enum class TJpegResult { jrOk, jrInvalid, jrTooLarge };

// Pixels taken in advance per byte of the file: far more than any page
// needs (a white 8 x 8 block takes a few bits), so that only pictures
// whose data are cut short or packed beyond that grow as they are read.
constexpr uint64_t kPixelsPerFileByte = 2048;

// Reads the picture's rows into aPixels, which grow row by row with the
// data, so a file cut after its header costs no more than what it holds.
// Nothing here may own resources: a libjpeg error jumps back to the setjmp
// below.
TJpegResult ReadJpeg(jpeg_decompress_struct& aInfo, TJpegErrors& aErrors, std::span<const uint8_t> aData,
                     const TPictureLimits& aLimits, TBitmap32::TPixels& aPixels) {
  if (setjmp(aErrors.Jump)) return TJpegResult::jrInvalid;
  jpeg_mem_src(&aInfo, aData.data(), static_cast<unsigned long>(aData.size()));
  if (jpeg_read_header(&aInfo, TRUE) != JPEG_HEADER_OK) return TJpegResult::jrInvalid;
  const int64_t width = aInfo.image_width, height = aInfo.image_height;
  if (width <= 0 || height <= 0) return TJpegResult::jrInvalid;
  if (!WithinPictureLimits(width, height, aLimits)) return TJpegResult::jrTooLarge;
  const bool cmyk = aInfo.jpeg_color_space == JCS_CMYK || aInfo.jpeg_color_space == JCS_YCCK;
  aInfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
  jpeg_start_decompress(&aInfo);
  if (aInfo.output_width != aInfo.image_width || aInfo.output_height != aInfo.image_height) {
    return TJpegResult::jrInvalid;
  }
  JSAMPARRAY cmykRow =
      cmyk ? (*aInfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&aInfo), JPOOL_IMAGE, aInfo.output_width * 4, 1)
           : nullptr;
  aPixels.reserve(size_t(std::min<uint64_t>(uint64_t(width * height), aData.size() * kPixelsPerFileByte)));
  while (aInfo.output_scanline < aInfo.output_height) {
    aPixels.resize(aPixels.size() + size_t(width));
    TColor32* row = aPixels.data() + aPixels.size() - size_t(width);
    JSAMPROW target = cmyk ? cmykRow[0] : reinterpret_cast<JSAMPROW>(row);
    if (jpeg_read_scanlines(&aInfo, &target, 1) != 1) return TJpegResult::jrInvalid;
    if (cmyk) CmykRowToBgra(cmykRow[0], row, aInfo.output_width, aInfo.saw_Adobe_marker);
  }
  return TJpegResult::jrOk;
}

bool CreateDecompress(jpeg_decompress_struct& aInfo, TJpegErrors& aErrors) {
  if (setjmp(aErrors.Jump)) return false;
  jpeg_create_decompress(&aInfo);
  return true;
}

}  // namespace

void DecodeJpeg(std::span<const uint8_t> aData, TBitmap32& aBitmap, const TPictureLimits& aLimits) {
  jpeg_decompress_struct info{};
  TJpegErrors errors{};
  info.err = jpeg_std_error(&errors.Manager);
  errors.Manager.error_exit = ExitOnError;
  errors.Manager.emit_message = EmitMessage;
  if (aData.empty() || !CreateDecompress(info, errors)) RaiseInvalidImage();
  struct TDestroy {
    jpeg_decompress_struct* Info;
    ~TDestroy() { jpeg_destroy_decompress(Info); }
  } destroy{&info};
  info.mem->max_memory_to_use = kMaxJpegMemory;
  errors.Progress.progress_monitor = LimitScans;
  info.progress = &errors.Progress;
  TBitmap32::TPixels pixels;
  const TJpegResult result = ReadJpeg(info, errors, aData, aLimits, pixels);
  if (result == TJpegResult::jrTooLarge) CheckPictureSize(info.image_width, info.image_height, aLimits);
  if (result != TJpegResult::jrOk) RaiseInvalidImage();
  aBitmap.AssignPixels(int32_t(info.image_width), int32_t(info.image_height), std::move(pixels));
}

}  // namespace glyphtide
