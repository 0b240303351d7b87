// GIF through giflib: the exact palette of pictures of up to 256 colours,
// giflib's quantizer for more.
#include <gif_lib.h>

#include <memory>
#include <vector>

#include "foundation/streams.h"
#include "shell/picture_encoders.h"

namespace glyphtide {

namespace {

constexpr int kMaxColours = 256;
// GIF stores width and height in 16 bits each.
constexpr int kMaxGifSide = 65535;

// The picture as palette indexes.
struct TIndexedPicture {
  // At most 256 entries, so that an index fits into one byte.
  std::vector<GifColorType> Palette;
  // Row by row from the top without padding: pixel (x, y) is at y * width + x.
  std::vector<GifPixelType> Indexes;
};

// Packs a pixel as 0xRRGGBB: 255, 128, 0 gives 0xFF8000. The picture must hold three bytes a
// pixel, red first.
uint32_t PixelKey(const uchar* aPixel) { return uint32_t(aPixel[0]) << 16 | uint32_t(aPixel[1]) << 8 | aPixel[2]; }

// Every colour in first-seen order; false as soon as a 257th appears.
bool IndexExactly(const QImage& aPicture, TIndexedPicture& aOut) {
  // One slot for each of the 2^24 colours, 32 MB in all, makes a lookup a single array access. 0
  // means not seen yet; the stored values run to 256, which needs more than a byte.
  std::vector<uint16_t> slot(size_t(1) << 24, 0);  // palette index + 1 per colour
  aOut.Indexes.resize(size_t(aPicture.width()) * size_t(aPicture.height()));
  size_t at = 0;
  for (int y = 0; y < aPicture.height(); ++y) {
    // Fetched anew for each row because QImage may pad rows: 5 pixels take 15 bytes, the row 16.
    const uchar* pixel = aPicture.constScanLine(y);
    for (int x = 0; x < aPicture.width(); ++x, pixel += 3) {
      uint16_t& index = slot[PixelKey(pixel)];
      if (index == 0) {
        // Tested before the push, so exactly 256 colours still pass. On false aOut is left half
        // filled.
        if (aOut.Palette.size() == kMaxColours) return false;
        aOut.Palette.push_back({pixel[0], pixel[1], pixel[2]});
        index = static_cast<uint16_t>(aOut.Palette.size());
      }
      aOut.Indexes[at++] = static_cast<GifPixelType>(index - 1);
    }
  }
  return true;
}

// Splits the picture into the three colour planes that giflib's quantizer takes; it picks the
// palette and the index of each pixel.
void Quantize(const QImage& aPicture, TIndexedPicture& aOut) {
  const size_t count = size_t(aPicture.width()) * size_t(aPicture.height());
  std::vector<GifByteType> red(count), green(count), blue(count);
  size_t at = 0;
  for (int y = 0; y < aPicture.height(); ++y) {
    const uchar* pixel = aPicture.constScanLine(y);
    for (int x = 0; x < aPicture.width(); ++x, pixel += 3, ++at) {
      red[at] = pixel[0];
      green[at] = pixel[1];
      blue[at] = pixel[2];
    }
  }
  // Goes in as the room in the palette and comes back as the number of colours used, to which the
  // palette is cut below.
  int size = kMaxColours;
  aOut.Palette.assign(kMaxColours, GifColorType{});
  aOut.Indexes.resize(count);
  if (GifQuantizeBuffer(static_cast<unsigned>(aPicture.width()), static_cast<unsigned>(aPicture.height()), &size,
                        red.data(), green.data(), blue.data(), aOut.Indexes.data(), aOut.Palette.data()) != GIF_OK) {
    throw EWriteError(u"Cannot reduce the picture's colours for GIF");
  }
  aOut.Palette.resize(static_cast<size_t>(size));
}

// giflib's write callback: UserData is the string given to EGifOpen. Returning the full length
// reports success.
int WriteToString(GifFileType* aGif, const GifByteType* aData, int aLength) {
  static_cast<std::string*>(aGif->UserData)->append(reinterpret_cast<const char*>(aData), static_cast<size_t>(aLength));
  return aLength;
}

// Closes the file when an exception leaves EncodeGif early; the closing error is dropped, as
// another is already under way.
struct TGifCloser {
  void operator()(GifFileType* aGif) const {
    int error = 0;
    EGifCloseFile(aGif, &error);
  }
};

void Check(int aResult) {
  if (aResult != GIF_OK) throw EWriteError(u"Cannot encode the picture as GIF");
}

// giflib wants a colour map of 2, 4, ... 256 entries.
std::unique_ptr<ColorMapObject, void (*)(ColorMapObject*)> MakeColourMap(const std::vector<GifColorType>& aPalette) {
  // Doubles up to the next fitting size: 5 colours give 8 entries, the last three black, and 1
  // colour gives 2.
  int size = 2;
  while (size < static_cast<int>(aPalette.size())) size *= 2;
  std::vector<GifColorType> padded(aPalette);
  padded.resize(static_cast<size_t>(size), GifColorType{});
  return {GifMakeMapObject(size, padded.data()), GifFreeMapObject};
}

}  // namespace

std::string EncodeGif(const QImage& aPicture, const char* aComment) {
  if (aPicture.width() > kMaxGifSide || aPicture.height() > kMaxGifSide || aPicture.isNull()) {
    throw EWriteError(u"The picture is too large for GIF");
  }
  TIndexedPicture indexed;
  if (!IndexExactly(aPicture, indexed)) {
    // Clears what the abandoned exact pass left behind.
    indexed = {};
    Quantize(aPicture, indexed);
  }
  const auto colours = MakeColourMap(indexed.Palette);
  if (!colours) throw EWriteError(u"Cannot encode the picture as GIF");
  std::string out;
  int error = 0;
  // The string is declared before the file and so outlives it, as giflib writes to it until the
  // close.
  std::unique_ptr<GifFileType, TGifCloser> gif(EGifOpen(&out, WriteToString, &error));
  if (!gif) throw EWriteError(u"Cannot encode the picture as GIF");
  EGifSetGifVersion(gif.get(), true);  // the comment needs GIF89a
  Check(EGifPutScreenDesc(gif.get(), aPicture.width(), aPicture.height(), 8, 0, colours.get()));
  Check(EGifPutComment(gif.get(), aComment));
  // No colour map of its own, so the image uses the screen's.
  Check(EGifPutImageDesc(gif.get(), 0, 0, aPicture.width(), aPicture.height(), false, nullptr));
  for (int y = 0; y < aPicture.height(); ++y) {
    Check(EGifPutLine(gif.get(), indexed.Indexes.data() + size_t(y) * size_t(aPicture.width()), aPicture.width()));
  }
  // Released first because EGifCloseFile frees the file, and the closer must not do so again.
  // Closing also writes the end of the GIF, so its result counts.
  GifFileType* done = gif.release();
  if (EGifCloseFile(done, &error) != GIF_OK) throw EWriteError(u"Cannot encode the picture as GIF");
  return out;
}

}  // namespace glyphtide
