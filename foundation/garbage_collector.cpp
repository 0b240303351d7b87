/*
 * Runs release callbacks on a background thread so that callers need not wait for destructors.
 * Collect and CollectList append to a list under the mutex and signal an event; the thread wakes,
 * swaps the whole list out and runs it in order. Once collecting is inactive or the thread is
 * terminated, callers run their releases themselves. The mutex guards both the list and the count
 * of the pass in progress, which together tell whether work is left.
 */
#include "foundation/garbage_collector.h"

#include "foundation/performance_manager.h"
#include "foundation/exception_handler.h"

namespace glyphtide {

TGarbageCollectorInstance::TGarbageCollectorInstance() : TThreadEx(u"TGarbageCollectorInstance", true) {
  // The event must exist before Start, because Execute waits on it at once.
  fEventObject = CreateObjectEvent(*this, u"fEventObject");
  Start();
}

TGarbageCollectorInstance::~TGarbageCollectorInstance() {
  // The order matters: new releases are turned back to their callers and the list is drained, then
  // the thread is told to end and woken from its endless wait. The last FreeAll runs after the
  // thread has finished.
  SetActive(false);
  Terminate();
  fEventObject->SetEvent();
  WaitFor(INFINITE);
  FreeAll();  // anything handed over while stopping
  LogResults();
}

// Skips an empty release and passes a std::exception to the handler, so one failing destructor
// does not stop the rest of the batch.
void TGarbageCollectorInstance::FreeOne(const TRelease& aRelease) {
  if (!aRelease) return;
  try {
    aRelease();
  } catch (const std::exception& e) {
    TExceptionHandler::HandleException(e);
  }
}

void TGarbageCollectorInstance::Collect(TRelease aRelease) {
  ++fTotal;
  if (Terminated() || !fActive) {
    FreeOne(aRelease);
    return;
  }
  {
    std::lock_guard guard(fCriticalSection);
    fGarbage.push_back(std::move(aRelease));
  }
  fEventObject->SetEvent();
}

void TGarbageCollectorInstance::CollectList(std::vector<TRelease> aList) {
  // A list counts as one here, whatever its length.
  ++fTotal;
  if (Terminated() || !fActive) {
    TPerformanceManager::StartTimer(u"TGarbageCollector.Collect-Instant");
    for (const TRelease& release : aList) FreeOne(release);
    TPerformanceManager::PauseTimer(u"TGarbageCollector.Collect-Instant");
    return;
  }
  TPerformanceManager::StartTimer(u"TGarbageCollector.CollectList");
  {
    std::lock_guard guard(fCriticalSection);
    fGarbage.reserve(fGarbage.size() + aList.size());
    for (TRelease& release : aList) fGarbage.push_back(std::move(release));
  }
  fEventObject->SetEvent();
  TPerformanceManager::PauseTimer(u"TGarbageCollector.CollectList");
}

void TGarbageCollectorInstance::FreeAll() {
  TPerformanceManager::StartTimer(u"TGarbageCollector.FreeAll");
  std::vector<TRelease> garbage;
  {
    std::lock_guard guard(fCriticalSection);
    // Releases run outside the lock, so one that calls Collect itself does not deadlock on the
    // mutex.
    garbage.swap(fGarbage);
  }
  for (const TRelease& release : garbage) FreeOne(release);
  TPerformanceManager::PauseTimer(u"TGarbageCollector.FreeAll");
}

void TGarbageCollectorInstance::SetActive(bool aActive) {
  // Cleared before draining so that later callers stop adding. Do not deactivate from within a
  // release on the collector thread: the wait below would see its own unfinished pass forever.
  fActive = aActive;
  if (aActive) return;
  FreeAll();
  while (IsBusy()) Sleep(10);
}

bool TGarbageCollectorInstance::IsBusy() {
  std::lock_guard guard(fCriticalSection);
  return !fGarbage.empty() || fWorkLoad > 0;
}

void TGarbageCollectorInstance::LogResults() {
  size_t waiting;
  {
    std::lock_guard guard(fCriticalSection);
    waiting = fGarbage.size();
  }
  LogInfo(u"TGarbageCollector fMax: %d | fTotal: %d | fTotal in list: %d",
          {static_cast<long long>(fMax.load()), fTotal.load(), static_cast<unsigned long>(waiting)});
}

void TGarbageCollectorInstance::Execute() {
  std::vector<TRelease> pass;
  for (;;) {
    fEventObject->WaitFor(INFINITE);
    if (CheckTerminated()) break;
    {
      std::lock_guard guard(fCriticalSection);
      pass.swap(fGarbage);
      // Set under the same lock as the swap, so IsBusy cannot find the list empty while the pass
      // taken from it is still unreported.
      fWorkLoad = static_cast<int32_t>(pass.size());
    }
    fMax = std::max<int64_t>(fMax.load(), static_cast<int64_t>(pass.size()));
    for (const TRelease& release : pass) FreeOne(release);
    pass.clear();
    {
      std::lock_guard guard(fCriticalSection);
      fWorkLoad = 0;
    }
    if (CheckTerminated()) break;
  }
}

void TGarbageCollector::InitializerProc(TInitializerEvent aEvent) { SingletonServiceProc<TGarbageCollector>(aEvent); }

}  // namespace glyphtide
