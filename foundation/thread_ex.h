// The program's worker thread: an object that owns one system thread, with
// a name, a start gate that doubles as pause switch, a termination flag and
// event, and blocking calls onto the main thread.
//
// Descendants implement Execute and call CheckTerminated in their loops. A
// descendant whose Execute touches its own members stops the thread in its
// destructor (Terminate, then WaitFor) before its members go away.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "foundation/event.h"
#include "foundation/exceptions.h"
#include "foundation/thread_ids.h"

namespace glyphtide {

GLYPHTIDE_DECLARE_EXCEPTION(EThreadExException, Exception);
GLYPHTIDE_DECLARE_EXCEPTION(ESynchronizedException, Exception);

class TThreadEx : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EThreadExException)

  // Creates the thread with its gate closed. Threads created with
  // aSuspended false through Create<T> open the gate once constructed.
  // The system thread itself starts when the gate first opens, so a worker
  // that only ever runs in the calling thread costs no thread; until then
  // ThreadId is 0 and the thread is not in the registry.
  explicit TThreadEx(TTextView aName = {}, bool aSuspended = true, bool aNeedsCom = false);
  ~TThreadEx() override;
  TThreadEx(const TThreadEx&) = delete;
  TThreadEx& operator=(const TThreadEx&) = delete;

  // Constructs T and opens its gate unless it was created suspended.
  template <class T, class... Args>
  static std::unique_ptr<T> Create(Args&&... aArgs) {
    auto thread = std::make_unique<T>(std::forward<Args>(aArgs)...);
    thread->AfterConstruction();
    return thread;
  }

  static uint32_t LogTag();

  void Start();
  void Resume() { Start(); }
  void Pause();
  void Suspend() { Pause(); }
  bool Running() const;
  bool Suspended() const { return !Running(); }

  // On the owned thread, waits at the gate first; then answers whether the
  // thread was terminated.
  bool CheckTerminated();
  bool Terminated() const { return fTerminated.load(); }
  void Terminate();

  // A thread that frees itself when its run ends. Set it before the start;
  // the owner gives up its pointer (release) and must not touch the object
  // once it has started.
  void SetFreeOnTerminate(bool aFree) { fFreeOnTerminate = aFree; }

  // True once the owned thread has left its run. On the main thread the
  // wait serves pending synchronised calls in slices of 100 ms.
  bool WaitFor(uint32_t aTimeoutMs = INFINITE);

  static void Sleep(uint32_t aMilliseconds);

  // Runs aMethod on the main thread and waits for it. From a worker, an
  // exception of aMethod arrives as ESynchronizedException; a call that has
  // not started when the worker is terminated is withdrawn.
  static void Synchronize(const std::function<void()>& aMethod, TTextView aMethodName = {});

  const TText& Name() const { return fName; }
  uint32_t ThreadId() const { return fThreadId.load(); }
  bool Finished() const { return fFinished.load(); }
  // True once the run is over, also when an exception escaped it (Finished
  // then stays false) or the thread was terminated before it started.
  bool Ended() const { return fEnded.load(); }

  // The TThreadEx whose system thread is the calling thread, or nullptr.
  static TThreadEx* Current();

  void AfterConstruction();

 protected:
  virtual void Execute() = 0;
  virtual void DoTerminate() {}

 private:
  void Run();
  // Starts the system thread unless it runs or the worker has ended;
  // fStartLock is held.
  void StartSystemThreadLocked();
  void FreeSelf();
  void RecordEscapedException(const TText& aClassName, const TText& aMessage);

  TText fName;
  std::atomic<uint32_t> fThreadId{0};
  std::atomic<bool> fTerminated{false};
  std::atomic<bool> fFinished{false};
  std::atomic<bool> fEnded{false};
  bool fSuspended;
  bool fNeedsCom;
  bool fFreeOnTerminate = false;
  mutable TEvent fSleepEvent{true, false};
  TEvent fTermEvent{true, false};
  TEvent fIdKnown{true, false};
  std::mutex fStartLock;
  std::thread fSystemThread;
};

}  // namespace glyphtide
