// The font preview of the real window shows the font the window holds: two
// fonts generated in a row from pages written in two hands, each saved,
// and the memo's painted pixels compared with the memo set in each saved
// file; then a new size, added kerning and a template switch.
#include <QFontDatabase>
#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

#include <filesystem>

#include "font_step_window_fixture.h"
#include "foundation/text_paths.h"
#include "layout/lookups/lookup_registration.h"
#include "shell/main_window/tests/written_template_cells.h"
#include "shell/preview/print_preview.h"

namespace glyphtide {
namespace {

constexpr char kSans[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr char kSerif[] = "/usr/share/fonts/truetype/dejavu/DejaVuSerif.ttf";

class PreviewFontTest : public testing::FontStepWindowTest {
 protected:
  void SetUp() override {
    RegisterLookupClasses();
    FontStepWindowTest::SetUp();
    TMainFormGlyphtide& window = Window();
    window.FTemplateImage = TBitmap32();
    window.resize(760, 560);
    window.show();
    window.ShowFontStep();
    RealStages = true;
    // Text every font of the pages has, kerned pairs included.
    window.mmFontPreview->setPlainText("AVATAR Towel Yo\nHamburgefonts 0123");
  }

  // Page 1 of the active template written in aHand, as a picture file.
  std::filesystem::path WrittenPage(const char* aName, const char* aHand) {
    TMainFormGlyphtide& window = Window();
    const std::filesystem::path file = Root() / aName;
    AnswerSave(file);
    window.btnEmptyTemplateSaveAs->click();
    QImage page(ToQString(FromPath(file)));
    EXPECT_FALSE(page.isNull()) << file;
    page = page.convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(testing::WriteTemplateCells(page, window.ppTemplate->PaperSize(), window.Settings(),
                                          *window.ActiveFontTemplate, 1, u"Sig", aHand),
              0);
    EXPECT_TRUE(page.save(ToQString(FromPath(file)), "PNG"));
    return file;
  }

  // The preview memo as it is painted.
  QImage Painted() {
    Pump(20);
    return Window().mmFontPreview->viewport()->grab().toImage();
  }

  // The memo painted in the family of a saved font file, then given its
  // own font back.
  QImage PaintedIn(const std::filesystem::path& aFontFile) {
    const int id = QFontDatabase::addApplicationFont(ToQString(FromPath(aFontFile)));
    EXPECT_GE(id, 0) << aFontFile;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    EXPECT_EQ(families.size(), 1);
    QPlainTextEdit& memo = *Window().mmFontPreview;
    const QFont own = memo.font();
    memo.setFont(QFont(families.value(0), own.pointSize()));
    const QImage image = Painted();
    memo.setFont(own);
    QFontDatabase::removeApplicationFont(id);
    return image;
  }

  std::filesystem::path SaveAs(const char* aName) {
    const std::filesystem::path file = Root() / aName;
    AnswerSave(file);
    EXPECT_TRUE(Window().SaveFontCommand());
    return file;
  }
};

TEST_F(PreviewFontTest, ThePreviewIsTheFontOfTheWindowAfterEveryChange) {
  TMainFormGlyphtide& window = Window();
  const std::filesystem::path pages[] = {WrittenPage("sans.png", kSans), WrittenPage("serif.png", kSerif)};
  const char16_t* names[] = {u"Hand C", u"Hand D"};
  std::filesystem::path saved[2];
  QImage shown[2];
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(window.OpenCompletedTemplatePage(pages[i]));
    SetupName = names[i];
    Generate();
    ASSERT_TRUE(window.FontPreview.Active);
    saved[i] = SaveAs(i == 0 ? "Hand C.ttf" : "Hand D.ttf");
    shown[i] = Painted();
  }
  const QImage inC = PaintedIn(saved[0]);
  const QImage inD = PaintedIn(saved[1]);
  ASSERT_NE(inC, inD) << "the two hands gave fonts that paint alike";
  EXPECT_EQ(shown[0], inC) << "font C's preview";
  EXPECT_EQ(shown[1], inD) << "font D's preview";
  EXPECT_EQ(window.gbFontPreview->title().toStdString(), " Preview - Hand D ");

  // Another size, then kerning added: still the saved font's pixels.
  window.seFontSize->setValue(window.seFontSize->value() + 6);
  EXPECT_EQ(Painted(), PaintedIn(saved[1])) << "after a new size";
  window.btnFontAutoKern->click();
  const std::filesystem::path kerned = SaveAs("Hand D kerned.ttf");
  const QImage inKerned = PaintedIn(kerned);
  EXPECT_NE(inKerned, PaintedIn(saved[1])) << "the kerning moves nothing in the text";
  EXPECT_EQ(Painted(), inKerned) << "after Add Kerning";

  // Another template: no font, so nothing of D is shown.
  Prompts().WarningAnswers = {{mrYes, true}};
  SelectTemplateNamed(u"Signatures");
  EXPECT_FALSE(window.FontPreview.Active);
  EXPECT_FALSE(QFontDatabase::families().contains(window.mmFontPreview->font().family()) &&
               window.mmFontPreview->font().family().startsWith("A Glyphtide Font"));
}

}  // namespace
}  // namespace glyphtide
