/*
 * Sets up Qt's print dialog from a page request and leaves the outcome in the QPrinter, which is
 * the only carrier of the answer. MakePrintDialog builds the dialog, and ExecPrintDialog runs it
 * modally and drops it. ApplyPrintDialogAnswer writes a ready-made answer into the printer without
 * any window.
 */
#include "shell/preview/print_dialog.h"

#include <algorithm>

#include <QPrintDialog>
#include <QPrinter>

namespace glyphtide {

std::unique_ptr<QPrintDialog> MakePrintDialog(QWidget* aOwner, QPrinter& aPrinter,
                                              const TPrintDialogRequest& aRequest) {
  auto dialog = std::make_unique<QPrintDialog>(&aPrinter, aOwner);
  dialog->setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies |
                     QAbstractPrintDialog::PrintToFile);
  // std::clamp needs its lower bound not above its upper one, so a MaxPage below MinPage is raised
  // to MinPage.
  const int32_t maxPage = std::max(aRequest.MaxPage, aRequest.MinPage);
  dialog->setMinMax(aRequest.MinPage, maxPage);
  aPrinter.setPrintRange(QPrinter::AllPages);
  aPrinter.setFromTo(std::clamp(aRequest.FromPage, aRequest.MinPage, maxPage),
                     std::clamp(aRequest.ToPage, aRequest.MinPage, maxPage));
  return dialog;
}

bool ExecPrintDialog(QWidget* aOwner, QPrinter& aPrinter, const TPrintDialogRequest& aRequest) {
  return MakePrintDialog(aOwner, aPrinter, aRequest)->exec() == QDialog::Accepted;
}

void ApplyPrintDialogAnswer(QPrinter& aPrinter, const TPrintDialogRequest& aRequest,
                            const TPrintDialogAnswer& aAnswer) {
  if (!aAnswer.OutputFile.empty()) {
    aPrinter.setOutputFormat(QPrinter::PdfFormat);
    aPrinter.setOutputFileName(QString::fromStdString(aAnswer.OutputFile.string()));
  }
  switch (aAnswer.Range) {
    case prPageNums: {
      const int32_t maxPage = std::max(aRequest.MaxPage, aRequest.MinPage);
      // Pages count from 1 here even when MinPage is 0, and the end may not precede the start.
      // With limits 0 to 3, an answer of 5 to 2 gives from 3 and to 3.
      const int32_t from = std::clamp(aAnswer.FromPage, std::max(aRequest.MinPage, 1), std::max(maxPage, 1));
      const int32_t to = std::clamp(aAnswer.ToPage, from, std::max(maxPage, 1));
      aPrinter.setPrintRange(QPrinter::PageRange);
      aPrinter.setFromTo(from, to);
      break;
    }
    case prSelection:
      aPrinter.setPrintRange(QPrinter::Selection);
      break;
    default:
      aPrinter.setPrintRange(QPrinter::AllPages);
      break;
  }
  // A copy count of zero or less becomes one copy.
  aPrinter.setCopyCount(std::max(aAnswer.Copies, 1));
  aPrinter.setCollateCopies(aAnswer.Collate);
}

}  // namespace glyphtide
