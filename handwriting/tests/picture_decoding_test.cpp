/*
 * Loads picture fixtures with TWICImageEx and compares decoded frames with expected RGBA bytes.
 * The first tests drive the decoder itself: load a file, ask for its frame count, then fetch
 * frames by index into a caller's bitmap. The PageImages tests go through CountPageImages and
 * LoadPageImage, where the file's name decides whether frames are counted. Failure paths count as
 * results too, with separate exceptions for unreadable content and for files that cannot be
 * opened.
 */
#include <filesystem>

#include "foundation/file_streams.h"
#include "foundation/streams.h"
#include "handwriting/page_images.h"
#include "handwriting/tests/picture_fixtures.h"
#include "handwriting/wic_image.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::ComparePixels;
using testing::PictureFixturePath;
using testing::PictureFixtures;

TEST(WICImageEx, DecodesEveryFixtureToThePixelsOfPil) {
  // Without this floor an empty or shortened fixture list would let the loop pass while checking
  // little or nothing.
  ASSERT_GE(PictureFixtures().size(), 30u);
  for (const auto& fixture : PictureFixtures()) {
    SCOPED_TRACE(fixture.FileName + " frame " + std::to_string(fixture.Frame));
    TWICImageEx image;
    image.LoadFromFile(PictureFixturePath(fixture.FileName));
    TBitmap32 frame;
    image.GetFrame(frame, fixture.Frame);
    EXPECT_EQ(ComparePixels(frame, fixture.Width, fixture.Height, fixture.ExpectedRgba, fixture.Tolerance), "");
  }
}

TEST(WICImageEx, CountsTheFramesOfATiffFile) {
  TWICImageEx image;
  image.LoadFromFile(PictureFixturePath("three.tif"));
  EXPECT_EQ(image.FrameCount(), 3u);
  EXPECT_EQ(image.GetFrameCount(), 0u);
  TBitmap32 frame;
  image.GetFrame(frame, 2);  // the third page has its own size
  EXPECT_EQ(frame.Width(), 5);
  EXPECT_EQ(frame.Height(), 4);
  try {
    // Three frames have the indices 0 to 2, so 3 is the first one past the end.
    image.GetFrame(frame, 3);
    FAIL() << "frame 3 read";
  } catch (const EInvalidGraphic& e) {
    EXPECT_EQ(e.Message(), u"Invalid image");
  }
  EXPECT_EQ(frame.Width(), 5) << "a failed GetFrame changes the bitmap";

  // The same object is loaded again, so the count has to drop from 3 to 1 rather than add up.
  image.LoadFromFile(PictureFixturePath("rgb.tif"));
  EXPECT_EQ(image.FrameCount(), 1u);
  image.LoadFromFile(PictureFixturePath("interlaced.gif"));
  EXPECT_EQ(image.FrameCount(), 1u);
}

TEST(WICImageEx, KeepsTheBitmapsOuterColour) {
  TWICImageEx image;
  image.LoadFromFile(PictureFixturePath("rgb.png"));
  TBitmap32 frame;
  frame.SetOuterColor(clWhite32);
  image.GetFrame(frame, 0);
  // Column -1 lies outside the bitmap, so this reads the outer colour, which GetFrame must leave
  // as set although it resizes the bitmap.
  EXPECT_EQ(frame.PixelS(-1, 0), clWhite32);
}

TEST(WICImageEx, RefusesFilesThatAreNoPictures) {
  testing::TempDir dir;
  const auto text = dir.path() / "notes.tif";
  WriteFileBytes(text, {'h', 'e', 'l', 'l', 'o'});
  const auto empty = dir.path() / "empty.png";
  WriteFileBytes(empty, {});
  TWICImageEx image;
  // Starting from a loaded picture gives the first failing load three frames to drop; the second
  // one starts from an image already emptied.
  image.LoadFromFile(PictureFixturePath("three.tif"));
  for (const auto& file : {text, empty}) {
    EXPECT_THROW(image.LoadFromFile(file), EInvalidGraphic) << file;
    EXPECT_EQ(image.FrameCount(), 0u) << "a failed load keeps the old picture";
  }
  EXPECT_THROW(image.LoadFromFile(dir.path() / "missing.png"), EFOpenError);
  TBitmap32 frame;
  EXPECT_THROW(image.GetFrame(frame, 0), EInvalidGraphic);
}

class PageImages : public ::testing::Test {
 protected:
  // A copy of a fixture under another name.
  std::filesystem::path CopyAs(const std::string& aFixture, const std::string& aName) {
    const auto target = fDir.path() / aName;
    // copy_file throws when the target exists, so a test must use each name once; the directory is
    // new for each test.
    std::filesystem::copy_file(PictureFixturePath(aFixture), target);
    return target;
  }

  testing::TempDir fDir;
};

TEST_F(PageImages, CountFramesOnlyInFilesNamedAsTiff) {
  EXPECT_EQ(CountPageImages(CopyAs("three.tif", "pages.TIFF")), 3);
  EXPECT_EQ(CountPageImages(CopyAs("three.tif", "pages.Tif")), 3);
  EXPECT_EQ(CountPageImages(CopyAs("rgb.tif", "one.tif")), 1);
  // The same three-page content counts as 1 here, because the name is not a TIFF name.
  EXPECT_EQ(CountPageImages(CopyAs("three.tif", "pages.dat")), 1);
  EXPECT_EQ(CountPageImages(PictureFixturePath("rgb.png")), 1);
  // Other files are not opened to be counted.
  EXPECT_EQ(CountPageImages(fDir.path() / "missing.png"), 1);
  EXPECT_THROW(CountPageImages(fDir.path() / "missing.tif"), EFOpenError);
}

TEST_F(PageImages, LoadTheRequestedTiffFrame) {
  const auto file = CopyAs("three.tif", "pages.TIFF");
  const auto& second = PictureFixtures().at(28);
  // Position 28 depends on the order of the fixture list; these two checks stop the test if an
  // insertion shifts it.
  ASSERT_EQ(second.FileName, "three.tif");
  ASSERT_EQ(second.Frame, 1u);
  TBitmap32 page;
  LoadPageImage(page, file, 1);
  EXPECT_EQ(ComparePixels(page, second.Width, second.Height, second.ExpectedRgba, 0), "");
  EXPECT_THROW(LoadPageImage(page, file, 3), EInvalidGraphic);
  EXPECT_THROW(LoadPageImage(page, file, -1), EInvalidGraphic);
}

TEST_F(PageImages, LoadTheFirstPictureOfOtherFilesOverWhite) {
  // PIL lays the picture over white for the expected page.
  std::string output;
  // Python's raw triple quotes keep backslashes in a path literal.
  const std::string script = "from PIL import Image\nim = Image.open(r'''" + PictureFixturePath("rgba.png").string() +
                             "''').convert('RGBA')\n"
                             "page = Image.alpha_composite(Image.new('RGBA', im.size, 'white'), im)\n"
                             "open(r'''" +
                             (fDir.path() / "page.rgba").string() + "''', 'wb').write(page.tobytes())\n";
  ASSERT_EQ(testing::RunPython(script, output), 0) << output;
  const auto expected = ReadFileBytes(fDir.path() / "page.rgba");
  TBitmap32 page;
  LoadPageImage(page, PictureFixturePath("rgba.png"), 4);  // the index is ignored
  EXPECT_EQ(ComparePixels(page, 13, 9, expected, 1), "");
  for (int32_t y = 0; y < page.Height(); ++y) {
    // Opacity is checked exactly, since the comparison above runs with a tolerance of 1.
    for (int32_t x = 0; x < page.Width(); ++x) ASSERT_EQ(AlphaComponent(page.Pixel(x, y)), 255);
  }
}

}  // namespace
}  // namespace glyphtide
