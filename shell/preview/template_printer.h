// The print commands of the empty template: the template with its extra
// sheets, the guideline underlay alone and the instruction page alone. Each
// asks the print dialog, takes the printer's paper into the preview and
// prints through its direct printing; a print that fails leaves the
// preview's paper as it was. The template with its extra sheets also goes
// into a PDF file on the preview's paper, without a printer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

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
  // The template's aTemplatePages pages and its extra sheets, as a print of
  // all pages, into the PDF file aFileName on the preview's paper. Raises
  // EPrintPreviewError when the file cannot be written.
  void SaveAsPdf(const std::filesystem::path& aFileName, int32_t aTemplatePages);
  // One sheet, the underlay (tsmUnderlay) or the instruction page alone
  // (tsmInstructionsAlone), into the PDF file aFileName on the preview's
  // paper. Raises EPrintPreviewError when the file cannot be written.
  void SaveSheetAsPdf(const std::filesystem::path& aFileName, TTemplateSheetMode aMode);
  // The printer's paper and orientation into the preview.
  void ReadPrinterOptions();

 private:
  bool AskOnePage();
  void PrintOneSheet(const char* aTitle, TTemplateSheetMode aMode);
  // Runs aPrint after taking the printer's paper; the paper before comes
  // back when aPrint raises.
  template <typename TPrint>
  void WithPrinterPaper(TPrint&& aPrint);
  void ClearFirstPrint(const std::vector<TTemplateSheet>& aPrinted);

  TPrintPreview& fPreview;
  QPrinter& fPrinter;
  TAppSettings& fSettings;
  TPrintDialogPrompt fPrompt;
  TTemplateSheetDrawer fDraw;
};

}  // namespace glyphtide
