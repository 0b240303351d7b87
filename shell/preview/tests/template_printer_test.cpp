/*
 * Checks the path of a print request from the dialog to the finished PDF. TTemplatePrinter asks a
 * dialog function with the page numbers to offer, and on acceptance prints through the preview and
 * the printer; the settings decide which extra sheets go along. A print of the template also
 * switches off the setting for the first print, so the order of prints matters. The fixture
 * replaces the dialog with queued answers and records the requests, so an answer has to be queued
 * before the print that uses it.
 */
#include "shell/preview/template_printer.h"

#include <deque>
#include <filesystem>

#include <QPrinter>

#include <gtest/gtest.h>

#include "services/app_settings.h"
#include "shell/preview/print_preview.h"
#include "shell/preview/tests/pdf_sheets.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using glyphtide::testing::PdfInfoField;
using glyphtide::testing::PdfSheets;

// The print dialog answered from a queue into PDF files of a folder, every
// request recorded; an empty queue cancels.
class PrinterFixture : public ::testing::Test {
 protected:
  // The dialog function holds a pointer to the fixture, so the printer made here must not outlive
  // it. Both lists are looked at on each call, so answers may be queued after the printer is made.
  TTemplatePrinter MakePrinter() {
    return TTemplatePrinter(
        fPreview, fPrinter, fSettings,
        [this](QPrinter& aPrinter, const TPrintDialogRequest& aRequest) {
          fRequests.push_back(aRequest);
          // The request is recorded before this test, so a cancelled dialog still counts as asked.
          if (fAnswers.empty()) return false;
          TPrintDialogAnswer answer = fAnswers.front();
          fAnswers.pop_front();
          if (answer.Accepted) ApplyPrintDialogAnswer(aPrinter, aRequest, answer);
          return answer.Accepted;
        },
        glyphtide::testing::DrawSheetText);
  }
  // An accepted answer printing into a new file; returns its name.
  std::string Answer(TPrintRangeKind aRange = prAllPages, int32_t aFrom = 0, int32_t aTo = 0) {
    // The counter gives each answer a file of its own, print1.pdf, print2.pdf and so on, so a
    // later print cannot overwrite one still to be read.
    TPrintDialogAnswer answer;
    answer.Accepted = true;
    answer.Range = aRange;
    answer.FromPage = aFrom;
    answer.ToPage = aTo;
    answer.OutputFile = fDir.path() / ("print" + std::to_string(++fFiles) + ".pdf");
    fAnswers.push_back(answer);
    return answer.OutputFile.string();
  }

  // Members are destroyed in reverse order, so the folder, declared first, outlasts the printer
  // that writes into it.
  glyphtide::testing::TempDir fDir;
  TAppSettings fSettings;
  TPrintPreview fPreview;
  QPrinter fPrinter{QPrinter::HighResolution};
  std::deque<TPrintDialogAnswer> fAnswers;
  std::vector<TPrintDialogRequest> fRequests;
  int32_t fFiles = 0;
};

TEST_F(PrinterFixture, TheFirstPrintOffersTheExtraPagesAndPrintsThemAfterTheTemplate) {
  fSettings.PrintGuideLinesPage = true;
  ASSERT_TRUE(fSettings.PrintFirstTime);
  TTemplatePrinter printer = MakePrinter();
  const std::string first = Answer();
  ASSERT_TRUE(printer.PrintTemplate(2));
  ASSERT_EQ(fRequests.size(), 1u);
  EXPECT_EQ(fRequests[0].FromPage, 1);
  EXPECT_EQ(fRequests[0].MinPage, 0);
  // Two template pages, the underlay and the instruction page make 4. The next print lacks the
  // instruction page, so its request ends at 3.
  EXPECT_EQ(fRequests[0].ToPage, 4);
  EXPECT_EQ(fRequests[0].MaxPage, 4);
  EXPECT_EQ(PdfSheets(first), "Page 1 of 2 | Page 2 of 2 | Guidelines | Instructions");
  EXPECT_EQ(PdfInfoField(first, "Title"), "Glyphtide Template");
  // Switched off by the print itself, which is what takes the instruction page out of the second
  // print.
  EXPECT_FALSE(fSettings.PrintFirstTime);
  EXPECT_FALSE(fPreview.Busy());
  EXPECT_FALSE(fPreview.DirectPrint());

  const std::string next = Answer();
  ASSERT_TRUE(printer.PrintTemplate(2));
  EXPECT_EQ(fRequests[1].ToPage, 3);
  EXPECT_EQ(fRequests[1].MaxPage, 3);
  EXPECT_EQ(PdfSheets(next), "Page 1 of 2 | Page 2 of 2 | Guidelines");
}

TEST_F(PrinterFixture, RangesOfTheFirstPrint) {
  const struct {
    int32_t from, to;
    const char* sheets;
  } cases[] = {{1, 2, "Guidelines | Instructions"},
               {1, 3, "Page 1 of 2 | Guidelines | Instructions"},
               {2, 4, "Page 2 of 2 | Guidelines | Instructions"}};
  for (const auto& c : cases) {
    // Set anew for each case, because the print in the round before has switched the first-print
    // setting off. With two extras counted at the end, the range 1..2 holds no template page and
    // 1..3 holds page 1.
    fSettings.PrintGuideLinesPage = true;
    fSettings.PrintFirstTime = true;
    const std::string file = Answer(prPageNums, c.from, c.to);
    ASSERT_TRUE(MakePrinter().PrintTemplate(2));
    EXPECT_EQ(PdfSheets(file), c.sheets) << c.from << ".." << c.to;
  }
}

TEST_F(PrinterFixture, ACancelledDialogPrintsNothing) {
  TTemplatePrinter printer = MakePrinter();
  // With nothing queued, each of the three calls asks once and is cancelled. The setting for the
  // first print must survive, so the instruction page is offered again next time.
  EXPECT_FALSE(printer.PrintTemplate(2));
  EXPECT_FALSE(printer.PrintGuidelinePage());
  EXPECT_FALSE(printer.PrintInstructionPage());
  EXPECT_EQ(fRequests.size(), 3u);
  EXPECT_TRUE(fSettings.PrintFirstTime);
  EXPECT_TRUE(std::filesystem::is_empty(fDir.path()));
}

TEST_F(PrinterFixture, ABusyPreviewAsksNothing) {
  TTemplatePrinter printer = MakePrinter();
  // An answer is waiting, so the false results come from the busy preview and not from a cancelled
  // dialog; the empty list of requests confirms that nobody was asked.
  Answer();
  fPreview.BeginDoc();
  EXPECT_FALSE(printer.PrintTemplate(2));
  EXPECT_FALSE(printer.PrintGuidelinePage());
  EXPECT_FALSE(printer.PrintInstructionPage());
  fPreview.EndDoc();
  EXPECT_TRUE(fRequests.empty());
  EXPECT_TRUE(fSettings.PrintFirstTime);
}

TEST_F(PrinterFixture, UnderlayAndInstructionPageAlone) {
  TTemplatePrinter printer = MakePrinter();
  const std::string underlay = Answer();
  ASSERT_TRUE(printer.PrintGuidelinePage());
  const std::string instructions = Answer();
  ASSERT_TRUE(printer.PrintInstructionPage());
  for (const TPrintDialogRequest& request : fRequests) {
    EXPECT_EQ(request.FromPage, 1);
    EXPECT_EQ(request.MinPage, 0);
    EXPECT_EQ(request.ToPage, 1);
    EXPECT_EQ(request.MaxPage, 1);
  }
  EXPECT_EQ(PdfSheets(underlay), "Guidelines");
  EXPECT_EQ(PdfInfoField(underlay, "Title"), "Glyphtide Template");
  // Printed by itself, the page comes with a different text from the one that follows a template,
  // so the drawing function can tell the two cases apart.
  EXPECT_EQ(PdfSheets(instructions), "Instructions alone");
  EXPECT_EQ(PdfInfoField(instructions, "Title"), "Glyphtide Instructions");
  // Only a print of the template turns the first-print page off.
  EXPECT_TRUE(fSettings.PrintFirstTime);
}

TEST_F(PrinterFixture, ThePrintersPaperComesIntoThePreview) {
  fPrinter.setPageSize(QPageSize(QPageSize::A4));
  fPrinter.setPageOrientation(QPageLayout::Landscape);
  const std::string file = Answer();
  ASSERT_TRUE(MakePrinter().PrintGuidelinePage());
  // The preview starts on Letter; the print gives it the printer's paper, including the swapped
  // sides of landscape.
  EXPECT_EQ(fPreview.PaperSize(), QSize(29700, 21000));
  // In points, 297 mm are 842 and 210 mm are 595, so the file has the same landscape paper as the
  // preview.
  EXPECT_EQ(PdfInfoField(file, "Page size"), "842 x 595 pts (A4)");
}

}  // namespace
}  // namespace glyphtide
