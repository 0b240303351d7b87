/*
 * Runs the template's print and PDF commands on one shared preview, each refused while the preview
 * is busy. A print asks the prompt first, then takes the printer's paper, sets the title and sends
 * the sheets; a PDF command needs neither prompt nor printer and keeps the preview's paper. The
 * sheets a finished template job returns decide whether the first-print setting is cleared.
 */
#include "shell/preview/template_printer.h"

#include <utility>

#include <QPageSize>
#include <QPdfWriter>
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

template <typename TPrint>
void TTemplatePrinter::WithPrinterPaper(TPrint&& aPrint) {
  // Put back only when something raises; after a print that succeeds the preview keeps the
  // printer's paper.
  const QSize paper = fPreview.PaperSize();
  try {
    ReadPrinterOptions();
    aPrint();
  } catch (...) {
    fPreview.SetPaperSize(paper.width(), paper.height());
    throw;
  }
}

// tsmInstructionsAlone does not count here. A job that raises never reaches this call, so its
// instruction page comes again with the next print.
void TTemplatePrinter::ClearFirstPrint(const std::vector<TTemplateSheet>& aPrinted) {
  for (const TTemplateSheet& sheet : aPrinted)
    if (sheet.Mode == tsmInstructions) fSettings.PrintFirstTime = false;
}

bool TTemplatePrinter::PrintTemplate(int32_t aTemplatePages) {
  if (fPreview.Busy()) return false;
  const TTemplatePrintJob job(aTemplatePages, fSettings.PrintGuideLinesPage, fSettings.PrintFirstTime);
  // With 4 template pages and both extra sheets the request is {1, 0, 6, 6}.
  const TPrintDialogRequest request{1, 0, job.LastDialogPage(), job.LastDialogPage()};
  if (!fPrompt(fPrinter, request)) return false;
  WithPrinterPaper([&] {
    fPreview.SetTitle(kTemplateJobTitle);
    ClearFirstPrint(job.Print(fPreview, fPrinter, PrintAnswerOf(fPrinter), fDraw));
  });
  return true;
}

namespace {

// A PDF file on the preview's paper.
void SetUpPdf(QPdfWriter& aWriter, const TPrintPreview& aPreview) {
  QSizeF paper = aPreview.PaperSize();
  // Paper units divided by units per inch give inches, and an inch is 25.4 millimetres. Every unit
  // other than mmPixel is taken as hi-metric.
  paper *= 25.4 / (aPreview.Units() == mmPixel ? TPrintPreview::kPixelsPerInch : TPrintPreview::kHiMetricPerInch);
  aWriter.setPageSize(QPageSize(paper, QPageSize::Millimeter));
  // The size already has the preview's width and height in their places; landscape would swap
  // them.
  aWriter.setPageOrientation(QPageLayout::Portrait);
  aWriter.setCreator("Glyphtide");
}

}  // namespace

void TTemplatePrinter::SaveSheetAsPdf(const std::filesystem::path& aFileName, TTemplateSheetMode aMode) {
  if (fPreview.Busy()) return;
  QPdfWriter writer(QString::fromStdString(aFileName.string()));
  SetUpPdf(writer, fPreview);
  const char* title = aMode == tsmUnderlay ? kTemplateJobTitle : kInstructionsJobTitle;
  writer.setTitle(QString::fromLatin1(title));
  fPreview.SetTitle(title);
  PrintSheets(fPreview, writer, {TTemplateSheet{0, 0, aMode}}, fDraw);
}

void TTemplatePrinter::SaveAsPdf(const std::filesystem::path& aFileName, int32_t aTemplatePages) {
  if (fPreview.Busy()) return;
  const TTemplatePrintJob job(aTemplatePages, fSettings.PrintGuideLinesPage, fSettings.PrintFirstTime);
  QPdfWriter writer(QString::fromStdString(aFileName.string()));
  SetUpPdf(writer, fPreview);
  // Range and Copies keep their defaults: all pages, once.
  TPrintAnswer all;
  all.FromPage = 1;
  all.ToPage = job.LastDialogPage();
  fPreview.SetTitle(kTemplateJobTitle);
  // A PDF that holds the instruction sheet counts as the first print too.
  ClearFirstPrint(job.Print(fPreview, writer, all, fDraw));
}

// The busy test comes first, so no dialog opens while the preview is at work.
bool TTemplatePrinter::AskOnePage() { return !fPreview.Busy() && fPrompt(fPrinter, TPrintDialogRequest{1, 0, 1, 1}); }

void TTemplatePrinter::PrintOneSheet(const char* aTitle, TTemplateSheetMode aMode) {
  WithPrinterPaper([&] {
    fPreview.SetTitle(aTitle);
    PrintSheets(fPreview, fPrinter, {TTemplateSheet{0, 0, aMode}}, fDraw);
  });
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
