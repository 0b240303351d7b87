// Timers that fire on one background thread instead of a message loop. The
// timer thread checks every enabled timer about every 50 ms.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

#include "foundation/initializer.h"
#include "foundation/locked_list.h"
#include "foundation/thread_ex.h"

namespace glyphtide {

class TThreadedTimer;
using TTimerEvent = std::function<void(TThreadedTimer& aSender)>;

class TThreadedTimer : public TObjectEx {
 public:
  TThreadedTimer() = default;
  ~TThreadedTimer() override;
  TThreadedTimer(const TThreadedTimer&) = delete;
  TThreadedTimer& operator=(const TThreadedTimer&) = delete;

  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool aEnabled);
  uint32_t Interval() const { return fInterval; }
  void SetInterval(uint32_t aInterval);
  void SetOnTimer(TTimerEvent aOnTimer);

  // Restarts the period.
  void Reset();
  // True when more than Interval ms passed; restarts the period then.
  bool TakeDue();
  // Calls OnTimer; an Exception it raises is reported and the timer stays enabled.
  void DoTimer();

 private:
  void UpdateRegistration();

  uint32_t fInterval = 1000;
  TTimerEvent fOnTimer;
  bool fEnabled = false;
  std::mutex fStopwatchLock;
  std::chrono::steady_clock::time_point fStopwatch = std::chrono::steady_clock::now();
};

using TTimerList = lists::TThreadList<TThreadedTimer*>;

class TTimerManagerInstance : public TThreadEx {
 public:
  TTimerManagerInstance();
  ~TTimerManagerInstance() override;

  void StartTimer(TThreadedTimer* aTimer);
  // Removes the timer; when it is firing on the timer thread, waits until
  // it has fired (serving synchronised calls when on the main thread).
  void StopTimer(TThreadedTimer* aTimer);
  int TimerCount();

 protected:
  void Execute() override;

 private:
  void FireDueTimers();

  std::unique_ptr<TEvent> fWaitSignal;
  TTimerList fTimers;
  std::mutex fFiringLock;
  std::condition_variable fFiringDone;
  TThreadedTimer* fFiring = nullptr;
};

class TTimerManager {
 public:
  static constexpr int32_t kInitializerPriority = 6;

  // Raise when the timer thread is not running.
  static void AddTimer(TThreadedTimer* aTimer);
  static void RemoveTimer(TThreadedTimer* aTimer);
  static TTimerManagerInstance* Instance();
  static void InitializerProc(TInitializerEvent aEvent);
};

}  // namespace glyphtide
