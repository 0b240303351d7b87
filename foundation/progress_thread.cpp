/*
 * Runs a job on a worker thread and turns the way it ends into a state and a text for the main
 * thread. Execute calls the derived class's DoExecute, which reports through UpdateProgress and
 * may leave through RaiseAborted. Progress and the final notice both go through Synchronize, so
 * the handlers run there and not on the worker.
 */
#include "foundation/progress_thread.h"

#include <cstdlib>

#include "foundation/exception_handler.h"
#include "foundation/text.h"

namespace glyphtide {

TActionStatus ProgressStateToActionStatus(TProgressThreadState aState) {
  TActionStatus status;
  switch (aState) {
    case tfBusy: status.Init(); break;
    case tfCompleted: status.Success(); break;
    case tfAbortedByUser: status.Abort(); break;
    case tfError: status.Failed(); break;
  }
  return status;
}

TProgressThreadEx::~TProgressThreadEx() {
  TThreadEx::Terminate();
  WaitFor(INFINITE);
  fSleepInhibitor.Release();
}

void TProgressThreadEx::RaiseAborted() {
  fAborted = true;
  throw EProgressThreadAborted(u"");
}

bool TProgressThreadEx::ProgressIntervalElapsed(int64_t aMilliseconds) const {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now() - fStopwatch).count() > aMilliseconds;
}

void TProgressThreadEx::RestartProgressTimer() {
  fSleepInhibitor.Acquire(u"A long job of Glyphtide is running");
  fStopwatch = std::chrono::steady_clock::now();
}

void TProgressThreadEx::UpdateProgress(TTextView aTitle, int32_t aPercentage, bool aForce) {
  // Small, quick steps are dropped, title included: within 100 ms of the last report, 10 to 14
  // percent is skipped but 10 to 15 passes.
  if (!aForce && std::abs(aPercentage - fProgressPercentage) <= 4 && !ProgressIntervalElapsed(100)) return;
  fProgressTitle = TText(aTitle);
  fProgressPercentage = aPercentage;
  // Without a handler there is nobody to wait for on the main thread.
  if (OnProgress) Synchronize([this] { DoProgress(); }, u"DoProgress");
  RestartProgressTimer();
}

void TProgressThreadEx::DoProgress() {
  if (OnProgress && !TThreadEx::Terminated()) OnProgress(*this, fProgressTitle, fProgressPercentage);
}

void TProgressThreadEx::DoFinished() {
  if (OnFinished) OnFinished(*this, fFinishedState.load(), fFinishedText);
}

void TProgressThreadEx::Execute() {
  fFinishedState = tfBusy;
  fFinishedText.clear();
  fStopwatch = std::chrono::steady_clock::now();
  try {
    DoExecute();
    // An Abort() that DoExecute did not act on still ends the job as aborted, even when it
    // returned normally.
    fFinishedState = fAborted ? tfAbortedByUser : tfCompleted;
  } catch (const EProgressThreadAborted&) {
    fFinishedState = tfAbortedByUser;
  } catch (const Exception& e) {
    TExceptionHandler::HandleException(e);
    fFinishedText = e.Message();
    fFinishedState = tfError;
  } catch (const std::exception& e) {
    // Out of memory and library errors end the job as failed, reported
    // like ours, so a waiting dialog is told the job ended.
    TExceptionHandler::HandleException(e);
    fFinishedText = FromUtf8(e.what());
    fFinishedState = tfError;
  }
  // Comes after the state and text are set, since DoFinished hands both to the handler.
  Synchronize([this] { DoFinished(); }, u"DoFinished");
}

}  // namespace glyphtide
