/*
 * Runs the font generation in a worker thread and shows its progress, the latest cell pictures,
 * the warnings and an estimate of the time left. Initialize builds the thread and its stages from
 * the fields set beforehand, and the first show event starts it. The thread's events then update
 * the dialog, while the progress bar itself is moved by the application progress, to which the
 * dialog listens. The dialog refuses to close until the run has finished or the user has pressed
 * the button. Cancelling first cuts off the events and then waits for the thread.
 */
#include "shell/generation/generate_outlines_form.h"

#include <algorithm>
#include <chrono>
#include <cmath>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QPainter>
#include <QVBoxLayout>

#include "foundation/format.h"
#include "foundation/rounding.h"
#include "handwriting/container_cell_target.h"
#include "handwriting/generation_errors.h"
#include "handwriting/generation_finishing.h"
#include "handwriting/template_page_stage.h"
#include "services/message_buttons.h"
#include "services/widgets/qt_text.h"
#include "shell/generation/font_names.h"

namespace glyphtide {

namespace {

// An estimate from the work done so far means something once this much of
// the work and of the time have passed; before, the label stays empty.
constexpr double kFirstEstimateRatio = 0.10;
constexpr uint32_t kFirstEstimateMs = 2000;

uint32_t SteadyTicks() {
  using namespace std::chrono;
  return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Without a line break the search yields npos, and the whole text is returned.
TText FirstLine(TTextView aText) { return TText(aText.substr(0, aText.find_first_of(u"\r\n"))); }

// The empty style of the default case gives the bar its normal look back.
QString BarStyle(TApplicationProgressState aState) {
  switch (aState) {
    case apsPause:
      return QStringLiteral("QProgressBar::chunk { background-color: #d8b800; }");
    case apsError:
      return QStringLiteral("QProgressBar::chunk { background-color: #c42b1c; }");
    default:
      return {};
  }
}

// A cell picture as a picture of Qt's (the pixel layouts are the same).
QImage CellImage(const TBitmap32& aCell) {
  // This image only refers to the pixels of aCell and copies nothing. Painting it onto the white
  // image makes the independent copy that is returned, with transparent parts shown white.
  const QImage view(reinterpret_cast<const uchar*>(aCell.Bits()), aCell.Width(), aCell.Height(),
                    qsizetype(aCell.Width()) * 4, QImage::Format_ARGB32);
  QImage onWhite(view.size(), QImage::Format_ARGB32);
  onWhite.fill(Qt::white);
  QPainter painter(&onWhite);
  painter.drawImage(0, 0, view);
  return onWhite;
}

}  // namespace

// The target has to exist before the page stage, which is built on it. The finishing gets a test
// that turns true once the thread is terminated or has met an error; it holds a reference to the
// thread and must not be called after the thread is gone.
TContainerStages::TContainerStages(TTemplateToFontThread& aThread, TFontContainer& aFont,
                                   const TFontTemplate& aTemplate, const TGenerationSettings& aSettings,
                                   TSmoothType aFilter, const TFontTemplates* aKnownTemplates)
    : fTarget(std::make_unique<TContainerCellTarget>(aFont)),
      fPageStage(std::make_unique<TTemplatePageStage>(*fTarget, aFilter, aSettings.ClampedScale())),
      fFinishing(std::make_unique<TGenerationFinishing>(
          aFont, aTemplate, aSettings, [&aThread] { return aThread.Terminated() || aThread.ErrorOccured(); })) {
  fPageStage->KnownTemplates = aKnownTemplates;
}

TContainerStages::~TContainerStages() = default;
ITemplatePageStage& TContainerStages::PageStage() { return *fPageStage; }
IGenerationFinishing& TContainerStages::Finishing() { return *fFinishing; }
TGenerationFinishing& TContainerStages::ContainerFinishing() { return *fFinishing; }

TGenerateOutlinesForm::TGenerateOutlinesForm(QWidget* aOwner, TApplicationProgress* aProgress)
    : TQVBaseForm(aOwner),
      fApplicationProgress(aProgress ? aProgress : TApplicationProgress::Current()),
      fTicks(SteadyTicks) {
  // Without a given or a current progress the dialog makes its own, so the pointer can be used
  // everywhere below without a test.
  if (!fApplicationProgress) {
    fOwnProgress = std::make_unique<TApplicationProgress>();
    fApplicationProgress = fOwnProgress.get();
  }
  fApplicationProgress->AddListener(this);
  // Naming the hints one by one leaves a title bar without a close button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle("Generating Font");
  auto* layout = new QVBoxLayout(this);
  lblInfo = new QLabel(this);
  lblInfo->setObjectName("lblInfo");
  lblInfo->setWordWrap(true);
  // Messages are shown as they are, with no part of them taken for markup.
  lblInfo->setTextFormat(Qt::PlainText);
  lblWarnings = new QLabel(this);
  lblWarnings->setObjectName("lblWarnings");
  lblWarnings->setWordWrap(true);
  lblWarnings->setTextFormat(Qt::PlainText);
  lblWarnings->setVisible(false);
  imCells = new QLabel(this);
  imCells->setObjectName("imCells");
  imCells->setFixedSize(kStripWidth, kStripHeight);
  lblTimeLeft = new QLabel(this);
  lblTimeLeft->setObjectName("lblTimeLeft");
  lblTimeLeft->setTextFormat(Qt::PlainText);
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setTextVisible(false);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  // Keeps Enter from pressing the button and so cancelling the run.
  btnCancel->setAutoDefault(false);
  layout->addWidget(lblInfo);
  layout->addWidget(lblWarnings);
  layout->addWidget(imCells, 0, Qt::AlignHCenter);
  layout->addWidget(lblTimeLeft);
  layout->addWidget(ProgressBar1);
  layout->addWidget(btnCancel, 0, Qt::AlignHCenter);
  connect(btnCancel, &QPushButton::clicked, this, [this] { CancelClick(); });
  ApplySystemFont();
}

TGenerateOutlinesForm::~TGenerateOutlinesForm() {
  // Events that still arrive while the thread is ending are ignored.
  fConnected = false;
  fThread.reset();  // waits for the thread, whose stages go after it
  fStages.reset();
  EndApplicationProgress();
  // The progress may belong to others and outlive the dialog, so the listener has to be taken out;
  // ending the progress comes first.
  fApplicationProgress->RemoveListener(this);
}

// The font, the template and the other public fields must be set before this call; a missing font
// or template raises an exception. The thread is only prepared here and does not run yet.
void TGenerateOutlinesForm::Initialize() {
  if (!fFontContainer || !TheFontTemplate) throw Exception(u"The generation has no font or no template.");
  setWindowTitle(ToQString(SafeFormat(u"Generating Font: %s", {FullFontNameOf(TheFontName, TheFontStyle)})));
  fErrorOccured = false;
  fThread =
      std::make_unique<TTemplateToFontThread>(*fFontContainer, *TheFontTemplate, TheSourceImage, TheSourceImageNames,
                                              TheFontName, TheFontStyle, TheCopyright, TheSettings);
  // The stages are built after the thread, since they take the thread itself and its settings.
  fStages = fStagesFactory ? fStagesFactory(*fThread)
                           : std::make_unique<TContainerStages>(*fThread, *fFontContainer, *TheFontTemplate,
                                                                fThread->Settings(), Filter, TheKnownTemplates);
  fThread->SetPageStage(&fStages->PageStage());
  fThread->SetFinishing(&fStages->Finishing());
  ConnectThread();
  fThread->SetThreshold(Threshold);
  fThread->Filter = Filter;
  fStrip = QImage(imCells->size(), QImage::Format_ARGB32);
  fStrip.fill(Qt::white);
  TmpBitmap = QImage(imCells->size(), QImage::Format_ARGB32);
  ShowStrip();
  // The time estimates count from here.
  fStartTime = fTicks();
}

// The thread's events are set once, before it runs; a cancelled dialog
// stops listening through fConnected, which only the main thread reads.
void TGenerateOutlinesForm::ConnectThread() {
  fConnected = true;
  fThread->OnProgress = [this](TTemplateToFontThread&, TTextView aMessage, int32_t aDone, int32_t aTotal) {
    if (fConnected) ThreadProgress(aMessage, aDone, aTotal);
  };
  fThread->OnCellContent = [this](TTemplateToFontThread&, const TBitmap32& aCell) {
    if (fConnected) ThreadCellContent(aCell);
  };
  fThread->OnError = [this](TTemplateToFontThread&, int32_t, int32_t, TTextView aMessage) {
    if (fConnected) ThreadError(aMessage);
  };
  fThread->OnWarning = [this](TTemplateToFontThread&, int32_t aPage, TTextView aMessage) {
    if (fConnected) ThreadWarning(aPage, aMessage);
  };
  fThread->OnFinished = [this](TTemplateToFontThread&) {
    if (fConnected) ThreadFinished();
  };
}

// Only the first show starts the run; showing the dialog again does nothing more. Without a prior
// Initialize there is no thread, and a later show can still start it.
void TGenerateOutlinesForm::showEvent(QShowEvent* aEvent) {
  TQVBaseForm::showEvent(aEvent);
  if (fStarted || !fThread) return;
  fStarted = true;
  fThread->Resume();
  fApplicationProgress->BeginProgress();
  fInProgress = true;
}

// Called at the end, on cancel and from the destructor; the flag sees to it that each begun
// progress is ended once.
void TGenerateOutlinesForm::EndApplicationProgress() {
  if (!fInProgress) return;
  fInProgress = false;
  fApplicationProgress->EndProgress();
}

void TGenerateOutlinesForm::ThreadProgress(TTextView aMessage, int32_t aDone, int32_t aTotal) {
  // After an error the label keeps the error text, so later reports are not shown.
  if (fErrorOccured) {
    lblTimeLeft->clear();
    return;
  }
  lblInfo->setText(ToQString(FirstLine(aMessage)));
  // Without a total there is only a message to show and nothing to divide by.
  if (aTotal <= 0) return;
  // Work done stays done: a report below an earlier one (a stage that
  // counts from its own start) neither moves the bar back nor the estimate up.
  fDoneRatio = std::max(fDoneRatio, std::clamp(double(aDone) / aTotal, 0.0, 1.0));
  // A report of 30 out of 120 sets 25 percent; a later 10 out of 120 leaves it there. The bar
  // follows through OnProgress.
  fApplicationProgress->SetProgress(int32_t(std::floor(ProgressBar1->maximum() * fDoneRatio)));
  ShowTimeLeft(fDoneRatio);
}

void TGenerateOutlinesForm::ShowTimeLeft(double aDoneRatio) {
  const double ratio = aDoneRatio;
  // The tick counter is 32 bits wide and wraps after about 49 days; the unsigned difference stays
  // right across one wrap.
  const uint32_t elapsed = fTicks() - fStartTime;
  if (ratio < kFirstEstimateRatio || elapsed < kFirstEstimateMs) return;
  // The time the rest takes at the pace so far, averaged with the previous
  // estimate to keep the label steady.
  const int64_t estimate = std::llround(double(elapsed) * (1.0 - ratio) / ratio);
  // After 10000 ms with a quarter done the rest takes 30000 ms; with 40000 as the previous
  // estimate the label gets 35 seconds.
  const int64_t seconds = (TimeToGoPrev > 0 ? (estimate + TimeToGoPrev) / 2 : estimate) / 1000;
  UsedTimeToGoSecsPrev = seconds;
  // The plain estimate is kept and not the average, so each value weighs on one following label
  // only. It is at least 1 because 0 means that there is no previous estimate.
  TimeToGoPrev = std::max<int64_t>(estimate, 1);
  lblTimeLeft->setText(ToQString(TimeLeftText(seconds, ratio)));
}

// 61 seconds give "About 1 minute and 1 second remaining.", 120 give "About 2 minutes remaining."
// At 0 seconds the text is "Almost done..." once more than a quarter is done, and empty before
// that.
TText TGenerateOutlinesForm::TimeLeftText(int64_t aSeconds, double aDoneRatio) {
  const int64_t minutes = aSeconds / 60;
  const int64_t seconds = aSeconds % 60;
  TText minutesPart, secondsPart;
  if (minutes > 0) minutesPart = SafeFormat(minutes == 1 ? u"%d minute" : u"%d minutes", {minutes});
  if (seconds > 0) secondsPart = SafeFormat(seconds == 1 ? u"%d second" : u"%d seconds", {seconds});
  if (minutesPart.empty() && secondsPart.empty()) return aDoneRatio > 0.25 ? u"Almost done..." : u"";
  TText parts = minutesPart;
  if (!minutesPart.empty() && !secondsPart.empty()) parts += u" and";
  // The trim drops the joining space when either part is missing.
  parts = Trim(parts + u" " + secondsPart);
  return SafeFormat(u"About %s remaining.", {parts});
}

// Moves the strip to the left by the new cell's width and draws the cell at the right edge, so the
// newest one is at the right and the oldest leave at the left.
void TGenerateOutlinesForm::ThreadCellContent(const TBitmap32& aCell) {
  if (aCell.Width() <= 0 || aCell.Height() <= 0) return;
  const int viewWidth = fStrip.width();
  const int viewHeight = fStrip.height();
  // Cells are scaled to the strip's height. In a strip of 200 by 50, a cell of 100 by 100 becomes
  // 50 by 50; one of 1000 by 100 would be 500 wide, so it is fitted to the width instead, as 200
  // by 20 on an emptied strip.
  double scale = double(viewHeight) / aCell.Height();
  int width = int(aCell.Width() * scale);
  int height = viewHeight;
  if (width > viewWidth) {
    fStrip.fill(Qt::white);
    scale = double(viewWidth) / aCell.Width();
    width = viewWidth;
    height = int(aCell.Height() * scale);
  }
  // A very narrow cell can come out with no width: 1 by 1000 in a strip 50 high gives 0.05, cut to
  // 0.
  if (width <= 0 || height <= 0) return;
  const QImage scaled = CellImage(aCell).scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  // The strip is drawn from a copy, so that it is not source and target of the same painting.
  TmpBitmap = fStrip.copy();
  QPainter painter(&fStrip);
  painter.drawImage(-width, 0, TmpBitmap);
  // A cell fitted to the width is lower than the strip; the part below it has to be white.
  painter.fillRect(viewWidth - width, 0, width, viewHeight, Qt::white);
  painter.drawImage(viewWidth - width, 0, scaled);
  painter.end();
  ShowStrip();
}

void TGenerateOutlinesForm::ShowStrip() { imCells->setPixmap(QPixmap::fromImage(fStrip)); }

// Leaves the dialog open with the message and a full bar in the error colour. The renamed button
// still runs CancelClick, so a failed run ends with mrCancel.
void TGenerateOutlinesForm::ThreadError(TTextView aMessage) {
  fErrorOccured = true;
  btnCancel->setText("&Close");
  lblInfo->setText(ToQString(FirstLine(aMessage)));
  fApplicationProgress->SetProgress(100);
  fApplicationProgress->SetProgressState(apsError);
}

void TGenerateOutlinesForm::ThreadWarning(int32_t aPage, TTextView aMessage) {
  fWarnings.emplace_back(aMessage);
  // A turned page is recognised by its message alone, so the thread has to send exactly the text
  // of PageTurnedMessage for that page.
  if (aMessage == PageTurnedMessage(aPage)) fTurnedPages.push_back(aPage);
  TText all;
  for (const TText& w : fWarnings) all += (all.empty() ? u"" : u"\n") + w;
  lblWarnings->setText(ToQString(all));
  lblWarnings->setVisible(true);
}

void TGenerateOutlinesForm::ThreadFinished() {
  // A failed run stays open until the user closes it, even though the thread has ended.
  if (fErrorOccured) return;
  // The font is done: the bar is full, also when the last reports were
  // too close together to be sent.
  fDoneRatio = 1.0;
  if (fInProgress) fApplicationProgress->SetProgress(ProgressBar1->maximum());
  // Set directly as well, since the progress is told only while it is running.
  ProgressBar1->setValue(ProgressBar1->maximum());
  EndApplicationProgress();
  // Has to come before done, which does nothing until closing is allowed.
  fAllowClose = true;
  if (fWarnings.empty()) return done(mrOk);
  // The warnings stay until the user has read them, below the run's end.
  fDoneWithWarnings = true;
  lblInfo->setText(ToQString(TTemplateToFontThread::ProgressCaption(u"Done")));
  lblTimeLeft->clear();
  btnCancel->setText("&OK");
}

// Serves the button under all its labels: as OK after a run with warnings it accepts the font, as
// Cancel or Close it stops the thread and ends with mrCancel.
void TGenerateOutlinesForm::CancelClick() {
  if (fDoneWithWarnings) return done(mrOk);
  // Disabled before the events are processed below, so neither a second click nor Escape can start
  // the cancelling again.
  btnCancel->setEnabled(false);
  fAllowClose = true;
  EndApplicationProgress();
  // Cut off before processEvents, which could otherwise deliver waiting thread events and
  // overwrite the label.
  fConnected = false;
  if (fThread) fThread->Terminate();
  lblInfo->setText("Cancelling; please wait.");
  lblTimeLeft->clear();
  // Lets the new label appear before the wait blocks the main thread.
  QCoreApplication::processEvents();
  if (fThread) fThread->WaitFor();
  done(mrCancel);
}

// Escape acts as the button.
void TGenerateOutlinesForm::reject() {
  // While a cancel is under way the button is disabled, and Escape has no effect.
  if (btnCancel->isEnabled()) btnCancel->click();
}

void TGenerateOutlinesForm::done(int aResult) {
  // Guards every way of ending the dialog with a result, so the thread cannot lose its dialog in
  // the middle of a run.
  if (!fAllowClose) return;
  TQVBaseForm::done(aResult);
}

void TGenerateOutlinesForm::closeEvent(QCloseEvent* aEvent) {
  // Covers close requests that come from the window system and not through the button.
  if (!fAllowClose) {
    aEvent->ignore();
    return;
  }
  TQVBaseForm::closeEvent(aEvent);
}

// Clears what an earlier run left, including the error colour.
void TGenerateOutlinesForm::OnBeginProgress(void*) {
  ProgressBar1->setValue(0);
  OnProgressState(nullptr, apsNormal);
}

// The bar's range is 0 to 100, so the percentage needs no conversion.
void TGenerateOutlinesForm::OnProgress(void*, const TText&, int32_t aPercent) { ProgressBar1->setValue(aPercent); }

void TGenerateOutlinesForm::OnProgressState(void*, TApplicationProgressState aState) {
  fBarState = aState;
  ProgressBar1->setStyleSheet(BarStyle(aState));
}

}  // namespace glyphtide
