/*
 * Turns a print dialog's answer into an ordered list of sheets and draws them, one page each,
 * through the preview onto a paged device. PrintAnswerOf reads the answer out of the printer,
 * Sheets works out the list without drawing, and Print passes that list to PrintSheets and returns
 * it, so a caller can see which sheets went out. PrintSheets also takes a list made elsewhere.
 */
#include "shell/preview/template_print_job.h"

#include <algorithm>

#include <QPrinter>

#include "shell/preview/print_preview.h"

namespace glyphtide {

TPrintAnswer PrintAnswerOf(const QPrinter& aPrinter) {
  TPrintAnswer answer;
  switch (aPrinter.printRange()) {
    case QPrinter::PageRange:
      answer.Range = prPageNums;
      answer.FromPage = aPrinter.fromPage();
      answer.ToPage = aPrinter.toPage();
      break;
    case QPrinter::Selection:
      answer.Range = prSelection;
      break;
    // QPrinter::CurrentPage ends up here too and prints all pages.
    default:
      answer.Range = prAllPages;
      break;
  }
  answer.Copies = aPrinter.copyCount();
  answer.Collate = aPrinter.collateCopies();
  answer.PrinterMakesCopies = aPrinter.supportsMultipleCopies();
  return answer;
}

TTemplatePrintJob::TTemplatePrintJob(int32_t aTemplatePages, bool aUnderlay, bool aInstructions)
    : fTemplatePages(std::max(0, aTemplatePages)), fUnderlay(aUnderlay), fInstructions(aInstructions) {}

std::vector<TTemplateSheet> TTemplatePrintJob::Sheets(const TPrintAnswer& aAnswer) const {
  int32_t from = 1;
  int32_t to = LastDialogPage();
  if (aAnswer.Range == prPageNums) {
    from = aAnswer.FromPage;
    to = aAnswer.ToPage;
  } else if (aAnswer.Range == prSelection) {
    // The range 0 to 0 leaves no template page, so a selection prints the extra sheets alone.
    from = 0;
    to = 0;
  }
  // Page 0 is no template page; pages past the template do not exist.
  from = std::max(from, 1);
  // The dialog counts the extra sheets as its last pages, so they come off the end: with 4
  // template pages and 2 extra ones, all pages gives min(6 - 2, 4) = 4, and the range 2 to 5 gives
  // pages 2 and 3.
  const int32_t last = std::min(to - ExtraPages(), fTemplatePages);

  int32_t passes = 1;
  int32_t repetitions = 1;
  // Two copies of pages 1 and 2 come out as 1 2 1 2 when collated and as 1 1 2 2 otherwise.
  if (!aAnswer.PrinterMakesCopies && aAnswer.Copies >= 2) {
    if (aAnswer.Collate)
      passes = aAnswer.Copies;
    else
      repetitions = aAnswer.Copies;
  }

  std::vector<TTemplateSheet> sheets;
  for (int32_t pass = 0; pass < passes; ++pass)
    for (int32_t page = from; page <= last; ++page)
      for (int32_t repetition = 0; repetition < repetitions; ++repetition)
        sheets.push_back({page, fTemplatePages, tsmPage});
  if (fUnderlay) sheets.push_back({0, 0, tsmUnderlay});
  if (fInstructions) sheets.push_back({0, 0, tsmInstructions});
  return sheets;
}

std::vector<TTemplateSheet> TTemplatePrintJob::Print(TPrintPreview& aPreview, QPagedPaintDevice& aPrinter,
                                                     const TPrintAnswer& aAnswer,
                                                     const TTemplateSheetDrawer& aDraw) const {
  std::vector<TTemplateSheet> sheets = Sheets(aAnswer);
  PrintSheets(aPreview, aPrinter, sheets, aDraw);
  return sheets;
}

void PrintSheets(TPrintPreview& aPreview, QPagedPaintDevice& aPrinter, const std::vector<TTemplateSheet>& aSheets,
                 const TTemplateSheetDrawer& aDraw) {
  if (aSheets.empty()) return;
  aPreview.SetPrintTarget(&aPrinter);
  aPreview.SetDirectPrint(true);
  try {
    aPreview.BeginDoc();
    for (size_t i = 0; i < aSheets.size(); ++i) {
      // Breaking only between sheets keeps a blank page from following the last one.
      if (i > 0) aPreview.NewPage();
      aDraw(aPreview, aSheets[i]);
    }
  } catch (...) {
    aPreview.EndDoc();
    aPreview.SetDirectPrint(false);
    throw;
  }
  aPreview.EndDoc();
  aPreview.SetDirectPrint(false);
}

}  // namespace glyphtide
