#include "shell/preview/template_printer.h"

#include <utility>

#include <QPrinter>

#include "services/app_settings.h"
#include "shell/preview/print_preview.h"

namespace glyphtide {

TTemplatePrinter::TTemplatePrinter(TPrintPreview& aPreview, QPrinter& aPrinter, TAppSettings& aSettings,
                                   TPrintDialogPrompt aPrompt, TTemplateSheetDrawer aDraw)
    : fPreview(aPreview),
      fPrinter(aPrinter),
      fSettings(aSettings),
      fPrompt(std::move(aPrompt)),
      fDraw(std::move(aDraw)) {}

void TTemplatePrinter::ReadPrinterOptions() { fPreview.SetPaperFromDevice(fPrinter); }

bool TTemplatePrinter::PrintTemplate(int32_t aTemplatePages) {
  if (fPreview.Busy()) return false;
  const TTemplatePrintJob job(aTemplatePages, fSettings.PrintGuideLinesPage, fSettings.PrintFirstTime);
  const TPrintDialogRequest request{1, 0, job.LastDialogPage(), job.LastDialogPage()};
  if (!fPrompt(fPrinter, request)) return false;
  ReadPrinterOptions();
  fPreview.SetTitle(kTemplateJobTitle);
  const std::vector<TTemplateSheet> printed = job.Print(fPreview, fPrinter, PrintAnswerOf(fPrinter), fDraw);
  for (const TTemplateSheet& sheet : printed)
    if (sheet.Mode == tsmInstructions) fSettings.PrintFirstTime = false;
  return true;
}

bool TTemplatePrinter::AskOnePage() { return !fPreview.Busy() && fPrompt(fPrinter, TPrintDialogRequest{1, 0, 1, 1}); }

void TTemplatePrinter::PrintOneSheet(const char* aTitle, TTemplateSheetMode aMode) {
  ReadPrinterOptions();
  fPreview.SetTitle(aTitle);
  PrintSheets(fPreview, fPrinter, {TTemplateSheet{0, 0, aMode}}, fDraw);
}

bool TTemplatePrinter::PrintGuidelinePage() {
  if (!AskOnePage()) return false;
  PrintOneSheet(kTemplateJobTitle, tsmUnderlay);
  return true;
}

bool TTemplatePrinter::PrintInstructionPage() {
  if (!AskOnePage()) return false;
  PrintOneSheet(kInstructionsJobTitle, tsmInstructionsAlone);
  return true;
}

}  // namespace glyphtide
