// Pictures whose headers declare far more than their data hold are refused
// before their pixels are allocated, and many-page TIFF files load in one
// walk of their directory chain.

#include <zlib.h>

#include "handwriting/tests/picture_fixtures.h"
#include "handwriting/wic_image.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using Bytes = std::vector<uint8_t>;

// Far below the 1.6 GB that a 20000 x 20000 bitmap takes.
constexpr size_t kSmallAllocation = size_t(64) << 20;

void AppendLE(Bytes& aBytes, uint64_t aValue, int aSize) {
  for (int i = 0; i < aSize; ++i) aBytes.push_back(uint8_t(aValue >> (8 * i)));
}
void AppendBE32(Bytes& aBytes, uint32_t aValue) {
  for (int i = 3; i >= 0; --i) aBytes.push_back(uint8_t(aValue >> (8 * i)));
}

Bytes BmpHeader(int32_t aSide, uint16_t aBits, uint32_t aCompression) {
  Bytes bytes = {'B', 'M'};
  AppendLE(bytes, 0, 4);
  AppendLE(bytes, 0, 4);
  AppendLE(bytes, 0, 4);  // the pixels follow the palette
  AppendLE(bytes, 40, 4);
  AppendLE(bytes, uint32_t(aSide), 4);
  AppendLE(bytes, uint32_t(aSide), 4);
  AppendLE(bytes, 1, 2);
  AppendLE(bytes, aBits, 2);
  AppendLE(bytes, aCompression, 4);
  for (int i = 0; i < 5; ++i) AppendLE(bytes, 0, 4);
  return bytes;
}

Bytes RleBmpCut() {
  Bytes bytes = BmpHeader(20000, 8, 1);
  bytes.resize(bytes.size() + 256 * 4);            // palette
  bytes.insert(bytes.end(), {10, 1, 0, 0, 10, 2});  // two runs, an end of line, then the data end
  return bytes;
}

void AppendPngChunk(Bytes& aBytes, const char* aType, const Bytes& aData) {
  AppendBE32(aBytes, uint32_t(aData.size()));
  Bytes typed(aType, aType + 4);
  typed.insert(typed.end(), aData.begin(), aData.end());
  aBytes.insert(aBytes.end(), typed.begin(), typed.end());
  AppendBE32(aBytes, uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
}

Bytes PngHeaderOnly() {
  Bytes bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes ihdr;
  AppendBE32(ihdr, 20000);
  AppendBE32(ihdr, 20000);
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  AppendPngChunk(bytes, "IHDR", ihdr);
  AppendPngChunk(bytes, "IDAT", {0x78, 0x01});
  AppendPngChunk(bytes, "IEND", {});
  return bytes;
}

// A 20000 x 20000 screen with a two-colour table and an image of the same
// size whose data stop after the LZW code size: 30 bytes.
Bytes GifCut(uint16_t aImageSide) {
  Bytes bytes = {'G', 'I', 'F', '8', '9', 'a'};
  AppendLE(bytes, 20000, 2);
  AppendLE(bytes, 20000, 2);
  bytes.insert(bytes.end(), {0x80, 0, 0, 0, 0, 0, 255, 255, 255});  // global table of 2 colours
  bytes.push_back(',');
  AppendLE(bytes, 0, 4);
  AppendLE(bytes, aImageSide, 2);
  AppendLE(bytes, aImageSide, 2);
  bytes.insert(bytes.end(), {0, 2});
  return bytes;
}

// One 1 x 1 image on a 20000 x 20000 screen: the canvas follows the image.
Bytes GifSmallImageOnLargeScreen() {
  Bytes bytes = GifCut(1);
  bytes.insert(bytes.end(), {2, 0x4C, 0x01, 0, ';'});  // clear, index 1, end of information
  return bytes;
}

struct TTiffEntry {
  uint16_t Tag, Type;
  uint32_t Value;
};

// Little-endian classic TIFF pages of 8-bit grey, one strip each.
void AppendTiffDirectory(Bytes& aFile, const std::vector<TTiffEntry>& aEntries, bool aLast) {
  AppendLE(aFile, aEntries.size(), 2);
  for (const TTiffEntry& e : aEntries) {
    AppendLE(aFile, e.Tag, 2);
    AppendLE(aFile, e.Type, 2);
    AppendLE(aFile, 1, 4);
    AppendLE(aFile, e.Value, 4);
  }
  AppendLE(aFile, aLast ? 0 : aFile.size() + 4 + 2, 4);  // the next page follows its pixel and a pad byte
}

std::vector<TTiffEntry> GreyPage(uint32_t aSide, uint32_t aStripOffset, uint32_t aStripBytes) {
  return {{256, 4, aSide}, {257, 4, aSide}, {258, 3, 8},           {259, 3, 1},
          {262, 3, 1},     {273, 4, aStripOffset}, {278, 4, aSide}, {279, 4, aStripBytes}};
}

Bytes TiffHeaderOnly() {
  Bytes bytes = {'I', 'I', 42, 0, 8, 0, 0, 0};
  AppendTiffDirectory(bytes, GreyPage(20000, 4000000, 400000000), true);
  return bytes;
}

// An uncompressed 20000 x 20000 page whose one strip holds 100 bytes.
Bytes TiffShortStrip() {
  Bytes bytes = {'I', 'I', 42, 0, 8, 0, 0, 0};
  AppendTiffDirectory(bytes, GreyPage(20000, 8 + 2 + 8 * 12 + 4, 100), true);
  bytes.resize(bytes.size() + 100, 0x80);
  return bytes;
}

// aPages pages of one pixel each, page i holding the grey level i % 251.
Bytes ManyPageTiff(uint32_t aPages) {
  Bytes bytes = {'I', 'I', 42, 0, 8, 0, 0, 0};
  for (uint32_t i = 0; i < aPages; ++i) {
    const uint32_t pixelAt = uint32_t(bytes.size()) + 2 + 8 * 12 + 4;
    AppendTiffDirectory(bytes, GreyPage(1, pixelAt, 1), i + 1 == aPages);
    bytes.push_back(uint8_t(i % 251));
    bytes.push_back(0);
  }
  return bytes;
}

// The JPEG fixture with a 20000 x 20000 frame: its scan covers a corner only.
Bytes JpegCut() {
  Bytes bytes = testing::PictureFixtureBytes("rgb444.jpg");
  for (size_t i = 2; i + 9 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
      for (size_t at : {i + 5, i + 7}) bytes[at] = 20000 >> 8, bytes[at + 1] = 20000 & 0xFF;
      return bytes;
    }
  }
  ADD_FAILURE() << "no SOF0 segment";
  return bytes;
}

// Decodes every frame; answers the message raised, or "" when all decoded.
std::string DecodeAll(const Bytes& aBytes, TBitmap32& aLast) {
  try {
    TWICImageEx image;
    image.LoadFromBytes(aBytes);
    for (uint32_t i = 0; i < image.FrameCount(); ++i) image.GetFrame(aLast, i);
    return "";
  } catch (const EInvalidGraphic& e) {
    return ToUtf8(e.Message());
  }
}

TEST(PictureCost, DeclaredSizesWithoutDataAreRefusedBeforeAllocating) {
  const struct {
    const char* Name;
    Bytes File;
    const char* Message;
    int32_t Width;  // of the decoded picture, when it decodes
  } cases[] = {
      {"bmp header only", BmpHeader(20000, 24, 0), "Invalid image", 0},
      {"bmp rle cut", RleBmpCut(), "Invalid image", 0},
      {"png header only", PngHeaderOnly(), "Invalid image", 0},
      {"gif cut", GifCut(20000), "Invalid image", 0},
      {"gif small image", GifSmallImageOnLargeScreen(), "", 1},
      {"tiff header only", TiffHeaderOnly(), "Invalid image", 0},
      {"tiff short strip", TiffShortStrip(), "Invalid image", 0},
      {"jpeg cut", JpegCut(), "Invalid image", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TBitmap32 bitmap;
    testing::TAllocationProbe probe;
    EXPECT_EQ(DecodeAll(c.File, bitmap), c.Message);
    EXPECT_EQ(bitmap.Width(), c.Width);
    if (testing::TAllocationProbe::Available()) EXPECT_LT(probe.Largest(), kSmallAllocation);
  }
}

TEST(PictureCost, ManyPageTiffOpensEachPageDirectly) {
  constexpr uint32_t kPages = 3000;
  TWICImageEx image;
  image.LoadFromBytes(ManyPageTiff(kPages));
  ASSERT_EQ(image.FrameCount(), kPages);
  TBitmap32 frame;
  for (uint32_t i = 0; i < kPages; ++i) {
    image.GetFrame(frame, i);
    ASSERT_EQ(frame.Width(), 1);
    ASSERT_EQ(RedComponent(frame.Pixel(0, 0)), i % 251) << i;
  }
}

TEST(PictureCost, BrokenDirectoryChainsAreInvalid) {
  Bytes loop = ManyPageTiff(3);
  const size_t lastNext = loop.size() - 2 - 4;
  loop[lastNext] = 8;  // the last page points back at the first
  Bytes cut = ManyPageTiff(3);
  cut.resize(cut.size() - 20);
  Bytes pastEnd = ManyPageTiff(2);
  pastEnd[pastEnd.size() - 3] = 0x7F;  // the last page's next offset far past the end
  for (const auto& [name, file] : {std::pair{"loop", loop}, {"cut", cut}, {"past end", pastEnd}}) {
    TBitmap32 bitmap;
    EXPECT_EQ(DecodeAll(file, bitmap), "Invalid image") << name;
  }
}

}  // namespace
}  // namespace glyphtide
