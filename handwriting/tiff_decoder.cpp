// TIFF pictures through libtiff, read from memory, every directory a frame.

#include <tiffio.h>

#include <cstdarg>
#include <cstring>
#include <memory>

#include "handwriting/picture_decoders.h"

namespace glyphtide {

namespace {

// libtiff may allocate this much at once for strips, tiles and tables.
constexpr tmsize_t kMaxTiffAllocation = tmsize_t(512) << 20;

struct TMemoryFile {
  std::span<const uint8_t> Data;
  uint64_t Position = 0;
  bool ErrorReported = false;
};

tmsize_t ReadProc(thandle_t aHandle, void* aBuffer, tmsize_t aSize) {
  auto* file = static_cast<TMemoryFile*>(aHandle);
  if (aSize <= 0 || file->Position >= file->Data.size()) return 0;
  const uint64_t count = std::min<uint64_t>(uint64_t(aSize), file->Data.size() - file->Position);
  std::memcpy(aBuffer, file->Data.data() + file->Position, count);
  file->Position += count;
  return tmsize_t(count);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return 0; }

toff_t SeekProc(thandle_t aHandle, toff_t aOffset, int aWhence) {
  auto* file = static_cast<TMemoryFile*>(aHandle);
  uint64_t base = 0;
  if (aWhence == SEEK_CUR) base = file->Position;
  if (aWhence == SEEK_END) base = file->Data.size();
  // Offsets arrive as unsigned values; a negative relative seek wraps around.
  const uint64_t target = base + aOffset;
  file->Position = target;
  return target;
}

int CloseProc(thandle_t) { return 0; }
toff_t SizeProc(thandle_t aHandle) { return static_cast<TMemoryFile*>(aHandle)->Data.size(); }
int MapProc(thandle_t, void**, toff_t*) { return 0; }
void UnmapProc(thandle_t, void*, toff_t) {}

// Keeps libtiff's messages off the console and notes that an error came;
// the caller reports the failure.
int ErrorHandler(TIFF*, void* aFile, const char*, const char*, va_list) {
  static_cast<TMemoryFile*>(aFile)->ErrorReported = true;
  return 1;
}
int WarningHandler(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct TTiffCloser {
  void operator()(TIFF* aTiff) const { TIFFClose(aTiff); }
};
using TTiffPtr = std::unique_ptr<TIFF, TTiffCloser>;

TTiffPtr OpenTiff(TMemoryFile& aFile) {
  TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
  if (!options) RaiseInvalidImage();
  TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxTiffAllocation);
  TIFFOpenOptionsSetErrorHandlerExtR(options, ErrorHandler, &aFile);
  TIFFOpenOptionsSetWarningHandlerExtR(options, WarningHandler, nullptr);
  TIFF* tiff = TIFFClientOpenExt("picture", "rm", &aFile, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc, MapProc,
                                 UnmapProc, options);
  TIFFOpenOptionsFree(options);
  if (!tiff) RaiseInvalidImage();
  return TTiffPtr(tiff);
}

uint8_t Unpremultiply(uint8_t aValue, uint8_t aAlpha) {
  const uint32_t value = (uint32_t(aValue) * 255 + aAlpha / 2) / aAlpha;
  return uint8_t(std::min<uint32_t>(value, 255));
}

// libtiff hands out R, G, B, A bytes in memory; the bitmap wants B, G, R, A.
// It premultiplies unassociated alpha of RGB pictures, which is undone here.
void ToBgra(TBitmap32& aBitmap, bool aUnpremultiply) {
  TColor32* pixel = aBitmap.Bits();
  const size_t count = size_t(aBitmap.Width()) * size_t(aBitmap.Height());
  for (size_t i = 0; i < count; ++i) {
    const uint32_t abgr = pixel[i];
    uint8_t red = TIFFGetR(abgr), green = TIFFGetG(abgr), blue = TIFFGetB(abgr);
    const uint8_t alpha = TIFFGetA(abgr);
    if (aUnpremultiply && alpha != 0 && alpha != 255) {
      red = Unpremultiply(red, alpha);
      green = Unpremultiply(green, alpha);
      blue = Unpremultiply(blue, alpha);
    }
    pixel[i] = Color32(red, green, blue, alpha);
  }
}

}  // namespace

uint32_t CountTiffFrames(std::span<const uint8_t> aData) {
  TMemoryFile file{aData};
  TTiffPtr tiff = OpenTiff(file);
  // A directory chain that breaks off (a truncated file) makes the file
  // invalid rather than shorter.
  const tdir_t count = TIFFNumberOfDirectories(tiff.get());
  if (count == 0 || file.ErrorReported) RaiseInvalidImage();
  return count;
}

void DecodeTiffFrame(std::span<const uint8_t> aData, uint32_t aIndex, TBitmap32& aBitmap) {
  TMemoryFile file{aData};
  TTiffPtr tiff = OpenTiff(file);
  if (!TIFFSetDirectory(tiff.get(), aIndex)) RaiseInvalidImage();
  char message[1024] = {};
  if (!TIFFRGBAImageOK(tiff.get(), message)) RaiseInvalidImage();
  TIFFRGBAImage image{};
  if (!TIFFRGBAImageBegin(&image, tiff.get(), 1, message)) RaiseInvalidImage();
  struct TImageEnd {
    TIFFRGBAImage* Image;
    ~TImageEnd() { TIFFRGBAImageEnd(Image); }
  } imageEnd{&image};
  CheckPictureSize(image.width, image.height);
  TBitmap32 bitmap(int32_t(image.width), int32_t(image.height));
  image.req_orientation = ORIENTATION_TOPLEFT;
  if (!TIFFRGBAImageGet(&image, bitmap.Bits(), image.width, image.height)) RaiseInvalidImage();
  ToBgra(bitmap, image.alpha == EXTRASAMPLE_UNASSALPHA && image.photometric == PHOTOMETRIC_RGB);
  aBitmap = std::move(bitmap);
}

}  // namespace glyphtide
