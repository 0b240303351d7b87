/*
 * Fires the OnTimer events of enabled timers, one after another, on a single worker thread that
 * looks for due timers about every 50 ms. A timer's setters register or remove it with the shared
 * instance, and registering restarts its stopwatch. Removal waits for a running event of that
 * timer to end, so that the timer can then be destroyed. The instance exists between ieInitialize
 * and ieFinalize; enabling a timer outside that span throws, while removing one does nothing.
 */
#include "foundation/timer_manager.h"

#include <algorithm>

#include "foundation/main_thread.h"
#include "foundation/exception_handler.h"

namespace glyphtide {

namespace {

std::mutex gInstanceLock;
std::unique_ptr<TTimerManagerInstance> gInstance;

uint64_t TickCountMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace

TThreadedTimer::~TThreadedTimer() {
  fEnabled = false;
  UpdateRegistration();
}

void TThreadedTimer::SetEnabled(bool aEnabled) {
  if (aEnabled == fEnabled) return;
  fEnabled = aEnabled;
  UpdateRegistration();
}

void TThreadedTimer::SetInterval(uint32_t aInterval) {
  if (aInterval == fInterval) return;
  fInterval = aInterval;
  // On an enabled timer this registers it again, so the new interval counts from now.
  UpdateRegistration();
}

void TThreadedTimer::SetOnTimer(TTimerEvent aOnTimer) {
  fOnTimer = std::move(aOnTimer);
  UpdateRegistration();
}

void TThreadedTimer::UpdateRegistration() {
  if (fEnabled) {
    TTimerManager::AddTimer(this);
  } else {
    TTimerManager::RemoveTimer(this);
  }
}

void TThreadedTimer::Reset() {
  std::lock_guard guard(fStopwatchLock);
  fStopwatch = std::chrono::steady_clock::now();
}

bool TThreadedTimer::TakeDue() {
  std::lock_guard guard(fStopwatchLock);
  const auto now = std::chrono::steady_clock::now();
  if (now - fStopwatch <= std::chrono::milliseconds(fInterval)) return false;
  // Counts on from the moment of the check, so delays are not caught up: with an interval of 100,
  // a timer found due at 130 ms is next due after 230 ms.
  fStopwatch = now;
  return true;
}

void TThreadedTimer::DoTimer() {
  if (!fOnTimer) return;
  try {
    fOnTimer(*this);
  } catch (const Exception& e) {
    TExceptionHandler::StoreInfo(SafeFormat(u"TSubThread.Execute Exception %d", {static_cast<long long>(TickCountMs())}),
                              SafeFormat(u"%s: %s", {ClassNameOf(typeid(e)), e.Message()}));
    TExceptionHandler::HandleException(e);
  }
}

TTimerManagerInstance::TTimerManagerInstance() : TThreadEx(u"TTimerManagerInstance", true) {
  // Execute waits on this event, so it must exist before Start opens the gate.
  fWaitSignal = CreateObjectEvent(*this, u"fWaitSignal");
  Start();
}

TTimerManagerInstance::~TTimerManagerInstance() {
  Terminate();
  // Cuts short the wait in Execute, so that the thread sees the termination at once.
  fWaitSignal->SetEvent();
  WaitFor(INFINITE);
}

void TTimerManagerInstance::StartTimer(TThreadedTimer* aTimer) {
  aTimer->Reset();
  fTimers.AddUnique(aTimer);
}

void TTimerManagerInstance::StopTimer(TThreadedTimer* aTimer) {
  fTimers.Remove(aTimer);
  // The timer thread would otherwise wait for its own event to end.
  if (TThreadEx::Current() == this) return;  // removed from within an OnTimer
  std::unique_lock guard(fFiringLock);
  while (fFiring == aTimer) {
    if (TMainThread::IsMainThread()) {
      // The running event may itself be waiting in Synchronize for the main thread, so calls are
      // served here, with the lock released so that the firing can be marked as done.
      guard.unlock();
      TMainThread::CheckSynchronize(10);
      guard.lock();
    } else {
      fFiringDone.wait_for(guard, std::chrono::milliseconds(10));
    }
  }
}

int TTimerManagerInstance::TimerCount() {
  fTimers.Acquire();
  const int count = fTimers.Count();
  fTimers.Release();
  return count;
}

void TTimerManagerInstance::FireDueTimers() {
  // Collect under the list lock, fire outside it: a timer event waiting on
  // the main thread must not block the main thread's own timer changes.
  std::vector<TThreadedTimer*> due;
  fTimers.Acquire();
  for (int i = fTimers.Count() - 1; i >= 0; --i) {
    if (fTimers.Item(i)->TakeDue()) due.push_back(fTimers.Item(i));
  }
  fTimers.Release();

  for (TThreadedTimer* timer : due) {
    {
      // A timer removed since the collection is not fired.
      std::lock_guard guard(fFiringLock);
      // The check and the setting of fFiring share one hold of fFiringLock. StopTimer removes
      // first and takes that lock afterwards, so either the timer is found missing here or
      // StopTimer sees it firing and waits.
      fTimers.Acquire();
      const bool registered = fTimers.IndexOf(timer) >= 0;
      fTimers.Release();
      if (!registered) continue;
      fFiring = timer;
    }
    try {
      timer->DoTimer();
    } catch (const std::exception& e) {
      fTimers.Remove(timer);
      LogInfo(u"TTimerManagerInstance.fTimers[vI].CheckTimer raised exception: " + FromUtf8(e.what()));
      TExceptionHandler::StoreException(u"TTimerManagerInstance.fTimers[vI].CheckTimer raised exception.");
    }
    {
      std::lock_guard guard(fFiringLock);
      fFiring = nullptr;
    }
    fFiringDone.notify_all();
  }
}

void TTimerManagerInstance::Execute() {
  while (!CheckTerminated()) {
    fWaitSignal->WaitFor(50);
    // Checked again because the wait may have ended through the destructor's signal.
    if (CheckTerminated()) break;
    FireDueTimers();
  }
}

TTimerManagerInstance* TTimerManager::Instance() {
  std::lock_guard guard(gInstanceLock);
  return gInstance.get();
}

void TTimerManager::AddTimer(TThreadedTimer* aTimer) {
  TTimerManagerInstance* instance = Instance();
  if (!instance) throw EThreadExException(u"The timer thread is not running");
  instance->StartTimer(aTimer);
}

void TTimerManager::RemoveTimer(TThreadedTimer* aTimer) {
  if (TTimerManagerInstance* instance = Instance()) instance->StopTimer(aTimer);
}

void TTimerManager::InitializerProc(TInitializerEvent aEvent) {
  switch (aEvent) {
    case ieRegister:
      TUnitInitializer::Process().Register(&InitializerProc, kInitializerPriority);
      break;
    case ieInitialize: {
      auto instance = std::make_unique<TTimerManagerInstance>();
      std::lock_guard guard(gInstanceLock);
      gInstance = std::move(instance);
      break;
    }
    case ieFinalize: {
      std::unique_ptr<TTimerManagerInstance> doomed;
      {
        std::lock_guard guard(gInstanceLock);
        // Only the move happens under the lock. The destructor waits for the timer thread, whose
        // events may need gInstanceLock to change timers, so it runs after the lock is released.
        doomed = std::move(gInstance);
      }
      break;
    }
  }
}

}  // namespace glyphtide
