/*
 * Tests how page bitmaps are written as BMP, PNG, GIF and JPEG files. The results are judged from
 * outside: resolution fields are compared byte by byte, and a Python script decodes the pictures
 * with PIL and compares them with the same page stored as raw RGB. The other tests cover the
 * choice of format by file extension and saves that fail, which must leave the old file as it was.
 * Each test works in a temporary folder of its fixture.
 */
#include "shell/picture_saving.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "handwriting/page_images.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& aFile) {
  std::ifstream in(aFile, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& aFile, const std::string& aBytes) {
  std::ofstream(aFile, std::ios::binary) << aBytes;
}

// An opaque page of blocks in 200 colours, or one with a colour per pixel.
TBitmap32 TestPage(int32_t aWidth, int32_t aHeight, bool aManyColours) {
  TBitmap32 page(aWidth, aHeight);
  for (int32_t y = 0; y < aHeight; ++y) {
    for (int32_t x = 0; x < aWidth; ++x) {
      // Numbers blocks of 3 by 3 pixels modulo 200, which keeps the page within a palette of 256
      // colours. Pixel (7, 4) falls in block 2 + 1 * 17 = 19 and becomes red 133, green 236, blue
      // 247.
      const int block = (x / 3 + (y / 3) * 17) % 200;
      page.SetPixel(x, y,
                    aManyColours ? Color32(uint8_t(x * 5), uint8_t(y * 7), uint8_t(x * y))
                                 : Color32(uint8_t(block * 7), uint8_t(255 - block), uint8_t(block * 13)));
    }
  }
  return page;
}

std::string RawRgb(const TBitmap32& aPage) {
  std::string raw;
  for (int32_t y = 0; y < aPage.Height(); ++y) {
    for (int32_t x = 0; x < aPage.Width(); ++x) {
      const TColor32 c = aPage.Pixel(x, y);
      // Three bytes per pixel, row by row from the top and without padding, is the layout
      // Image.frombytes expects for RGB; alpha is dropped.
      raw += {char(RedComponent(c)), char(GreenComponent(c)), char(BlueComponent(c))};
    }
  }
  return raw;
}

class PictureSavingTest : public ::testing::Test {
 protected:
  testing::TempDir fDir;
};

TEST_F(PictureSavingTest, ResolutionFieldsOfTheHeaders) {
  const TBitmap32 page = TestPage(20, 10, false);
  SaveBitmap32AsImage(page, fDir.path() / "p.bmp", psfBmp, 300);
  SaveBitmap32AsImage(page, fDir.path() / "p.jpg", psfJpeg, 300);
  const std::string bmp = ReadBytes(fDir.path() / "p.bmp");
  const std::string jpeg = ReadBytes(fDir.path() / "p.jpg");
  ASSERT_GE(bmp.size(), 46u);
  // 300 dots per inch divided by 0.0254 is 11811.02, stored as 11811 = 0x2E23 with the low byte
  // first, once for each direction. The explicit length of 4 is needed because the string would
  // otherwise end at the first zero byte.
  EXPECT_EQ(bmp.substr(38, 4), std::string("\x23\x2E\x00\x00", 4));  // 11811 pixels per metre
  EXPECT_EQ(bmp.substr(42, 4), std::string("\x23\x2E\x00\x00", 4));
  ASSERT_GE(jpeg.size(), 18u);
  // Unit 1 means dots per inch, followed by 300 = 0x012C for each direction, here with the high
  // byte first.
  EXPECT_EQ(jpeg.substr(13, 5), std::string("\x01\x01\x2C\x01\x2C", 5));
}

TEST_F(PictureSavingTest, PilReadsEveryFormatBack) {
  const TBitmap32 page = TestPage(41, 29, false);
  const TBitmap32 colourful = TestPage(40, 40, true);
  WriteBytes(fDir.path() / "page.rgb", RawRgb(page));
  for (const auto& [name, format, resolution] : std::vector<std::tuple<const char*, int32_t, int32_t>>{
           {"page.bmp", psfBmp, 300}, {"page.png", psfPng, 300}, {"page.gif", psfGif, 300}, {"page.jpg", psfJpeg, 300}}) {
    SaveBitmap32AsImage(page, fDir.path() / name, format, resolution);
  }
  // 40 by 40 pixels with a colour each make 1600 colours, more than the 256 a GIF palette can
  // hold, so this page has to be reduced.
  SaveBitmap32AsImage(colourful, fDir.path() / "many.gif", psfGif, -1);
  // Each picture is judged twice: an empty bounding box of the difference means identical pixels,
  // and the largest channel mean must stay within the limit. The resolution is rounded because
  // 11811 pixels per metre converts back to 299.9994 dots per inch.
  const std::string script = "import sys\nfrom PIL import Image, ImageChops, ImageStat\nd = '" + fDir.path().string() +
                             "/'\n"
                             "raw = Image.frombytes('RGB', (41, 29), open(d + 'page.rgb', 'rb').read())\n"
                             // JPEG's loss: within half as much again as PIL's own at the same quality.
                             "raw.save(d + 'pil.jpg', quality=85)\n"
                             "pil = ImageChops.difference(Image.open(d + 'pil.jpg').convert('RGB'), raw)\n"
                             "limit = max(ImageStat.Stat(pil).mean) * 1.5 + 1\n"
                             "for name in ('page.bmp', 'page.png', 'page.gif', 'page.jpg'):\n"
                             "    im = Image.open(d + name)\n"
                             "    diff = ImageChops.difference(im.convert('RGB'), raw)\n"
                             "    dpi = im.info.get('dpi')\n"
                             "    dpi = tuple(round(v) for v in dpi) if dpi else None\n"
                             "    print(name, im.size, diff.getbbox() is None, max(ImageStat.Stat(diff).mean) <= limit, dpi,"
                             " im.info.get('comment'))\n"
                             "many = Image.open(d + 'many.gif')\n"
                             "print('many.gif', many.size, many.info.get('comment'), len(many.getpalette()) // 3)\n";
  std::string output;
  ASSERT_EQ(testing::RunPython(script, output), 0) << output;
  // Only the JPEG may differ from the raw page, as its compression loses detail. The PNG reports
  // no resolution although 300 was passed, and only the GIF files carry a comment.
  EXPECT_EQ(output,
            "page.bmp (41, 29) True True (300, 300) None\n"
            "page.png (41, 29) True True None None\n"
            "page.gif (41, 29) True True None b'Glyphtide Template'\n"
            "page.jpg (41, 29) False True (300, 300) None\n"
            "many.gif (40, 40) b'Glyphtide Template' 256\n");
}

TEST_F(PictureSavingTest, TheFormatByExtensionAndAnUnknownFormatWritesNothing) {
  const struct {
    const char* name;
    int32_t format;
  } cases[] = {{"a.GIF", psfGif}, {"a.jpg", psfJpeg}, {"a.JPEG", psfJpeg}, {"a.Png", psfPng},
               {"a.bmp", psfBmp}, {"a.tif", psfBmp}, {"noextension", psfBmp}};
  // The extension is compared without regard to case, and an unknown or absent one falls back to
  // BMP.
  for (const auto& c : cases) EXPECT_EQ(PictureFormatFromFileName(c.name), c.format) << c.name;
  // Neither 4 nor -1 is a known format; such a save returns without an exception and creates no
  // file.
  SaveBitmap32AsImage(TestPage(4, 4, false), fDir.path() / "four.bmp", 4, 300);
  SaveBitmap32AsImage(TestPage(4, 4, false), fDir.path() / "minus.bmp", -1, 300);
  EXPECT_TRUE(fs::is_empty(fDir.path()));
}

TEST_F(PictureSavingTest, AFailedWriteLeavesTheOldFileAndNoTemporaryOne) {
  const fs::path target = fDir.path() / "old.png";
  WriteBytes(target, "old picture");
  EXPECT_THROW(SaveBitmapAsImage(QImage(), target, psfPng, -1), EWriteError);
  // 70000 does not fit the two-byte density field of a JPEG header, which ends at 65535.
  EXPECT_THROW(SaveBitmap32AsImage(TestPage(4, 4, false), target, psfJpeg, 70000), EWriteError);
  EXPECT_EQ(ReadBytes(target), "old picture");
  const fs::path folder = fDir.path() / "folder.png";
  // The entry inside keeps the folder from being empty, so a file cannot simply take its place.
  // The save below, into a missing parent folder, fails on opening instead, hence the other
  // exception type.
  fs::create_directories(folder / "inside");
  EXPECT_THROW(SaveBitmap32AsImage(TestPage(4, 4, false), folder, psfPng, -1), EWriteError);
  EXPECT_THROW(SaveBitmap32AsImage(TestPage(4, 4, false), fDir.path() / "missing" / "a.png", psfPng, -1), EFOpenError);
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(fDir.path())) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  // A temporary file left behind by one of the failed saves would show up as a further name.
  EXPECT_EQ(left, (std::vector<fs::path>{"folder.png", "old.png"}));
  // Saving over the old file replaces it whole.
  SaveBitmap32AsImage(TestPage(4, 4, false), target, psfPng, -1);
  TBitmap32 loaded;
  LoadPageImage(loaded, target, 0);
  EXPECT_EQ(loaded, TestPage(4, 4, false));
}

}  // namespace
}  // namespace glyphtide
