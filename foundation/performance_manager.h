// Named stopwatch timers per thread around heavy steps. The class-level
// entry points are inert in this program; the instance holds the complete
// timing mechanism behind them.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "foundation/initializer.h"
#include "foundation/singleton.h"

namespace glyphtide {

enum class TTimerStatus { tsIdle, tsRunning, tsInvalid };
using enum TTimerStatus;

class TPerformanceObject : public TObjectEx {
 public:
  using TClock = std::chrono::steady_clock;

  TPerformanceObject(TText aName, uint32_t aThreadId) : Name(std::move(aName)), ThreadID(aThreadId) {}

  void StartTimer();
  // Stops the run; its duration in milliseconds is aElapsedMs when given,
  // else what the stopwatch measured.
  void StopTimer(int64_t aElapsedMs = -1);

  TText Name;
  uint32_t ThreadID;
  int64_t Counter = 0;
  int64_t TimerTotal = 0;
  int64_t TimerMin = 0;
  int64_t TimerMax = 0;
  TText InfoMax;
  int64_t IndexMax = 0;
  TTimerStatus TimerStatus = tsIdle;
  TText LastInfo;

 private:
  TClock::time_point fStart;
};

class TPerformanceManagerInstance : public TObjectEx {
 public:
  void StartTimer(TTextView aTimerName, TTextView aInfo = {});
  void StartTimer(TTextView aFormat, const TFormatArgs& aArgs, TTextView aInfo);
  int64_t PauseTimer(TTextView aTimerName);
  int64_t PauseTimer(TTextView aFormat, const TFormatArgs& aArgs);

  // The calling thread's timer of that name, or nullptr.
  TPerformanceObject* FindTimer(TTextView aName, uint32_t aThreadId);
  size_t TimerCount() const { return fPerformanceObjects.size(); }
  int64_t LockCount() const { return fLockCount; }

 private:
  std::unique_lock<std::mutex> LockTimers();

  std::mutex fLock;
  std::vector<std::unique_ptr<TPerformanceObject>> fPerformanceObjects;
  int64_t fMaxWait = 0;
  int64_t fTotalWait = 0;
  int64_t fLockCount = 0;
};

class TPerformanceManager : public TSingleton<TPerformanceManagerInstance> {
 public:
  static constexpr int32_t kInitializerPriority = 2;

  static void StartTimer(TTextView, TTextView = {}) {}
  static void StartTimer(TTextView, const TFormatArgs&, TTextView) {}
  static int64_t PauseTimer(TTextView) { return 0; }
  static int64_t PauseTimer(TTextView, const TFormatArgs&) { return 0; }

  static void InitializerProc(TInitializerEvent aEvent);
};

// Starts a performance timer and pauses it at every exit of the scope. The
// name is not copied: it must outlive the scope (a literal, as a rule).
class TTimerScope {
 public:
  // Through the class-level entry points.
  explicit TTimerScope(TTextView aName) : fName(aName) { TPerformanceManager::StartTimer(fName); }
  // Through an instance of the timing mechanism.
  TTimerScope(TPerformanceManagerInstance& aManager, TTextView aName) : fManager(&aManager), fName(aName) {
    fManager->StartTimer(fName);
  }
  ~TTimerScope() {
    if (fManager) {
      fManager->PauseTimer(fName);
    } else {
      TPerformanceManager::PauseTimer(fName);
    }
  }
  TTimerScope(const TTimerScope&) = delete;
  TTimerScope& operator=(const TTimerScope&) = delete;

 private:
  TPerformanceManagerInstance* fManager = nullptr;  // not owned; null for the class-level entry points
  TTextView fName;
};

}  // namespace glyphtide
