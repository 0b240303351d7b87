// The print dialog of the template commands: Qt's dialog offering page
// numbers only, its answer left in the printer; and the answer a script
// gives in its place, applied to a printer the same way.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "shell/preview/template_print_job.h"

class QPrintDialog;
class QPrinter;
class QWidget;

namespace glyphtide {

// The pages the dialog offers and preselects.
struct TPrintDialogRequest {
  int32_t FromPage = 1;
  int32_t MinPage = 0;
  int32_t ToPage = 1;
  int32_t MaxPage = 1;
};

// What a person answers in the dialog. An output file makes the printer
// write PDF there.
struct TPrintDialogAnswer {
  bool Accepted = false;
  TPrintRangeKind Range = prAllPages;
  int32_t FromPage = 0;
  int32_t ToPage = 0;
  int32_t Copies = 1;
  bool Collate = false;
  std::filesystem::path OutputFile;
};

// Qt's dialog for aPrinter, set up from aRequest: page numbers, copies,
// collation and printing to a PDF file; no selection.
std::unique_ptr<QPrintDialog> MakePrintDialog(QWidget* aOwner, QPrinter& aPrinter, const TPrintDialogRequest& aRequest);
// Shows it modally; true when confirmed.
bool ExecPrintDialog(QWidget* aOwner, QPrinter& aPrinter, const TPrintDialogRequest& aRequest);
// Leaves aAnswer in aPrinter as the dialog would; the page range is kept
// inside aRequest's limits.
void ApplyPrintDialogAnswer(QPrinter& aPrinter, const TPrintDialogRequest& aRequest, const TPrintDialogAnswer& aAnswer);

}  // namespace glyphtide
