// Damaged, truncated and oversized pictures are refused with EInvalidGraphic,
// never a crash (these tests run under the sanitizers).

#include <zlib.h>

#include <random>
#include <set>

#include "handwriting/tests/picture_fixtures.h"
#include "handwriting/wic_image.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::PictureFixtureBytes;
using testing::PictureFixtures;
using Bytes = std::vector<uint8_t>;

// Loads and decodes every frame; answers the message of the EInvalidGraphic
// raised, or "" when all decoded.
std::string DecodeMessage(Bytes aBytes) {
  try {
    TWICImageEx image;
    image.LoadFromBytes(std::move(aBytes));
    TBitmap32 frame;
    for (uint32_t i = 0; i < std::min<uint32_t>(image.FrameCount(), 4); ++i) image.GetFrame(frame, i);
    return "";
  } catch (const EInvalidGraphic& e) {
    return ToUtf8(e.Message());
  }
}

std::set<std::string> FixtureFiles() {
  std::set<std::string> files;
  for (const auto& fixture : PictureFixtures()) files.insert(fixture.FileName);
  return files;
}

void PutLE16(Bytes& aBytes, size_t aAt, uint32_t aValue) {
  aBytes[aAt] = uint8_t(aValue);
  aBytes[aAt + 1] = uint8_t(aValue >> 8);
}
void PutBE16(Bytes& aBytes, size_t aAt, uint32_t aValue) {
  aBytes[aAt] = uint8_t(aValue >> 8);
  aBytes[aAt + 1] = uint8_t(aValue);
}
void AppendLittleEndian(Bytes& aBytes, uint32_t aValue, int aSize) {
  for (int i = 0; i < aSize; ++i) aBytes.push_back(uint8_t(aValue >> (8 * i)));
}
void AppendBigEndian32(Bytes& aBytes, uint32_t aValue) {
  for (int i = 3; i >= 0; --i) aBytes.push_back(uint8_t(aValue >> (8 * i)));
}

Bytes MakeBmpHeader(int32_t aWidth, int32_t aHeight, uint16_t aBits, uint32_t aCompression, uint32_t aColorsUsed = 0) {
  Bytes bytes = {'B', 'M'};
  AppendLittleEndian(bytes, 0, 4);
  AppendLittleEndian(bytes, 0, 4);
  AppendLittleEndian(bytes, 0, 4);  // data offset 0: the pixels follow the palette
  AppendLittleEndian(bytes, 40, 4);
  AppendLittleEndian(bytes, uint32_t(aWidth), 4);
  AppendLittleEndian(bytes, uint32_t(aHeight), 4);
  AppendLittleEndian(bytes, 1, 2);
  AppendLittleEndian(bytes, aBits, 2);
  AppendLittleEndian(bytes, aCompression, 4);
  for (int i = 0; i < 3; ++i) AppendLittleEndian(bytes, 0, 4);
  AppendLittleEndian(bytes, aColorsUsed, 4);
  AppendLittleEndian(bytes, 0, 4);
  return bytes;
}

void AppendPictureChunk(Bytes& aBytes, const char* aType, const Bytes& aData) {
  AppendBigEndian32(aBytes, uint32_t(aData.size()));
  Bytes typed(aType, aType + 4);
  typed.insert(typed.end(), aData.begin(), aData.end());
  aBytes.insert(aBytes.end(), typed.begin(), typed.end());
  AppendBigEndian32(aBytes, uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
}

Bytes PngHeader(uint32_t aWidth, uint32_t aHeight) {
  Bytes bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes ihdr;
  AppendBigEndian32(ihdr, aWidth);
  AppendBigEndian32(ihdr, aHeight);
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  AppendPictureChunk(bytes, "IHDR", ihdr);
  AppendPictureChunk(bytes, "IDAT", {});
  AppendPictureChunk(bytes, "IEND", {});
  return bytes;
}

Bytes GifHeader(uint16_t aWidth, uint16_t aHeight) {
  Bytes bytes = {'G', 'I', 'F', '8', '9', 'a'};
  AppendLittleEndian(bytes, aWidth, 2);
  AppendLittleEndian(bytes, aHeight, 2);
  bytes.insert(bytes.end(), {0, 0, 0, ';'});
  return bytes;
}

// The JPEG fixture with the frame size of its SOF0 segment replaced.
Bytes JpegWithSize(uint16_t aWidth, uint16_t aHeight) {
  Bytes bytes = PictureFixtureBytes("rgb444.jpg");
  for (size_t i = 2; i + 9 < bytes.size(); ++i) {
    if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
      PutBE16(bytes, i + 5, aHeight);
      PutBE16(bytes, i + 7, aWidth);
      return bytes;
    }
  }
  ADD_FAILURE() << "no SOF0 segment";
  return bytes;
}

// The little-endian TIFF fixture with the value of one short or long tag of
// its first directory replaced.
Bytes TiffWithTag(uint16_t aTag, uint32_t aValue) {
  Bytes bytes = PictureFixtureBytes("rgb.tif");
  const size_t ifd = bytes[4] | bytes[5] << 8 | bytes[6] << 16 | size_t(bytes[7]) << 24;
  const size_t count = bytes[ifd] | bytes[ifd + 1] << 8;
  for (size_t i = 0; i < count; ++i) {
    const size_t entry = ifd + 2 + 12 * i;
    if ((bytes[entry] | bytes[entry + 1] << 8) != aTag) continue;
    const bool isShort = bytes[entry + 2] == 3;
    PutLE16(bytes, entry + 8, aValue);
    if (!isShort) PutLE16(bytes, entry + 10, aValue >> 16);
    return bytes;
  }
  ADD_FAILURE() << "no tag " << aTag;
  return bytes;
}

TEST(PictureSize, IsCheckedAgainstTheLimits) {
  struct TCase {
    int64_t Width, Height;
    const char16_t* Message;  // nullptr: accepted
  };
  const TCase cases[] = {
      {1, 1, nullptr},
      {30000, 1, nullptr},
      {20000, 20000, nullptr},
      {30001, 1, u"Image too large (30001 x 1 pixels)."},
      {1, 30001, u"Image too large (1 x 30001 pixels)."},
      {20000, 20001, u"Image too large (20000 x 20001 pixels)."},
      {0, 5, u"Invalid image"},
      {5, -1, u"Invalid image"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.Width) + " x " + std::to_string(c.Height));
    if (!c.Message) {
      EXPECT_NO_THROW(CheckPictureSize(c.Width, c.Height));
      continue;
    }
    try {
      CheckPictureSize(c.Width, c.Height);
      ADD_FAILURE() << "accepted";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(testing::Show(e.Message()), testing::Show(c.Message));
    }
  }
}

TEST(PictureSize, OversizedPicturesOfEveryFormatAreRefusedBeforeDecoding) {
  const struct {
    const char* Name;
    Bytes File;
    const char* Message;
  } cases[] = {
      {"bmp wide", MakeBmpHeader(40000, 1, 24, 0), "Image too large (40000 x 1 pixels)."},
      {"bmp top-down", MakeBmpHeader(25000, -25000, 24, 0), "Image too large (25000 x 25000 pixels)."},
      {"png", PngHeader(40000, 10), "Image too large (40000 x 10 pixels)."},
      {"gif screen", GifHeader(10, 40000), "Image too large (10 x 40000 pixels)."},
      {"jpeg wide", JpegWithSize(40000, 9), "Image too large (40000 x 9 pixels)."},
      {"jpeg area", JpegWithSize(20001, 20001), "Image too large (20001 x 20001 pixels)."},
      {"tiff", TiffWithTag(256, 40000), "Image too large (40000 x 9 pixels)."},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodeMessage(c.File), c.Message) << c.Name;
}

TEST(DamagedPictures, TruncatedFilesAreInvalid) {
  for (const auto& file : FixtureFiles()) {
    SCOPED_TRACE(file);
    const Bytes bytes = PictureFixtureBytes(file);
    EXPECT_EQ(DecodeMessage(Bytes(bytes.begin(), bytes.begin() + bytes.size() / 2)), "Invalid image");
    // Every other cut decodes or is refused, within the sanitizers.
    for (size_t size = 0; size < bytes.size(); size += 1 + size / 8) {
      const std::string result = DecodeMessage(Bytes(bytes.begin(), bytes.begin() + size));
      EXPECT_TRUE(result.empty() || result == "Invalid image") << size << ": " << result;
    }
  }
}

TEST(DamagedPictures, CorruptedBytesNeverCrashTheDecoders) {
  std::mt19937 random(20240611);
  for (const auto& file : FixtureFiles()) {
    SCOPED_TRACE(file);
    const Bytes original = PictureFixtureBytes(file);
    for (int round = 0; round < 150; ++round) {
      Bytes bytes = original;
      const int changes = 1 + int(random() % 4);
      for (int i = 0; i < changes; ++i) bytes[random() % bytes.size()] = uint8_t(random());
      const std::string result = DecodeMessage(std::move(bytes));
      EXPECT_TRUE(result.empty() || result == "Invalid image" || result.starts_with("Image too large")) << result;
    }
  }
}

TEST(DamagedPictures, BrokenBmpHeadersAreInvalid) {
  Bytes badMasks = MakeBmpHeader(2, 2, 32, 3);
  for (uint32_t mask : {0xF0F00000u, 0xFF00u, 0xFFu}) AppendLittleEndian(badMasks, mask, 4);  // red mask not one run
  badMasks.resize(badMasks.size() + 16);
  Bytes hugePalette = MakeBmpHeader(2, 2, 8, 0, 0x40000000);
  hugePalette.resize(hugePalette.size() + 64);
  Bytes rleTopDown = MakeBmpHeader(2, -2, 8, 1);
  rleTopDown.resize(rleTopDown.size() + 1024 + 4);
  Bytes twoBit = MakeBmpHeader(2, 2, 2, 0);
  twoBit.resize(twoBit.size() + 64);
  Bytes shortRows = MakeBmpHeader(4, 4, 24, 0);
  shortRows.resize(shortRows.size() + 4 * 12 - 1);
  Bytes zeroWidth = MakeBmpHeader(0, 4, 24, 0);
  zeroWidth.resize(zeroWidth.size() + 64);
  Bytes headerPastEnd = MakeBmpHeader(2, 2, 24, 0);
  PutLE16(headerPastEnd, 14, 400);
  for (const auto& [name, file] : {std::pair{"masks", badMasks},
                                   {"palette", hugePalette},
                                   {"rle", rleTopDown},
                                   {"2-bit", twoBit},
                                   {"rows", shortRows},
                                   {"width", zeroWidth},
                                   {"header", headerPastEnd}}) {
    EXPECT_EQ(DecodeMessage(file), "Invalid image") << name;
  }
}

// A 4 x 3 RLE picture with palette entries 0 to 15 holding grey levels 0,
// 16, 32 ..., so that each pixel shows which index it got.
Bytes GreyRleBmp(uint32_t aCompression, const Bytes& aData) {
  Bytes bytes = MakeBmpHeader(4, 3, aCompression == 2 ? 4 : 8, aCompression, 16);
  for (uint32_t i = 0; i < 16; ++i) AppendLittleEndian(bytes, i * 16 * 0x010101, 4);
  bytes.insert(bytes.end(), aData.begin(), aData.end());
  return bytes;
}

std::vector<int> GreyIndices(const Bytes& aFile) {
  TWICImageEx image;
  image.LoadFromBytes(aFile);
  TBitmap32 frame;
  image.GetFrame(frame, 0);
  std::vector<int> indices;
  for (int32_t y = 0; y < frame.Height(); ++y) {
    for (int32_t x = 0; x < frame.Width(); ++x) indices.push_back(RedComponent(frame.Pixel(x, y)) / 16);
  }
  return indices;
}

TEST(BmpRle, ReadsOddLiteralGroupsJumpsAndAnEarlyEnd) {
  // Rows are stored bottom-up. RLE4: the bottom row a literal group of three
  // nibbles (two bytes, no padding) and end of line; the middle row a jump of
  // one column, a run of one and end of line; the top row a run of
  // alternating nibbles; then the end of the picture.
  const Bytes rle4 = {0, 3, 0x12, 0x30, 0, 0, 0, 2, 1, 0, 1, 0x70, 0, 0, 4, 0x9A, 0, 1};
  EXPECT_EQ(GreyIndices(GreyRleBmp(2, rle4)), (std::vector<int>{9, 10, 9, 10, 0, 7, 0, 0, 1, 2, 3, 0}));
  // RLE8: a literal group of three bytes padded to four, then the end of the
  // picture: the rows above keep index 0.
  const Bytes rle8 = {0, 3, 5, 6, 7, 0, 0, 1};
  EXPECT_EQ(GreyIndices(GreyRleBmp(1, rle8)), (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 0, 5, 6, 7, 0}));
  // Data that stops before the picture is complete is refused.
  EXPECT_EQ(DecodeMessage(GreyRleBmp(1, {4, 1, 0, 0})), "Invalid image");
}

}  // namespace
}  // namespace glyphtide
