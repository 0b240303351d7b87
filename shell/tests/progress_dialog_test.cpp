/*
 * Tests the modal progress dialog and the functions that run a worker under it. A scripted worker
 * plays the job on its own thread, while a timer on the main thread ticks inside the dialog's
 * event loop, finds the visible dialog, checks it and presses its controls. Worker steps that wait
 * for an abort hold the dialog in a known state until the script acts, so these tests need not
 * guess at timing. The outcome is read from the returned status and from the shared progress
 * object.
 */
#include "shell/progress_dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <atomic>
#include <chrono>
#include <deque>

#include "foundation/error_message.h"
#include "services/message_buttons.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

// A worker that follows a script: reports, waits for Cancel, fails.
class TScriptedWorker : public TProgressThreadEx {
 public:
  struct TStep {
    TText Action;
    int32_t Percent = 0;
    bool WaitForAbort = false;  // stays here until Abort is asked
  };
  // A worker that does not honour an abort runs to its normal end. A failure text makes the run
  // fail before its first step, and aEndsAborted ends it as aborted although nobody asked.
  TScriptedWorker(std::vector<TStep> aSteps, bool aHonoursAbort, TText aFailure = {}, bool aEndsAborted = false)
      : TProgressThreadEx(u"scripted"), fSteps(std::move(aSteps)), fHonoursAbort(aHonoursAbort),
        fFailure(std::move(aFailure)), fEndsAborted(aEndsAborted) {}
  ~TScriptedWorker() override {
    // The thread has to end here and not in the base destructor, because by then fSteps and the
    // flags that DoExecute reads would already be destroyed.
    Terminate();
    WaitFor();
  }

  // A job that cannot stop only notes the request.
  void Abort() override {
    fAbortAsked = true;
    if (fHonoursAbort) TProgressThreadEx::Abort();
  }
  void Init() override { fInitialised = true; }

  // Set by whichever thread calls Abort and polled by the worker's waiting loop, so it has to be
  // atomic.
  std::atomic<bool> fAbortAsked{false};
  bool fInitialised = false;

 protected:
  void DoExecute() override {
    if (!fFailure.empty()) RaiseError(fFailure);
    for (const TStep& step : fSteps) {
      // Reports before waiting, so the dialog shows this step for as long as the worker stands
      // still. Once asked to abort, a worker that honours it leaves here through RaiseAborted; the
      // other goes on to the next step.
      UpdateProgress(step.Action, step.Percent, true);
      while (step.WaitForAbort && !fAbortAsked) Sleep(2);
      if (fHonoursAbort && Aborted()) RaiseAborted();
    }
    if (fEndsAborted) RaiseAborted();
  }

 private:
  std::vector<TStep> fSteps;
  bool fHonoursAbort;
  TText fFailure;
  bool fEndsAborted;
};

// Steps run against the shown dialog, each until it answers true.
class TDialogScript {
 public:
  using TStep = std::function<bool(TProgressDialog&)>;
  explicit TDialogScript(std::deque<TStep> aSteps) : fSteps(std::move(aSteps)) {
    // Ticks arrive only while an event loop runs, which in these tests is the dialog's own, so the
    // script can be set up before the dialog exists. The timer is a member, so its lambda cannot
    // outlive the object it points to.
    fTimer.setInterval(2);
    QObject::connect(&fTimer, &QTimer::timeout, [this] { Tick(); });
    fTimer.start();
  }
  bool Finished() const { return fSteps.empty(); }

 private:
  void Tick() {
    if (fSteps.empty()) return fTimer.stop();
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      auto* dialog = qobject_cast<TProgressDialog*>(widget);
      // A step that answers false stays at the front and is asked again at the next tick, and at
      // most one step is completed per tick. Steps must therefore tolerate being called repeatedly
      // before their condition holds.
      if (dialog && dialog->isVisible() && fSteps.front()(*dialog)) {
        fSteps.pop_front();
        return;
      }
    }
  }
  std::deque<TStep> fSteps;
  QTimer fTimer;
};

void PressEscape(QWidget& aWidget) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Delivered directly and handled before sendEvent returns, so the script needs no keyboard focus
  // and can check the effect on its next line.
  QCoreApplication::sendEvent(&aWidget, &press);
}

class ProgressDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Swallows error messages during a test, as several workers fail on purpose; TearDown puts the
    // previous handler back.
    fPreviousMessages = SetErrorMessageProc([](TTextView) {});
  }
  void TearDown() override { SetErrorMessageProc(std::move(fPreviousMessages)); }

  TApplicationProgress fProgress;
  TErrorMessageProc fPreviousMessages;
};

TEST_F(ProgressDialogTest, AnImmediateFailureStaysOpenUntilClosed) {
  TScriptedWorker worker({}, true, u"The disk is full.");
  bool closeOffered = false;
  TDialogScript script({[&](TProgressDialog& aDialog) {
    // The button reads Close only after the failure has reached the dialog; until then the step
    // asks to be called again.
    if (aDialog.btnCancel->text() != "Close") return false;
    closeOffered = true;
    EXPECT_EQ(aDialog.lblAction->text(), "The disk is full.");
    EXPECT_EQ(aDialog.ProgressBar1->value(), 100);
    EXPECT_EQ(aDialog.BarState(), apsError);
    EXPECT_TRUE(aDialog.btnCancel->isEnabled());
    aDialog.done(mrCancel);  // refused: only the button closes it
    EXPECT_TRUE(aDialog.isVisible());
    aDialog.btnCancel->click();
    return true;
  }});
  const TActionStatus status = RunProgressDialog(nullptr, worker, u"Saving font", &fProgress);
  EXPECT_TRUE(closeOffered);
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(status.fResult, arFailed);
  EXPECT_TRUE(worker.fInitialised);
  EXPECT_FALSE(fProgress.InProgress());
}

TEST_F(ProgressDialogTest, CancelDuringAJobThatStillCompletesSucceeds) {
  // The first step waits at 10 percent until Cancel is pressed. As this worker only notes the
  // request, it then reports 90 and finishes, and the result is success in spite of the click.
  TScriptedWorker worker({{u"Writing tables", 10, true}, {u"Writing glyphs", 90}}, false);
  TDialogScript script({[&](TProgressDialog& aDialog) {
    if (aDialog.lblAction->text() != "Writing tables") return false;
    aDialog.done(mrCancel);  // refused while the worker runs
    EXPECT_TRUE(aDialog.isVisible());
    aDialog.btnCancel->click();
    EXPECT_FALSE(aDialog.btnCancel->isEnabled());
    EXPECT_EQ(aDialog.lblAction->text(), "Cancelling...");
    return true;
  }});
  const TActionStatus status = RunProgressDialog(nullptr, worker, u"Saving font", &fProgress);
  EXPECT_TRUE(worker.fAbortAsked);
  EXPECT_EQ(status.fResult, arSucceeded);
}

TEST_F(ProgressDialogTest, CaptionProgressAndEscapeCancels) {
  // The wait keeps the bar at 40 until Escape is pressed, so the script cannot miss that value
  // between two ticks.
  TScriptedWorker worker({{u"Kerning", 40, true}}, true);
  auto dialog = CreateForm<TProgressDialog>(nullptr, fProgress, worker);
  dialog->setWindowTitle("Saving font");
  dialog->SetCaptionProgress(true);
  TDialogScript script({[&](TProgressDialog& aDialog) {
    if (aDialog.ProgressBar1->value() != 40) return false;
    EXPECT_EQ(aDialog.windowTitle(), "Saving font (40%)");
    EXPECT_EQ(aDialog.BarState(), apsNormal);
    PressEscape(aDialog);
    EXPECT_EQ(aDialog.lblAction->text(), "Cancelling...");
    return true;
  }});
  EXPECT_EQ(dialog->exec(), mrCancel);
  EXPECT_EQ(ProgressStateToActionStatus(worker.FinishedState()).fResult, arCancelled);
}

TEST_F(ProgressDialogTest, AWorkerEndingAbortedWithoutCancelClosesTheDialog) {
  // The worker raises the abort itself after its one step. There is no script to press a button,
  // so the dialog has to close by itself for the call to return.
  TScriptedWorker worker({{u"Metrics", 50}}, true, {}, true);
  EXPECT_EQ(RunProgressDialog(nullptr, worker, u"Metrics", &fProgress).fResult, arCancelled);
}

// Runs that end without an end report: something that is no std::exception
// escapes the job, or the worker's run never sends the report.
class TUnreportedWorker : public TProgressThreadEx {
 public:
  explicit TUnreportedWorker(bool aThrowsInt) : TProgressThreadEx(u"unreported"), fThrowsInt(aThrowsInt) {}
  ~TUnreportedWorker() override {
    Terminate();
    WaitFor();
  }

 protected:
  void Execute() override {
    // The base Execute leads to DoExecute and its int; without this call the run returns at once
    // and reports nothing.
    if (fThrowsInt) TProgressThreadEx::Execute();
  }
  void DoExecute() override { throw 42; }

 private:
  bool fThrowsInt;
};

TEST_F(ProgressDialogTest, AnEndWithoutReportFailsAndCanBeClosed) {
  for (const bool throwsInt : {true, false}) {
    TUnreportedWorker worker(throwsInt);
    bool closeOffered = false;
    TDialogScript script({[&](TProgressDialog& aDialog) {
      if (aDialog.btnCancel->text() != "Close") return false;
      closeOffered = true;
      EXPECT_EQ(aDialog.lblAction->text(), "The job ended without reporting its result.");
      EXPECT_EQ(aDialog.BarState(), apsError);
      EXPECT_TRUE(aDialog.btnCancel->isEnabled());
      // Escape acts like the button: it cancels a running job, and closes the dialog once the
      // button reads Close.
      PressEscape(aDialog);
      return true;
    }});
    const TActionStatus status = RunProgressDialog(nullptr, worker, u"Saving font", &fProgress);
    EXPECT_TRUE(closeOffered) << throwsInt;
    EXPECT_EQ(status.fResult, arFailed) << throwsInt;
    EXPECT_FALSE(fProgress.InProgress()) << throwsInt;
  }
}

TEST_F(ProgressDialogTest, AProgressAlreadyRunningIsNeitherBegunNorEnded) {
  fProgress.BeginProgress();
  TScriptedWorker worker({{u"Kerning", 30}}, true);
  {
    // The dialog is destroyed at the end of this block, so the checks after it also cover its
    // destructor.
    auto dialog = CreateForm<TProgressDialog>(nullptr, fProgress, worker);
    // Set before exec: the caller has begun the progress and will end it, while the worker's 30
    // percent still reaches the shared object.
    dialog->AlreadyInProgress = true;
    EXPECT_EQ(dialog->exec(), mrOk);
  }
  EXPECT_TRUE(fProgress.InProgress());
  EXPECT_EQ(fProgress.Progress(), 30);
  fProgress.EndProgress();
}

TEST(ProgressDialogWindow, HasNoTitleBarButtons) {
  TApplicationProgress progress;
  TScriptedWorker worker({}, true);
  auto dialog = CreateForm<TProgressDialog>(nullptr, progress, worker);
  const Qt::WindowFlags flags = dialog->windowFlags();
  EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(flags & Qt::WindowSystemMenuHint);
  EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
}

// A job that ends well within the quiet time shows no dialog; a failure is
// shown in the dialog until closed; a longer job gets the dialog, whose
// Cancel stops it.
TEST_F(ProgressDialogTest, OnlyALongOrFailedJobShowsTheDialogAfterTheQuietTime) {
  struct TCase {
    const char* Name;
    std::vector<TScriptedWorker::TStep> Steps;
    TText Failure;
    bool EndsAborted;
    bool Dialog;
    TActionResult Result;
  };
  // The long job waits for an abort that only a click in the dialog can bring, so it is bound to
  // outlast the quiet time of 100 ms. The first two jobs end without one, which leaves their
  // script unfinished.
  const TCase cases[] = {
      {"quick", {{u"Writing", 50}}, {}, false, false, arSucceeded},
      {"quick, ending aborted", {}, {}, true, false, arCancelled},
      {"quick failure", {}, u"The disk is full.", false, true, arFailed},
      {"long", {{u"Writing", 50, true}}, {}, false, true, arCancelled},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TScriptedWorker worker(c.Steps, true, c.Failure, c.EndsAborted);
    bool shown = false;
    TDialogScript script({[&](TProgressDialog& aDialog) {
      // Recorded before anything else, since being called at all means that a visible dialog was
      // found. For a failure the step may run several times before the button reads Close.
      shown = true;
      if (!c.Failure.empty()) {
        if (aDialog.btnCancel->text() != "Close") return false;
        EXPECT_EQ(aDialog.lblAction->text().toStdString(), "The disk is full.");
      } else {
        // The label holds the title given to the run, not the step's own text "Writing".
        EXPECT_EQ(aDialog.lblAction->text().toStdString(), "Saving font");
        EXPECT_EQ(aDialog.ProgressBar1->maximum(), 0);  // busy: the worker reports to nobody
      }
      aDialog.btnCancel->click();
      return true;
    }});
    const auto start = std::chrono::steady_clock::now();
    const TActionStatus status = RunProgressDialogUnlessQuick(nullptr, worker, u"Saving font", 100, &fProgress);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_EQ(shown, c.Dialog);
    EXPECT_EQ(script.Finished(), c.Dialog);
    EXPECT_EQ(status.fResult, c.Result);
    EXPECT_TRUE(worker.fInitialised);
    EXPECT_FALSE(fProgress.InProgress());
    if (!c.Dialog) EXPECT_LT(ms.count(), 100);  // not the whole quiet time
  }
}

}  // namespace
}  // namespace glyphtide
