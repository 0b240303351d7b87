// The main window's life: creation, first show, the close question and the
// state it saves when it goes.
#include "shell/main_window/main_form.h"

#include <pwd.h>
#include <unistd.h>

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPrinterInfo>
#include <QLayout>
#include <QShowEvent>
#include <QWindow>

#include "container/font_container.h"
#include "foundation/file_version_info.h"
#include "foundation/system_utils.h"
#include "foundation/text.h"
#include "handwriting/font_template.h"
#include "handwriting/font_templates.h"
#include "services/language_manager.h"
#include "services/sample_texts.h"
#include "services/widgets/application_title.h"
#include "services/widgets/help_hook.h"
#include "services/widgets/qt_text.h"
#include "services/widgets/translators_collector.h"
#include "services/widgets/update_form.h"
#include "shell/main_window/frame_preview_host_adapter.h"
#include "shell/main_window/main_form_snippets.h"
#include "shell/mp_pages.h"
#include "shell/preview/frame_preview.h"
#include "shell/preview/print_preview.h"

namespace glyphtide {

namespace snip = main_form_snippets;

namespace {

bool AnyPrinter() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

// Asks for the keys held at this moment, not those of the last input event, since FormCreate calls
// it before the window has received any.
bool KeyboardCtrlDown() { return (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0; }

// The login name of the user the process runs as; empty when unknown.
TText PasswordEntryName() {
  // sysconf gives -1 when the system states no limit; 16384 bytes are used then.
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(static_cast<size_t>(size > 0 ? size : 16384));
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry is no error to getpwuid_r: it returns 0 and leaves found null, so both
  // are checked. The name points into buffer and must be converted before buffer goes.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      found->pw_name == nullptr)
    return {};
  return FromQString(QString::fromLocal8Bit(found->pw_name));
}

}  // namespace

// Builds the controls only. fSettings stays null until AfterConstruction runs FormCreate, so
// nothing called from here may use Settings().
TMainFormGlyphtide::TMainFormGlyphtide(TMainFormOptions aOptions, QWidget* aParent)
    : TQVBaseMainWindow(aParent),
      fPrompts(aOptions.Prompts ? std::move(aOptions.Prompts) : std::make_unique<TQtPrompts>()),
      fCtrlKeyDown(aOptions.CtrlKeyDown ? std::move(aOptions.CtrlKeyDown) : KeyboardCtrlDown),
      fUserName(aOptions.UserName ? std::move(aOptions.UserName) : PasswordEntryName),
      fPrintersAvailable(aOptions.PrintersAvailable ? std::move(aOptions.PrintersAvailable) : AnyPrinter) {
  setObjectName("MainFormGlyphtide");
  // With a zero interval the timer fires once, after the pending events are handled; each further
  // idle moment needs a new ArmIdle.
  fIdleTimer.setSingleShot(true);
  fIdleTimer.setInterval(0);
  connect(&fIdleTimer, &QTimer::timeout, this, &TMainFormGlyphtide::ApplicationIdle);
  // The frame created below gets a reference to this adapter, so the adapter comes first;
  // CreateControls must also run before the frame, as it makes the panel that hosts it.
  fPreviewHost = std::make_unique<TFramePreviewHostAdapter>(*this);
  CreateControls();
  // The completed-template preview, moved between the two completed pages.
  FPreviewFrame = CreateFrame<TFramePreview>(pnlCompletedTemplateSP, *fPreviewHost);
  FPreviewFrame->setObjectName("FPreviewFrame");
  pnlCompletedTemplateSP->layout()->addWidget(FPreviewFrame);
  ConnectCommands();
}

TMainFormGlyphtide::~TMainFormGlyphtide() {
  fIdleTimer.stop();
  TUpdateForm::FreeFormEx();  // the kept update dialog is a child of the window
  FormDestroy();
  // The hook set in FormCreate captures this window, so it must not outlast it.
  SetHelpContentsHook({});
}

void TMainFormGlyphtide::AfterConstruction() {
  TQVBaseMainWindow::AfterConstruction();
  FormCreate();
  // A yes to the reset question skips the stored placement altogether; otherwise the default
  // placement serves only when restoring fails.
  if (fFactoryDefaults || !RestoreWindowPlacement(kPlacementKey, true, true)) DefaultWindowPlacement();
  fCreating = false;
  raise();
  activateWindow();
  ArmIdle();  // the first idle moment
}

// The order matters: the settings name the language, and the language must be started before the
// reset question can be translated.
void TMainFormGlyphtide::FormCreate() {
  fSettings = std::make_unique<TAppSettings>();
  fSettings->LoadFromFile();
  InitTranslatorsCollector();
  LanguageManager().StartUp(fSettings->Language);
  fFactoryDefaults = false;
  if (fCtrlKeyDown()) {
    raise();
    const TText question =
        TranslateSnippet(snip::kResetSettings) + u"\n\n" + TranslateSnippet(snip::kResetSettingsQuestion);
    fFactoryDefaults = Prompts().MessageDlg(this, question, mtWarning, {mbYes, mbNo}) == mrYes;
  }
  pcMain->tabBar()->hide();
  pcMain->setCurrentIndex(0);
  ApplySystemFont();
  fSamples = std::make_unique<TSampleList>(atGlyphtide);
  // A failure here, such as a template list that cannot be loaded, ends the initialization where
  // it stands, but the window still opens with its user name, title and help hook.
  try {
    InitializeMainWindow();
  } catch (...) {
  }
  TheUsername = Trim(fUserName());
  setWindowTitle(ToQString(ApplicationVersionInfo().ProductName + u" " + ApplicationVersionInfo().Version));
  UpdateScaledImages();
  SetHelpContentsHook([this](int aHelpContext) { ShowHelpTopic(aHelpContext); });
}

void TMainFormGlyphtide::InitializeMainWindow() {
  SetApplicationTitle(ApplicationVersionInfo().FullProductName);
  ++fSettings->RunCounter;
  FMPPages = std::make_unique<TMPPages>();
  FilesToBeOpened.clear();
  FTemplateImage = TBitmap32();
  TheImageNames.clear();
  IsFirstTime = true;
  FIsNewGeneratedFont = false;
  fFontContainer.reset();
  TheFontName2.clear();
  FontPreview.Active = false;
  TheFontTemplates = std::make_unique<TFontTemplates>();
  TheFontTemplates->LoadFromFile();
  FillTemplateCombo();
  // The stored index is set without signals, because SelectTemplate below makes the choice once
  // the logo and the preview are ready. With 5 templates a stored 7 falls back to 0; an empty list
  // gives -1.
  QSignalBlocker blocker(cbTemplateEmpty);
  cbTemplateEmpty->setCurrentIndex(fSettings->LastTemplateUsed >= 0 &&
                                           fSettings->LastTemplateUsed < cbTemplateEmpty->count()
                                       ? fSettings->LastTemplateUsed
                                       : (cbTemplateEmpty->count() > 0 ? 0 : -1));
  blocker.unblock();
  InitializeRunState();
  ResetTemplatePreview();
  AlreadyInOnIdle = false;
  LoadCustomLogo();
  SelectTemplate();
  SetCurrentPage(1);
}

void TMainFormGlyphtide::InitializeRunState() {
  if (fSettings->FirstRun) {
    fSettings->FirstRun = false;
    fSettings->FirstRunDate = Now();
  }
  // InitializeMainWindow has already counted this run: a stored 9 becomes 10 and still shows the
  // hints, a stored 10 becomes 11 and does not.
  ShowStepHints = fSettings->RunCounter <= 10;
  fHasPrinter = fPrintersAvailable();
  seFontSize->setValue(fSettings->PreviewFontSize);
  LoadSampleTexts();
}

void TMainFormGlyphtide::showEvent(QShowEvent* aEvent) {
  TQVBaseMainWindow::showEvent(aEvent);
  // Only the first show made by the program counts; spontaneous ones come from the window system,
  // for instance when a minimized window is restored. The native window behind windowHandle exists
  // by now, so its screen changes can be followed.
  if (!fShown && !aEvent->spontaneous()) {
    fShown = true;
    if (QWindow* window = windowHandle())
      connect(window, &QWindow::screenChanged, this, [this] {
        if (!fCreating) UpdateScaledImages();
      });
    FormShow();
  }
}

// Each stored view setting is applied in a try block of its own, so one that fails leaves the
// others and the final UpdateGUI to run.
void TMainFormGlyphtide::FormShow() {
  UpdateScaledImages();
  ShowEmptyTemplateStep();
  RefreshTemplatePreview();
  UpdateCompletedTemplate();
  try {
    ppTemplate->SetZoom(fSettings->PreviewTemplateEmptyZoom);
    ppTemplate->SetZoomState(fSettings->PreviewTemplateEmptyZoomState);
  } catch (...) {
  }
  try {
    FPreviewFrame->LoadGUI(*fSettings);
  } catch (...) {
  }
  try {
    ApplyCodepointFormat();
  } catch (...) {
  }
  UpdateGUI();
}

bool TMainFormGlyphtide::FormClose() { return ConfirmDiscardFont(); }

// Ignoring the event keeps the window open; that happens when ConfirmDiscardFont returns false
// because the user kept an unsaved font.
void TMainFormGlyphtide::closeEvent(QCloseEvent* aEvent) {
  if (FormClose()) {
    aEvent->accept();
  } else {
    aEvent->ignore();
  }
}

void TMainFormGlyphtide::FormDestroy() {
  // Runs once, and not at all when FormCreate never made the settings.
  if (fDestroyed || !fSettings) return;
  fDestroyed = true;
  // The welcome dialog writes the settings when it goes.
  delete fWelcomeDialog.data();
  // Reads the controls and the sample texts, so it comes before anything is freed. Its own try
  // block lets the cleanup and SaveToFile go on when it fails; no exception may leave here, as the
  // destructor is the caller.
  try {
    SaveWindowState();
  } catch (...) {
  }
  try {
    fSamples.reset();
    // Points at an item of TheFontTemplates, so it is cleared before the list is freed.
    ActiveFontTemplate = nullptr;
    TheFontTemplates.reset();
    fFontContainer.reset();
    // Called after the container is reset, so the preview is refreshed with no generated font
    // present.
    RefreshPreviewFont();
    TheImageNames.clear();
    FTemplateImage = TBitmap32();
    FMPPages.reset();
    FilesToBeOpened.clear();
    // Comes last to include what the welcome dialog and SaveWindowState put into the settings.
    fSettings->SaveToFile();
  } catch (...) {
  }
}

// Copies the font size, zoom and preview state from the controls into fSettings; FormDestroy
// writes the settings file afterwards. The controls and fSamples must still exist.
void TMainFormGlyphtide::SaveWindowState() {
  SaveWindowPlacement(kPlacementKey, true);
  fSettings->PreviewFontSize = seFontSize->value();
  fSettings->PreviewTemplateEmptyZoom = ppTemplate->Zoom();
  fSettings->PreviewTemplateEmptyZoomState = static_cast<int32_t>(ppTemplate->ZoomState());
  FPreviewFrame->SaveGUI(*fSettings);
  StoreSampleTexts();
}

}  // namespace glyphtide
