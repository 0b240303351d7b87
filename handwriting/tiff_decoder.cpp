// TIFF pictures through libtiff, read from memory, every directory a frame.

#include <tiffio.h>

#include <cstdarg>
#include <cstring>
#include <memory>
#include <unordered_set>
#include <vector>

#include "handwriting/picture_decoders.h"

namespace glyphtide {

namespace {

// libtiff may allocate this much at once for strips, tiles and tables.
constexpr tmsize_t kMaxTiffAllocation = tmsize_t(512) << 20;

// Directories of a file beyond this many make it invalid.
constexpr size_t kMaxTiffDirectories = 1 << 20;

// The file as libtiff reads it. Where a header override is set, the
// header's first-directory offset reads as the directory wanted, so that
// libtiff opens that page without walking the chain to it.
struct TMemoryFile {
  std::span<const uint8_t> Data;
  uint64_t Position = 0;
  bool ErrorReported = false;
  std::vector<uint8_t> Header{};  // replaces the file's first bytes when not empty
};

tmsize_t ReadProc(thandle_t aHandle, void* aBuffer, tmsize_t aSize) {
  auto* file = static_cast<TMemoryFile*>(aHandle);
  if (aSize <= 0 || file->Position >= file->Data.size()) return 0;
  const uint64_t count = std::min<uint64_t>(uint64_t(aSize), file->Data.size() - file->Position);
  std::memcpy(aBuffer, file->Data.data() + file->Position, count);
  for (uint64_t i = file->Position; i < file->Header.size() && i < file->Position + count; ++i) {
    static_cast<uint8_t*>(aBuffer)[i - file->Position] = file->Header[i];
  }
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
// The pixels are laid over white in the same pass where asked.
void ToBgra(TBitmap32& aBitmap, bool aUnpremultiply, TFrameFinish aFinish) {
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
    if (aFinish == ffOverWhite) pixel[i] = PixelOverWhite(pixel[i]);
  }
}

// Reads the unsigned integer of aSize bytes at aAt in the file's byte order.
struct TTiffBytes {
  std::span<const uint8_t> Data;
  bool BigEndian = false;

  bool Has(uint64_t aAt, uint64_t aSize) const { return aAt <= Data.size() && aSize <= Data.size() - aAt; }
  uint64_t Get(uint64_t aAt, int aSize) const {
    uint64_t value = 0;
    for (int i = 0; i < aSize; ++i) {
      const uint8_t byte = Data[size_t(aAt) + size_t(BigEndian ? i : aSize - 1 - i)];
      value = value << 8 | byte;
    }
    return value;
  }
};

// How many bytes one byte of data can decode to under a compression; 0
// where no bound is known (fax codes, JPEG and the rest).
uint64_t MaxExpansion(uint16_t aCompression) {
  switch (aCompression) {
    case COMPRESSION_NONE:
      return 1;
    case COMPRESSION_PACKBITS:
      return 64;  // 2 bytes repeat one byte 128 times
    case COMPRESSION_LZW:
      return 2731;  // a 12-bit code stands for up to 4096 bytes
    case COMPRESSION_DEFLATE:
    case COMPRESSION_ADOBE_DEFLATE:
      return 1032;
    default:
      return 0;
  }
}

// Every strip or tile of the current directory lies inside the file, and
// they hold enough bytes for the picture where the compression bounds what
// a byte decodes to: a header without its image data is refused before
// pixels are allocated.
bool StripsPresent(TIFF* aTiff, uint64_t aFileSize) {
  const uint32_t strips = TIFFNumberOfStrips(aTiff);
  if (strips == 0) return false;
  uint64_t total = 0;
  for (uint32_t i = 0; i < strips; ++i) {
    int error = 0;
    const uint64_t offset = TIFFGetStrileOffsetWithErr(aTiff, i, &error);
    const uint64_t size = TIFFGetStrileByteCountWithErr(aTiff, i, &error);
    if (error || size == 0 || offset > aFileSize || size > aFileSize - offset) return false;
    total += size;
  }
  uint16_t compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(aTiff, TIFFTAG_COMPRESSION, &compression);
  const uint64_t expansion = MaxExpansion(compression);
  if (expansion == 0) return true;
  uint32_t height = 0;
  TIFFGetField(aTiff, TIFFTAG_IMAGELENGTH, &height);
  const uint64_t raw = TIFFIsTiled(aTiff) ? uint64_t(TIFFTileSize64(aTiff)) * (strips - 1)
                                          : uint64_t(TIFFScanlineSize64(aTiff)) * (height > 0 ? height - 1 : 0);
  constexpr uint64_t kSlack = uint64_t(1) << 20;  // the last strip or tile may be short
  return raw <= total * expansion + kSlack;
}

}  // namespace

std::vector<uint64_t> ReadTiffFrameOffsets(std::span<const uint8_t> aData) {
  TMemoryFile file{aData};
  TTiffPtr tiff = OpenTiff(file);  // checks the header and the first directory
  if (file.ErrorReported) RaiseInvalidImage();
  const TTiffBytes bytes{aData, aData[0] == 'M'};
  const bool big = TIFFIsBigTIFF(tiff.get());
  const int offsetSize = big ? 8 : 4, countSize = big ? 8 : 2, entrySize = big ? 20 : 12;
  // One walk along the chain; a chain that breaks off (a truncated file) or
  // runs in a loop makes the file invalid rather than shorter.
  std::vector<uint64_t> offsets;
  std::unordered_set<uint64_t> seen;
  for (uint64_t at = bytes.Get(big ? 8 : 4, offsetSize); at != 0;) {
    if (!bytes.Has(at, uint64_t(countSize)) || !seen.insert(at).second || offsets.size() == kMaxTiffDirectories) {
      RaiseInvalidImage();
    }
    const uint64_t entries = bytes.Get(at, countSize);
    const uint64_t next = at + uint64_t(countSize) + entries * uint64_t(entrySize);
    if (entries > aData.size() || !bytes.Has(next, uint64_t(offsetSize))) RaiseInvalidImage();
    offsets.push_back(at);
    at = bytes.Get(next, offsetSize);
  }
  if (offsets.empty()) RaiseInvalidImage();
  return offsets;
}

void DecodeTiffFrame(std::span<const uint8_t> aData, uint64_t aDirectoryOffset, TBitmap32& aBitmap,
                     TFrameFinish aFinish, const TPictureLimits& aLimits) {
  TMemoryFile file{aData};
  const bool big = aData.size() >= 4 && (aData[2] == 43 || aData[3] == 43);
  file.Header.assign(aData.begin(), aData.begin() + std::min<size_t>(aData.size(), big ? 16 : 8));
  const size_t field = big ? 8 : 4, fieldSize = big ? 8 : 4;
  if (file.Header.size() < field + fieldSize) RaiseInvalidImage();
  const bool bigEndian = aData[0] == 'M';
  for (size_t i = 0; i < fieldSize; ++i) {
    const size_t shift = 8 * (bigEndian ? fieldSize - 1 - i : i);
    file.Header[field + i] = uint8_t(shift < 64 ? aDirectoryOffset >> shift : 0);
  }
  TTiffPtr tiff = OpenTiff(file);
  uint32_t width = 0, height = 0;
  TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width);
  TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height);
  CheckPictureSize(width, height, aLimits);
  if (!StripsPresent(tiff.get(), aData.size())) RaiseInvalidImage();
  char message[1024] = {};
  if (!TIFFRGBAImageOK(tiff.get(), message)) RaiseInvalidImage();
  TIFFRGBAImage image{};
  if (!TIFFRGBAImageBegin(&image, tiff.get(), 1, message)) RaiseInvalidImage();
  struct TImageEnd {
    TIFFRGBAImage* Image;
    ~TImageEnd() { TIFFRGBAImageEnd(Image); }
  } imageEnd{&image};
  CheckPictureSize(image.width, image.height, aLimits);
  // Cleared first: libtiff may leave pixels of a damaged picture unwritten.
  aBitmap.SetSize(int32_t(image.width), int32_t(image.height));
  image.req_orientation = ORIENTATION_TOPLEFT;
  if (!TIFFRGBAImageGet(&image, aBitmap.Bits(), image.width, image.height)) RaiseInvalidImage();
  ToBgra(aBitmap, image.alpha == EXTRASAMPLE_UNASSALPHA && image.photometric == PHOTOMETRIC_RGB, aFinish);
}

}  // namespace glyphtide
