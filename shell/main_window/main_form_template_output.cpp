// The empty template on paper and as pictures: the print commands, the
// picture export of the template's pages and the drawing of its sheets.
#include <QPrinter>

#include <filesystem>

#include "foundation/exceptions.h"
#include "foundation/format.h"
#include "foundation/text.h"
#include "services/widgets/qt_text.h"
#include "shell/main_window/main_form.h"
#include "shell/main_window/template_sheet_drawing.h"
#include "shell/picture_saving.h"
#include "shell/preview/print_preview.h"
#include "shell/preview/template_picture_export.h"
#include "shell/preview/template_printer.h"
#include "shell/templates/template_pictures.h"

namespace glyphtide {

namespace {

namespace fs = std::filesystem;

// Prints the empty template, its guideline underlay and its instruction page, or writes them to
// PDF or picture files. The commands ask for a file where one is needed and pass the job to a
// TTemplatePrinter or the picture export, which call back into DrawActiveTemplateSheet for the
// drawing. The sheets are drawn on ppTemplate, the same preview that is on screen. That is why
// callers such as btnEmptyTemplatePrintClick run RefreshTemplatePreview afterwards, and why
// several commands do nothing while it is busy.
constexpr int32_t kTemplatePictureDpi = 300;
constexpr char16_t kDefaultTemplatePictureName[] = u"GlyphtideTemplate1.jpg";
constexpr char16_t kDefaultTemplatePdfName[] = u"GlyphtideTemplate1.pdf";
constexpr char16_t kDefaultUnderlayPdfName[] = u"GlyphtideGuidelines.pdf";
constexpr char16_t kDefaultInstructionsPdfName[] = u"GlyphtideInstructions.pdf";

// The callbacks hold the window by reference, so the returned object must not outlive it. Here it
// is used only within one command.
TTemplatePrinter MakeTemplatePrinter(TMainFormGlyphtide& aWindow) {
  return TTemplatePrinter(
      *aWindow.ppTemplate, aWindow.Printer(), aWindow.Settings(),
      [&aWindow](QPrinter& aPrinter, const TPrintDialogRequest& aRequest) {
        return aWindow.Prompts().PrintDialog(&aWindow, aPrinter, aRequest);
      },
      [&aWindow](TPrintPreview&, const TTemplateSheet& aSheet) { aWindow.DrawActiveTemplateSheet(aSheet); });
}

// Runs a print command; a printer that refuses the job is told as a plain
// message. The preview's paper stays as it was (the printer keeps it so).
template <typename TCommand>
void RunPrintCommand(TMainFormGlyphtide& aWindow, TCommand&& aCommand) {
  // Only Exception becomes a message; errors of other types pass on to the caller.
  try {
    aCommand(MakeTemplatePrinter(aWindow));
  } catch (const Exception& error) {
    aWindow.Prompts().MessageDlg(
        &aWindow,
        Format(u"The template could not be printed: %s.\n\nCheck the printer, or save the template as PDF and "
               u"print that file.",
               {error.Message()}),
        mtError, {mbOK});
  }
}

// The picture format a save writes: the one a typed ".bmp", ".gif",
// ".jpg", ".jpeg" or ".png" names (any case), else the selected type's.
int32_t TemplatePictureFormat(const TFileRequest& aRequest, const TFileAnswer& aAnswer, const fs::path& aName) {
  // "Sheet.PNG" is saved as PNG even if another type is selected, while "Sheet.v2" has no known
  // ending and follows the selected type.
  const TText typed = LowerCase(aName.extension().u16string());
  for (const char16_t* known : {u".bmp", u".gif", u".jpg", u".jpeg", u".png"})
    if (typed == known) return PictureFormatFromFileName(aName);
  // The "x" makes a full file name of the extension: a path of just ".jpg" counts as a name
  // without an extension.
  return PictureFormatFromFileName(fs::path(u"x" + FilterExtension(aRequest.Filter, aAnswer.FilterIndex)));
}

}  // namespace

// Defined here, where QPrinter is a complete type, as delete needs that to run the destructor.
void TMainFormGlyphtide::TPrinterDeleter::operator()(QPrinter* aPrinter) const { delete aPrinter; }

// Creates the printer on first use and returns the same one from then on; the window owns it.
QPrinter& TMainFormGlyphtide::Printer() {
  if (!fPrinter) fPrinter.reset(new QPrinter(QPrinter::HighResolution));
  return *fPrinter;
}

// The picture held by imCustomLogo, or the built-in logo while that holds none.
QImage TMainFormGlyphtide::TemplateLogo() const {
  const QPixmap custom = imCustomLogo->pixmap();
  return custom.isNull() ? BuiltInLogo() : custom.toImage();
}

void TMainFormGlyphtide::DrawActiveTemplateSheet(const TTemplateSheet& aSheet) {
  if (ActiveFontTemplate == nullptr) return;
  const QImage logo = TemplateLogo();
  DrawTemplateSheet(*ppTemplate, aSheet, TTemplateDrawingSources{Settings(), logo}, *ActiveFontTemplate);
}

// Meant to run once per window: a second call would connect the commands again and run each twice
// per click.
void TMainFormGlyphtide::ConnectTemplateOutputCommands() {
  connect(btnEmptyTemplatePrint, &QPushButton::clicked, this, &TMainFormGlyphtide::btnEmptyTemplatePrintClick);
  connect(btnEmptyTemplateSaveAs, &QPushButton::clicked, this, &TMainFormGlyphtide::btnEmptyTemplateSaveAsClick);
  connect(btnEmptyTemplateSavePdf, &QPushButton::clicked, this, &TMainFormGlyphtide::btnEmptyTemplateSavePdfClick);
  connect(miPrintGuidePage, &QAction::triggered, this, &TMainFormGlyphtide::miPrintGuidePageClick);
  connect(miPrintInstrPage, &QAction::triggered, this, &TMainFormGlyphtide::miPrintInstrPageClick);
}

void TMainFormGlyphtide::ReadPrinterOptions() { ppTemplate->SetPaperFromDevice(Printer()); }

// Leaves the preview as the job left it; the caller redraws the page on screen.
void TMainFormGlyphtide::PrintTemplate() {
  if (ActiveFontTemplate == nullptr) return;
  RunPrintCommand(*this, [this](TTemplatePrinter aPrinter) { aPrinter.PrintTemplate(LogicalTotalPages); });
}

void TMainFormGlyphtide::btnEmptyTemplatePrintClick() {
  PrintTemplate();
  RefreshTemplatePreview();
}

void TMainFormGlyphtide::miPrintGuidePageClick() {
  if (ActiveFontTemplate == nullptr) return;
  // Without a printer the same command saves the underlay as a PDF file.
  if (!fHasPrinter) return SaveSheetAsPdf(tsmUnderlay);
  RunPrintCommand(*this, [](TTemplatePrinter aPrinter) { aPrinter.PrintGuidelinePage(); });
}

void TMainFormGlyphtide::SaveSheetAsPdf(TTemplateSheetMode aMode) {
  if (ppTemplate->Busy()) return;
  // Works on a copy of the request and does not write the name back, so the suggestion for the
  // whole template's PDF is unaffected. Only the folder is remembered.
  TFileRequest request = sdTemplatePdf;
  request.FileName = aMode == tsmUnderlay ? kDefaultUnderlayPdfName : kDefaultInstructionsPdfName;
  request.InitialDir = fs::path(Settings().LastKnownFolderSaveTemplateEmpty);
  request.OverwritePrompt = true;
  const TFileAnswer answer = Prompts().SaveFile(this, request);
  if (!answer.Accepted || answer.FileName().empty()) return;
  const fs::path name = NameWithTypeExtension(request, answer);
  // Stored before the writing starts, so the folder is kept even if the file cannot be written.
  Settings().LastKnownFolderSaveTemplateEmpty = name.parent_path().u16string();
  try {
    MakeTemplatePrinter(*this).SaveSheetAsPdf(name, aMode);
  } catch (const Exception& error) {
    Prompts().MessageDlg(this, Format(u"The file %s could not be written: %s.", {name.u16string(), error.Message()}),
                         mtError, {mbOK});
  }
  RefreshTemplatePreview();
}

void TMainFormGlyphtide::miPrintInstrPageClick() {
  if (ppTemplate->Busy()) return;
  if (!fHasPrinter) return SaveSheetAsPdf(tsmInstructionsAlone);
  RunPrintCommand(*this, [](TTemplatePrinter aPrinter) { aPrinter.PrintInstructionPage(); });
  // The template is selected anew, as after a template change: a loaded
  // page or an unsaved font goes only when the user agrees.
  SelectTemplate();
  RefreshTemplatePreview();
}

void TMainFormGlyphtide::btnEmptyTemplateSaveAsClick() {
  TFileRequest request = SaveDialog1;
  const fs::path previous(request.FileName);
  // Suggests only the last name without its folder, since the folder comes from the settings: a
  // previous "out/Sheet.jpg" is offered as "Sheet.jpg".
  request.FileName = previous.empty() ? TText(kDefaultTemplatePictureName) : previous.filename().u16string();
  request.InitialDir = fs::path(Settings().LastKnownFolderSaveTemplateEmpty);
  request.OverwritePrompt = true;
  const TFileAnswer answer = Prompts().SaveFile(this, request);
  // Cancelling returns before anything is stored, so the last name, type and folder stay.
  if (!answer.Accepted || answer.FileName().empty()) return;
  const fs::path name = NameWithTypeExtension(request, answer);
  SaveDialog1.FileName = name.u16string();
  // The next save starts with the same name and file type.
  SaveDialog1.FilterIndex = answer.FilterIndex;
  Settings().LastKnownFolderSaveTemplateEmpty = name.parent_path().u16string();
  SaveTemplatePagesAsPictures(name, TemplatePictureFormat(request, answer, name), kTemplatePictureDpi);
}

void TMainFormGlyphtide::btnEmptyTemplateSavePdfClick() {
  if (ActiveFontTemplate == nullptr || ppTemplate->Busy()) return;
  TFileRequest request = sdTemplatePdf;
  const fs::path previous(request.FileName);
  request.FileName = previous.empty() ? TText(kDefaultTemplatePdfName) : previous.filename().u16string();
  request.InitialDir = fs::path(Settings().LastKnownFolderSaveTemplateEmpty);
  request.OverwritePrompt = true;
  const TFileAnswer answer = Prompts().SaveFile(this, request);
  if (!answer.Accepted || answer.FileName().empty()) return;
  const fs::path name = NameWithTypeExtension(request, answer);
  // Kept for the window's next template PDF, which then suggests this name instead of the default.
  sdTemplatePdf.FileName = name.u16string();
  Settings().LastKnownFolderSaveTemplateEmpty = name.parent_path().u16string();
  SaveTemplateAsPdf(name);
}

// Returns true only if the file was written. A missing template or a busy preview gives false
// without a message; a failed write shows one, and the preview is redrawn in both outcomes.
bool TMainFormGlyphtide::SaveTemplateAsPdf(const std::filesystem::path& aFileName) {
  if (ActiveFontTemplate == nullptr || ppTemplate->Busy()) return false;
  bool written = true;
  try {
    MakeTemplatePrinter(*this).SaveAsPdf(aFileName, LogicalTotalPages);
  } catch (const Exception& error) {
    written = false;
    Prompts().MessageDlg(this, Format(u"The file %s could not be written: %s.", {aFileName.u16string(), error.Message()}),
                         mtError, {mbOK});
  }
  RefreshTemplatePreview();
  return written;
}

void TMainFormGlyphtide::SaveTemplatePagesAsPictures(const std::filesystem::path& aFileName, int32_t aFormat,
                                                     int32_t aDpi) {
  if (ActiveFontTemplate == nullptr || ppTemplate->Busy()) return;
  // The export replaces the preview's page; the page on screen comes back
  // afterwards, also when a page could not be written.
  try {
    // The qualifier is needed: the member of the same name would otherwise hide the free function
    // that does the export.
    glyphtide::SaveTemplatePagesAsPictures(
        *ppTemplate, LogicalTotalPages,
        [this](TPrintPreview&, const TTemplateSheet& aSheet) { DrawActiveTemplateSheet(aSheet); }, aFileName, aFormat,
        aDpi);
  } catch (...) {
    RefreshTemplatePreview();
    // The error goes on to the caller, as this method shows no message of its own, unlike
    // SaveTemplateAsPdf.
    throw;
  }
  RefreshTemplatePreview();
}

}  // namespace glyphtide
