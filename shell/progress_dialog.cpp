/*
 * Runs a worker thread behind a modal dialog and returns how it ended as an action status. Showing
 * the dialog starts the worker; its reports go to the application progress, which calls the dialog
 * back as a listener, and those callbacks update label and bar. The end comes from the worker's
 * finish handler or from the poll timer, and ThreadFinished takes whichever arrives first. Leaving
 * goes through done, which refuses while the job runs unless Cancel was clicked. Progress and end
 * events must arrive on the main thread.
 */
#include "shell/progress_dialog.h"

#include <chrono>

#include <QCloseEvent>
#include <QVBoxLayout>

#include "foundation/main_thread.h"
#include "services/message_buttons.h"
#include "services/widgets/debug_check.h"
#include "services/widgets/font_helpers.h"
#include "services/widgets/qt_text.h"

namespace glyphtide {

namespace {

constexpr int kClientWidth = 400;
constexpr char16_t kEndedWithoutReport[] = u"The job ended without reporting its result.";

QString BarStyle(TApplicationProgressState aState) {
  switch (aState) {
    case apsPause: return QStringLiteral("QProgressBar::chunk { background-color: #d8b800; }");
    case apsError: return QStringLiteral("QProgressBar::chunk { background-color: #c42b1c; }");
    // An empty sheet drops an earlier colour and gives the bar its normal look back.
    default: return {};
  }
}

void CheckMainThread() { DebugCheck(TMainThread::IsMainThread(), "progress events run on the main thread"); }

}  // namespace

TProgressDialog::TProgressDialog(QWidget* aOwner, TApplicationProgress& aProgress, TProgressThreadEx& aThread)
    : TQVBaseForm(aOwner), fThread(aThread), fApplicationProgress(aProgress) {
  // Only a title bar is asked for, with no close button, which leaves the dialog's own button and
  // Escape to the user.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle("Progress");
  AssignMessageFont(*this);
  auto* layout = new QVBoxLayout(this);
  lblAction = new QLabel("Message", this);
  lblAction->setObjectName("lblAction");
  lblAction->setWordWrap(true);
  lblAction->setTextFormat(Qt::PlainText);
  lblAction->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // Room for two lines of text is kept from the start, because the height is fixed below from the
  // size hint, before a long action wraps.
  lblAction->setMinimumHeight(2 * lblAction->fontMetrics().height());
  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setTextVisible(false);
  btnCancel = new QPushButton("Cancel", this);
  btnCancel->setObjectName("btnCancel");
  btnCancel->setAutoDefault(false);
  layout->addWidget(lblAction);
  layout->addWidget(ProgressBar1);
  layout->addWidget(btnCancel, 0, Qt::AlignHCenter);
  resize(kClientWidth, sizeHint().height());
  connect(btnCancel, &QPushButton::clicked, this, &TProgressDialog::ButtonClick);
  fEndPoll.setInterval(kEndPollMs);
  connect(&fEndPoll, &QTimer::timeout, this, &TProgressDialog::PollEnd);
  // Comes last, since the listener callbacks write to the widgets made above.
  fApplicationProgress.AddListener(this);
}

TProgressDialog::~TProgressDialog() {
  fApplicationProgress.RemoveListener(this);
  // The worker belongs to the caller and can outlive the dialog, while both handlers capture this.
  fThread.OnFinished = nullptr;
  fThread.OnProgress = nullptr;
}

void TProgressDialog::SetCaptionProgress(bool aOn) {
  // The title is kept only on the change from off to on; a repeated call would otherwise store one
  // that already carries a percentage.
  if (aOn && !fCaptionProgress) fOrgCaption = windowTitle();
  fCaptionProgress = aOn;
}

void TProgressDialog::showEvent(QShowEvent* aEvent) {
  TQVBaseForm::showEvent(aEvent);
  if (!fStarted) Start();
}

void TProgressDialog::Start() {
  fStarted = true;
  if (!AlreadyInProgress) {
    // Done ahead of the attach branch, because OnBeginProgress clears the label that the branch
    // fills. fInProgress notes that done owes the matching EndProgress.
    fApplicationProgress.BeginProgress();
    fInProgress = true;
  }
  if (AttachToRunning) {
    // Handlers set now would race the worker's reads: its end is polled.
    lblAction->setText(windowTitle());
    // An empty range turns the bar into a busy indicator; a failure sets 0 to 100 again.
    ProgressBar1->setRange(0, 0);
    fEndPoll.start();
    return;
  }
  // Both handlers are in place before Resume, while the worker is still suspended, so it cannot
  // read them half set.
  fThread.OnFinished = [this](TProgressThreadEx&, TProgressThreadState aState, const TText& aText) {
    ThreadFinished(aState, aText);
  };
  fThread.OnProgress = [this](TProgressThreadEx&, const TText& aAction, int32_t aPercent) {
    ThreadProgress(aAction, aPercent);
  };
  fThread.Init();
  fThread.Resume();
  // Polling runs beside the handlers to catch a run that ends without calling OnFinished.
  fEndPoll.start();
}

void TProgressDialog::ThreadProgress(const TText& aAction, int32_t aPercent) {
  CheckMainThread();
  fApplicationProgress.SetProgress(aAction, aPercent);
}

void TProgressDialog::ThreadFinished(TProgressThreadState aState, const TText& aText) {
  CheckMainThread();
  // Handler and poll can both deliver an end; the second must not replace the state or close
  // again.
  if (fEndReported) return;
  fEndReported = true;
  fEndState = aState;
  fEndPoll.stop();
  switch (aState) {
    case tfCompleted: done(mrOk); break;
    case tfAbortedByUser: done(mrCancel); break;
    case tfError:
      ProgressBar1->setRange(0, 100);
      fApplicationProgress.SetProgress(aText, 100);
      fApplicationProgress.SetProgressState(apsError);
      fShowsError = true;
      btnCancel->setText("Close");
      // A Cancel click may have disabled the button before the failure came in, and it is now the
      // way to close.
      btnCancel->setEnabled(true);
      btnCancel->setVisible(true);
      break;
    // Reached through PollEnd when a cancelled worker has ended with its state still busy.
    case tfBusy: done(mrCancel); break;
  }
}

// A worker reports its end before its run is over, unless the termination
// withdrew the report (its state is then read directly) or the run ended
// otherwise: an exception escaped it, or it never reported. Such an end
// counts as failed, so the dialog can close.
void TProgressDialog::PollEnd() {
  if (fEndReported || !fThread.Ended()) return;
  const TProgressThreadState state = fThread.FinishedState();
  // A finished run that still reads busy is accepted only after a Cancel click. Without the click,
  // or when the run did not finish, it becomes tfError with the fixed text.
  if (fThread.Finished() && (state != tfBusy || fButtonClicked)) {
    ThreadFinished(state, fThread.FinishedText());
  } else {
    ThreadFinished(tfError, kEndedWithoutReport);
  }
}

// Has two roles: with a failure on show it closes the dialog; before that it only asks the worker
// to stop, and the dialog stays until the end is seen.
void TProgressDialog::ButtonClick() {
  fButtonClicked = true;
  if (fShowsError) {
    done(mrClose);
    return;
  }
  // Allows one request only, and also silences Escape, since reject tests whether the button is
  // enabled.
  btnCancel->setEnabled(false);
  fThread.Abort();
  fThread.Terminate();
  lblAction->setText("Cancelling...");
}

// Escape acts as the button.
void TProgressDialog::reject() {
  if (btnCancel->isEnabled() && btnCancel->isVisible()) btnCancel->click();
}

// The end report of a worker that did not fail closes too: one that ends as
// aborted without Cancel would leave a dialog that cannot close.
bool TProgressDialog::CanClose(int aResult) const {
  return aResult == mrOk || fButtonClicked || (fEndReported && !fShowsError);
}

void TProgressDialog::done(int aResult) {
  // A refused call changes nothing: the dialog stays open and the timer keeps running.
  if (!CanClose(aResult)) return;
  fEndPoll.stop();
  if (!AlreadyInProgress && fInProgress) {
    // Cleared before the call, so a further done cannot end the same progress twice.
    fInProgress = false;
    fApplicationProgress.EndProgress();
  }
  TQVBaseForm::done(aResult);
}

void TProgressDialog::closeEvent(QCloseEvent* aEvent) {
  // Applies the rule of done to a close request from the window system too.
  if (!CanClose(result())) {
    aEvent->ignore();
    return;
  }
  TQVBaseForm::closeEvent(aEvent);
}

void TProgressDialog::SetBarState(TApplicationProgressState aState) {
  fBarState = aState;
  ProgressBar1->setStyleSheet(BarStyle(aState));
  if (aState == apsNormal) {
    setCursor(Qt::WaitCursor);
  } else {
    unsetCursor();
  }
}

void TProgressDialog::OnBeginProgress(void*) {
  SetBarState(apsNormal);
  ProgressBar1->setValue(0);
  lblAction->clear();
}

void TProgressDialog::OnProgress(void*, const TText& aAction, int32_t aPercent) {
  lblAction->setText(ToQString(aAction));
  ProgressBar1->setValue(aPercent);
  // Built from the stored title, not the current one, so percentages do not pile up: "Saving" at
  // 40 gives "Saving (40%)".
  if (fCaptionProgress) setWindowTitle(QStringLiteral("%1 (%2%)").arg(fOrgCaption).arg(aPercent));
}

void TProgressDialog::OnProgressState(void*, TApplicationProgressState aState) { SetBarState(aState); }

TActionStatus RunProgressDialog(QWidget* aOwner, TProgressThreadEx& aThread, TTextView aTitle,
                                TApplicationProgress* aProgress) {
  // Declared ahead of the dialog because it must outlive it: the dialog's destructor still removes
  // itself from the progress it was given.
  TApplicationProgress local;
  TApplicationProgress* progress = aProgress ? aProgress : TApplicationProgress::Current();
  if (!progress) progress = &local;
  auto dialog = CreateForm<TProgressDialog>(aOwner, *progress, aThread);
  dialog->setWindowTitle(ToQString(aTitle));
  dialog->exec();
  return ProgressStateToActionStatus(dialog->EndState());
}

TActionStatus RunProgressDialogUnlessQuick(QWidget* aOwner, TProgressThreadEx& aThread, TTextView aTitle,
                                           uint32_t aQuietMs, TApplicationProgress* aProgress) {
  // No handlers are set here; a dialog shown later finds the end by polling.
  aThread.Init();
  aThread.Resume();
  // Polled finely: the end of a job of a few milliseconds is seen at once.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(aQuietMs);
  while (!aThread.Ended() && std::chrono::steady_clock::now() < deadline) TMainThread::CheckSynchronize(1);
  // With 300 quiet milliseconds, a job completed after 120 returns here without a dialog. One that
  // failed after 120 goes on, and the dialog's first poll shows the error.
  if (aThread.Ended() && aThread.Finished()) {
    const TProgressThreadState state = aThread.FinishedState();
    if (state == tfCompleted || state == tfAbortedByUser) return ProgressStateToActionStatus(state);
  }
  TApplicationProgress local;
  TApplicationProgress* progress = aProgress ? aProgress : TApplicationProgress::Current();
  if (!progress) progress = &local;
  auto dialog = CreateForm<TProgressDialog>(aOwner, *progress, aThread);
  dialog->setWindowTitle(ToQString(aTitle));
  // Must be set before exec, since Start reads it when the dialog is first shown.
  dialog->AttachToRunning = true;
  dialog->exec();
  return ProgressStateToActionStatus(dialog->EndState());
}

}  // namespace glyphtide
