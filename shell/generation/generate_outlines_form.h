// The generation dialog: runs the template-to-font thread over the new
// font and shows its message, a bar, the traced cells running through a
// strip from right to left, and an estimate of the time left. It closes
// with OK only when the thread finished without error; after an error it
// stays open with the message until the user closes it. Warnings of pages
// the run put right (turned, moved to their place) show below the message;
// a run that warned stays open when done until the user confirms with OK.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "handwriting/generation_settings.h"
#include "handwriting/template_to_font_thread.h"
#include "services/application_progress.h"
#include "services/widgets/base_form.h"

namespace glyphtide {

class TContainerCellTarget;
class TFontContainer;
class TFontTemplate;
class TFontTemplates;
class TGenerationFinishing;
class TTemplatePageStage;

// The stages one run works through, owned for the run's length.
class TGenerationStages {
 public:
  virtual ~TGenerationStages() = default;
  virtual ITemplatePageStage& PageStage() = 0;
  virtual IGenerationFinishing& Finishing() = 0;
};

class TGenerateOutlinesForm : public TQVBaseForm, private IApplicationProcessListener {
  Q_OBJECT
 public:
  using TTickSource = std::function<uint32_t()>;
  using TStagesFactory = std::function<std::unique_ptr<TGenerationStages>(TTemplateToFontThread& aThread)>;

  static constexpr int kStripWidth = 480;
  static constexpr int kStripHeight = 72;

  // Without aProgress the running service's progress (a private one when
  // the services are not up).
  explicit TGenerateOutlinesForm(QWidget* aOwner = nullptr, TApplicationProgress* aProgress = nullptr);
  ~TGenerateOutlinesForm() override;

  // Filled by the caller before Initialize. The container, template and
  // picture stay the caller's and must outlive the dialog.
  TFontContainer* fFontContainer = nullptr;
  const TFontTemplate* TheFontTemplate = nullptr;
  // The templates a page may have been printed from instead, named when a
  // page is refused as another's; none: the built-in ones.
  const TFontTemplates* TheKnownTemplates = nullptr;
  const TBitmap32* TheSourceImage = nullptr;
  std::vector<std::filesystem::path> TheSourceImageNames;
  TText TheFontName;
  TFontSubfamilyStyle TheFontStyle = fsfsRegular;
  TText TheCopyright;
  TGenerationSettings TheSettings;
  int32_t Threshold = -1;
  TSmoothType Filter = stNone;

  // Replacements for tests: the clock of the time left (milliseconds of a
  // wrapping 32-bit clock) and the stages of the run.
  void SetTickSource(TTickSource aTicks) { fTicks = std::move(aTicks); }
  void SetStagesFactory(TStagesFactory aFactory) { fStagesFactory = std::move(aFactory); }

  // The caption, the thread (created, not running), the strip and the
  // start time.
  void Initialize();
  void Finalize() {}

  TTemplateToFontThread* TheTemplateToFontThread() const { return fThread.get(); }
  bool ErrorOccured() const { return fErrorOccured; }
  const std::vector<TText>& Warnings() const { return fWarnings; }
  // The pages, in the run's numbering from 1, that were upside down and
  // were traced turned.
  const std::vector<int32_t>& TurnedPages() const { return fTurnedPages; }
  bool AllowClose() const { return fAllowClose; }
  const QImage& CellStrip() const { return fStrip; }
  TApplicationProgressState BarState() const { return fBarState; }

  // "About 2 minutes and 5 seconds remaining.", "Almost done..." or empty.
  static TText TimeLeftText(int64_t aSeconds, double aDoneRatio);

  QLabel* lblInfo;
  QLabel* lblWarnings;
  QLabel* imCells;
  QLabel* lblTimeLeft;
  QProgressBar* ProgressBar1;
  QPushButton* btnCancel;

  void done(int aResult) override;
  void reject() override;

 protected:
  void showEvent(QShowEvent* aEvent) override;
  void closeEvent(QCloseEvent* aEvent) override;

 private:
  // IApplicationProcessListener
  void OnBeginProgress(void* aSender) override;
  void OnEndProgress(void*) override {}
  void OnProgress(void* aSender, const TText& aAction, int32_t aPercent) override;
  void OnProgressState(void* aSender, TApplicationProgressState aState) override;

  void ConnectThread();
  void ThreadProgress(TTextView aMessage, int32_t aDone, int32_t aTotal);
  void ShowTimeLeft(double aDoneRatio);
  void ThreadCellContent(const TBitmap32& aCell);
  void ThreadError(TTextView aMessage);
  void ThreadWarning(int32_t aPage, TTextView aMessage);
  void ThreadFinished();
  void CancelClick();
  void EndApplicationProgress();
  void ShowStrip();

  TApplicationProgress* fApplicationProgress;
  std::unique_ptr<TApplicationProgress> fOwnProgress;
  TTickSource fTicks;
  TStagesFactory fStagesFactory;
  std::unique_ptr<TGenerationStages> fStages;
  std::unique_ptr<TTemplateToFontThread> fThread;
  // Events reach the dialog only while connected (main thread only).
  bool fConnected = false;
  bool fErrorOccured = false;
  bool fAllowClose = false;
  bool fStarted = false;
  bool fInProgress = false;
  // Done after warnings: the button confirms the font.
  bool fDoneWithWarnings = false;
  std::vector<TText> fWarnings;
  std::vector<int32_t> fTurnedPages;
  uint32_t fStartTime = 0;
  // The largest share of the work reported done, 0..1.
  double fDoneRatio = 0;
  int64_t TimeToGoPrev = 0;
  int64_t UsedTimeToGoSecsPrev = 0;
  QImage fStrip;
  QImage TmpBitmap;
  TApplicationProgressState fBarState = apsNormal;
};

// The default stages: the cells traced into aFont, then the finishing.
class TContainerStages : public TGenerationStages {
 public:
  TContainerStages(TTemplateToFontThread& aThread, TFontContainer& aFont, const TFontTemplate& aTemplate,
                   const TGenerationSettings& aSettings, TSmoothType aFilter,
                   const TFontTemplates* aKnownTemplates = nullptr);
  ~TContainerStages() override;
  ITemplatePageStage& PageStage() override;
  IGenerationFinishing& Finishing() override;
  TGenerationFinishing& ContainerFinishing();

 private:
  std::unique_ptr<TContainerCellTarget> fTarget;
  std::unique_ptr<TTemplatePageStage> fPageStage;
  std::unique_ptr<TGenerationFinishing> fFinishing;
};

}  // namespace glyphtide
