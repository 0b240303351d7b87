// The main-thread dispatcher: workers hand calls to the main thread and wait
// for them; the main thread runs them when it pumps. Tests and headless
// programs pump with CheckSynchronize; the desktop program plugs its event
// loop in through SetWakeUpHandler.
#pragma once

#include <cstdint>
#include <functional>

namespace glyphtide {

class TMainThread {
 public:
  // The main thread is the thread that started the process.
  static bool IsMainThread();

  // Runs aCall on the main thread and waits until it has run; an exception
  // of the call is raised again on the calling thread. On the main thread
  // the call runs at once. While waiting, aCancelled is polled: once it
  // answers true and the call has not started, the call is withdrawn and
  // Synchronize returns false. Returns true when the call ran.
  static bool Synchronize(const std::function<void()>& aCall, const std::function<bool()>& aCancelled = {});

  // Runs the pending calls on the main thread, waiting up to aTimeoutMs for
  // the first one. Returns whether any call ran.
  static bool CheckSynchronize(uint32_t aTimeoutMs = 0);

  // Called on the queuing thread whenever a call is queued, so that an
  // event loop can wake up and call CheckSynchronize.
  static void SetWakeUpHandler(std::function<void()> aHandler);

  static size_t PendingCount();
};

}  // namespace glyphtide
