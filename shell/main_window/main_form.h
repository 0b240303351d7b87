// The program's main window: three steps (empty template, completed
// template, font) as the pages of a page control with hidden tabs, chosen
// by the step buttons on the left. The window owns the settings, the
// template list, the completed pages, the page on screen and the generated
// font; its sections live in files of their own, named below.
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSize>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "fontdata/font_enums.h"
#include "fontio/export_options.h"
#include "foundation/progress_thread.h"
#include "outline/drawing/bitmap32.h"
#include "handwriting/cell_extraction.h"
#include "services/app_settings.h"
#include "services/widgets/base_form.h"
#include "shell/generation/preview_font_loader.h"
#include "shell/main_window/prompts.h"
#include "shell/preview/template_print_job.h"

class QImage;
class QPrinter;

namespace glyphtide {

class TAbstractFontExportThread;
class TAdjustMetricsForm;
class TCharMetricsObjectList;
class TFontContainer;
class TFontGenerateSetupForm;
class TFontTemplate;
class TFontTemplates;
class TFramePreview;
class TGenerateOutlinesForm;
class IFramePreviewHost;
class TMPPages;
class TOpticalMetrics;
class TOptionsForm;
class TTemplateEditorForm;
class TPrintPreview;
class TQvcPanel;
class TSampleList;
class TqvcClipboardViewer;
class ISaneApi;
struct TTemplateSheet;

// Settings of the last optical metrics, reused by Add Kerning.
struct TKernAutoKernSettings {
  int32_t SpacingFactor = 25;
  bool ExcludeDigits = true;
  bool ExcludeLowerUpper = true;
  bool ExcludeLowerLower = false;
  bool UseBaseGlyphMetrics = true;
  int32_t TrimValue = 20;
};

// The process-private font the sample text is shown in.
struct TFontPreview {
  uint64_t Handle = 0;
  TText Filename;
  TText FullFontName;
  bool Active = false;
};

// A stored window placement: "visible,maximised,left,top,width,height".
struct TWindowPlacementRec {
  bool Maximized = false;
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Width = 0;
  int32_t Height = 0;
};

// Reads the stored text in 64-bit arithmetic: six integer fields, the
// four of the rectangle inside the integer range with their sums, width
// and height above 0. False for anything else.
bool ParseWindowPlacement(TTextView aText, TWindowPlacementRec& aPlacement);

// What the window asks of its surroundings; empty members stand for the
// program's own (Qt's dialogs, the keyboard, the password entry).
struct TMainFormOptions {
  std::unique_ptr<IPrompts> Prompts;
  std::function<bool()> CtrlKeyDown;
  std::function<TText()> UserName;
  // Whether a printer is set up; empty: Qt's list of printers.
  std::function<bool()> PrintersAvailable;
};

// A step button; draws "Step n" in the free band at the top of its image
// while the window asks.
class TStepButton : public QToolButton {
  Q_OBJECT
 public:
  TStepButton(int32_t aStep, QWidget* aParent);
  std::function<bool()> ShowHint;

 protected:
  void paintEvent(QPaintEvent* aEvent) override;

 private:
  // The window font x 1.5, bold, shrunk until aHint fits aBand.
  QFont HintFont(const QString& aHint, const QSize& aBand) const;
  // aImage with the hint in its top band.
  QIcon HintedImage(const QIcon& aImage) const;

  int32_t fStep;
};

class TMainFormGlyphtide : public TQVBaseMainWindow {
  Q_OBJECT
 public:
  static constexpr char16_t kPlacementKey[] = u"Software\\Quorvane\\Glyphtide\\8.0\\Position\\Main Window";
  static constexpr char16_t kPlacementValue[] = u"Position";
  // The completed-template preview's paper, in pixels.
  static constexpr int32_t kCompletedPaperWidth = 794;
  static constexpr int32_t kCompletedPaperHeight = 1123;
  // How long an export runs unseen before its progress dialog shows.
  static constexpr uint32_t kQuietExportMs = 300;

  // ---- Creation and shutdown: main_form.cpp ----
  explicit TMainFormGlyphtide(TMainFormOptions aOptions = {}, QWidget* aParent = nullptr);
  ~TMainFormGlyphtide() override;
  // Runs FormCreate's steps after the factory translated the window, then
  // restores the placement.
  void AfterConstruction() override;
  // Between the first step of creation and the end of destruction.
  TAppSettings& Settings() const { return *fSettings; }
  IPrompts& Prompts() const { return *fPrompts; }
  bool Creating() const { return fCreating; }
  void SaveWindowState();

  // ---- Idle moments: main_form_idle.cpp ----
  // Arms the zero-timeout idle timer; the window arms it itself while the
  // first idle moment is due or files are queued. Call after queueing.
  void ArmIdle();
  void ApplicationIdle();
  bool IdleArmed() const { return fIdleTimer.isActive(); }

  // ---- Steps, state rules and template selection: main_form_steps.cpp ----
  void ShowEmptyTemplateStep();
  void ShowCompletedTemplateStep();
  void ShowFontStep();
  void UpdateGUI();
  void UpdateGUIAdvanced();
  // The combo box's template after ConfirmTemplateChange; the combo box
  // returns to the active template when the user kept the loaded work.
  void SelectTemplate();
  // The questions before a template change drops the loaded work: the
  // unsaved font, then the completed page. False when the user kept them.
  bool ConfirmTemplateChange(const TFontTemplate* aChosen);
  // Template aIndex of the list (none outside it) becomes the active one;
  // its pages start empty and the font goes, unasked.
  void AdoptTemplate(int32_t aIndex);
  void UpdateTemplateInfo();
  bool IsSinglePage() const { return LogicalTotalPages == 1; }
  // Page valid: the page on screen has pixels.
  bool PageValid() const { return !FTemplateImage.Empty(); }
  bool CanGenerate() const;

  // ---- Template preview: pages and zoom, main_form_preview.cpp ----
  void SetCurrentPage(int32_t aPage);
  void GotoPage(int32_t aPage);
  void MovePage(int32_t aDelta);
  void UpdatePageIndicator();
  // The page editor's accepted text; false (and a beep) when refused.
  bool AcceptPageText(const QString& aText);
  // Enter in the zoom combo box.
  void ApplyTypedZoom();
  void ResetTemplatePreview();
  void RefreshTemplatePreview();
  // Draws template pages in place of DrawTemplatePage when set.
  std::function<void(TFontTemplate& aTemplate, int32_t aPage, int32_t aTotalPages)> TemplatePageDrawer;

  // ---- The completed page and the font it leads to: main_form_completed.cpp ----
  void UpdateCompletedTemplate();
  // A new page: the generated font goes (after DiscardFont's question).
  // False when the user kept the font, so the new page must not come.
  bool NewCompletedTemplate();
  // Asks to save an unsaved generated font (Yes saves, a cancelled save or
  // Cancel keep it), then frees the font. False when it was kept.
  bool DiscardFont();
  // The save question alone: true when the font may go (saved, or the
  // user said No, or nothing to save).
  bool ConfirmDiscardFont();
  // Frees the font without asking, the preview font with it.
  void DropFont();
  void SetPreviewCaption(const QString& aCaption);

  // ---- Placement: main_form_placement.cpp ----
  void SaveWindowPlacement(TTextView aKey, bool aRecordMaximized);
  bool RestoreWindowPlacement(TTextView aKey, bool aMayMaximize, bool aSetShowState);
  void DefaultWindowPlacement();
  // Applies a parsed placement on the screens present; false when its
  // centre lies on none.
  bool ApplyWindowPlacement(const TWindowPlacementRec& aPlacement, bool aMayMaximize, bool aSetShowState);

  // ---- DPI and step images: main_form_scaling.cpp ----
  void UpdateScaledImages();

  // ---- Menu commands, help and about: main_form_help.cpp ----
  void miFileExitClick();
  void miToolsTemplateEditorClick();
  // The template editor's list after OK, aSelected chosen in it: the
  // active template stays when it is there unchanged and was chosen;
  // anything else asks ConfirmTemplateChange first. Kept work keeps the
  // active template (and the window's list when the edited one lacks it).
  void AdoptEditedTemplates(TFontTemplates& aEdited, int32_t aSelected);
  void miToolsOptionsClick();
  void miHelpContentsClick();
  void miHelpUserManualClick();
  void miCheckUpdateClick();
  void miQuorvaneWebSiteClick();
  void miOnlineSupportClick();
  void miHelpAboutClick();
  // Opens the topic's help page as links open (xdg-open); without the
  // pages a message names where they were looked for.
  void ShowHelpTopic(int aHelpContext);
  // The topic of the step on screen (F1).
  int CurrentStepHelpContext() const;
  static TText AboutCredits();
  // The modal runs of the two Tools dialogs; tests script them.
  struct TToolsHooks {
    std::function<int(TOptionsForm&)> ShowOptions;
    std::function<int(TTemplateEditorForm&)> ShowTemplateEditor;
  };
  TToolsHooks ToolsHooks;

  // ---- Sample texts: main_form_samples.cpp ----
  void LoadSampleTexts();
  void FillSampleTextList();
  // SampleText = one Base64 line of the serialised list; the previous text
  // stays when that fails.
  void StoreSampleTexts();

  // ---- Intake and font step (their files below) ----
  // Intake (main_form_intake.cpp): files, drop, paste, scan.
  void ConnectIntakeCommands();
  void OpenNextQueuedFile();
  void DropTarget1Drop(const std::vector<std::filesystem::path>& aFiles);
  // Font step (main_form_font.cpp): generate, save, install, metrics.
  void ConnectFontCommands();
  bool SaveFontCommand();
  void RefreshPreviewFont();
  void ApplyPreviewFont();
  // ---- Metrics and kerning: main_form_metrics.cpp ----
  void ConnectMetricsCommands();
  // The dialog, then on OK the spacing job and a new preview font.
  void btnFontAdjustMetricsClick();
  // The side-bearing job with the stored factor and figures choice; its
  // results replace the bearings only when it succeeded.
  void AdjustMetrics();
  void ApplyMetricsResults(const TCharMetricsObjectList& aResults);
  // Add Kerning with the settings of the last generation or metrics run.
  void btnFontAutoKernClick();
  // The optical kerning job into a new "latn_kern", which replaces the
  // previous one only when the job succeeded; then a new preview font.
  void AddKerning(const TKernAutoKernSettings& aSettings);
  void btnFontRemoveKernClick();
  // Replacements of the metrics commands' modal runs, for tests.
  struct TMetricsStepHooks {
    std::function<int(TAdjustMetricsForm&)> ShowAdjustMetrics;
    // Runs a spacing or kerning worker, its engine set up, in place of the
    // progress dialog.
    std::function<TActionStatus(TProgressThreadEx&, TOpticalMetrics&, TTextView aTitle)> RunOptical;
  };
  TMetricsStepHooks MetricsStepHooks;

 private:
  // The Unicode-only message on a symbol font; true when refused.
  bool RefuseSymbolFont();
  TActionStatus RunOpticalJob(TProgressThreadEx& aThread, TOpticalMetrics& aEngine, TTextView aTitle);

 public:
  // ---- end of metrics and kerning ----

  // ---- Template look: main_form_template_look.cpp ----
  // The code-point form of the captions, from the settings.
  void ApplyCodepointFormat();
  // imCustomLogo from TemplateLogoFilename, else the built-in logo.
  void LoadCustomLogo();

  // ---- Font step: main_form_font.cpp ----
  void btnFontGenerateClick();
  bool ConfirmMissingPages();
  bool GenerateFont(const TBitmap32* aImage, const std::vector<std::filesystem::path>& aFileNames, int32_t aThreshold,
                    TSmoothType aFilter, TTextView aFontName, TFontSubfamilyStyle aStyle);
  // The pages the generation traced turned are turned on screen and in
  // their slots too, so step 2 shows what was traced.
  void TurnTracedPages(const std::vector<int32_t>& aPages);
  void SetNewGeneratedFont(bool aGenerated);
  // The font changed after generation (metrics, kerning): unsaved again,
  // without counting as a new font.
  void MarkFontChanged();
  void ExportPreviewFont();
  void SelectSampleText(int32_t aIndex);
  // A sample's text as the memo shows it: "<TemplateCharacterSet>" stands
  // for the active template's characters (nothing without a template).
  TText SampleTextShown(const TText& aText) const;
  // The memo filled by the program with SampleTextShown (aText), caret at the start.
  void SetSampleMemo(const TText& aText);
  // The memo again when the selected sample is the template's characters,
  // after the active template changed.
  void RefreshTemplateSample();
  void mmFontPreviewChange();
  bool SaveFontAs();
  // Only a completed export gives true; aFailure then stays as it was.
  bool ExportTrueTypeFile(const std::filesystem::path& aFileName,
                          TExistingFileAction aExisting = TExistingFileAction::efaRenameExisting,
                          TText* aFailure = nullptr);
  bool SaveWebFontCommand();
  bool SaveWebFontAs();
  bool InstallFontCommand();
  // Asks to replace the installed font aInstalled of the name aName; a font
  // outside the user's fonts folder is refused with a message.
  bool ConfirmReplaceInstalledFont(TTextView aName, const std::filesystem::path& aInstalled);
  // Installs the font; in place of aReplaced when given (a file of the
  // user's fonts folder).
  bool InstallFontToSystem(TText& aReason, const std::filesystem::path& aReplaced = {});
  void btnFontEditWithTypeloomClick();
  // The full name of the font's default instance.
  TText GeneratedFullFontName() const;
  // Replacements of the font step's modal runs and clocks, for tests.
  struct TFontStepHooks {
    std::function<int(TFontGenerateSetupForm&)> ShowSetup;
    std::function<void(TFontContainer&)> PrepareFont;
    std::function<void(TGenerateOutlinesForm&)> PrepareGeneration;
    std::function<TActionStatus(TProgressThreadEx&, TTextView)> RunExport;
    std::function<bool(int32_t aKind)> OpenWebLink;
    std::function<uint32_t()> PreviewTicks;
  };
  TFontStepHooks FontStepHooks;
  TFontSubfamilyStyle TheFontStyle2 = TFontSubfamilyStyle::fsfsRegular;
  const TPreviewFontLoader& PreviewFontLoader() const { return *fPreviewFontLoader; }

 private:
  void PresetExportOptions(TAbstractTTFExportOptions& aOptions) const;
  TActionStatus RunFontExport(TAbstractFontExportThread& aThread);
  void OpenFontWebLink(int32_t aKind);
  std::unique_ptr<TPreviewFontLoader> fPreviewFontLoader = std::make_unique<TPreviewFontLoader>();
  uint64_t fLastPreviewNumber = 0;

 public:
  // ---- end of the font step ----

  // ---- Intake of completed pages: main_form_intake.cpp ----
  // (with ConnectIntakeCommands, OpenNextQueuedFile, DropTarget1Drop and
  // the drop events above)
  void btnCompletedTemplateLoadClick();
  // OpenCompletedTemplateFile, then the completed-template step. False
  // when the user kept the font instead of the new page.
  bool OpenCompletedTemplatePage(const std::filesystem::path& aFileName);
  // Fills the current slot from the file (a file opened frame by frame the
  // slots from the current one on); an empty source name is the file
  // itself. A picture that cannot be read raises before its slot changes;
  // false when the user kept the font.
  bool OpenCompletedTemplateFile(const std::filesystem::path& aFileName, const std::filesystem::path& aSourceName,
                                 bool aMarkModified);
  void actPasteFromClipBoardExecute();
  // The clipboard's picture; false (aPicture untouched) when it holds none.
  bool LoadPictureFromClipboard(TBitmap32& aPicture);
  void btnCompletedTemplateScanClick();
  bool ConfirmScan();
  void ScanTemplatePage();
  void btnCompletedTemplateSaveAsClick();
  void SaveCompletedTemplateAs();
  void lbCompletedTemplateClick(int aRow);
  bool ConfirmReplacePage();
  void CheckPageResolution();
  // The smallest page that holds the active template: a few pixels for
  // each of its cells.
  QSize MinimumPageSize() const;
  // Raises an Exception naming both sizes when aPage cannot hold the active
  // template.
  void CheckPageHoldsTemplate(const TBitmap32& aPage) const;
  // Makes the scanner library of a scan; empty: SANE itself.
  std::function<std::unique_ptr<ISaneApi>()> ScannerLibrary;
  // ---- End of the intake ----

  // ---- Empty template on paper and as pictures: main_form_template_output.cpp ----
  void ConnectTemplateOutputCommands();
  // "&Print...": PrintTemplate, then RefreshTemplatePreview.
  void btnEmptyTemplatePrintClick();
  void PrintTemplate();
  // Without a printer the two File commands save their sheet as PDF.
  void miPrintGuidePageClick();
  // The instruction page, then SelectTemplate, which asks before anything
  // loaded goes; a kept page is only redrawn.
  void miPrintInstrPageClick();
  // One sheet (underlay or instruction page) into a PDF file the user names.
  void SaveSheetAsPdf(TTemplateSheetMode aMode);
  void btnEmptyTemplateSaveAsClick();
  // "Save as PDF...": the pages a print of all pages gives, into a PDF file
  // on the preview's paper; no printer needed.
  void btnEmptyTemplateSavePdfClick();
  // False, with a plain message, when the file could not be written.
  bool SaveTemplateAsPdf(const std::filesystem::path& aFileName);
  // Whether a printer was set up when the window started or last showed
  // the first step.
  bool HasPrinter() const { return fHasPrinter; }
  void SaveTemplatePagesAsPictures(const std::filesystem::path& aFileName, int32_t aFormat, int32_t aDpi);
  void ReadPrinterOptions();
  // The printer of the print commands, made on first use.
  QPrinter& Printer();
  // Draws a sheet of the active template on the template preview's canvas.
  void DrawActiveTemplateSheet(const TTemplateSheet& aSheet);
  // The logo the template pages carry: the custom logo's picture, else the
  // built-in one.
  QImage TemplateLogo() const;
  struct TPrinterDeleter {
    void operator()(QPrinter* aPrinter) const;
  };
  std::unique_ptr<QPrinter, TPrinterDeleter> fPrinter;
  // ---- end of the empty template on paper and as pictures ----

  // ---- Members (in the designed order) ----
  bool FIsNewGeneratedFont = false;
  int32_t FLogicalCurrentPage = 0;
  std::unique_ptr<TSampleList> fSamples;
  bool fInSetSampleText = false;
  std::deque<std::filesystem::path> FilesToBeOpened;
  bool AlreadyInOnIdle = false;
  bool IsFirstTime = true;
  bool ShowStepHints = false;
  TFontTemplate* ActiveFontTemplate = nullptr;  // an item of TheFontTemplates
  int32_t ActiveFontTemplateIndex = -1;
  std::unique_ptr<TFontTemplates> TheFontTemplates;
  int32_t LogicalTotalPages = 0;
  TBitmap32 FTemplateImage;
  std::vector<std::filesystem::path> TheImageNames;
  std::unique_ptr<TFontContainer> fFontContainer;
  TText TheFontFileName;
  TText TheFontName2;
  TText TheFullFontName2;
  TFontPreview FontPreview;
  TText TheUsername;
  std::unique_ptr<TMPPages> FMPPages;
  TKernAutoKernSettings fKernAutoKernSettings;
  bool fFactoryDefaults = false;
  TFramePreview* FPreviewFrame = nullptr;  // owned by its page's panel

  // ---- Controls (objectName = member name) ----
  // Menus.
  QMenu* miFile;
  QAction* miPrintInstrPage;
  QAction* miPrintGuidePage;
  QAction* miFileExit;
  QMenu* miView;
  QAction* miViewEmptyTemplate;
  QAction* miViewCompletedTemplate;
  QAction* miViewFont;
  QMenu* miTools;
  QAction* miToolsTemplateEditor;
  QAction* miToolsOptions;
  QMenu* miHelp;
  QAction* miHelpContents;
  QAction* miHelpUserManual;
  QAction* miCheckUpdate;
  QAction* miQuorvaneWebSite;
  QAction* miOnlineSupport;
  QAction* miHelpAbout;
  // Steps and status.
  QToolBar* tbSteps;
  QButtonGroup* grpSteps;
  TStepButton* btnProjectEmptyTemplate;
  TStepButton* btnProjectCompletedTemplate;
  TStepButton* btnProjectFont;
  QLabel* sbpInfo;
  QTabWidget* pcMain;
  QWidget* tsEmptyTemplate;
  QWidget* tsCompletedTemplateSP;
  QWidget* tsCompletedTemplateMP;
  QWidget* tsFont;
  // Empty template.
  QLabel* lblTemplateEmpty;
  QComboBox* cbTemplateEmpty;
  QPushButton* btnEmptyTemplatePrint;
  QPushButton* btnEmptyTemplateSavePdf;
  QPushButton* btnEmptyTemplateSaveAs;
  QGroupBox* gbTemplatePreview;
  QToolBar* tbPrintPreview;
  QAction* btnPrintPreviewFitWidth;
  QAction* btnPrintPreviewFitPage;
  QComboBox* cbPrintPreviewZoom;
  QAction* btnPrintPreviewFirstPage;
  QAction* btnPrintPreviewPreviousPage;
  QLineEdit* edPrintPreviewPages;
  QAction* btnPrintPreviewNextPage;
  QAction* btnPrintPreviewLastPage;
  TPrintPreview* ppTemplate;
  // Completed template, one page and several pages.
  QAction* actPasteFromClipBoard;
  QPushButton* btnCompletedTemplateLoad;
  QPushButton* btnCompletedTemplatePaste;
  QPushButton* btnCompletedTemplateScan;
  QPushButton* btnCompletedTemplateSaveAs;
  QWidget* pnlCompletedTemplateSP;  // hosts the preview frame
  QPushButton* btnCompletedTemplateLoadMP;
  QPushButton* btnCompletedTemplatePasteMP;
  QPushButton* btnCompletedTemplateScanMP;
  QPushButton* btnCompletedTemplateSaveAsMP;
  QListWidget* lbCompletedTemplate;
  QWidget* pnlCompletedTemplateMP;  // hosts the preview frame
  // Font.
  QPushButton* btnFontGenerate;
  QPushButton* btnFontAdjustMetrics;
  QPushButton* btnFontAutoKern;
  QPushButton* btnFontRemoveKern;
  QPushButton* btnFontSaveAs;
  QPushButton* btnFontSaveWebFont;
  QPushButton* btnFontInstall;
  QPushButton* btnFontEditWithTypeloom;
  QLabel* lblFontSize;
  QSpinBox* seFontSize;
  QComboBox* cbSampleText2;
  QGroupBox* gbFontPreview;
  TQvcPanel* QvcPanel1;
  QLabel* lblSamplesInfo;
  QPlainTextEdit* mmFontPreview;
  // Hidden pictures.
  QWidget* pnlHidden;
  QLabel* Image1;
  QLabel* Image2;
  QLabel* Image3;
  QLabel* imCustomLogo;
  TqvcClipboardViewer* qvcClipboardViewer1;
  // File dialogs, as the prompts object shows them.
  TFileRequest sdFont;
  TFileRequest sdWebFont;
  TFileRequest SaveDialog1;
  TFileRequest sdTemplatePdf;
  TFileRequest OpenPictureDialog1;

 signals:
  // After UpdateGUI ran.
  void GUIUpdated();

 protected:
  void showEvent(QShowEvent* aEvent) override;
  void closeEvent(QCloseEvent* aEvent) override;
  void dragEnterEvent(QDragEnterEvent* aEvent) override;
  void dropEvent(QDropEvent* aEvent) override;
  bool eventFilter(QObject* aWatched, QEvent* aEvent) override;

 private:
  // main_form_intake.cpp
  // Slot aIndex on screen: its page from its file, or empty.
  void ShowSlot(int32_t aIndex);
  // The new page on screen after the discard guard; false when refused.
  // A new page too small for the template raises before anything is asked.
  bool TakeNewPage(TBitmap32& aPicture, const std::filesystem::path& aSourceName, bool aMarkModified);
  // A dropped file's slot: the selected one when empty, else the first
  // empty one; with none empty the selected page is replaced, as asked.
  void MoveToEmptySlotForDrop();
  // The queue came from a drop: its files fill empty slots first.
  bool fQueueFillsEmptySlots = false;
  // The slot whose replacement the Load command asked before its dialog;
  // its first queued file comes without a second question. -1 for none.
  int32_t fReplaceAgreedSlot = -1;
  // Asks before the page of the current slot is replaced, unless that was
  // agreed already; a refusal is told with the file that stays out.
  bool AgreeToReplaceWith(const std::filesystem::path& aFile);
  // The error as a message; one of a file names the file.
  void ShowIntakeError(const Exception& aError, const std::filesystem::path& aFile = {});
  // main_form.cpp
  void FormCreate();
  void InitializeMainWindow();
  void InitializeRunState();
  void FormShow();
  // Asks the close question; false keeps the window.
  bool FormClose();
  void FormDestroy();
  // main_form_controls.cpp
  void CreateControls();
  void CreateMenus();
  void CreateSteps();
  QWidget* CreateEmptyTemplatePage();
  QWidget* CreateCompletedTemplatePage(bool aMultiPage);
  QWidget* CreateFontPage();
  void CreateHiddenPictures();
  void ConnectCommands();
  // main_form_preview.cpp
  void ConnectPreviewCommands();
  // Ctrl with 0, plus or minus; true when the key was used.
  bool PreviewKeyDown(const QKeyEvent& aEvent);
  // main_form_steps.cpp
  void FillTemplateCombo();
  void FillPagesList();

  std::unique_ptr<IPrompts> fPrompts;
  std::function<bool()> fCtrlKeyDown;
  std::function<TText()> fUserName;
  std::function<bool()> fPrintersAvailable;
  bool fHasPrinter = false;
  std::unique_ptr<TAppSettings> fSettings;
  std::unique_ptr<IFramePreviewHost> fPreviewHost;
  QPointer<QWidget> fWelcomeDialog;
  QTimer fIdleTimer;
  bool fCreating = true;
  bool fShown = false;
  bool fDestroyed = false;
};

}  // namespace glyphtide
