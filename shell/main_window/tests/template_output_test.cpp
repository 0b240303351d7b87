// The empty template's print commands and its pages saved as pictures, in
// the window, printed to PDF through the prompts object.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <QImage>
#include <QPageSize>
#include <QPrinter>

#include "container/font_container.h"
#include "handwriting/font_templates.h"
#include "shell/main_window/tests/main_window_fixture.h"
#include "shell/preview/print_preview.h"
#include "shell/preview/tests/command_output.h"
#include "shell/preview/tests/pdf_sheets.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;
using glyphtide::testing::MainWindowTest;
using glyphtide::testing::PdfInfoField;
using glyphtide::testing::CommandOutput;
using glyphtide::testing::PdfPageText;
using glyphtide::testing::ShellQuoted;
using glyphtide::testing::Show;
using glyphtide::testing::TestPage;

class TemplateOutputTest : public MainWindowTest {
 protected:
  // The window on the first built-in template of aPages pages.
  TMainFormGlyphtide& WindowOnTemplateOf(int32_t aPages) {
    TMainFormGlyphtide& window = MakeWindow();
    for (int32_t i = 0; i < window.TheFontTemplates->Count(); ++i) {
      if (window.TheFontTemplates->Items(i)->NumPages() == aPages) {
        window.cbTemplateEmpty->setCurrentIndex(i);
        window.SelectTemplate();
        break;
      }
    }
    EXPECT_EQ(window.LogicalTotalPages, aPages);
    return window;
  }
  // An accepted print answer into a new PDF file; returns its name.
  std::string PrintAnswer(TPrintRangeKind aRange = prAllPages, int32_t aFrom = 0, int32_t aTo = 0, int32_t aCopies = 1,
                          bool aCollate = false) {
    TPrintDialogAnswer answer;
    answer.Accepted = true;
    answer.Range = aRange;
    answer.FromPage = aFrom;
    answer.ToPage = aTo;
    answer.Copies = aCopies;
    answer.Collate = aCollate;
    answer.OutputFile = fOut.path() / ("print" + std::to_string(++fFiles) + ".pdf");
    Prompts().PrintAnswers.push_back(answer);
    return answer.OutputFile.string();
  }
  // Each page's label: "Page n of m", "Guidelines", "Instructions", or "?".
  static std::string Labels(const std::string& aPdf) {
    const int32_t pages = std::stoi("0" + PdfInfoField(aPdf, "Pages"));
    std::string labels;
    for (int32_t page = 1; page <= pages; ++page) {
      const std::string text = PdfPageText(aPdf, page);
      std::string label = "?";
      for (int32_t n = 1; n <= 9 && label == "?"; ++n)
        for (int32_t m = 1; m <= 9 && label == "?"; ++m)
          if (text.find("Page " + std::to_string(n) + " of " + std::to_string(m)) != std::string::npos)
            label = std::to_string(n);
      if (label == "?" && text.find("Guidelines") != std::string::npos) label = "G";
      if (label == "?" && text.find("Instructions") != std::string::npos) label = "I";
      labels += (page > 1 ? "," : "") + label;
    }
    return labels;
  }
  // Format, size and resolution as PIL reads them.
  static std::string PilInfo(const fs::path& aFile) {
    std::string output;
    const int status = glyphtide::testing::RunPython(
        "from PIL import Image\n"
        "im = Image.open(r'''" +
            aFile.string() +
            "''')\n"
            "dpi = im.info.get('dpi', (0, 0))\n"
            "print(im.format, im.size[0], im.size[1], round(dpi[0]))\n",
        output);
    EXPECT_EQ(status, 0) << output;
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
  }

  // A save dialog's answer: aName in the output folder, type aType.
  void FileAnswer(const std::string& aName, int32_t aType = 1) {
    TFileAnswer answer;
    answer.Accepted = true;
    answer.FileNames = {fOut.path() / aName};
    answer.FilterIndex = aType;
    Prompts().FileAnswers.push_back(answer);
  }
  // Page aPage of a PDF as pdftoppm draws it at 300 dpi, in grey.
  QImage PdfPageRaster(const std::string& aPdf, int32_t aPage) {
    const std::string raster = (fOut.path() / ("raster" + std::to_string(++fFiles))).string();
    const std::string n = std::to_string(aPage);
    int status = 0;
    CommandOutput("pdftoppm -r 300 -gray -singlefile -f " + n + " -l " + n + " " + ShellQuoted(aPdf) + " " +
                      ShellQuoted(raster),
                  status);
    EXPECT_EQ(status, 0) << "pdftoppm (poppler-utils) missing or failed";
    return QImage(QString::fromStdString(raster + ".pgm")).convertToFormat(QImage::Format_Grayscale8);
  }
  // The largest difference of mean grey between two pictures of one size,
  // over squares of aBlock pixels: small where both show the same lines
  // and letters, large where a line, a cell or a caption is missing.
  static int32_t LargestBlockDifference(const QImage& aFirst, const QImage& aSecond, int32_t aBlock) {
    int32_t largest = 0;
    for (int32_t top = 0; top + aBlock <= aFirst.height(); top += aBlock)
      for (int32_t left = 0; left + aBlock <= aFirst.width(); left += aBlock) {
        int64_t first = 0, second = 0;
        for (int32_t y = top; y < top + aBlock; ++y) {
          const uchar* a = aFirst.constScanLine(y);
          const uchar* b = aSecond.constScanLine(y);
          for (int32_t x = left; x < left + aBlock; ++x) {
            first += a[x];
            second += b[x];
          }
        }
        const int64_t area = int64_t(aBlock) * aBlock;
        largest = std::max(largest, int32_t(std::llabs(first - second) / area));
      }
    return largest;
  }

  glyphtide::testing::TempDir fOut;
  int32_t fFiles = 0;
};

// Every built-in template saved as PDF: letter paper like the saved
// pictures, the pages a print of all pages gives, and a first page that
// shows what the first saved picture shows.
TEST_F(TemplateOutputTest, EveryBuiltInTemplateSavedAsPdfMatchesItsSavedPicture) {
  TMainFormGlyphtide& window = MakeWindow();
  ASSERT_GE(window.TheFontTemplates->Count(), 4);
  window.Settings().PrintGuideLinesPage = true;
  for (int32_t i = 0; i < window.TheFontTemplates->Count(); ++i) {
    window.cbTemplateEmpty->setCurrentIndex(i);
    window.SelectTemplate();
    SCOPED_TRACE(Show(window.TheFontTemplates->Items(i)->Title()));
    const std::string pdf = "template" + std::to_string(i) + ".pdf";
    const std::string picture = "template" + std::to_string(i) + ".png";
    FileAnswer("template" + std::to_string(i));  // the type's extension comes on
    FileAnswer(picture, 4);
    ASSERT_TRUE(window.btnEmptyTemplateSavePdf->isEnabled());
    window.btnEmptyTemplateSavePdf->click();
    window.btnEmptyTemplateSaveAs->click();
    const std::string pdfPath = (fOut.path() / pdf).string();
    ASSERT_TRUE(fs::is_regular_file(pdfPath));
    EXPECT_EQ(PdfInfoField(pdfPath, "Page size").substr(0, 15), "612 x 792 pts (");
    // The underlay always, the instruction page on the first output only.
    EXPECT_EQ(PdfInfoField(pdfPath, "Pages"), std::to_string(window.LogicalTotalPages + (i == 0 ? 2 : 1)));
    EXPECT_EQ(PdfInfoField(pdfPath, "Title"), "Glyphtide Template");
    EXPECT_EQ(Labels(pdfPath).substr(0, 1), "1");

    const QImage saved =
        QImage(QString::fromStdString((fOut.path() / picture).string())).convertToFormat(QImage::Format_Grayscale8);
    const QImage printed = PdfPageRaster(pdfPath, 1);
    ASSERT_EQ(saved.size(), QSize(2550, 3300));
    ASSERT_EQ(printed.size(), saved.size());
    EXPECT_LE(LargestBlockDifference(saved, printed, 50), 16);
    // The page shows something: the comparison is not of two blank sheets.
    QImage blank(saved.size(), QImage::Format_Grayscale8);
    blank.fill(255);
    EXPECT_GE(LargestBlockDifference(saved, blank, 50), 60);
  }
  EXPECT_FALSE(window.Settings().PrintFirstTime);
  EXPECT_EQ(window.ppTemplate->TotalPages(), 1);
  EXPECT_FALSE(window.ppTemplate->DirectPrint());
}

TEST_F(TemplateOutputTest, TheFirstPrintOffersAndPrintsTheExtraPages) {
  TMainFormGlyphtide& window = WindowOnTemplateOf(2);
  window.Settings().PrintGuideLinesPage = true;
  ASSERT_TRUE(window.Settings().PrintFirstTime);
  const std::string first = PrintAnswer();
  window.btnEmptyTemplatePrint->click();
  ASSERT_EQ(Prompts().PrintRequests.size(), 1u);
  const TPrintDialogRequest& offered = Prompts().PrintRequests[0];
  EXPECT_EQ(offered.FromPage, 1);
  EXPECT_EQ(offered.MinPage, 0);
  EXPECT_EQ(offered.ToPage, 4);
  EXPECT_EQ(offered.MaxPage, 4);
  EXPECT_EQ(Labels(first), "1,2,G,I");
  EXPECT_EQ(PdfInfoField(first, "Title"), "Glyphtide Template");
  EXPECT_FALSE(window.Settings().PrintFirstTime);
  // The preview shows its page again.
  EXPECT_FALSE(window.ppTemplate->Busy());
  EXPECT_FALSE(window.ppTemplate->DirectPrint());
  EXPECT_EQ(window.ppTemplate->TotalPages(), 1);

  const std::string next = PrintAnswer();
  window.btnEmptyTemplatePrint->click();
  ASSERT_EQ(Prompts().PrintRequests.size(), 2u);
  EXPECT_EQ(Prompts().PrintRequests[1].ToPage, 3);
  EXPECT_EQ(Prompts().PrintRequests[1].MaxPage, 3);
  EXPECT_EQ(Labels(next), "1,2,G");
}

TEST_F(TemplateOutputTest, RangesOfTheFirstPrint) {
  TMainFormGlyphtide& window = WindowOnTemplateOf(2);
  window.Settings().PrintGuideLinesPage = true;
  const struct {
    int32_t from, to;
    const char* labels;
  } cases[] = {{1, 2, "G,I"}, {1, 3, "1,G,I"}, {2, 4, "2,G,I"}};
  for (const auto& c : cases) {
    window.Settings().PrintFirstTime = true;
    const std::string file = PrintAnswer(prPageNums, c.from, c.to);
    window.btnEmptyTemplatePrint->click();
    EXPECT_EQ(Labels(file), c.labels) << c.from << ".." << c.to;
  }
}

TEST_F(TemplateOutputTest, CopiesWithoutPrinterCopies) {
  TMainFormGlyphtide& window = WindowOnTemplateOf(2);
  window.Settings().PrintGuideLinesPage = false;
  window.Settings().PrintFirstTime = false;
  const std::string collated = PrintAnswer(prAllPages, 0, 0, 3, true);
  window.btnEmptyTemplatePrint->click();
  EXPECT_EQ(Labels(collated), "1,2,1,2,1,2");
  const std::string uncollated = PrintAnswer(prAllPages, 0, 0, 3, false);
  window.btnEmptyTemplatePrint->click();
  EXPECT_EQ(Labels(uncollated), "1,1,1,2,2,2");
  // Extra pages come once, after every copy.
  window.Settings().PrintGuideLinesPage = true;
  const std::string withUnderlay = PrintAnswer(prAllPages, 0, 0, 2, true);
  window.btnEmptyTemplatePrint->click();
  EXPECT_EQ(Labels(withUnderlay), "1,2,1,2,G");
}

// Without a printer nothing offers to print, and the PDF is the way out.
TEST_F(TemplateOutputTest, WithoutAPrinterEverySheetComesAsPdf) {
  fPrinters = false;
  TMainFormGlyphtide& window = WindowOnTemplateOf(1);
  window.show();
  EXPECT_FALSE(window.btnEmptyTemplatePrint->isEnabled());
  EXPECT_FALSE(window.btnEmptyTemplatePrint->toolTip().isEmpty());
  EXPECT_TRUE(window.btnEmptyTemplateSavePdf->isEnabled());
  window.btnEmptyTemplatePrint->click();
  EXPECT_TRUE(Prompts().PrintRequests.empty());
  // The File menu's sheets come as PDF files, as its instruction page says.
  ASSERT_TRUE(window.miPrintGuidePage->isEnabled());
  ASSERT_TRUE(window.miPrintInstrPage->isEnabled());
  EXPECT_EQ(window.miPrintGuidePage->text(), "Save &Guideline Underlay as PDF...");
  EXPECT_EQ(window.miPrintInstrPage->text(), "Save &Instruction Page as PDF...");
  FileAnswer("underlay.pdf");
  window.miPrintGuidePage->trigger();
  FileAnswer("instructions.pdf");
  window.miPrintInstrPage->trigger();
  EXPECT_TRUE(Prompts().PrintRequests.empty());
  const std::string underlay = (fOut.path() / "underlay.pdf").string();
  const std::string instructions = (fOut.path() / "instructions.pdf").string();
  EXPECT_EQ(Labels(underlay), "G");
  EXPECT_EQ(Labels(instructions), "I");
  EXPECT_EQ(PdfInfoField(instructions, "Title"), "Glyphtide Instructions");
  EXPECT_EQ(PdfPageText(instructions, 1).find("first time"), std::string::npos);
  EXPECT_TRUE(window.Settings().PrintFirstTime);
  // The first print's page names both ways to a new one.
  const std::string first = (fOut.path() / "first.pdf").string();
  ASSERT_TRUE(window.SaveTemplateAsPdf(first));
  const int32_t pages = std::stoi("0" + PdfInfoField(first, "Pages"));
  const std::string firstText = PdfPageText(first, pages);
  EXPECT_NE(firstText.find("save it as"), std::string::npos) << firstText;
  // A printer set up later is found when the first step shows again.
  fPrinters = true;
  window.ShowEmptyTemplateStep();
  EXPECT_TRUE(window.btnEmptyTemplatePrint->isEnabled());
  EXPECT_TRUE(window.miPrintGuidePage->isEnabled());
  EXPECT_EQ(window.miPrintInstrPage->text(), "Print &Instruction Page...");
}

// A printer that cannot be painted on is a plain error message; the
// printer's other paper never reaches the preview or the saved pictures.
TEST_F(TemplateOutputTest, ARefusedPrinterIsAMessageAndKeepsThePaper) {
  TMainFormGlyphtide& window = WindowOnTemplateOf(1);
  window.Printer().setPageSize(QPageSize(QPageSize::A4));
  const QSize letter = window.ppTemplate->PaperSize();
  ASSERT_EQ(letter, QSize(TPrintPreview::kLetterWidth, TPrintPreview::kLetterHeight));
  for (int32_t command = 0; command < 3; ++command) {
    SCOPED_TRACE(command);
    TPrintDialogAnswer answer;
    answer.Accepted = true;
    answer.OutputFile = fOut.path() / "no such folder" / "print.pdf";
    Prompts().PrintAnswers.push_back(answer);
    Prompts().WarningAnswers = {{mrYes, true}};
    if (command == 0) window.btnEmptyTemplatePrint->click();
    if (command == 1) window.miPrintGuidePage->trigger();
    if (command == 2) window.miPrintInstrPage->trigger();
    ASSERT_FALSE(Prompts().Asked.empty());
    const auto& told = Prompts().Asked.back();
    EXPECT_EQ(told.Kind, TScriptedPrompts::TKind::pkMessage);
    EXPECT_EQ(told.Type, mtError);
    EXPECT_NE(Show(told.Message).find("could not be printed"), std::string::npos) << Show(told.Message);
    EXPECT_EQ(window.ppTemplate->PaperSize(), letter);
    EXPECT_FALSE(window.ppTemplate->Busy());
    EXPECT_FALSE(window.ppTemplate->DirectPrint());
    Prompts().Asked.clear();
  }
  EXPECT_TRUE(window.Settings().PrintFirstTime);
  FileAnswer("after.png", 4);
  window.btnEmptyTemplateSaveAs->click();
  EXPECT_EQ(PilInfo(fOut.path() / "after.png").substr(0, 14), "PNG 2550 3300 ");

  // A PDF that cannot be written is told the same way, naming the file.
  FileAnswer("no such folder/template.pdf");
  window.btnEmptyTemplateSavePdf->click();
  ASSERT_EQ(Prompts().Asked.size(), 3u);
  EXPECT_EQ(Prompts().Asked[2].Type, mtError);
  EXPECT_NE(Show(Prompts().Asked[2].Message).find("template.pdf"), std::string::npos);
  EXPECT_TRUE(window.Settings().PrintFirstTime);
}

TEST_F(TemplateOutputTest, ACancelledPrintLeavesTheFirstPrintPending) {
  TMainFormGlyphtide& window = WindowOnTemplateOf(2);
  window.btnEmptyTemplatePrint->click();
  window.miPrintGuidePage->trigger();
  EXPECT_EQ(Prompts().PrintRequests.size(), 2u);
  EXPECT_TRUE(window.Settings().PrintFirstTime);
  EXPECT_TRUE(fs::is_empty(fOut.path()));
}

TEST_F(TemplateOutputTest, TheUnderlayPrintsAloneFromTheFileMenu) {
  TMainFormGlyphtide& window = WindowOnTemplateOf(2);
  const std::string file = PrintAnswer();
  window.miPrintGuidePage->trigger();
  ASSERT_EQ(Prompts().PrintRequests.size(), 1u);
  EXPECT_EQ(Prompts().PrintRequests[0].ToPage, 1);
  EXPECT_EQ(Prompts().PrintRequests[0].MaxPage, 1);
  EXPECT_EQ(Labels(file), "G");
  EXPECT_TRUE(window.Settings().PrintFirstTime);
}

// Printing the instruction page selects the template again: over a loaded
// page and an unsaved font it asks, and No keeps both.
TEST_F(TemplateOutputTest, TheInstructionPageAsksBeforeAnythingLoadedGoes) {
  TMainFormGlyphtide& window = WindowOnTemplateOf(2);
  window.FTemplateImage = TestPage(40, 60);
  window.UpdateCompletedTemplate();
  window.fFontContainer = std::make_unique<TFontContainer>();
  TFontContainer* font = window.fFontContainer.get();
  window.FIsNewGeneratedFont = true;
  window.TheFullFontName2 = u"My Hand";

  const std::string file = PrintAnswer();
  Prompts().MessageAnswers = {mrNo};
  Prompts().WarningAnswers = {{mrNo, true}};
  window.miPrintInstrPage->trigger();
  EXPECT_EQ(Labels(file), "I");
  EXPECT_EQ(PdfInfoField(file, "Title"), "Glyphtide Instructions");
  // The page alone: no first-print paragraph, no template page.
  EXPECT_EQ(PdfPageText(file, 1).find("Page 1 of"), std::string::npos);
  ASSERT_EQ(Prompts().Asked.size(), 2u);
  EXPECT_EQ(Show(Prompts().Asked[0].Message), "Do you want to save the font 'My Hand'?");
  EXPECT_EQ(Show(Prompts().Asked[1].Caption), "Confirm empty template");
  EXPECT_FALSE(window.FTemplateImage.Empty());
  EXPECT_EQ(window.fFontContainer.get(), font);
  EXPECT_EQ(window.ppTemplate->TotalPages(), 1);

  // Cancelled, the dialog still leads to the question; Yes to both lets go.
  Prompts().MessageAnswers = {mrNo};
  Prompts().WarningAnswers = {{mrYes, true}};
  window.miPrintInstrPage->trigger();
  EXPECT_EQ(Prompts().PrintRequests.size(), 2u);
  EXPECT_TRUE(window.FTemplateImage.Empty());
  EXPECT_EQ(window.fFontContainer, nullptr);
  EXPECT_EQ(std::distance(fs::directory_iterator(fOut.path()), fs::directory_iterator()), 1);
}

TEST_F(TemplateOutputTest, SavedPagesGoBesideTheFirstWithoutOverwriting) {
  TMainFormGlyphtide& window = WindowOnTemplateOf(2);
  std::ofstream(fOut.path() / "t page 2.png") << "keep";
  TFileAnswer answer;
  answer.Accepted = true;
  answer.FileNames = {fOut.path() / "t.png"};
  answer.FilterIndex = 4;
  Prompts().FileAnswers = {answer};
  window.btnEmptyTemplateSaveAs->click();
  ASSERT_EQ(Prompts().Asked.size(), 1u);
  const TFileRequest& asked = Prompts().Asked[0].Request;
  EXPECT_EQ(Show(asked.FileName), "GlyphtideTemplate1.jpg");
  EXPECT_EQ(asked.FilterIndex, 3);
  EXPECT_TRUE(asked.OverwritePrompt);
  for (const char* written : {"t.png", "t page 2 1.png"})
    EXPECT_EQ(PilInfo(fOut.path() / written).substr(0, 14), "PNG 2550 3300 ") << written;
  std::ifstream kept(fOut.path() / "t page 2.png");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "keep");
  EXPECT_EQ(fs::path(window.Settings().LastKnownFolderSaveTemplateEmpty), fOut.path());
  // The preview shows page 1 again.
  EXPECT_EQ(window.FLogicalCurrentPage, 1);
  EXPECT_EQ(window.ppTemplate->TotalPages(), 1);

  // The next dialog starts from the name part of the last one, in its folder.
  Prompts().FileAnswers = {};
  window.btnEmptyTemplateSaveAs->click();
  ASSERT_EQ(Prompts().Asked.size(), 2u);
  EXPECT_EQ(Show(Prompts().Asked[1].Request.FileName), "t.png");
  EXPECT_EQ(Prompts().Asked[1].Request.InitialDir, fOut.path());
}

// The format follows a typed known extension, else the selected type.
TEST_F(TemplateOutputTest, TheFormatFollowsTheTypedExtension) {
  TMainFormGlyphtide& window = WindowOnTemplateOf(1);
  const struct {
    const char* typed;
    int32_t filterIndex;
    const char* written;
    const char* format;
  } cases[] = {{"x.png", 3, "x.png", "PNG"},
               {"y.JPEG", 4, "y.JPEG", "JPEG"},
               {"z.Bmp", 2, "z.Bmp", "BMP"},
               {"w", 2, "w.gif", "GIF"},
               {"v.txt", 1, "v.txt", "BMP"}};
  for (const auto& c : cases) {
    TFileAnswer answer;
    answer.Accepted = true;
    answer.FileNames = {fOut.path() / c.typed};
    answer.FilterIndex = c.filterIndex;
    Prompts().FileAnswers = {answer};
    window.btnEmptyTemplateSaveAs->click();
    const std::string info = PilInfo(fOut.path() / c.written);
    EXPECT_EQ(info.substr(0, info.find(' ')), c.format) << c.typed << ": " << info;
    EXPECT_NE(info.find(" 2550 3300"), std::string::npos) << c.typed << ": " << info;
  }
  EXPECT_EQ(PilInfo(fOut.path() / "y.JPEG"), "JPEG 2550 3300 300");
}

}  // namespace
}  // namespace glyphtide
