// The three print commands of the empty template: the template with its
// extra sheets, the guideline underlay alone and the instruction page
// alone. Each asks the print dialog, takes the printer's paper into the
// preview and prints through its direct printing.
#pragma once

#include <cstdint>
#include <functional>

#include "shell/preview/print_dialog.h"
#include "shell/preview/template_print_job.h"

class QPrinter;

namespace glyphtide {

class TAppSettings;

// Shows the print dialog for the printer; true when confirmed, the answer
// left in the printer.
using TPrintDialogPrompt = std::function<bool(QPrinter& aPrinter, const TPrintDialogRequest& aRequest)>;

class TTemplatePrinter {
 public:
  static constexpr char kTemplateJobTitle[] = "Glyphtide Template";
  static constexpr char kInstructionsJobTitle[] = "Glyphtide Instructions";

  // All are the caller's and outlive the printer object.
  TTemplatePrinter(TPrintPreview& aPreview, QPrinter& aPrinter, TAppSettings& aSettings, TPrintDialogPrompt aPrompt,
                   TTemplateSheetDrawer aDraw);

  // The template's aTemplatePages pages in the range, copies and collation
  // chosen, then the underlay (PrintGuideLinesPage) and on the first print
  // the instruction page (PrintFirstTime, cleared once printed). Nothing
  // while the preview is busy or when the dialog is cancelled; false then.
  bool PrintTemplate(int32_t aTemplatePages);
  // The underlay alone, after a one-page dialog.
  bool PrintGuidelinePage();
  // The instruction page without its first-print paragraph, after a
  // one-page dialog.
  bool PrintInstructionPage();
  // The printer's paper and orientation into the preview.
  void ReadPrinterOptions();

 private:
  bool AskOnePage();
  void PrintOneSheet(const char* aTitle, TTemplateSheetMode aMode);

  TPrintPreview& fPreview;
  QPrinter& fPrinter;
  TAppSettings& fSettings;
  TPrintDialogPrompt fPrompt;
  TTemplateSheetDrawer fDraw;
};

}  // namespace glyphtide
