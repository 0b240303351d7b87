// The font step: Generate (setup dialog, generation dialog, the new font
// adopted on OK), the process-private preview font and its sample texts,
// Save Font, Save Web Font, Install and Edit with Typeloom.
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <QFontDatabase>
#include <QKeyEvent>
#include <QTextCursor>
#include <QWheelEvent>

#include "container/font_container.h"
#include "fontio/font_export_thread.h"
#include "fontio/installed_font_files.h"
#include "foundation/date_time.h"
#include "foundation/format.h"
#include "foundation/maker_web_address.h"
#include "foundation/system_utils.h"
#include "foundation/text_paths.h"
#include "handwriting/font_template.h"
#include "handwriting/page_identity.h"
#include "handwriting/wic_image.h"
#include "services/export_presets.h"
#include "services/generation_settings_source.h"
#include "services/hinting_help_question.h"
#include "services/sample_texts.h"
#include "services/web_links.h"
#include "services/widgets/qt_text.h"
#include "shell/generation/font_generate_setup_form.h"
#include "shell/generation/font_installer.h"
#include "shell/generation/font_names.h"
#include "shell/generation/generate_outlines_form.h"
#include "shell/generation/preview_font_loader.h"
#include "shell/generation/template_sample_text.h"
#include "shell/main_window/main_form.h"
#include "shell/mp_pages.h"
#include "foundation/private_temp_folder.h"
#include "shell/progress_dialog.h"

namespace glyphtide {

namespace {

// Handed to the progress dialog, or to the hook that replaces it, by both RunFontExport and
// SaveWebFontAs, so TrueType and web exports carry one title.
constexpr char16_t kExportTitle[] = u"Exporting Font";
// Adding the 32-bit tick count gives sums from 5000000000 to 9294967295, so the preview number has
// ten digits. Such values do not fit in 32 bits, which is why the number is kept as uint64_t
// throughout.
constexpr uint64_t kPreviewFamilyBase = 5000000000;
constexpr int kFontSizeStep = 2;
constexpr int kDefaultFontSize = 18;

// Milliseconds of the steady clock, which does not jump when the system time is changed. The cast
// to 32 bits wraps after about 49.7 days, so a later value can be smaller than an earlier one;
// ExportPreviewFont allows for that.
uint32_t SteadyTicks() {
  using namespace std::chrono;
  return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

int32_t CurrentYear() {
  int year, month, day, hour, minute, second, ms;
  DecodeDateTime(Now(), year, month, day, hour, minute, second, ms);
  return year;
}

// An empty name counts as no file. The error_code overload makes an unreachable path answer false
// instead of throwing.
bool IsExistingFile(const TText& aFileName) {
  std::error_code error;
  return !aFileName.empty() && std::filesystem::is_regular_file(ToPath(aFileName), error);
}

// The reason of a failed export; the install message adds the full stop.
TText ExportFailure(const TActionStatus& aStatus, const TProgressThreadEx& aThread) {
  if (aStatus.fResult == arCancelled) return u"The export was cancelled";
  // The message in InstallFontCommand ends with its own full stop, so trailing stops, blanks and
  // line breaks are cut here: "Disk full.\n" becomes "Disk full". If nothing is left, the general
  // sentence below stands in for the reason.
  TText reason = aThread.FinishedText();
  while (!reason.empty() && (reason.back() == u'.' || reason.back() == u'\n' || reason.back() == u' ')) reason.pop_back();
  return reason.empty() ? TText(u"The font could not be exported") : reason;
}

// The break goes before each line except the first, so two lines "AB" and "CD" give "AB\nCD" with
// no trailing break, and an empty list gives an empty text.
TText JoinLines(const std::vector<TText>& aLines) {
  TText text;
  for (size_t i = 0; i < aLines.size(); ++i) text += (i ? u"\n" : u"") + aLines[i];
  return text;
}

// The font-size shortcuts of the preview memo: CTRL with the wheel, 0,
// A, plus or minus.
class TPreviewMemoKeys : public QObject {
 public:
  // The memo becomes the QObject parent and deletes the filter with itself. The spin box is held
  // by reference, so it must exist for as long as the memo can receive events.
  TPreviewMemoKeys(QPlainTextEdit& aMemo, QSpinBox& aSize) : QObject(&aMemo), fMemo(aMemo), fSize(aSize) {}

 protected:
  // Returning true swallows the event; returning false lets the memo handle it as usual. Plain
  // scrolling, typing and unlisted shortcuts such as CTRL+C must therefore end in false, or the
  // memo would stop reacting to them.
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override {
    if (aEvent->type() == QEvent::Wheel) {
      auto* wheel = static_cast<QWheelEvent*>(aEvent);
      // A vertical delta of 0 means a purely horizontal scroll, which has no direction for the
      // size and is left to the memo.
      if (!(wheel->modifiers() & Qt::ControlModifier) || wheel->angleDelta().y() == 0) return false;
      Step(wheel->angleDelta().y() > 0 ? kFontSizeStep : -kFontSizeStep);
      return true;
    }
    if (aEvent->type() != QEvent::KeyPress) return QObject::eventFilter(aWatched, aEvent);
    auto* key = static_cast<QKeyEvent*>(aEvent);
    if (!(key->modifiers() & Qt::ControlModifier)) return false;
    switch (key->key()) {
      case Qt::Key_0:
        fSize.setValue(kDefaultFontSize);
        return true;
      case Qt::Key_A:
        fMemo.selectAll();
        return true;
      case Qt::Key_Plus:
      // On many keyboards plus is the shifted equals key, so CTRL with that key arrives as
      // Key_Equal unless Shift is held too.
      case Qt::Key_Equal:
        Step(kFontSizeStep);
        return true;
      case Qt::Key_Minus:
        Step(-kFontSizeStep);
        return true;
      default:
        return false;
    }
  }

 private:
  // QSpinBox limits the value to its own range, so stepping past an end stops there. A changed
  // value raises valueChanged, which leads to ApplyPreviewFont; the filter never touches the font
  // itself.
  void Step(int aDelta) { fSize.setValue(fSize.value() + aDelta); }

  QPlainTextEdit& fMemo;
  QSpinBox& fSize;
};

}  // namespace

// Joins the widgets of the font step to their handlers. A second call would connect the signals
// twice and run each handler twice per event, so call it once per form.
void TMainFormGlyphtide::ConnectFontCommands() {
  connect(btnFontGenerate, &QPushButton::clicked, this, [this] { btnFontGenerateClick(); });
  connect(btnFontSaveAs, &QPushButton::clicked, this, [this] { SaveFontCommand(); });
  connect(btnFontSaveWebFont, &QPushButton::clicked, this, [this] { SaveWebFontCommand(); });
  connect(btnFontInstall, &QPushButton::clicked, this, [this] { InstallFontCommand(); });
  connect(btnFontEditWithTypeloom, &QPushButton::clicked, this, [this] { btnFontEditWithTypeloomClick(); });
  // Qt sends activated when the user picks an entry, not when code sets the index. The
  // setCurrentIndex in mmFontPreviewChange therefore does not come back here and overwrite the
  // text being typed.
  connect(cbSampleText2, QOverload<int>::of(&QComboBox::activated), this,
          [this](int aIndex) { SelectSampleText(aIndex); });
  connect(mmFontPreview, &QPlainTextEdit::textChanged, this, [this] { mmFontPreviewChange(); });
  connect(seFontSize, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] { ApplyPreviewFont(); });
  auto* keys = new TPreviewMemoKeys(*mmFontPreview, *seFontSize);
  mmFontPreview->installEventFilter(keys);
  // In a scroll area the wheel events arrive at the viewport and the key events at the memo
  // itself, so the filter has to watch both.
  mmFontPreview->viewport()->installEventFilter(keys);
}

// --- generation

void TMainFormGlyphtide::btnFontGenerateClick() {
  // Both questions come before the setup dialog, so a refusal leaves the current font, its name
  // and the image list as they were. Nothing about the font is replaced until GenerateFont has
  // returned true.
  if (!ConfirmMissingPages()) return;
  // An unsaved font is not replaced unasked; it stays until the new one is there.
  if (!ConfirmDiscardFont()) return;
  auto setup = CreateForm<TFontGenerateSetupForm>(Settings(), this);
  // The proposal is the name of the last generated font, else the user name, else a fixed text.
  setup->SetFontName(!TheFontName2.empty() ? TheFontName2 : !TheUsername.empty() ? TheUsername : TText(u"My Font"));
  setup->Initialize();
  const int answer = FontStepHooks.ShowSetup ? FontStepHooks.ShowSetup(*setup) : setup->exec();
  if (answer != mrOk) return;
  setup->Finalize();
  const TText fontName = setup->GetFontName();
  const TFontSubfamilyStyle style = setup->GetFontStyle();
  TheImageNames.clear();
  bool generated = false;
  if (IsSinglePage()) {
    generated = GenerateFont(&FTemplateImage, {}, setup->GetThreshold(), setup->GetFilter(), fontName, style);
  } else {
    for (int32_t i = 0; i < FMPPages->GetCount(); ++i) {
      const TMPPage& page = FMPPages->GetItem(i);
      // An invalid page leaves an empty path instead of being skipped, so that the position in the
      // list stays equal to the page slot. With page 2 of 3 missing, the list holds path, empty,
      // path, and page 3 is still the third entry. TurnTracedPages relies on this numbering.
      TheImageNames.push_back(page.Valid() ? page.TmpFilename() : std::filesystem::path());
    }
    generated = GenerateFont(nullptr, TheImageNames, setup->GetThreshold(), setup->GetFilter(), fontName, style);
  }
  setup.reset();
  if (!generated) {
    UpdateGUI();
    return;
  }
  // This raises NumberOfGeneratedFonts, so it has to run before the comparison with 1 at the end
  // that decides on the congratulation.
  SetNewGeneratedFont(true);
  // The kerning settings go back to fixed values, so what was set for the previous font does not
  // carry over to the new one.
  fKernAutoKernSettings = TKernAutoKernSettings{25, true, true, false, true, 20};
  TheFontName2 = fontName;
  TheFontStyle2 = style;
  TheFullFontName2 = FullFontNameOf(fontName, style);
  // Has to follow the assignment of TheFontStyle2, because ApplyPreviewFont asks the loader for
  // the font in that style.
  RefreshPreviewFont();
  // The file on disk, if there was one, holds the previous font. With the name cleared, the
  // Typeloom command asks for a save instead of opening that file.
  TheFontFileName.clear();
  sdFont.FileName = FileSafeName(TheFullFontName2) + u".ttf";
  sdWebFont.FileName = FileSafeName(TheFullFontName2) + u".woff";
  UpdateGUI();
  if (Settings().NumberOfGeneratedFonts == 1)
    Prompts().MessageDlg(this,
                         u"Congratulations, you have generated your first font! You can now save and install the font "
                         u"file.",
                         mtInformation, {mbOK});
}

// Asks nothing for a single-page template, a complete set of pages or a switched-off warning. The
// choice not to be asked again is stored on Yes alone; after a refusal the warning stays on.
bool TMainFormGlyphtide::ConfirmMissingPages() {
  if (IsSinglePage() || FMPPages->GetAllValid() || !Settings().WarnAboutMissingPages) return true;
  const TWideWarningResult answer =
      Prompts().WideWarning(this, u"Confirm missing template pages",
                            u"You are about to generate a font while you have not included all template pages. Do "
                            u"you want to continue?",
                            true);
  if (answer.ModalResult != mrYes) return false;
  Settings().WarnAboutMissingPages = answer.ShowAgain;
  return true;
}

// Builds the new font in a container of its own, which the dialog fills while it runs.
// fFontContainer is replaced after mrOk, so a cancelled run loses nothing. The caller gives either
// aImage for a single page or aFileNames for several, and the image must stay alive and unchanged
// until the dialog is gone.
bool TMainFormGlyphtide::GenerateFont(const TBitmap32* aImage, const std::vector<std::filesystem::path>& aFileNames,
                                      int32_t aThreshold, TSmoothType aFilter, TTextView aFontName,
                                      TFontSubfamilyStyle aStyle) {
  if (!ActiveFontTemplate) return false;
  auto dialog = CreateForm<TGenerateOutlinesForm>(this);
  auto font = std::make_unique<TFontContainer>();
  if (FontStepHooks.PrepareFont) FontStepHooks.PrepareFont(*font);
  font->Init(ActiveFontTemplate->IsSymbol, FontEmbeddingBits(Settings().FontEmbeddingItemIndex));
  dialog->fFontContainer = font.get();
  dialog->TheFontTemplate = ActiveFontTemplate;
  dialog->TheKnownTemplates = TheFontTemplates.get();
  dialog->TheSourceImage = aImage;
  dialog->TheSourceImageNames = aFileNames;
  dialog->TheFontName = TText(aFontName);
  dialog->TheFontStyle = aStyle;
  dialog->TheCopyright = CopyrightOfYear(Settings().FontCopyright, CurrentYear());
  dialog->TheSettings = GenerationSettingsOf(Settings());
  dialog->Threshold = aThreshold;
  dialog->Filter = aFilter;
  if (FontStepHooks.PrepareGeneration) FontStepHooks.PrepareGeneration(*dialog);
  dialog->Initialize();
  const bool adopted = dialog->exec() == mrOk;
  // Has to be read before the dialog is destroyed below; the list is a copy and outlives it.
  const std::vector<int32_t> turned = dialog->TurnedPages();
  // The thread goes before the font it filled.
  dialog.reset();
  if (!adopted) return false;
  fFontContainer = std::move(font);
  // Turning changes FTemplateImage, which the dialog used as its source image, so it waits until
  // the dialog is gone.
  TurnTracedPages(turned);
  return true;
}

// Turns the stored pictures of the pages listed by the generation dialog, so the completed
// template matches what was traced. The try sits inside the loop: a page that fails is reported
// and the remaining ones are still turned.
void TMainFormGlyphtide::TurnTracedPages(const std::vector<int32_t>& aPages) {
  if (aPages.empty()) return;
  for (const int32_t page : aPages) {
    try {
      if (IsSinglePage()) {
        if (page == 1 && !FTemplateImage.Empty()) FTemplateImage = TurnedPage(FTemplateImage);
        continue;
      }
      // The run numbers the slots in order, empty ones included.
      const int32_t slot = page - 1;
      // Page numbers start at 1 and slots at 0, so page 3 is slot 2. Numbers outside the list and
      // slots without a valid picture are passed over.
      if (slot < 0 || slot >= FMPPages->GetCount() || !FMPPages->GetItem(slot).Valid()) continue;
      TMPPage& item = FMPPages->GetItem(slot);
      // The page on screen also lives in FTemplateImage. That copy is turned and then written out,
      // so the screen and the temporary file agree; the other pages are read back from their files
      // below.
      if (slot == FMPPages->ItemIndex) {
        FTemplateImage = TurnedPage(FTemplateImage);
        item.SaveTemp(FTemplateImage);
        continue;
      }
      TWICImageEx stored;
      stored.LoadFromFile(item.TmpFilename());
      TBitmap32 picture;
      stored.GetPageFrame(picture, 0);
      item.SaveTemp(TurnedPage(picture));
    } catch (const Exception& e) {
      ShowIntakeError(e);
    }
  }
  UpdateCompletedTemplate();
}

// Keeps the unsaved flag and two counters. A call with true counts a generated font each time; a
// call with false counts a stored font when the flag was set before. Generating twice and then
// saving twice gives 2 generated and 1 stored, because the second save finds the flag already
// cleared.
void TMainFormGlyphtide::SetNewGeneratedFont(bool aGenerated) {
  if (aGenerated != FIsNewGeneratedFont) {
    FIsNewGeneratedFont = aGenerated;
    if (!aGenerated) ++Settings().NumberOfStoredFonts;
  }
  if (aGenerated) ++Settings().NumberOfGeneratedFonts;
}

// Sets the flag directly instead of calling SetNewGeneratedFont(true), which would count an edit
// as another generated font. The next save then counts as a stored font again.
void TMainFormGlyphtide::MarkFontChanged() {
  if (fFontContainer) FIsNewGeneratedFont = true;
}

// --- preview

void TMainFormGlyphtide::PresetExportOptions(TAbstractTTFExportOptions& aOptions) const {
  if (ActiveFontTemplate) {
    // The qualifier is needed: inside the member function the plain name finds the member itself,
    // which hides the free function of the same name.
    glyphtide::PresetExportOptions(aOptions, *ActiveFontTemplate);
  } else {
    glyphtide::PresetExportOptions(aOptions, TFontTemplate());
  }
  aOptions.AutoHinterFileName = Settings().AutoHinterFileName;
}

// Runs the thread to its end and hands back its status; the thread object stays with the caller,
// who can still read its stream or failure text. The hinting question follows a successful export,
// not a cancelled or failed one.
TActionStatus TMainFormGlyphtide::RunFontExport(TAbstractFontExportThread& aThread) {
  // A quick export (a preview is a few milliseconds) shows no dialog.
  const TActionStatus status = FontStepHooks.RunExport
                                   ? FontStepHooks.RunExport(aThread, kExportTitle)
                                   : RunProgressDialogUnlessQuick(this, aThread, kExportTitle, kQuietExportMs);
  if (status.IsSucceeded()) AskForHintingHelp(aThread);
  return status;
}

// Exports the current font to memory under a temporary family name and loads those bytes. Needs a
// font container, and expects RefreshPreviewFont to have cleared FontPreview.Active, since the
// early returns leave that flag untouched.
void TMainFormGlyphtide::ExportPreviewFont() {
  TTrueTypeFontExportThread thread(*fFontContainer, nullptr);
  thread.SetExportToStream(true);
  PresetExportOptions(thread.Options());
  // A family of its own for every preview, even within one tick.
  uint64_t number = kPreviewFamilyBase + (FontStepHooks.PreviewTicks ? FontStepHooks.PreviewTicks() : SteadyTicks());
  // With a tick count of 1234 the number is 5000001234; a second preview in the same millisecond
  // gets 5000001235. The same rule covers a wrapped tick count, so the numbers rise throughout the
  // life of the form.
  if (number <= fLastPreviewNumber) number = fLastPreviewNumber + 1;
  fLastPreviewNumber = number;
  thread.Options().FontFamily = u"A Glyphtide Font " + FromUtf8(std::to_string(number));
  if (!RunFontExport(thread).IsSucceeded()) return;
  if (!fPreviewFontLoader->Load(thread.Stream().Bytes())) return;
  FontPreview.Handle = uint64_t(fPreviewFontLoader->Handle());
  FontPreview.Filename = FromPath(fPreviewFontLoader->FileName());
  FontPreview.FullFontName = FromQString(fPreviewFontLoader->Family());
  // Set last, after the fields are filled, so an exception on the way leaves the preview inactive.
  FontPreview.Active = true;
}

// Call this after the font container or its style has changed. Without a container, or after a
// failed export, it still ends in ApplyPreviewFont, which then takes the memo off the removed
// family.
void TMainFormGlyphtide::RefreshPreviewFont() {
  // The old font goes first; a new one that fails leaves none.
  fPreviewFontLoader->Remove();
  FontPreview.Active = false;
  if (fFontContainer) {
    try {
      ExportPreviewFont();
    } catch (const Exception&) {
      FontPreview.Active = false;
    }
  }
  ApplyPreviewFont();
}

void TMainFormGlyphtide::ApplyPreviewFont() {
  // While the form is being created, changes of the size box may arrive too early, so they are
  // ignored.
  if (fCreating) return;
  // Without a preview font the system's general font stands for the designed one.
  QFont font = mmFontPreview->font();
  if (FontPreview.Active) {
    font = fPreviewFontLoader->FontOf(TheFontStyle2, font.pointSize());
  } else {
    // The memo may still carry the family, bold and italic of the preview font just removed, so
    // all three are reset.
    font.setFamily(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    font.setBold(false);
    font.setItalic(false);
  }
  const int size = seFontSize->value();
  font.setPointSize(size >= seFontSize->minimum() && size <= seFontSize->maximum() ? size
                                                                                   : mmFontPreview->font().pointSize());
  mmFontPreview->setFont(font);
}

// --- sample texts

TText TMainFormGlyphtide::SampleTextShown(const TText& aText) const {
  if (aText != kTemplateCharacterSet) return aText;
  return ActiveFontTemplate ? JoinLines(TemplateCharacterLines(*ActiveFontTemplate)) : TText();
}

void TMainFormGlyphtide::SetSampleMemo(const TText& aText) {
  // setPlainText raises textChanged at once, and mmFontPreviewChange would take the new sample for
  // an edit by the user. The earlier value is put back rather than false, so a call made while the
  // flag is already set does not clear it too soon.
  const bool inSet = fInSetSampleText;
  fInSetSampleText = true;
  mmFontPreview->setPlainText(ToQString(SampleTextShown(aText)));
  mmFontPreview->moveCursor(QTextCursor::Start);
  mmFontPreview->ensureCursorVisible();
  fInSetSampleText = inSet;
}

void TMainFormGlyphtide::SelectSampleText(int32_t aIndex) {
  if (aIndex < 0 || aIndex >= fSamples->Count()) return;
  fSamples->SetItemIndex(aIndex);
  SetSampleMemo(fSamples->GetTextSample(aIndex).Text());
}

// To be called when the active template changes: of the samples, the character set is the one
// whose shown text depends on it. Edited text has index -1 and is left alone.
void TMainFormGlyphtide::RefreshTemplateSample() {
  const int32_t index = fSamples ? fSamples->ItemIndex() : -1;
  if (index < 0 || index >= fSamples->Count()) return;
  const TText& text = fSamples->GetTextSample(index).Text();
  if (text == kTemplateCharacterSet) SetSampleMemo(text);
}

// Turns an edited sample into a text of the user's own. The first real change to a sample titled
// "Pangram" sets the current title to "Pangram *" and the index to -1; later changes take the
// short branch and just store the text. The sample itself is not altered.
void TMainFormGlyphtide::mmFontPreviewChange() {
  if (fInSetSampleText) return;
  const TText text = FromQString(mmFontPreview->toPlainText());
  const int32_t index = fSamples->ItemIndex();
  if (index < 0) {
    fSamples->SetCurrentText(text);
    return;
  }
  const TTextSample& sample = fSamples->GetTextSample(index);
  // The character set sample stores the marker but shows the expanded lines, so the memo is
  // compared with both forms.
  if (text == sample.Text() || text == SampleTextShown(sample.Text())) return;
  fSamples->SetCurrentTitle(sample.Title() + u" *");
  fSamples->SetCurrentText(text);
  fSamples->SetItemIndex(-1);
  cbSampleText2->setCurrentIndex(cbSampleText2->count() - 1);
}

// --- saving, installing, editing

bool TMainFormGlyphtide::SaveFontCommand() {
  const bool saved = SaveFontAs();
  if (saved) SetNewGeneratedFont(false);
  return saved;
}

bool TMainFormGlyphtide::SaveFontAs() {
  if (!fFontContainer) return false;
  sdFont.Filter = u"TrueType Font (*.ttf)|*.ttf";
  sdFont.DefaultExt = u"ttf";
  sdFont.InitialDir = ToPath(Settings().LastKnownFolderSaveFont);
  const TFileAnswer answer = Prompts().SaveFile(this, sdFont);
  if (!answer.Accepted || answer.FileName().empty()) return false;
  const std::filesystem::path file = NameWithTypeExtension(sdFont, answer);
  // The folder is remembered before the export runs, so the next dialog opens there even if this
  // export fails.
  Settings().LastKnownFolderSaveFont = FromPath(file.parent_path());
  const bool exported = ExportTrueTypeFile(file);
  // Only a written file counts: a failed save keeps the font unsaved.
  if (exported) TheFontFileName = FromPath(file);
  UpdateGUI();
  return exported;
}

// Shared by Save Font and Install. Needs a font container. aFailure may be null and is written on
// failure alone, so the caller must preset it if it reads the text after a success.
bool TMainFormGlyphtide::ExportTrueTypeFile(const std::filesystem::path& aFileName, TExistingFileAction aExisting,
                                            TText* aFailure) {
  TTrueTypeFontExportThread thread(*fFontContainer, nullptr);
  PresetExportOptions(thread.Options());
  thread.Options().FileName = FromPath(aFileName);
  thread.Options().ExistingFiles = aExisting;
  const TActionStatus status = RunFontExport(thread);
  if (!status.IsSucceeded() && aFailure) *aFailure = ExportFailure(status, thread);
  return status.IsSucceeded();
}

bool TMainFormGlyphtide::SaveWebFontCommand() {
  const bool saved = SaveWebFontAs();
  if (saved) SetNewGeneratedFont(false);
  return saved;
}

bool TMainFormGlyphtide::SaveWebFontAs() {
  if (!fFontContainer) return false;
  sdWebFont.Filter = u"Web Open Font Format 1 (*.woff)|*.woff|Web Open Font Format 2 (*.woff2)|*.woff2";
  sdWebFont.DefaultExt = u"woff2";
  // Filter indexes count from 1 here, so 2 preselects the WOFF2 entry, in line with the default
  // extension.
  sdWebFont.FilterIndex = 2;
  sdWebFont.InitialDir = ToPath(Settings().LastKnownFolderSaveFont);
  // The proposed name follows the preselected type.
  sdWebFont.FileName = ProposedSaveName(sdWebFont);
  const TFileAnswer answer = Prompts().SaveFile(this, sdWebFont);
  if (!answer.Accepted || answer.FileName().empty()) return false;
  const std::filesystem::path file = NameWithTypeExtension(sdWebFont, answer);
  Settings().LastKnownFolderSaveFont = FromPath(file.parent_path());
  TWoffExportThread thread(*fFontContainer, nullptr);
  PresetExportOptions(thread.Options());
  thread.Options().FileName = FromPath(file);
  // The extension decides, whatever type was chosen.
  thread.Options().WOFFVersions = LowerCase(FromPath(file.extension())) == u".woff2" ? 2 : 1;
  const TActionStatus status = FontStepHooks.RunExport
                                   ? FontStepHooks.RunExport(thread, kExportTitle)
                                   : RunProgressDialogUnlessQuick(this, thread, kExportTitle, kQuietExportMs);
  const bool exported = status.IsSucceeded();
  if (exported) TheFontFileName = FromPath(file);
  UpdateGUI();
  return exported;
}

// Reads the name from the font itself and not from TheFullFontName2, so the installed-font lookup
// uses the name the container holds now. The container must exist.
TText TMainFormGlyphtide::GeneratedFullFontName() const {
  return fFontContainer->GetDefaultVarInstance().NameFullFontName().DefaultName();
}

// Looks for an installed font of the same full name first and asks before replacing it. The path
// found is passed on and selects between replacing and a fresh install. A successful install
// clears the unsaved flag like a save, but sets no TheFontFileName, because the exported file lies
// in a temporary folder.
bool TMainFormGlyphtide::InstallFontCommand() {
  if (!fFontContainer) return false;
  const TText name = GeneratedFullFontName();
  std::filesystem::path installed;
  try {
    if (GetInstalledFontFileName(name, installed) && !ConfirmReplaceInstalledFont(name, installed)) return false;
  } catch (const Exception& e) {
    Prompts().MessageDlg(this, e.Message(), mtError, {mbOK});
    return false;
  }
  TText reason;
  const bool done = InstallFontToSystem(reason, installed);
  if (done) {
    Prompts().MessageDlg(this, SafeFormat(u"Font '%s' successfully installed.", {name}), mtInformation, {mbOK});
    SetNewGeneratedFont(false);
  } else {
    Prompts().MessageDlg(this, SafeFormat(u"Could not install font '%s'. Reason: %s.", {name, reason}), mtError,
                         {mbOK});
  }
  return done;
}

bool TMainFormGlyphtide::ConfirmReplaceInstalledFont(TTextView aName, const std::filesystem::path& aInstalled) {
  // Only the user's own copy can go; a font of the system stays.
  if (!IsInUserFontsFolder(aInstalled)) {
    Prompts().MessageDlg(this,
                         SafeFormat(u"The font '%s' is already installed as \"%s\", outside your own fonts folder. "
                                    u"To install a new version, first remove the old version.",
                                    {aName, FromPath(aInstalled)}),
                         mtError, {mbOK});
    return false;
  }
  return Prompts().MessageDlg(this,
                              SafeFormat(u"The font '%s' is already installed in your fonts folder as \"%s\". Do you "
                                         u"want to replace it with this version?",
                                         {aName, FromPath(aInstalled)}),
                              mtConfirmation, {mbYes, mbNo}) == mrYes;
}

bool TMainFormGlyphtide::InstallFontToSystem(TText& aReason, const std::filesystem::path& aReplaced) {
  aReason.clear();
  const TText name = GeneratedFullFontName();
  try {
    // The folder object has to live until the install call returns, as that call works from the
    // file exported into it.
    const TPrivateTempFolder folder;
    const std::filesystem::path file = folder.Path() / ToPath(FileSafeName(name) + u".ttf");
    // A failed export installs nothing.
    if (!ExportTrueTypeFile(file, efaOverwrite, &aReason)) return false;
    if (!aReplaced.empty()) return ReplaceInstalledFontFile(file, aReplaced, name, aReason);
    return InstallFontFile(file, u"", name, 1, aReason);
  } catch (const Exception& e) {
    aReason = e.Message();
    return false;
  }
}

void TMainFormGlyphtide::OpenFontWebLink(int32_t aKind) {
  const bool opened = FontStepHooks.OpenWebLink ? FontStepHooks.OpenWebLink(aKind) : OpenWebLink(aKind, true);
  if (opened) return;
  Prompts().MessageDlg(
      this, u"Unable to open " + TText(kMakerWebAddress) + u" - try to open this page in your internet browser.",
      mtInformation, {mbOK});
}

void TMainFormGlyphtide::btnFontEditWithTypeloomClick() {
  const std::filesystem::path editor = TSystemUtils::GetTypeloomExeFileName();
  std::error_code error;
  if (editor.empty() || !std::filesystem::is_regular_file(editor, error)) {
    if (Prompts().MessageDlg(this,
                             u"Typeloom is an advanced font editor, that allows you to further improve your fonts. "
                             u"Do you want to download Typeloom right now?",
                             mtError, {mbYes, mbNo}) == mrYes)
      OpenFontWebLink(wlPurchase);
    return;
  }
  // The name may be empty or its file deleted since the last save; both lead to the offer to save.
  if (!IsExistingFile(TheFontFileName) &&
      Prompts().MessageDlg(this,
                           u"To edit the font in Typeloom, you first need to save it. Do you wish to save it now?",
                           mtWarning, {mbYes, mbNo}) == mrYes)
    SaveFontCommand();
  // Checked again because the user may have said No, cancelled the dialog or had a failed export.
  // Each of these ends the command here without a further message.
  if (!IsExistingFile(TheFontFileName)) return;
  // Editors carry no version resource here: a web font goes to the editor untested.
  if (!TSystemUtils::ExecuteApplication(editor, {TheFontFileName}))
    Prompts().MessageDlg(this, SafeFormat(u"Typeloom could not be started (%s).", {FromPath(editor)}), mtError, {mbOK});
}

}  // namespace glyphtide
