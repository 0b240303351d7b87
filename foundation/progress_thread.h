// Abortable workers that report a title, a percentage and their end state
// to the main thread, and the result type of an action.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>

#include "foundation/exceptions.h"
#include "foundation/sleep_inhibitor.h"
#include "foundation/thread_ex.h"

namespace glyphtide {

enum class TProgressThreadState { tfBusy, tfCompleted, tfAbortedByUser, tfError };
using enum TProgressThreadState;

enum class TActionResult { arInit, arSucceeded, arFailed, arError, arCancelled };
using enum TActionResult;

struct TActionStatus {
  TActionResult fResult = arInit;
  TText fInfo;

  void Init() { Set(arInit); }
  void Success() { Set(arSucceeded); }
  void Failed() { Set(arFailed); }
  void Error(TTextView aMessage) {
    fResult = arError;
    fInfo = TText(aMessage);
  }
  void Abort() { Set(arCancelled); }
  bool IsSucceeded() const { return fResult == arSucceeded; }

 private:
  void Set(TActionResult aResult) {
    fResult = aResult;
    fInfo.clear();
  }
};

TActionStatus ProgressStateToActionStatus(TProgressThreadState aState);

GLYPHTIDE_DECLARE_EXCEPTION(EProgressThreadAborted, Exception);

class TProgressThreadEx;
using TNotifyProgressEvent =
    std::function<void(TProgressThreadEx& aSender, const TText& aProgressTitle, int32_t aProgressPercentage)>;
using TNotifyFinishedEvent =
    std::function<void(TProgressThreadEx& aSender, TProgressThreadState aFinishedState, const TText& aFinishedText)>;
// The abort query of a worker or an importer: aAbort starts false.
using TOnCheckAbortEx = std::function<void(TObjectEx& aSender, bool& aAbort)>;

class TProgressThreadEx : public TThreadEx {
 public:
  using TThreadEx::TThreadEx;
  ~TProgressThreadEx() override;

  TNotifyFinishedEvent OnFinished;
  TNotifyProgressEvent OnProgress;
  TOnCheckAbortEx OnCheckAbortEx;

  bool Terminated() { return CheckTerminated(); }
  virtual void Abort() { fAborted = true; }
  bool Aborted() const { return fAborted.load(); }
  // Prepares the job on the main thread before it is resumed.
  virtual void Init() {}
  TProgressThreadState FinishedState() const { return fFinishedState.load(); }
  const TText& FinishedText() const { return fFinishedText; }

 protected:
  // The job; raise EProgressThreadAborted (RaiseAborted) to end as aborted.
  virtual void DoExecute() = 0;

  [[noreturn]] void RaiseAborted();
  void UpdateProgress(TTextView aTitle, int32_t aPercentage, bool aForce = false);
  bool ProgressIntervalElapsed(int64_t aMilliseconds) const;
  // Keeps the machine awake from the first call until the worker is
  // destroyed, and restarts the stopwatch of the throttling.
  void RestartProgressTimer();

  void Execute() override;

 private:
  void DoProgress();
  void DoFinished();

  TText fProgressTitle;
  int32_t fProgressPercentage = 0;
  std::atomic<TProgressThreadState> fFinishedState{tfBusy};
  TText fFinishedText;
  std::atomic<bool> fAborted{false};
  std::chrono::steady_clock::time_point fStopwatch = std::chrono::steady_clock::now();
  TSleepInhibitor fSleepInhibitor;
};

}  // namespace glyphtide
