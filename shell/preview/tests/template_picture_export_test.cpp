/*
 * Saves template pages as picture files and checks names, format, size and contents of what lands
 * in the folder. SaveTemplatePagesAsPictures calls a drawing function for each page with the
 * preview as canvas and writes one file per page, named as TemplatePageFileName tells. The test
 * drawing puts a square at a place that depends on the page number, so a file's pixels show which
 * page it holds; Python with PIL reads them back.
 */
#include "shell/preview/template_picture_export.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "foundation/streams.h"
#include "shell/picture_saving.h"
#include "shell/preview/print_preview.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;

// One inch square per page, page i at i inches from the left edge.
void DrawSquare(TPrintPreview& aPreview, const TTemplateSheet& aSheet) {
  // Page 2 gets its square from 2 to 3 inches across and 1 to 2 inches down, so squares of
  // different pages do not overlap.
  const int32_t inch = TPrintPreview::kHiMetricPerInch;
  aPreview.Canvas().fillRect(QRect(aSheet.Page * inch, inch, inch, inch), Qt::black);
}

// Size, format and resolution of a picture file, as PIL reads them.
std::string PilInfo(const fs::path& aFile) {
  // The four samples lie at x = 150, 450, 750 and 1050 in row 450. At 300 dpi these are the
  // middles of the first four inches, halfway down the square, so page 1 reads False, True, False,
  // False. The samples make sense at 300 dpi only.
  std::string output;
  const int status = glyphtide::testing::RunPython(
      "from PIL import Image\n"
      "im = Image.open(r'''" +
          aFile.string() +
          "''')\n"
          "px = im.convert('L').load()\n"
          "dpi = im.info.get('dpi', (0, 0))\n"
          "print(im.format, im.size[0], im.size[1], round(dpi[0]), round(dpi[1]), [px[x, 450] < 64 for x in range(150, "
          "1300, 300)])\n",
      output);
  EXPECT_EQ(status, 0) << output;
  return output;
}

TEST(TemplatePageFileName, LaterPagesGoBesideTheFirst) {
  glyphtide::testing::TempDir dir;
  const fs::path card = dir.path() / "card.jpg";
  EXPECT_EQ(TemplatePageFileName(card, 1), card);
  EXPECT_EQ(TemplatePageFileName(card, 2), dir.path() / "card page 2.jpg");
  std::ofstream(dir.path() / "card page 2.jpg") << "x";
  std::ofstream(dir.path() / "card page 2 1.jpg") << "x";
  // With the plain name and the one ending in 1 both taken, the counter goes on to 2. The name
  // depends on what is in the folder at the time of the call.
  EXPECT_EQ(TemplatePageFileName(card, 2), dir.path() / "card page 2 2.jpg");
  EXPECT_EQ(TemplatePageFileName(card, 12), dir.path() / "card page 12.jpg");
  EXPECT_EQ(TemplatePageFileName(dir.path() / "plain", 3), dir.path() / "plain page 3");
  // Only the last extension is split off; the dot within the name stays before the page number.
  EXPECT_EQ(TemplatePageFileName(dir.path() / "two.dots.png", 2), dir.path() / "two.dots page 2.png");
}

TEST(SaveTemplatePagesAsPictures, ExistingFilesOfLaterPagesStay) {
  glyphtide::testing::TempDir dir;
  std::ofstream(dir.path() / "t page 2.png") << "keep";
  TPrintPreview preview;
  SaveTemplatePagesAsPictures(preview, 3, DrawSquare, dir.path() / "t.png", psfPng, 300);
  EXPECT_FALSE(preview.Busy());
  std::ifstream kept(dir.path() / "t page 2.png");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
  // Page 2 finds its name taken and moves to "t page 2 1.png", while page 3 is unaffected and
  // keeps its plain name.
  const struct {
    const char* name;
    const char* squares;
  } pages[] = {{"t.png", "[False, True, False, False]"},
               {"t page 2 1.png", "[False, False, True, False]"},
               {"t page 3.png", "[False, False, False, True]"}};
  for (const auto& page : pages) {
    ASSERT_TRUE(fs::exists(dir.path() / page.name)) << page.name;
    const std::string info = PilInfo(dir.path() / page.name);
    EXPECT_EQ(info.substr(0, 14), "PNG 2550 3300 ") << page.name << ": " << info;
    EXPECT_NE(info.find(page.squares), std::string::npos) << page.name << ": " << info;
  }
  // The file that was there before and the three new ones; a leftover temporary file would make it
  // five.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 4);
}

TEST(SaveTemplatePagesAsPictures, TheFormatIsTheOneAsked) {
  glyphtide::testing::TempDir dir;
  TPrintPreview preview;
  // The format argument decides, not the extension: a JPEG is written under the name x.png without
  // the name being changed.
  SaveTemplatePagesAsPictures(preview, 1, DrawSquare, dir.path() / "x.png", psfJpeg, 300);
  const std::string info = PilInfo(dir.path() / "x.png");
  EXPECT_EQ(info.substr(0, 23), "JPEG 2550 3300 300 300 ") << info;
  EXPECT_NE(info.find("[False, True, False, False]"), std::string::npos) << info;
}

TEST(SaveTemplatePagesAsPictures, AFailedPageKeepsTheOnesWritten) {
  glyphtide::testing::TempDir dir;
  TPrintPreview preview;
  auto failOnTwo = [](TPrintPreview& aPreview, const TTemplateSheet& aSheet) {
    // The exception leaves the drawing function in the middle of page 2. It must reach the caller,
    // with the preview idle again, page 1 kept and nothing written for pages 2 and 3.
    if (aSheet.Page == 2) throw std::runtime_error("drawing failed");
    DrawSquare(aPreview, aSheet);
  };
  EXPECT_THROW(SaveTemplatePagesAsPictures(preview, 3, failOnTwo, dir.path() / "f.bmp", psfBmp, 100),
               std::runtime_error);
  EXPECT_FALSE(preview.Busy());
  EXPECT_TRUE(fs::exists(dir.path() / "f.bmp"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(SaveTemplatePagesAsPictures, ABusyPreviewSavesNothing) {
  glyphtide::testing::TempDir dir;
  TPrintPreview preview;
  preview.BeginDoc();
  // Returns without an exception and without touching the document being made, which can still be
  // ended normally afterwards.
  SaveTemplatePagesAsPictures(preview, 2, DrawSquare, dir.path() / "b.png", psfPng, 300);
  preview.EndDoc();
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
}  // namespace glyphtide
