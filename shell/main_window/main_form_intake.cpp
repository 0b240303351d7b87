// The completed pages coming in: picture files from the Load dialog or
// dropped on the window, the clipboard and the scanner; the pages list;
// Save As of the page on screen. Every new page passes the discard guard
// after it has been read, so a picture that fails or a refused guard
// changes nothing.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

#include "foundation/format.h"
#include "handwriting/font_template.h"
#include "handwriting/wic_image.h"
#include "outline/drawing/picture_errors.h"
#include "services/widgets/busy_cursor.h"
#include "services/widgets/qt_text.h"
#include "shell/main_window/main_form.h"
#include "shell/main_window/main_form_snippets.h"
#include "shell/mp_pages.h"
#include "shell/picture_saving.h"
#include "shell/scanning/page_sources.h"
#include "shell/scanning/sane_api.h"
#include "shell/scanning/scan_page.h"

namespace glyphtide {

namespace snip = main_form_snippets;

namespace {

// The blanks belong to the text: PreviewCaption joins its parts with a bare hyphen, so the
// untranslated result reads " Preview - Clipboard ".
const TSnippetRec kClipboardCaption{u"GlobalMainClipboardCaption", u" Clipboard "};
const TSnippetRec kScannerCaption{u"GlobalMainScannerCaption", u" Scanner "};

// " Preview " + "-" + the source.
QString PreviewCaption(const TSnippetRec& aSource) {
  return ToQString(TranslateSnippet(snip::kPreview) + u"-" + TranslateSnippet(aSource));
}

// Limits for the warning in CheckPageResolution only. A smaller page is still taken; the hard
// limit comes from MinimumPageSize.
constexpr int32_t kMinPageWidth = 1500;
constexpr int32_t kMinPageHeight = 2500;
constexpr char16_t kDefaultSaveName[] = u"GlyphtideTemplate1.jpg";
// A page gives each cell of the template at least this many pixels a side,
// and is at least the smallest page generation reads.
constexpr int32_t kMinCellPixels = 4;
// Lower bound for both sides, and the whole requirement while no template is active.
constexpr int32_t kMinPageSide = 10;

// Compares in lower case, so "Page.JPG" counts. The cast to unsigned char is needed because
// std::tolower is undefined for negative char values. A name without an extension gives false.
bool IsSaveExtension(const std::filesystem::path& aFileName) {
  std::string extension = aFileName.extension().string();
  for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".bmp" || extension == ".gif" || extension == ".jpg" || extension == ".jpeg" ||
         extension == ".png";
}

}  // namespace

// Each command has two buttons that end in one handler. Call this once: Qt keeps repeated
// connections, and a second call would make every click run its handler twice.
void TMainFormGlyphtide::ConnectIntakeCommands() {
  OpenPictureDialog1.Filter = kCompletedPageFilter;
  for (QPushButton* button : {btnCompletedTemplateLoad, btnCompletedTemplateLoadMP})
    connect(button, &QPushButton::clicked, this, &TMainFormGlyphtide::btnCompletedTemplateLoadClick);
  for (QPushButton* button : {btnCompletedTemplatePaste, btnCompletedTemplatePasteMP})
    connect(button, &QPushButton::clicked, actPasteFromClipBoard, &QAction::trigger);
  connect(actPasteFromClipBoard, &QAction::triggered, this, &TMainFormGlyphtide::actPasteFromClipBoardExecute);
  for (QPushButton* button : {btnCompletedTemplateScan, btnCompletedTemplateScanMP})
    connect(button, &QPushButton::clicked, this, &TMainFormGlyphtide::btnCompletedTemplateScanClick);
  for (QPushButton* button : {btnCompletedTemplateSaveAs, btnCompletedTemplateSaveAsMP})
    connect(button, &QPushButton::clicked, this, &TMainFormGlyphtide::btnCompletedTemplateSaveAsClick);
  // currentRowChanged also fires when code sets the row, so ShowSlot and OpenNextQueuedFile block
  // the list's signals around setCurrentRow.
  connect(lbCompletedTemplate, &QListWidget::currentRowChanged, this, &TMainFormGlyphtide::lbCompletedTemplateClick);
}

// With an empty aFile, as for the clipboard and the scanner, only the exception's own message is
// shown.
void TMainFormGlyphtide::ShowIntakeError(const Exception& aError, const std::filesystem::path& aFile) {
  const TText message =
      aFile.empty() ? aError.Message()
                    : Format(u"The file %s could not be opened.\n\n%s", {aFile.u16string(), aError.Message()});
  Prompts().MessageDlg(this, message, mtError, {mbOK});
}

// ---- Questions ----

bool TMainFormGlyphtide::ConfirmReplacePage() {
  if (IsSinglePage() || !Settings().WarnBeforeReplacePage) return true;
  const int32_t slot = FMPPages->ItemIndex;
  // An empty slot, or an index outside the list, holds nothing that could be lost, so no question
  // is asked.
  if (slot < 0 || slot >= FMPPages->GetCount() || !FMPPages->GetItem(slot).Valid()) return true;
  const TWideWarningResult answer = Prompts().WideWarning(
      this, u"Confirm empty template",
      Format(u"You are about to replace page %d of the completed template. Do you want to continue?", {slot + 1}),
      true);
  // No leaves before the setting is stored. Otherwise a No with the question switched off would
  // let later replacements pass unasked.
  if (answer.ModalResult != mrYes) return false;
  Settings().WarnBeforeReplacePage = answer.ShowAgain;
  return true;
}

bool TMainFormGlyphtide::ConfirmScan() {
  if (!Settings().WarnInformLoad) return true;
  const TWideWarningResult answer = Prompts().WideWarning(
      this, u"Inform scan template",
      u"You are about to scan a template page. This might not always work. A firewall might block the process, the "
      u"scanner is not connected, or is not supported. In such cases, do use the scanner to scan the template page; "
      u"and make sure you store it as jpg, jpeg, gif, bmp, tiff, or png. Then use the Load button in Glyphtide. Do "
      u"you want to continue with the scan feature?",
      true);
  if (answer.ModalResult != mrYes) return false;
  Settings().WarnInformLoad = answer.ShowAgain;
  return true;
}

// Uses up the agreement given in the Load dialog's handler, or asks now. If slot 2 was agreed
// there, the first file enters slot 2 without a second question, while the next file, at slot 3,
// goes through ConfirmReplacePage.
bool TMainFormGlyphtide::AgreeToReplaceWith(const std::filesystem::path& aFile) {
  const int32_t slot = FMPPages->ItemIndex;
  const bool agreed = slot == fReplaceAgreedSlot;
  // Cleared before anything is asked, so one agreement covers one file even if the slot comes up
  // again.
  fReplaceAgreedSlot = -1;
  if (agreed || ConfirmReplacePage()) return true;
  const TText source = aFile.empty() ? TText(u"The new picture") : aFile.filename().u16string();
  Prompts().MessageDlg(this, Format(u"Page %d keeps its picture: %s was not loaded into it.", {slot + 1, source}),
                       mtInformation, {mbOK});
  return false;
}

void TMainFormGlyphtide::CheckPageResolution() {
  // One short side is enough: 1600 x 2400 warns because of its height. The user's answer decides
  // only whether the warning comes again, not whether the page stays.
  if (FTemplateImage.Width() >= kMinPageWidth && FTemplateImage.Height() >= kMinPageHeight) return;
  if (!Settings().WarnBeforeTemplatePageTooSmall) return;
  const TWideWarningResult answer = Prompts().WideWarning(
      this, u"Template page dimensions",
      Format(u"The dimensions of the image of the template page (%d x %d) do not meet the recommended minimum of a "
             u"300 dpi scan resolution (around 2500 x 3500 pixels), and as a result your generated font will lack "
             u"the finer details.",
             {FTemplateImage.Width(), FTemplateImage.Height()}),
      false);
  Settings().WarnBeforeTemplatePageTooSmall = answer.ShowAgain;
}

// The smallest picture whose cells still get kMinCellPixels a side. With 10 columns, 12 rows and a
// header of 0.2, the width is 10 * 4 = 40; the rows need 48 pixels in the remaining 0.8 of the
// height, so the height is 48 / 0.8 = 60.
QSize TMainFormGlyphtide::MinimumPageSize() const {
  if (!ActiveFontTemplate) return {kMinPageSide, kMinPageSide};
  const TFontTemplate& t = *ActiveFontTemplate;
  // The lower bound of 0.1 prevents a division by zero when the header is given as the whole page;
  // the height then grows to ten times the rows' own at most.
  const double cellShare = std::clamp(1.0 - t.PageHeader(), 0.1, 1.0);
  const int64_t width = int64_t(std::max(1, t.TableColumns)) * kMinCellPixels;
  const int64_t height = std::llround(double(std::max(1, t.TableRows)) * kMinCellPixels / cellShare);
  // Clamped while still 64 bits wide, so that a huge row or column count cannot overflow the int
  // sides of QSize.
  return {int(std::clamp<int64_t>(width, kMinPageSide, 1 << 20)), int(std::clamp<int64_t>(height, kMinPageSide, 1 << 20))};
}

// Reports by exception, so callers must run it before they change anything and inside a try block
// that shows the message.
void TMainFormGlyphtide::CheckPageHoldsTemplate(const TBitmap32& aPage) const {
  const QSize least = MinimumPageSize();
  if (aPage.Width() >= least.width() && aPage.Height() >= least.height()) return;
  throw Exception(Format(u"The picture (%d x %d pixels) is too small to hold the template, which needs at least %d x "
                         u"%d pixels. Scan or photograph the page at a higher resolution: 300 dpi gives about 2500 x "
                         u"3500 pixels.",
                         {aPage.Width(), aPage.Height(), least.width(), least.height()}));
}

// ---- Pages on screen ----

bool TMainFormGlyphtide::TakeNewPage(TBitmap32& aPicture, const std::filesystem::path& aSourceName,
                                     bool aMarkModified) {
  // The size is checked before the guard, so the user is not asked to give up work for a picture
  // that is then refused. A slot's own page, shown again with aMarkModified false, skips both.
  if (aMarkModified) CheckPageHoldsTemplate(aPicture);
  if (aMarkModified && !NewCompletedTemplate()) return false;
  // The bitmap is moved out of the caller's variable, which must not be used as a picture after a
  // true result. When the guard refuses, it is left as it was.
  FTemplateImage = std::move(aPicture);
  // Only a new page changes the slot's record. Showing a stored page again must leave its modified
  // state and original name alone.
  if (aMarkModified && !IsSinglePage() && FMPPages->ItemIndex >= 0 && FMPPages->ItemIndex < FMPPages->GetCount()) {
    TMPPage& page = FMPPages->GetItem(FMPPages->ItemIndex);
    page.Modified();
    page.FOrgFilename = aSourceName;
  }
  return true;
}

void TMainFormGlyphtide::ShowSlot(int32_t aIndex) {
  if (aIndex < 0 || aIndex >= FMPPages->GetCount()) return;
  // Set before the page is loaded, because OpenCompletedTemplateFile works on the current slot.
  FMPPages->ItemIndex = aIndex;
  TMPPage& page = FMPPages->GetItem(aIndex);
  if (page.Valid()) {
    // The picture is read from the slot's temporary file, but the caption shows the original name.
    // Passing false keeps this from counting as a new page.
    OpenCompletedTemplateFile(page.TmpFilename(), page.FOrgFilename, false);
  } else {
    FTemplateImage.Delete();
    SetPreviewCaption(PreviewCaption(snip::kEmptyCaption));
    UpdateCompletedTemplate();
  }
  const QSignalBlocker blocker(lbCompletedTemplate);
  lbCompletedTemplate->setCurrentRow(aIndex);
}

// Loads one picture into the current slot or, for a file read frame by frame, its frames into
// consecutive slots. False means that the guard refused; a picture that cannot be read leaves by
// exception. An empty aSourceName means that the file is its own source.
bool TMainFormGlyphtide::OpenCompletedTemplateFile(const std::filesystem::path& aFileName,
                                                   const std::filesystem::path& aSourceName, bool aMarkModified) {
  const std::filesystem::path source = aSourceName.empty() ? aFileName : aSourceName;
  TWICImageEx picture;
  picture.LoadFromFile(aFileName);
  if (!OpensFrameByFrame(aFileName, !IsSinglePage())) {
    TBitmap32 page;
    picture.GetPageFrame(page, 0, kPageLimits);
    if (!TakeNewPage(page, source, aMarkModified)) return false;
    UpdateCompletedTemplate();
  } else {
    // Frames beyond the last slot are dropped: with 5 slots and slot 3 current, 5 - 3 = 2 slots
    // are left, so a picture of 4 frames gives 2 pages. The inner max treats an index of -1 as
    // slot 0; the outer one still lets one frame in when the list is empty.
    const int32_t slotsLeft = std::max(1, FMPPages->GetCount() - std::max(0, FMPPages->ItemIndex));
    const uint32_t frames = std::min(picture.FrameCount(), uint32_t(slotsLeft));
    for (uint32_t frame = 0; frame < frames; ++frame) {
      TBitmap32 page;
      picture.GetPageFrame(page, frame, kPageLimits);
      // The first frame's slot was agreed by the caller; a later filled
      // slot is asked for itself and keeps its page on No.
      const bool replace = frame == 0 || !aMarkModified || AgreeToReplaceWith(source);
      // A refusal here ends the whole picture, but pages already taken from earlier frames stay in
      // their slots.
      if (replace && !TakeNewPage(page, source, aMarkModified)) return false;
      // Must run before ShowSlot below, which puts the next slot's picture into FTemplateImage.
      if (replace) UpdateCompletedTemplate();
      // The next frame fills the next slot. After the last one the next
      // slot is shown as it is, so the page on screen stays its slot's.
      if (!IsSinglePage() && FMPPages->ItemIndex < FMPPages->GetCount() - 1) {
        ShowSlot(FMPPages->ItemIndex + 1);
        // Returns past the caption below: ShowSlot has already set the one for the slot now on
        // screen, and this file's name would be wrong there.
        if (frame + 1 == frames) return true;
      }
    }
  }
  SetPreviewCaption(ToQString(Format(u"%s- %s ", {TranslateSnippet(snip::kPreview), source.filename().u16string()})));
  return true;
}

bool TMainFormGlyphtide::OpenCompletedTemplatePage(const std::filesystem::path& aFileName) {
  // Exceptions pass through to the caller, so the step is changed only once the page is in.
  if (!OpenCompletedTemplateFile(aFileName, {}, true)) return false;
  ShowCompletedTemplateStep();
  return true;
}

void TMainFormGlyphtide::lbCompletedTemplateClick(int aRow) {
  // Qt reports row -1 when the list has no current row. The slot already on screen is not loaded
  // again.
  if (aRow < 0 || aRow == FMPPages->ItemIndex) return;
  try {
    const TBusyCursor busy;
    ShowSlot(aRow);
  } catch (const Exception& e) {
    ShowIntakeError(e);
  }
}

// ---- Files ----

void TMainFormGlyphtide::btnCompletedTemplateLoadClick() {
  if (!ConfirmReplacePage()) return;
  // Taken before the dialog opens, so the agreement stays tied to the slot the question was about.
  const int32_t agreedSlot = FMPPages->ItemIndex;
  // Works on a copy, so the folder and name of this request do not stay in OpenPictureDialog1.
  TFileRequest request = OpenPictureDialog1;
  request.InitialDir = std::filesystem::path(Settings().LastKnownFolderSaveTemplateCompleted);
  request.FileName.clear();
  const TFileAnswer answer = Prompts().OpenFiles(this, request);
  if (!answer.Accepted || answer.FileNames.empty()) return;
  Settings().LastKnownFolderSaveTemplateCompleted = answer.FileName().parent_path().u16string();
  // The first chosen file replaces the page just agreed to, unless files
  // queued earlier come first.
  if (FilesToBeOpened.empty()) fReplaceAgreedSlot = agreedSlot;
  // Files are only queued here. ApplicationIdle opens them one at a time through
  // OpenNextQueuedFile.
  FilesToBeOpened.insert(FilesToBeOpened.end(), answer.FileNames.begin(), answer.FileNames.end());
  fQueueFillsEmptySlots = false;  // the user chose the slot
  ArmIdle();
}

void TMainFormGlyphtide::DropTarget1Drop(const std::vector<std::filesystem::path>& aFiles) {
  // A drop carries no agreement, so an old one is dropped. If files are still waiting, it may
  // belong to the first of them and is kept.
  if (FilesToBeOpened.empty()) fReplaceAgreedSlot = -1;
  FilesToBeOpened.insert(FilesToBeOpened.end(), aFiles.begin(), aFiles.end());
  fQueueFillsEmptySlots = true;
  if (!FilesToBeOpened.empty()) ArmIdle();
}

void TMainFormGlyphtide::dragEnterEvent(QDragEnterEvent* aEvent) {
  // Without an accepted enter event Qt delivers no drop, so data without local files is turned
  // away here.
  if (!LocalFilesOfUrls(aEvent->mimeData()->urls()).empty()) aEvent->acceptProposedAction();
}

void TMainFormGlyphtide::dropEvent(QDropEvent* aEvent) {
  const std::vector<std::filesystem::path> files = LocalFilesOfUrls(aEvent->mimeData()->urls());
  if (files.empty()) return;
  aEvent->acceptProposedAction();
  DropTarget1Drop(files);
}

void TMainFormGlyphtide::OpenNextQueuedFile() {
  if (FilesToBeOpened.empty()) return;
  // A copy, since pop_front destroys the element.
  const std::filesystem::path file = FilesToBeOpened.front();
  FilesToBeOpened.pop_front();
  // Must come before the slot is read below, because it can change ItemIndex.
  MoveToEmptySlotForDrop();
  const int32_t slot = FMPPages->ItemIndex;
  if (AgreeToReplaceWith(file)) {
    bool opened = false;
    try {
      const TBusyCursor busy;  // a many-page picture takes seconds
      opened = OpenCompletedTemplatePage(file);
    } catch (const Exception& e) {
      // The slot does not advance after a failure, so the next queued file is tried in the same
      // one.
      ShowIntakeError(e, file);
      return;
    }
    if (!opened) {
      // The user kept the font: none of the queued pages comes.
      FilesToBeOpened.clear();
      return;
    }
    activateWindow();
    raise();
    CheckPageResolution();
  }
  // The next file fills the next slot, unless the file moved on itself.
  if (!FilesToBeOpened.empty() && !IsSinglePage() && FMPPages->ItemIndex == slot && slot < FMPPages->GetCount() - 1) {
    // Runs only while files remain, so the last file's page stays on screen. Files A and B from
    // slot 0: A goes into 0, slot 1 is shown, B goes into 1.
    ShowSlot(slot + 1);
  }
  const QSignalBlocker blocker(lbCompletedTemplate);
  if (FMPPages->ItemIndex >= 0) lbCompletedTemplate->setCurrentRow(FMPPages->ItemIndex);
}

// Stays put when the current slot is empty; otherwise takes the first empty one counted from the
// start, even if it lies before the current. With slots 0 and 2 filled and 2 on screen, it goes to
// 1. When all are filled it also stays, and AgreeToReplaceWith then asks.
void TMainFormGlyphtide::MoveToEmptySlotForDrop() {
  if (!fQueueFillsEmptySlots || IsSinglePage()) return;
  const int32_t slot = FMPPages->ItemIndex;
  if (slot >= 0 && slot < FMPPages->GetCount() && !FMPPages->GetItem(slot).Valid()) return;
  for (int32_t i = 0; i < FMPPages->GetCount(); ++i) {
    if (FMPPages->GetItem(i).Valid()) continue;
    const TBusyCursor busy;
    ShowSlot(i);
    return;
  }
}

// ---- Clipboard ----

bool TMainFormGlyphtide::LoadPictureFromClipboard(TBitmap32& aPicture) {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && PictureFromMimeData(*data, aPicture);
}

void TMainFormGlyphtide::actPasteFromClipBoardExecute() {
  TBitmap32 picture;
  try {
    // The busy cursor ends with this block, before any question appears.
    const TBusyCursor busy;
    if (!LoadPictureFromClipboard(picture)) return;
  } catch (const Exception& e) {
    ShowIntakeError(e);
    return;
  }
  try {
    // Checked here as well as in TakeNewPage, so that a picture too small for the template never
    // leads to the replace question.
    CheckPageHoldsTemplate(picture);
    // A filled page is replaced only when the user agrees, as for a loaded one.
    if (!ConfirmReplacePage()) return;
    if (!TakeNewPage(picture, {}, true)) return;
  } catch (const Exception& e) {
    ShowIntakeError(e);
    return;
  }
  SetPreviewCaption(PreviewCaption(kClipboardCaption));
  UpdateCompletedTemplate();
}

// ---- Scanner ----

void TMainFormGlyphtide::btnCompletedTemplateScanClick() {
  // The second question is asked only after a Yes to the first.
  if (ConfirmScan() && ConfirmReplacePage()) ScanTemplatePage();
}

void TMainFormGlyphtide::ScanTemplatePage() {
  TBitmap32 scanned;
  try {
    std::unique_ptr<ISaneApi> library = ScannerLibrary ? ScannerLibrary() : std::make_unique<TSaneLibrary>();
    // Any other outcome ends here with the current page unchanged.
    if (ScanPage(this, *library, scanned) != soScanned) return;
  } catch (const Exception& e) {
    ShowIntakeError(e);
    return;
  }
  try {
    if (!TakeNewPage(scanned, {}, true)) return;
  } catch (const Exception& e) {
    ShowIntakeError(e);
    return;
  }
  if (IsSinglePage()) SetPreviewCaption(PreviewCaption(kScannerCaption));
  UpdateCompletedTemplate();
  CheckPageResolution();
}

// ---- Save As ----

void TMainFormGlyphtide::btnCompletedTemplateSaveAsClick() { SaveCompletedTemplateAs(); }

void TMainFormGlyphtide::SaveCompletedTemplateAs() {
  if (FTemplateImage.Empty()) return;
  TFileRequest request = SaveDialog1;
  // Only the name is suggested again; the folder comes from the settings, which Load and Save As
  // share.
  const std::filesystem::path previous = std::filesystem::path(request.FileName).filename();
  request.FileName = previous.empty() ? TText(kDefaultSaveName) : previous.u16string();
  request.InitialDir = std::filesystem::path(Settings().LastKnownFolderSaveTemplateCompleted);
  const TFileAnswer answer = Prompts().SaveFile(this, request);
  if (!answer.Accepted || answer.FileName().empty()) return;
  Settings().LastKnownFolderSaveTemplateCompleted = answer.FileName().parent_path().u16string();
  // A typed picture extension names the format; else the selected type does.
  std::filesystem::path target = answer.FileName();
  int32_t format;
  // "page.PNG" keeps its name. "page.v2" has no known picture extension, so with ".jpg" as the
  // selected type it becomes "page.v2.jpg".
  if (IsSaveExtension(target)) {
    format = PictureFormatFromFileName(target);
  } else {
    // The type's extension is added, so the name tells the content.
    const TText extension = FilterExtension(request.Filter, answer.FilterIndex);
    target += extension;
    format = PictureFormatFromFileName(std::filesystem::path(u"page" + extension));
  }
  // Stored before writing, so the next dialog suggests this name even if the save fails.
  SaveDialog1.FileName = target.filename().u16string();
  try {
    const TBusyCursor busy;
    SaveBitmap32AsImage(FTemplateImage, target, format, 300);
  } catch (const Exception& e) {
    ShowIntakeError(e);
  }
}

}  // namespace glyphtide
