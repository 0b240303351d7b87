/*
 * Checks how a print job turns a template's page count, its two extra sheets and the user's answer
 * into an ordered list of sheets, and how that list is printed. The list from Sheets can be tested
 * without a printer; Print sends such a list through the preview to a device, calling a drawing
 * function once per sheet, and returns what it printed. PrintAnswerOf supplies the answer from a
 * QPrinter's settings. The printing tests write PDF files and read their text page by page.
 */
#include "shell/preview/template_print_job.h"

#include <filesystem>
#include <stdexcept>

#include <QPrinter>

#include <gtest/gtest.h>

#include "shell/preview/print_preview.h"
#include "shell/preview/tests/command_output.h"
#include "shell/preview/tests/pdf_sheets.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using glyphtide::testing::CommandOutput;
using glyphtide::testing::DrawSheetText;
using glyphtide::testing::PdfPageText;
using glyphtide::testing::ShellQuoted;

// Sheets written short: a page number, "U" for the underlay, "I" for the
// instruction page.
std::string Show(const std::vector<TTemplateSheet>& aSheets) {
  std::string text;
  for (const TTemplateSheet& sheet : aSheets) {
    if (!text.empty()) text += ",";
    // The mode has to be looked at first, since the underlay's page number is 0 and would
    // otherwise be written as a page.
    if (sheet.Mode == tsmUnderlay)
      text += "U";
    else if (sheet.Mode == tsmInstructions)
      text += "I";
    else
      text += std::to_string(sheet.Page);
  }
  return text;
}

// Leaves the copies at their default, which prints each sheet once.
TPrintAnswer Range(int32_t aFrom, int32_t aTo) {
  TPrintAnswer answer;
  answer.Range = prPageNums;
  answer.FromPage = aFrom;
  answer.ToPage = aTo;
  return answer;
}

// Leaves the range at its default, which takes all pages of the template.
TPrintAnswer Copies(int32_t aCopies, bool aCollate, bool aPrinterMakesCopies = false) {
  TPrintAnswer answer;
  answer.Copies = aCopies;
  answer.Collate = aCollate;
  answer.PrinterMakesCopies = aPrinterMakesCopies;
  return answer;
}

TEST(TemplatePrintJob, RangesCountTheExtraPagesLast) {
  const TTemplatePrintJob first(2, true, true);
  EXPECT_EQ(first.ExtraPages(), 2);
  EXPECT_EQ(first.LastDialogPage(), 4);
  TPrintAnswer selection;
  selection.Range = prSelection;
  // The dialog counts the extra sheets after the template's pages, so two pages and two extras
  // make 1 to 4. The results follow from taking the extras off the end of the range: 1..3 becomes
  // 1..1, and 1..2 becomes 1..0, which holds no template page. Ends beyond the template are
  // clamped, so 1..9 prints both pages and 0..4 starts at 1. The extras are printed in all these
  // cases, even for a selection, which takes no template page.
  const struct {
    TPrintAnswer answer;
    const char* sheets;
  } cases[] = {{TPrintAnswer(), "1,2,U,I"}, {Range(1, 4), "1,2,U,I"}, {Range(1, 2), "U,I"},
               {Range(1, 3), "1,U,I"},      {Range(2, 4), "2,U,I"},   {Range(0, 4), "1,2,U,I"},
               {Range(1, 9), "1,2,U,I"},    {Range(3, 4), "U,I"},     {selection, "U,I"}};
  for (const auto& c : cases)
    EXPECT_EQ(Show(first.Sheets(c.answer)), c.sheets) << c.answer.FromPage << ".." << c.answer.ToPage;

  // The next print has no instruction page.
  const TTemplatePrintJob next(2, true, false);
  // Without the instruction page just one extra is counted, and the last number in the dialog
  // drops from 4 to 3.
  EXPECT_EQ(next.LastDialogPage(), 3);
  EXPECT_EQ(Show(next.Sheets(TPrintAnswer())), "1,2,U");
  EXPECT_EQ(Show(TTemplatePrintJob(2, false, false).Sheets(TPrintAnswer())), "1,2");
  EXPECT_EQ(Show(TTemplatePrintJob(1, false, true).Sheets(TPrintAnswer())), "1,I");
}

TEST(TemplatePrintJob, CopiesAreCollatedOrRepeated) {
  // Collated copies repeat the whole run of pages, others repeat each page in place. The underlay
  // comes once at the end, however many copies there are. If the printer makes the copies itself
  // the job lists each page once, or three copies would become nine. A count of 0 is treated as 1.
  const struct {
    bool underlay;
    TPrintAnswer answer;
    const char* sheets;
  } cases[] = {{false, Copies(3, true), "1,2,1,2,1,2"}, {false, Copies(3, false), "1,1,1,2,2,2"},
               {false, Copies(3, true, true), "1,2"},   {false, Copies(1, true), "1,2"},
               {false, Copies(0, false), "1,2"},        {true, Copies(3, true), "1,2,1,2,1,2,U"},
               {true, Copies(2, false), "1,1,2,2,U"}};
  for (const auto& c : cases)
    EXPECT_EQ(Show(TTemplatePrintJob(2, c.underlay, false).Sheets(c.answer)), c.sheets)
        << c.answer.Copies << (c.answer.Collate ? " collated" : "");
}

TEST(TemplatePrintJob, SheetsCarryTheTemplatePageCount) {
  // The underlay is the one extra here, so the range 2..3 shrinks to 2..2 and just page 2 is left.
  const std::vector<TTemplateSheet> sheets = TTemplatePrintJob(3, true, false).Sheets(Range(2, 3));
  ASSERT_EQ(sheets.size(), 2u);
  // The count in the sheet is that of the whole template, 3, and not of the pages chosen, so a
  // heading can say "2 of 3". The underlay carries zeros for both numbers.
  EXPECT_EQ(sheets[0], (TTemplateSheet{2, 3, tsmPage}));
  EXPECT_EQ(sheets[1], (TTemplateSheet{0, 0, tsmUnderlay}));
}

TEST(TemplatePrintJob, TheAnswerComesFromThePrinter) {
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setPrintRange(QPrinter::PageRange);
  printer.setFromTo(2, 3);
  printer.setCopyCount(3);
  printer.setCollateCopies(true);
  const TPrintAnswer answer = PrintAnswerOf(printer);
  EXPECT_EQ(answer.Range, prPageNums);
  EXPECT_EQ(answer.FromPage, 2);
  EXPECT_EQ(answer.ToPage, 3);
  EXPECT_EQ(answer.Copies, 3);
  EXPECT_TRUE(answer.Collate);
  // Compared with the printer's own word instead of a fixed value, as support for copies depends
  // on the print engine.
  EXPECT_EQ(answer.PrinterMakesCopies, printer.supportsMultipleCopies());
  printer.setPrintRange(QPrinter::AllPages);
  EXPECT_EQ(PrintAnswerOf(printer).Range, prAllPages);
  printer.setPrintRange(QPrinter::Selection);
  EXPECT_EQ(PrintAnswerOf(printer).Range, prSelection);
}

TEST(TemplatePrintJob, PrintsEverySheetOnItsOwnPage) {
  glyphtide::testing::TempDir dir;
  const std::string pdf = (dir.path() / "template.pdf").string();
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf));
  TPrintPreview preview;
  std::vector<TTemplateSheet> drawn;
  // Print returns the sheets in the order they were drawn, which the comparison with the recorded
  // list confirms.
  const std::vector<TTemplateSheet> printed =
      TTemplatePrintJob(2, true, true)
          .Print(preview, printer, TPrintAnswer(), [&](TPrintPreview& aPreview, const TTemplateSheet& aSheet) {
            drawn.push_back(aSheet);
            DrawSheetText(aPreview, aSheet);
          });
  EXPECT_EQ(drawn, printed);
  EXPECT_FALSE(preview.Busy());
  // Print switches direct print on for its own run and has to leave it off, or the next document
  // would go to the printer and not to the screen.
  EXPECT_FALSE(preview.DirectPrint());

  int status = 0;
  const std::string info = CommandOutput("pdfinfo " + ShellQuoted(pdf), status);
  ASSERT_EQ(status, 0) << "pdfinfo (poppler-utils) missing or failed";
  EXPECT_NE(info.find("Pages:           4"), std::string::npos) << info;
  const char* expected[] = {"Page 1 of 2", "Page 2 of 2", "Guidelines", "Instructions"};
  for (int32_t page = 1; page <= 4; ++page) EXPECT_EQ(PdfPageText(pdf, page), expected[page - 1]);
}

// A PDF printer makes no copies itself: the job prints each copy.
TEST(TemplatePrintJob, CopiesOnAPdfPrinterArePrintedByTheJob) {
  for (bool collate : {true, false}) {
    glyphtide::testing::TempDir dir;
    const std::string pdf = (dir.path() / "copies.pdf").string();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdf));
    printer.setCopyCount(3);
    printer.setCollateCopies(collate);
    // The answer is read after the copy count and collation are set, since it reflects the
    // printer's settings at the time of the call.
    const TPrintAnswer answer = PrintAnswerOf(printer);
    // The expected lists hold only if the job has to make the copies, so the test stops here if
    // the printer claims to do it.
    ASSERT_FALSE(answer.PrinterMakesCopies);
    TPrintPreview preview;
    TTemplatePrintJob(2, true, false).Print(preview, printer, answer, DrawSheetText);
    const std::vector<const char*> expected =
        collate ? std::vector<const char*>{"Page 1 of 2", "Page 2 of 2", "Page 1 of 2", "Page 2 of 2",
                                           "Page 1 of 2", "Page 2 of 2", "Guidelines"}
                : std::vector<const char*>{"Page 1 of 2", "Page 1 of 2", "Page 1 of 2", "Page 2 of 2",
                                           "Page 2 of 2", "Page 2 of 2", "Guidelines"};
    for (size_t page = 0; page < expected.size(); ++page)
      EXPECT_EQ(PdfPageText(pdf, int32_t(page + 1)), expected[page]) << collate << " page " << page + 1;
    int status = 0;
    const std::string info = CommandOutput("pdfinfo " + ShellQuoted(pdf), status);
    // Two pages three times and one underlay make 7.
    EXPECT_NE(info.find("Pages:           7"), std::string::npos) << info;
  }
}

TEST(TemplatePrintJob, AFailedDrawingEndsTheDocument) {
  glyphtide::testing::TempDir dir;
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString((dir.path() / "failed.pdf").string()));
  TPrintPreview preview;
  int32_t calls = 0;
  EXPECT_THROW(TTemplatePrintJob(3, false, false)
                   .Print(preview, printer, TPrintAnswer(),
                          [&](TPrintPreview&, const TTemplateSheet& aSheet) {
                            ++calls;
                            // Page 1 is drawn, page 2 throws and page 3 is not tried, which gives
                            // two calls. The exception goes on to the caller once the document has
                            // been ended and direct print switched off.
                            if (aSheet.Page == 2) throw std::runtime_error("drawing failed");
                          }),
               std::runtime_error);
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(preview.Busy());
  EXPECT_FALSE(preview.DirectPrint());
  // The preview takes the next document.
  preview.BeginDoc();
  preview.EndDoc();
  // The page is counted among those on screen, which shows that this document was recorded and not
  // sent to the printer again.
  EXPECT_EQ(preview.TotalPages(), 1);
}

TEST(TemplatePrintJob, NothingToPrintStartsNoJob) {
  glyphtide::testing::TempDir dir;
  const std::filesystem::path pdf = dir.path() / "none.pdf";
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf.string()));
  TPrintPreview preview;
  int32_t calls = 0;
  // The range 1..0 is empty and there are no extra sheets, so the list is empty. The printer must
  // not be started at all, since that would create a file even with nothing drawn.
  const auto printed =
      TTemplatePrintJob(2, false, false)
          .Print(preview, printer, Range(1, 0), [&](TPrintPreview&, const TTemplateSheet&) { ++calls; });
  EXPECT_TRUE(printed.empty());
  EXPECT_EQ(calls, 0);
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

}  // namespace
}  // namespace glyphtide
