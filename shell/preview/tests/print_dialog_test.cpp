/*
 * Tests the print dialog's two ends without showing it: how a request sets up the dialog and the
 * printer, and how an answer is written into the printer. The second test also reads the answer
 * back through PrintAnswerOf, so the writing and reading sides have to agree on the range.
 */
#include "shell/preview/print_dialog.h"

#include <QPrintDialog>
#include <QPrinter>

#include <gtest/gtest.h>

namespace glyphtide {
namespace {

// Page numbers, and a PDF file for a person without a printer.
TEST(PrintDialog, OffersThePagesAskedAndPrintingToAFile) {
  QPrinter printer;
  // 1 is the first page preset in the printer and 0 the lowest page the dialog takes; the last
  // page preset and the highest one offered are both 4.
  const auto dialog = MakePrintDialog(nullptr, printer, {1, 0, 4, 4});
  EXPECT_EQ(dialog->minPage(), 0);
  EXPECT_EQ(dialog->maxPage(), 4);
  EXPECT_EQ(printer.fromPage(), 1);
  EXPECT_EQ(printer.toPage(), 4);
  EXPECT_EQ(printer.printRange(), QPrinter::AllPages);
  EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintPageRange));
  EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintCollateCopies));
  EXPECT_FALSE(dialog->testOption(QAbstractPrintDialog::PrintSelection));
  EXPECT_TRUE(dialog->testOption(QAbstractPrintDialog::PrintToFile));
}

TEST(PrintDialog, AnswersLandInThePrinterWithinTheOfferedPages) {
  const TPrintDialogRequest request{1, 0, 4, 4};
  // Pages are held within 1 to 4, so 0 to 9 becomes 1 to 4. A last page before the first is raised
  // to it, so 3 to 1 prints page 3 alone.
  const struct {
    TPrintRangeKind range;
    int32_t from, to;
    QPrinter::PrintRange expectedRange;
    int32_t expectedFrom, expectedTo;
  } cases[] = {{prPageNums, 2, 3, QPrinter::PageRange, 2, 3},
               {prPageNums, 0, 9, QPrinter::PageRange, 1, 4},
               {prPageNums, 3, 1, QPrinter::PageRange, 3, 3},
               {prSelection, 0, 0, QPrinter::Selection, 0, 0},
               {prAllPages, 0, 0, QPrinter::AllPages, 0, 0}};
  for (const auto& c : cases) {
    // A new printer for each case keeps the range of the case before out of it.
    QPrinter printer;
    TPrintDialogAnswer answer;
    answer.Accepted = true;
    answer.Range = c.range;
    answer.FromPage = c.from;
    answer.ToPage = c.to;
    // No copies at all is raised to one.
    answer.Copies = 0;
    answer.Collate = true;
    ApplyPrintDialogAnswer(printer, request, answer);
    EXPECT_EQ(printer.printRange(), c.expectedRange) << c.from << ".." << c.to;
    if (c.range == prPageNums) {
      EXPECT_EQ(printer.fromPage(), c.expectedFrom);
      EXPECT_EQ(printer.toPage(), c.expectedTo);
    }
    EXPECT_EQ(printer.copyCount(), 1);
    EXPECT_TRUE(printer.collateCopies());
    const TPrintAnswer read = PrintAnswerOf(printer);
    EXPECT_EQ(read.Range, c.range);
  }
}

TEST(PrintDialog, AnOutputFileMakesAPdfPrinter) {
  QPrinter printer;
  TPrintDialogAnswer answer;
  // Only the printer's settings are checked; nothing is drawn to this file.
  answer.OutputFile = "/tmp/x.pdf";
  answer.Copies = 3;
  ApplyPrintDialogAnswer(printer, {}, answer);
  EXPECT_EQ(printer.outputFormat(), QPrinter::PdfFormat);
  EXPECT_EQ(printer.outputFileName(), "/tmp/x.pdf");
  EXPECT_EQ(printer.copyCount(), 3);
}

}  // namespace
}  // namespace glyphtide
