// The thread registry: one entry per worker thread of the program's own and
// for the main thread, with its name, state and whether it waits for the
// main thread. Error reports print it and name the thread of an error.
#pragma once

#include <cstdint>
#include <optional>

#include "foundation/date_time.h"
#include "foundation/string_list.h"
#include "foundation/text.h"

namespace glyphtide {

enum class TThreadExWaitState {
  wsInitializing,
  wsTerminating,
  wsTerminated,
  wsBlocked,
  wsRunning,
  wsSleeping,
  wsFinished
};
using enum TThreadExWaitState;

// "Initializing", "Terminating", ... as the registry's listing prints them.
TText ThreadStateDisplayName(TThreadExWaitState aState);

// One registry entry.
struct TThreadObject {
  const void* Thread = nullptr;  // identity of the registered thread object (not owned); nullptr for the main thread
  uint32_t ThreadId = 0;
  TText ThreadName;
  TDateTime LastStateChange = 0;
  TDateTime LastBlockedChange = 0;
  TThreadExWaitState ThreadState = wsInitializing;
  TText ThreadStateInfo;
  bool ThreadBlocked = false;
  TText ThreadBlockedInfo;
};

// All operations are class-level, may be called from any thread and hold
// the registry's lock while they work. Entries are never removed. The
// main thread is registered as "MainVCL" when the program starts.
class TThreadList {
 public:
  // Adds an entry in state wsInitializing unless aThread already has an
  // entry whose state is not wsTerminated.
  static void AddThread(const void* aThread, uint32_t aThreadId, TTextView aThreadName);
  // Updates the newest entry of aThreadId; does nothing when there is none.
  static void SetThreadState(uint32_t aThreadId, TThreadExWaitState aThreadState, TTextView aInfo);
  // Marks the calling thread's newest entry as blocked in (or back from) a
  // call to the main thread.
  static void SetThreadWaitState(bool aBlocked, TTextView aInfo);
  // A copy of the calling thread's newest entry, or nothing.
  static std::optional<TThreadObject> GetCurrentThreadObject();
  // Appends one line per entry, oldest first:
  // "<id as 8 hex digits> : <name> - <state> (since <time>) : <info>"
  // followed by " - Blocked (since <time>) : <info>" while blocked.
  static void Output(TStringList& aStringList);
};

}  // namespace glyphtide
