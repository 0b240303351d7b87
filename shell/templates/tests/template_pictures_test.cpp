// The logos and the instruction page.
#include "shell/templates/template_pictures.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "foundation/text.h"
#include "foundation/text_paths.h"
#include "shell/picture_saving.h"
#include "shell/templates/instruction_page.h"
#include "shell/templates/tests/template_page_fixtures.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;

// Each test has its own temporary directory, so logo files written by one test are not seen by
// another.
class TemplatePicturesTest : public ::testing::Test {
 protected:
  // Writes a logo of 40 x 20 pixels in a single colour and returns its path. The extension of
  // aName chooses the picture format, so the same call makes PNG and JPEG files.
  fs::path WriteLogo(const char* aName) {
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(QColor(200, 30, 40));
    const fs::path file = fDir.path() / aName;
    SaveBitmapAsImage(logo, file, PictureFormatFromFileName(file), 96);
    return file;
  }

  ::glyphtide::testing::TempDir fDir;
};

TEST_F(TemplatePicturesTest, BuiltInPicturesAreDrawn) {
  for (const QImage* picture : {&BuiltInLogo(), &InstructionIllustration()}) {
    // The loops below would not run on a null picture, so it is ruled out first with a clearer
    // failure.
    ASSERT_FALSE(picture->isNull());
    // Not a blank: ink and paper both.
    bool ink = false, paper = false;
    for (int y = 0; y < picture->height(); ++y) {
      for (int x = 0; x < picture->width(); ++x) {
        (qGray(picture->pixel(x, y)) < 128 ? ink : paper) = true;
      }
    }
    EXPECT_TRUE(ink && paper);
  }
}

TEST_F(TemplatePicturesTest, CustomLogoOrTheBuiltInOne) {
  const fs::path png = WriteLogo("logo.png"), jpeg = WriteLogo("logo.jpg");
  for (const fs::path& file : {png, jpeg}) {
    const QImage logo = LoadCustomLogo(FromPath(file));
    ASSERT_EQ(logo.size(), QSize(40, 20)) << file;
    const QColor c = logo.pixelColor(20, 10);
    // JPEG is lossy, so the colour may come back a few steps off; the tolerance of 4 allows for
    // that.
    EXPECT_NEAR(c.red(), 200, 4);
    EXPECT_NEAR(c.green(), 30, 4);
    EXPECT_NEAR(c.blue(), 40, 4);
  }
  // A damaged file, one that is no picture, a missing one, none at all.
  std::string bytes;
  {
    std::ifstream in(png, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // Both streams are temporaries that close at the end of their statement, so the files are
  // complete before they are loaded. Half of the PNG keeps a valid signature, which means the
  // damage shows only while decoding.
  std::ofstream(fDir.path() / "damaged.png", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  std::ofstream(fDir.path() / "text.png", std::ios::binary) << "not a picture";
  // The last two paths are a directory and an empty path, the latter standing for no logo chosen.
  for (const fs::path& file :
       {fDir.path() / "damaged.png", fDir.path() / "text.png", fDir.path() / "missing.png", fDir.path(), fs::path()}) {
    EXPECT_EQ(LoadCustomLogo(FromPath(file)), BuiltInLogo()) << file;
  }
}

TEST_F(TemplatePicturesTest, TemplatePagesShowTheCustomLogo) {
  testing::TPageInputs inputs;
  inputs.Logo = LoadCustomLogo(FromPath(WriteLogo("logo.png")));
  testing::TBuiltInTemplates builtIns;
  const testing::TRecording r = testing::RecordPage(inputs, builtIns.Get(u"Basic Character Set"), 1);
  ASSERT_EQ(r.Pictures.size(), 1u);
  EXPECT_EQ(r.Pictures[0].Picture, inputs.Logo);
  // At its screen size: 40 x 20 pixels at 96 dpi, left in the header, centred vertically.
  EXPECT_EQ(r.Pictures[0].Target, QRectF(1905 + 254, 2540 + (1429 - 529) / 2, 1058, 529));
}

TEST_F(TemplatePicturesTest, LargePicturesShrinkToTheirRectangle) {
  testing::TRecordingPaintDevice device;
  TPaperRect painted;
  {
    QPainter painter(&device);
    QImage wide(960, 96, QImage::Format_RGB32);  // 25400 x 2540 units at screen size
    wide.fill(Qt::black);
    // The width is the tighter limit: 25400 units must fit into 10000, which also brings the
    // height from 2540 down to 1000. Aligned to the bottom of the rectangle, the picture starts at
    // 3000 - 1000 = 2000. Being as wide as the rectangle, it leaves the horizontal alignment
    // nothing to move.
    painted = PaintGraphicEx2(painter, wide, {1000, 1000, 11000, 3000}, pvaBottom, phaRight);
  }
  EXPECT_EQ(painted, (TPaperRect{1000, 2000, 11000, 3000}));
  ASSERT_EQ(device.Recording().Pictures.size(), 1u);
  EXPECT_EQ(device.Recording().Pictures[0].Target, QRectF(1000, 2000, 10000, 1000));
}

TEST_F(TemplatePicturesTest, InstructionPageTexts) {
  // Both variants must hold the same fixed texts; the paragraph about the first time is the one
  // that follows the flag.
  for (const bool firstTime : {true, false}) {
    testing::TRecordingPaintDevice device;
    {
      QPainter painter(&device);
      DrawInstructionPage(TTemplatePageCanvas{painter, kLetterPaper}, firstTime);
    }
    const testing::TRecording& r = device.Recording();
    const QString all = testing::AllTexts(r);
    for (const char* expected :
         {"Glyphtide - https://www.quorvane.com", "Instructions", "Add a personal touch to your computer",
          "Welcome to the world of Glyphtide!", "Step 1 - Filling in the template",
          "Make sure you fill in the template the proper way:", "Step 2 - Scan the template",
          "Step 3 - Generating the font", "Finally, press the"}) {
      EXPECT_TRUE(all.contains(expected)) << expected << " " << firstTime;
    }
    EXPECT_EQ(all.contains("Because this is the first time"), firstTime);
    // The logo in the header, the illustration below the first step, then the rule.
    ASSERT_EQ(r.Pictures.size(), 2u);
    EXPECT_EQ(r.Pictures[0].Picture, BuiltInLogo());
    EXPECT_EQ(r.Pictures[1].Picture, InstructionIllustration());
    const int H = 1468;  // (27940 - 2540 - 1905) x 0.0625, rounded
    EXPECT_EQ(r.Pictures[0].Target.left(), 2540 + 254);
    // The illustration comes after text of variable height, so only its being below the header is
    // checked, not its exact place.
    EXPECT_GT(r.Pictures[1].Target.top(), 2540 + H);
    ASSERT_EQ(r.Lines.size(), 1u);
    // The rule runs along the header's lower edge from the left margin of 2540 to the right one of
    // 1905, so this page has a wider left margin than the template pages.
    EXPECT_EQ(r.Lines[0].Line, QLineF(2540, 2540 + H, 21590 - 1905, 2540 + H));
    EXPECT_EQ(r.Lines[0].Pen.widthF(), 20);
    // Word-wrapped inside the area.
    for (const testing::TRecordedText& text : r.Texts) {
      EXPECT_GE(text.Origin.x(), 2540);
      EXPECT_LT(text.Origin.x(), 21590 - 1905);
    }
  }
}

TEST_F(TemplatePicturesTest, ModeTwoIsTheFirstTimeInstructionPage) {
  testing::TPageInputs inputs;
  testing::TBuiltInTemplates builtIns;
  // The template is passed only because the call requires one. In this mode its name must not show
  // up on the page.
  const testing::TRecording page = testing::RecordPage(inputs, builtIns.Get(u"Signatures"), 0, tpmInstructionPage);
  const QString all = testing::AllTexts(page);
  EXPECT_TRUE(all.contains("Because this is the first time"));
  EXPECT_FALSE(all.contains("Signatures"));
}

}  // namespace
}  // namespace glyphtide
