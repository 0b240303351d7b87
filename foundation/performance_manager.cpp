/*
 * Measures runs of named steps, with a separate timer for each pair of name and thread. A start
 * finds or creates the timer under the manager's mutex; a pause from the same thread then adds the
 * run to its total and updates the shortest and longest run.
 */
#include "foundation/performance_manager.h"

#include "foundation/thread_ids.h"

namespace glyphtide {

void TPerformanceObject::StartTimer() {
  if (TimerStatus != tsIdle) {
    TimerStatus = tsInvalid;
    LogError(u"Failed to start the timer as performance object %s (thread %d) is not idle", {Name, ThreadID});
  }
  fStart = TClock::now();
  TimerStatus = tsRunning;
  ++Counter;
}

void TPerformanceObject::StopTimer(int64_t aElapsedMs) {
  if (TimerStatus != tsRunning) {
    TimerStatus = tsInvalid;
    LogError(u"Failed to stop the timer as performance object %s (thread %d) is not running", {Name, ThreadID});
  }
  // Zero counts as a given duration; only a negative value makes the stopwatch measure, cut to
  // whole milliseconds.
  const int64_t d = aElapsedMs >= 0
                        ? aElapsedMs
                        : std::chrono::duration_cast<std::chrono::milliseconds>(TClock::now() - fStart).count();
  TimerTotal += d;
  // The first run sets both extremes, because a minimum left at its initial 0 could never rise.
  // Runs of 30 and 12 ms give TimerTotal 42, TimerMax 30, IndexMax 1 and TimerMin 12.
  if (d > TimerMax || Counter == 1) {
    TimerMax = d;
    InfoMax = LastInfo;
    IndexMax = Counter;
  }
  if (d < TimerMin || Counter == 1) TimerMin = d;
  TimerStatus = tsIdle;
}

std::unique_lock<std::mutex> TPerformanceManagerInstance::LockTimers() {
  const auto start = std::chrono::steady_clock::now();
  std::unique_lock guard(fLock);
  const int64_t wait =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  // These statistics are changed only once fLock is held, and the returned guard keeps it held
  // until the caller's scope ends.
  fMaxWait = std::max(fMaxWait, wait);
  fTotalWait += wait;
  ++fLockCount;
  return guard;
}

// Takes no lock itself: StartTimer and PauseTimer call it while holding fLock, which is not
// recursive.
TPerformanceObject* TPerformanceManagerInstance::FindTimer(TTextView aName, uint32_t aThreadId) {
  for (const auto& timer : fPerformanceObjects) {
    if (timer->Name == aName && timer->ThreadID == aThreadId) return timer.get();
  }
  return nullptr;
}

void TPerformanceManagerInstance::StartTimer(TTextView aTimerName, TTextView aInfo) {
  const auto guard = LockTimers();
  const uint32_t thread = GetCurrentThreadId();
  TPerformanceObject* timer = FindTimer(aTimerName, thread);
  if (!timer) {
    fPerformanceObjects.push_back(std::make_unique<TPerformanceObject>(TText(aTimerName), thread));
    timer = fPerformanceObjects.back().get();
  }
  // Set before the run starts, so that StopTimer can copy it to InfoMax.
  timer->LastInfo = TText(aInfo);
  timer->StartTimer();
}

void TPerformanceManagerInstance::StartTimer(TTextView aFormat, const TFormatArgs& aArgs, TTextView aInfo) {
  StartTimer(SafeFormat(aFormat, aArgs), aInfo);
}

int64_t TPerformanceManagerInstance::PauseTimer(TTextView aTimerName) {
  const auto guard = LockTimers();
  const uint32_t thread = GetCurrentThreadId();
  TPerformanceObject* timer = FindTimer(aTimerName, thread);
  if (!timer) {
    LogError(u"Failed to pause timer as the performance object %s (thread %d) does not exist",
             {TText(aTimerName), thread});
    return 0;
  }
  timer->StopTimer();
  // The sum of all runs so far, not the length of this one.
  return timer->TimerTotal;
}

int64_t TPerformanceManagerInstance::PauseTimer(TTextView aFormat, const TFormatArgs& aArgs) {
  return PauseTimer(SafeFormat(aFormat, aArgs));
}

void TPerformanceManager::InitializerProc(TInitializerEvent aEvent) { SingletonServiceProc<TPerformanceManager>(aEvent); }

}  // namespace glyphtide
