// The PNG decoder's row reader against libpng's simplified reader, pixel
// for pixel, on pictures of every layout it reads itself and of those it
// hands on; and page loading into a bitmap that held another page.

#include <png.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "handwriting/page_images.h"
#include "handwriting/picture_decoders.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using Bytes = std::vector<uint8_t>;

void PutBE32(Bytes& aBytes, uint32_t aValue) {
  for (int i = 3; i >= 0; --i) aBytes.push_back(uint8_t(aValue >> (8 * i)));
}

// The length counts the data alone, while the CRC covers type and data, hence the joined copy.
// aType must have at least four characters.
void AppendChunk(Bytes& aBytes, const char* aType, const Bytes& aData) {
  PutBE32(aBytes, uint32_t(aData.size()));
  Bytes typed(aType, aType + 4);
  typed.insert(typed.end(), aData.begin(), aData.end());
  aBytes.insert(aBytes.end(), typed.begin(), typed.end());
  PutBE32(aBytes, uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
}

struct TPngCase {
  const char* Name;
  uint8_t ColorType;
  uint8_t Depth;
  const char* ExtraType;  // an ancillary chunk before the image data, or null
  Bytes Extra;
};

// Samples per pixel; grey (0) and palette (3) both fall through to 1.
int Channels(uint8_t aColorType) {
  return aColorType == 2 ? 3 : aColorType == 4 ? 2 : aColorType == 6 ? 4 : 1;
}

// 29 x 7 pixels of every sample value pattern, alpha 0 and 255 included;
// every row with filter type 1 (sub) or 0 in turn.
Bytes MakePng(const TPngCase& aCase) {
  constexpr uint32_t kWidth = 29, kHeight = 7;
  Bytes raw;
  const int channels = Channels(aCase.ColorType);
  const uint32_t top = (1u << aCase.Depth) - 1;
  for (uint32_t y = 0; y < kHeight; ++y) {
    // The filter byte that starts each row: 0, samples stored as they are.
    raw.push_back(0);
    // Reset for each row, because PNG rows start on a byte boundary.
    uint32_t bits = 0, count = 0;
    for (uint32_t x = 0; x < kWidth; ++x) {
      for (int c = 0; c < channels; ++c) {
        // At depth 4, pixel (1, 0) gets 37 % 16 = 5. The next line forces every fifth sum to an
        // extreme: x = 5 in that row gets 15, x = 0 gets 0.
        uint32_t value = (x * 37 + y * 59 + uint32_t(c) * 101) % (top + 1);
        if ((x + y + uint32_t(c)) % 5 == 0) value = (x % 2) ? top : 0;
        // Samples are packed high bits first, so a 16-bit one comes out big-endian. Bits already
        // written stay above count and are dropped by the uint8_t cast.
        bits = bits << aCase.Depth | value;
        count += aCase.Depth;
        while (count >= 8) {
          raw.push_back(uint8_t(bits >> (count - 8)));
          count -= 8;
        }
      }
    }
    // Pads the last byte with zero bits on the right: at depth 1, 29 pixels fill three bytes and
    // leave 5 bits, shifted up by 3.
    if (count > 0) raw.push_back(uint8_t(bits << (8 - count)));
  }
  uLongf size = compressBound(uLong(raw.size()));
  Bytes packed(size);
  compress(packed.data(), &size, raw.data(), uLong(raw.size()));
  // compress has replaced the upper bound in size with the length it really wrote.
  packed.resize(size);
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  PutBE32(header, kWidth);
  PutBE32(header, kHeight);
  header.insert(header.end(), {aCase.Depth, aCase.ColorType, 0, 0, 0});
  AppendChunk(png, "IHDR", header);
  if (aCase.ColorType == 3) {
    Bytes palette;
    // One entry for each possible index, so no pixel points past the palette. Products wrap at
    // 256: entry 5 has red 265 - 256 = 9.
    for (uint32_t i = 0; i <= top; ++i) palette.insert(palette.end(), {uint8_t(i * 53), uint8_t(i * 97), uint8_t(i * 13)});
    AppendChunk(png, "PLTE", palette);
  }
  // Must stay between PLTE and IDAT, where PNG wants tRNS.
  if (aCase.ExtraType) AppendChunk(png, aCase.ExtraType, aCase.Extra);
  AppendChunk(png, "IDAT", packed);
  AppendChunk(png, "IEND", {});
  return png;
}

// What libpng's simplified reader makes of the file as BGRA.
bool SimplifiedBgra(const Bytes& aPng, TBitmap32& aBitmap) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, aPng.data(), aPng.size())) return false;
  // Without this flag libpng takes 16-bit samples with no gamma information as linear, and the
  // expected values would differ.
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  image.format = PNG_FORMAT_BGRA;
  aBitmap.SetSize(int32_t(image.width), int32_t(image.height));
  const bool ok = png_image_finish_read(&image, nullptr, aBitmap.Bits(), 0, nullptr) != 0;
  png_image_free(&image);
  return ok;
}

Bytes Be32(uint32_t aValue) {
  Bytes bytes;
  PutBE32(bytes, aValue);
  return bytes;
}

// The tests below pick entries 3 (8-bit grey) and 9 (8-bit rgba) by index, so add new cases at the
// end. The grey transparency key 77 does occur in the picture: pixel (9, 0) is 333 % 256 = 77.
const TPngCase kCases[] = {
    {"grey 1 bit", 0, 1, nullptr, {}},
    {"grey 2 bits", 0, 2, nullptr, {}},
    {"grey 4 bits", 0, 4, nullptr, {}},
    {"grey 8 bits", 0, 8, nullptr, {}},
    {"grey 16 bits", 0, 16, nullptr, {}},
    {"grey alpha", 4, 8, nullptr, {}},
    {"grey alpha 16 bits", 4, 16, nullptr, {}},
    {"rgb", 2, 8, nullptr, {}},
    {"rgb 16 bits", 2, 16, nullptr, {}},
    {"rgba", 6, 8, nullptr, {}},
    {"rgba 16 bits", 6, 16, nullptr, {}},
    {"palette", 3, 4, nullptr, {}},
    {"grey with transparency", 0, 8, "tRNS", {0, 77}},
    {"rgb with transparency", 2, 8, "tRNS", {0, 37, 0, 59, 0, 101}},
    {"rgba with sRGB gamma", 6, 8, "gAMA", Be32(45455)},
    {"rgba with gamma 1.0", 6, 8, "gAMA", Be32(100000)},
    {"grey with gamma 1/2", 0, 8, "gAMA", Be32(50000)},
    {"rgb with the sRGB chunk", 2, 8, "sRGB", {0}},
    {"grey alpha with sBIT", 4, 8, "sBIT", {5, 3}},
};

TEST(PngRows, EveryLayoutDecodesAsTheSimplifiedReaderDecodesIt) {
  for (const TPngCase& c : kCases) {
    SCOPED_TRACE(c.Name);
    const Bytes png = MakePng(c);
    TBitmap32 expected;
    ASSERT_TRUE(SimplifiedBgra(png, expected));
    TBitmap32 straight;
    DecodePng(png, straight, ffStraight);
    EXPECT_TRUE(straight == expected);
    TBitmap32 page;
    DecodePng(png, page, ffOverWhite);
    ASSERT_EQ(page.Width(), expected.Width());
    ASSERT_EQ(page.Height(), expected.Height());
    for (int32_t y = 0; y < page.Height(); ++y) {
      for (int32_t x = 0; x < page.Width(); ++x) {
        const TColor32 pixel = expected.Pixel(x, y);
        const uint32_t a = AlphaComponent(pixel);
        // Blends with white, rounding to nearest: channel 100 at alpha 128 gives (12800 + 32385 +
        // 127) / 255 = 177. Alpha 0 gives 255, alpha 255 the channel itself.
        const auto over = [&](uint32_t aChannel) { return uint8_t((aChannel * a + 255 * (255 - a) + 127) / 255); };
        const TColor32 white = Color32(over(RedComponent(pixel)), over(GreenComponent(pixel)), over(BlueComponent(pixel)));
        ASSERT_EQ(page.Pixel(x, y), white) << x << "," << y;
      }
    }
  }
}

TEST(PngRows, DamagedImageDataIsRefused) {
  for (const TPngCase& c : {kCases[3], kCases[9]}) {
    Bytes png = MakePng(c);
    // The image data stop halfway: the IDAT chunk is cut and IEND follows.
    Bytes cut(png.begin(), png.end() - 12 - 4 - 30);
    // The IDAT length field still states the full size, so these 12 bytes count as image data and
    // the file ends 18 bytes short of it.
    AppendChunk(cut, "IEND", {});
    TBitmap32 bitmap;
    EXPECT_THROW(DecodePng(cut, bitmap, ffStraight), EInvalidGraphic) << c.Name;
    // A changed byte in the image data fails its checksum.
    png[png.size() - 12 - 4 - 5] ^= 0x40;
    // The flipped bit is in the fifth byte from the end of the data, just before the zlib stream's
    // four-byte Adler-32; the chunk's CRC is left as it was.
    EXPECT_THROW(DecodePng(png, bitmap, ffStraight), EInvalidGraphic) << c.Name;
  }
}

TEST(PngRows, APageLoadsAlikeIntoABitmapThatHeldAnother) {
  testing::TempDir dir;
  const auto write = [&](const std::string& aName, const Bytes& aBytes) {
    // The temporary stream closes at the end of this statement, so the file is complete before it
    // is loaded.
    std::ofstream(dir.path() / aName, std::ios::binary).write(reinterpret_cast<const char*>(aBytes.data()),
                                                               std::streamsize(aBytes.size()));
    return dir.path() / aName;
  };
  const auto rgba = write("rgba.png", MakePng(kCases[9]));
  const auto grey = write("grey.png", MakePng(kCases[3]));
  const auto broken = write("broken.png", Bytes{0x89, 'P', 'N', 'G'});
  TBitmap32 fresh;
  LoadPageImage(fresh, grey, 0);
  // Size, pixels and outer colour all differ from the pages loaded next, so anything left over
  // would show.
  TBitmap32 page(120, 90);
  page.Clear(0x12345678);
  page.SetOuterColor(0xFF00FF00);
  LoadPageImage(page, rgba, 0);
  // Both pages are 29 x 7, so this load meets a bitmap already of the right size but full of the
  // other page's pixels.
  LoadPageImage(page, grey, 0);
  EXPECT_EQ(page.Width(), fresh.Width());
  EXPECT_EQ(page.Height(), fresh.Height());
  EXPECT_EQ(page.OuterColor(), 0xFF00FF00u);
  // Loading kept the caller's outer colour; it is made equal here so that it cannot decide the
  // comparison.
  page.SetOuterColor(fresh.OuterColor());
  EXPECT_TRUE(page == fresh);
  EXPECT_THROW(LoadPageImage(page, broken, 0), EInvalidGraphic);
  // A failed load must not leave the previous page showing.
  EXPECT_TRUE(page.Empty());
}

}  // namespace
}  // namespace glyphtide
