// Completed template pages are read within the size of a 600 dpi scan of
// A3 paper: tiny files declaring larger pictures are refused, naming both
// sizes, before their pixels are allocated (in a child process with a time
// limit and its memory measured); other pictures keep the general limit.

#include <zlib.h>

#include <filesystem>
#include <fstream>

#include "handwriting/page_images.h"
#include "handwriting/wic_image.h"
#include "testing/bounded_run.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using Bytes = std::vector<uint8_t>;

void PutLittleEndian(Bytes& aBytes, uint64_t aValue, int aSize) {
  for (int i = 0; i < aSize; ++i) aBytes.push_back(uint8_t(aValue >> (8 * i)));
}
void PutBigEndian32(Bytes& aBytes, uint32_t aValue) {
  for (int i = 3; i >= 0; --i) aBytes.push_back(uint8_t(aValue >> (8 * i)));
}

// A BMP file header and a 40-byte header of aColours palette entries.
Bytes PageBmpHeader(int32_t aWidth, int32_t aHeight, uint16_t aBits, uint32_t aCompression, uint32_t aColours) {
  Bytes bytes = {'B', 'M'};
  PutLittleEndian(bytes, 0, 4);
  PutLittleEndian(bytes, 0, 4);
  PutLittleEndian(bytes, 0, 4);  // the pixels follow the palette
  PutLittleEndian(bytes, 40, 4);
  PutLittleEndian(bytes, uint32_t(aWidth), 4);
  PutLittleEndian(bytes, uint32_t(aHeight), 4);
  PutLittleEndian(bytes, 1, 2);
  PutLittleEndian(bytes, aBits, 2);
  PutLittleEndian(bytes, aCompression, 4);
  PutLittleEndian(bytes, 0, 4);
  PutLittleEndian(bytes, 0, 4);
  PutLittleEndian(bytes, 0, 4);
  PutLittleEndian(bytes, aColours, 4);
  PutLittleEndian(bytes, 0, 4);
  for (uint32_t i = 0; i < aColours; ++i) PutLittleEndian(bytes, i == 0 ? 0xFFFFFF : 0, 4);
  return bytes;
}

// 30,000 x 13,333 pixels (just within the general limit) of two colours,
// whose RLE codes jump 255 rows at a time to the last row: 278 bytes.
Bytes RleJumpingPage(bool aRle4) {
  constexpr int32_t kHeight = 13333;
  Bytes bytes = PageBmpHeader(30000, kHeight, aRle4 ? 4 : 8, aRle4 ? 2 : 1, 2);
  for (int32_t y = 0; y < kHeight; y += 255) bytes.insert(bytes.end(), {0, 2, 0, 255});
  return bytes;
}

// 20,000 x 20,000 pixels of a full palette and an end-of-picture code: 1 KB.
Bytes RleEndingPage() {
  Bytes bytes = PageBmpHeader(20000, 20000, 8, 1, 256);
  bytes.insert(bytes.end(), {0, 1});
  return bytes;
}

void PutPngChunk(Bytes& aBytes, const char* aType, const Bytes& aData) {
  PutBigEndian32(aBytes, uint32_t(aData.size()));
  Bytes typed(aType, aType + 4);
  typed.insert(typed.end(), aData.begin(), aData.end());
  aBytes.insert(aBytes.end(), typed.begin(), typed.end());
  PutBigEndian32(aBytes, uint32_t(crc32(0, typed.data(), uInt(typed.size()))));
}

// A whole, valid 1-bit grey PNG of aSide x aSide black pixels (49 KB at
// 20,000): its data fill it, within deflate's ratio.
Bytes BlackPng(uint32_t aSide) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  PutBigEndian32(header, aSide);
  PutBigEndian32(header, aSide);
  header.insert(header.end(), {1, 0, 0, 0, 0});
  PutPngChunk(png, "IHDR", header);
  z_stream stream{};
  deflateInit(&stream, 9);
  Bytes row(1 + (aSide + 7) / 8, 0);  // no filter, black
  Bytes compressed(64 << 10);
  Bytes data;
  for (uint32_t y = 0; y <= aSide; ++y) {
    stream.next_in = row.data();
    stream.avail_in = y < aSide ? uInt(row.size()) : 0;
    const int flush = y < aSide ? Z_NO_FLUSH : Z_FINISH;
    do {
      stream.next_out = compressed.data();
      stream.avail_out = uInt(compressed.size());
      deflate(&stream, flush);
      data.insert(data.end(), compressed.data(), compressed.data() + (compressed.size() - stream.avail_out));
    } while (stream.avail_out == 0);
  }
  deflateEnd(&stream);
  PutPngChunk(png, "IDAT", data);
  PutPngChunk(png, "IEND", {});
  return png;
}

// A 24-bit BMP of aWidth x 1 white pixels.
Bytes WideBmp(int32_t aWidth) {
  Bytes bytes = PageBmpHeader(aWidth, 1, 24, 0, 0);
  bytes.resize(bytes.size() + (size_t(aWidth) * 3 + 3) / 4 * 4, 0xFF);
  return bytes;
}

void WritePicture(const std::filesystem::path& aFile, const Bytes& aBytes) {
  std::ofstream(aFile, std::ios::binary).write(reinterpret_cast<const char*>(aBytes.data()), std::streamsize(aBytes.size()));
}

// The page's size, or the message it was refused with.
std::string LoadAsPage(const std::filesystem::path& aFile) {
  TBitmap32 page;
  try {
    LoadPageImage(page, aFile, 0);
  } catch (const EInvalidGraphic& e) {
    return ToUtf8(e.Message());
  }
  return std::to_string(page.Width()) + " x " + std::to_string(page.Height());
}

std::string PageRefusal(int64_t aWidth, int64_t aHeight) {
  return "The page picture is too large (" + std::to_string(aWidth) + " x " + std::to_string(aHeight) +
         " pixels): a page may have up to 12000 pixels a side and 84000000 pixels in all, 600 dpi of A3 paper with a "
         "margin.";
}

TEST(PageSizeLimit, TinyFilesDeclaringHugePagesAreRefusedWithinBounds) {
  testing::TempDir dir;
  const struct {
    const char* Name;
    Bytes File;
    std::string Answer;
  } cases[] = {
      {"rle8 jumps", RleJumpingPage(false), PageRefusal(30000, 13333)},
      {"rle4 jumps", RleJumpingPage(true), PageRefusal(30000, 13333)},
      {"rle8 end of picture", RleEndingPage(), PageRefusal(20000, 20000)},
      {"png 20000", BlackPng(20000), PageRefusal(20000, 20000)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_LT(c.File.size(), 50000u);
    const std::filesystem::path file = dir.path() / "page";
    WritePicture(file, c.File);
    const testing::TBoundedRun run = testing::RunBounded([&] { return LoadAsPage(file); }, testing::kBoundedSeconds);
    ASSERT_TRUE(run.Finished) << "not done within " << testing::kBoundedSeconds << " s";
    EXPECT_LT(run.AddedMegabytes, testing::kBoundedMegabytes);
    EXPECT_EQ(run.Answer, c.Answer);
  }
}

TEST(PageSizeLimit, PicturesOtherThanPagesKeepTheGeneralLimit) {
  // 13,000 pixels wide: too wide for a page, a picture like any other.
  testing::TempDir dir;
  const std::filesystem::path file = dir.path() / "wide.bmp";
  WritePicture(file, WideBmp(13000));
  EXPECT_EQ(LoadAsPage(file), PageRefusal(13000, 1));
  TWICImageEx picture;
  picture.LoadFromFile(file);
  TBitmap32 frame;
  picture.GetFrame(frame, 0);
  EXPECT_EQ(frame.Width(), 13000);
  picture.GetPageFrame(frame, 0);
  EXPECT_EQ(frame.Width(), 13000);
  EXPECT_EQ(frame.Pixel(12999, 0), clWhite32);
  // A page within the limits loads.
  WritePicture(file, BlackPng(600));
  EXPECT_EQ(LoadAsPage(file), "600 x 600");
}

TEST(PageSizeLimit, ScansOfThePapersTemplatesPrintOnFit) {
  const struct {
    const char* Name;
    int64_t Width, Height;
    bool Fits;
  } cases[] = {
      {"letter at 600 dpi", 5100, 6600, true},
      {"a4 at 600 dpi", 4961, 7016, true},
      {"legal at 600 dpi", 5100, 8400, true},
      {"a3 at 600 dpi", 7016, 9921, true},
      {"a3 landscape at 600 dpi", 9921, 7016, true},
      {"the longest side", 7000, 12000, true},
      {"a side too long", 12001, 100, false},
      {"too many pixels", 9200, 9200, false},
      {"letter at 1200 dpi", 10200, 13200, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(WithinPictureLimits(c.Width, c.Height, kPageLimits), c.Fits);
    EXPECT_TRUE(WithinPictureLimits(c.Width, c.Height, kPictureLimits));
    if (c.Fits) {
      EXPECT_NO_THROW(CheckPictureSize(c.Width, c.Height, kPageLimits));
    } else {
      try {
        CheckPictureSize(c.Width, c.Height, kPageLimits);
        ADD_FAILURE() << "accepted";
      } catch (const EInvalidGraphic& e) {
        EXPECT_EQ(ToUtf8(e.Message()), PageRefusal(c.Width, c.Height));
      }
    }
  }
}

}  // namespace
}  // namespace glyphtide
