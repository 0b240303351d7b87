/*
 * Runs a worker's Execute on its own system thread, created just before the gate event fSleepEvent
 * first opens. Run publishes the thread's id, enters it in the registry, waits at the gate,
 * executes and then signals fTermEvent, which WaitFor watches. Terminate only requests the end: it
 * raises fTerminated and opens the gate, and Execute has to notice through CheckTerminated.
 * Synchronize lets a worker run a call on the main thread, so WaitFor keeps serving such calls
 * while the main thread waits.
 */
#include "foundation/thread_ex.h"

#include <pthread.h>

#include <chrono>
#include <cstdio>

#include "foundation/main_thread.h"
#include "foundation/thread_list.h"
#include "foundation/exception_handler.h"

namespace glyphtide {

namespace {

// Set by Run alone, so it stays null on the main thread and on threads that no TThreadEx started.
thread_local TThreadEx* tCurrentThread = nullptr;

uint64_t TickCountMs() {
  using namespace std::chrono;
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TText Hex8(uint32_t aValue) { return Format(u"%.8x", {aValue}); }

}  // namespace

TThreadEx::TThreadEx(TTextView aName, bool aSuspended, bool aNeedsCom)
    : fSuspended(aSuspended), fNeedsCom(aNeedsCom) {
  const TText base = aName.empty() ? ClassNameOf(typeid(*this)) : TText(aName);
  fName = base + u".@" + IntToText(static_cast<long long>(reinterpret_cast<uintptr_t>(this)));
  LogInfo(u"TThreadEx.Create with name \"%s\"", {fName});
}

void TThreadEx::StartSystemThreadLocked() {
  // A worker terminated before its start has fTermEvent signalled but no system thread; a later
  // Start must not launch it.
  if (fSystemThread.joinable() || fTermEvent.WaitFor(0) == wrSignaled) return;
  fSystemThread = std::thread([this] { Run(); });
  // Run stores fThreadId before it signals, so ThreadId is valid once Start returns. Run reaches
  // that point without fStartLock, so waiting here with the lock held cannot deadlock.
  fIdKnown.WaitFor(INFINITE);
}

void TThreadEx::AfterConstruction() {
  if (fSuspended) return;
  std::lock_guard guard(fStartLock);
  StartSystemThreadLocked();
  fSleepEvent.SetEvent();
}

TThreadEx::~TThreadEx() {
  TThreadList::SetThreadState(ThreadId(), wsRunning, u"Destroying...");
  LogInfo(u"TThreadEx.Destroy (%s) - Terminating", {fName});
  if (!Terminated()) {
    LogFatal(ClassName() + u" is not yet terminated!! terminate TThreadEx before calling \"inherited Destroy\"!");
    Terminate();
    WaitFor(INFINITE);
  }
  LogInfo(u"TThreadEx.Destroy (%s) - Terminated", {fName});
  // Waits out the last steps of Run, which still read members after fTermEvent is signalled. A
  // thread that frees itself is detached by now and skips this.
  if (fSystemThread.joinable()) fSystemThread.join();
  TThreadList::SetThreadState(ThreadId(), wsTerminated, u"Destroyed");
}

uint32_t TThreadEx::LogTag() {
  static const uint32_t tag = RegLogTag(u"TThreadEx");
  return tag;
}

void TThreadEx::Start() {
  LogInfo(u"TThreadEx.Start (%s) - Starting", {fName});
  // The gate opens under the start lock, so that a thread that frees itself
  // waits until the starter has let go of it.
  std::lock_guard guard(fStartLock);
  StartSystemThreadLocked();
  fSleepEvent.SetEvent();
}

void TThreadEx::Pause() {
  LogInfo(u"TThreadEx.Pause (%s) - Pausing", {fName});
  fSleepEvent.ResetEvent();
}

bool TThreadEx::Running() const { return fSleepEvent.WaitFor(0) == wrSignaled; }

bool TThreadEx::CheckTerminated() {
  // Only the owned thread stops at the gate, so Pause takes effect at that thread's next call
  // here.
  if (tCurrentThread == this) fSleepEvent.WaitFor(INFINITE);
  return fTerminated.load();
}

void TThreadEx::Terminate() {
  if (fTerminated.load()) {
    LogInfo(u"TThreadEx.Terminate (%s) - Already terminated!", {fName});
    return;
  }
  LogInfo(u"TThreadEx.Terminate (%s) - Terminating", {fName});
  TThreadList::SetThreadState(ThreadId(), wsTerminating, u"Terminating by " + Hex8(GetCurrentThreadId()));
  // The flag goes up before the gate opens; in the other order a paused thread could pass the
  // gate, read false and carry on.
  fTerminated = true;
  fSleepEvent.SetEvent();
  {
    // A thread that never started has nothing left to run: it ends here
    // as it would have at its start gate.
    std::lock_guard guard(fStartLock);
    if (!fSystemThread.joinable()) {
      fFinished = true;
      fEnded = true;
      fTermEvent.SetEvent();
    }
  }
  DoTerminate();
  TThreadList::SetThreadState(ThreadId(), wsTerminated, u"You have been Terminated");
}

bool TThreadEx::WaitFor(uint32_t aTimeoutMs) {
  if (!TMainThread::IsMainThread()) return fTermEvent.WaitFor(aTimeoutMs) == wrSignaled;
  // Waits in slices of 100 ms; a call queued during a slice runs at once
  // (the queuing thread waits for it), not at the slice's end.
  constexpr uint64_t kSliceMs = 100;
  constexpr uint32_t kPollMs = 10;
  int64_t budget = aTimeoutMs;
  for (;;) {
    const uint64_t sliceStart = TickCountMs();
    while (TickCountMs() - sliceStart < kSliceMs) {
      if (fTermEvent.WaitFor(0) == wrSignaled) return true;
      TMainThread::CheckSynchronize(kPollMs);
    }
    if (fTermEvent.WaitFor(0) == wrSignaled) return true;
    TMainThread::CheckSynchronize();
    if (aTimeoutMs != INFINITE) {
      // The budget is checked after whole slices only: a timeout of 250 goes to about 150, 50 and
      // -50, so the wait gives up after roughly 300 ms. It is signed so that it can drop below
      // zero.
      budget -= static_cast<int64_t>(TickCountMs() - sliceStart);
      if (budget < 0) return false;
    }
  }
}

void TThreadEx::Sleep(uint32_t aMilliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(aMilliseconds)); }

TThreadEx* TThreadEx::Current() { return tCurrentThread; }

void TThreadEx::Synchronize(const std::function<void()>& aMethod, TTextView aMethodName) {
  TText name(aMethodName);
  if (name.empty()) {
    name = u"0x" + Format(u"%.8x", {static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(&aMethod))});
  }
  TThreadEx* worker = tCurrentThread;
  if (worker) {
    TThreadList::SetThreadWaitState(true, u"Synchronizing...");
    try {
      // The predicate lets a terminated worker withdraw its call. Every way out of this block
      // clears the registry's wait state again.
      TMainThread::Synchronize(aMethod, [worker] { return worker->Terminated(); });
    } catch (const Exception& e) {
      TThreadList::SetThreadWaitState(false, u"Synchronized");
      throw ESynchronizedException(
          SafeFormat(u"Synchronize (%s) raised an exception: %s", {name, e.Message()}));
    } catch (...) {
      TThreadList::SetThreadWaitState(false, u"Synchronized");
      throw;
    }
    TThreadList::SetThreadWaitState(false, u"Synchronized");
    return;
  }
  // The main thread runs the method directly, since it would otherwise wait for itself.
  if (TMainThread::IsMainThread()) {
    LogError(u"TThreadEx.Synchronize within VCL thread context!!!");
    aMethod();
    return;
  }
  TMainThread::Synchronize(aMethod);
}

void TThreadEx::RecordEscapedException(const TText& aClassName, const TText& aMessage) {
  TExceptionHandler::StoreInfo(SafeFormat(u"TSubThread.Execute Exception %d", {static_cast<long long>(TickCountMs())}),
                            SafeFormat(u"%s: %s", {aClassName, aMessage}));
}

void TThreadEx::Run() {
  // Must precede the first CheckTerminated, which waits at the gate only when this pointer
  // matches.
  tCurrentThread = this;
  fThreadId = GetCurrentThreadId();
  fIdKnown.SetEvent();
  // Linux limits thread names to 15 bytes.
  pthread_setname_np(pthread_self(), ToUtf8(fName).substr(0, 15).c_str());
  TThreadList::AddThread(this, ThreadId(), fName);
  CheckTerminated();
  TThreadList::SetThreadState(ThreadId(), wsInitializing, u"Runnable");
  bool failed = false;
  if (!CheckTerminated()) {
    TThreadList::SetThreadState(ThreadId(), wsRunning, u"Running");
    // COM initialisation has no counterpart on Linux; fNeedsCom is kept for callers.
    try {
      Execute();
    } catch (const Exception& e) {
      failed = true;
      RecordEscapedException(ClassNameOf(typeid(e)), e.Message());
    } catch (const std::exception& e) {
      failed = true;
      RecordEscapedException(ClassNameOf(typeid(e)), FromUtf8(e.what()));
    } catch (...) {
      // Nothing may leave this function: an exception that escapes a std::thread's function ends
      // the whole process.
      failed = true;
      RecordEscapedException(u"unknown", u"an exception of unknown type");
    }
    // After a termination the registry keeps the state that Terminate wrote.
    if (!CheckTerminated()) TThreadList::SetThreadState(ThreadId(), wsFinished, u"Finished");
  }
  if (!failed) fFinished = true;
  fEnded = true;
  fTermEvent.SetEvent();
  if (fFreeOnTerminate) FreeSelf();
}

void TThreadEx::FreeSelf() {
  {
    // Waits until Start has released the lock, then detaches, because a thread cannot join itself
    // and destroying a joinable std::thread ends the process.
    std::lock_guard guard(fStartLock);
    fSystemThread.detach();
  }
  // Keeps the destructor out of its branch for live threads, where it would wait for the very
  // thread it runs on.
  fTerminated = true;
  delete this;
}

}  // namespace glyphtide
