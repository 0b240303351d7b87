/*
 * Passes calls from worker threads to the main thread through one locked queue. Synchronize queues
 * a call and waits on it, CheckSynchronize takes calls out in order and runs them, and the shared
 * PendingCall carries the outcome back.
 */
#include "foundation/main_thread.h"

#include "foundation/thread_ids.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>

namespace glyphtide {

namespace {

// Owned jointly by the waiting worker and the queue or pump. started, set under the lock, marks
// the point after which the call can no longer be withdrawn.
struct PendingCall {
  std::function<void()> call;
  bool started = false;
  bool done = false;
  std::exception_ptr error;
};

struct Dispatcher {
  std::mutex lock;
  std::condition_variable queued;    // a call was queued
  std::condition_variable finished;  // a call has run
  std::deque<std::shared_ptr<PendingCall>> calls;
  std::function<void()> wakeUp;
};

Dispatcher& Get() {
  static Dispatcher dispatcher;
  return dispatcher;
}

// How often a waiting worker looks at its cancel test.
constexpr auto kCancelPoll = std::chrono::milliseconds(20);

}  // namespace

bool TMainThread::IsMainThread() { return glyphtide::IsMainThread(); }

bool TMainThread::Synchronize(const std::function<void()>& aCall, const std::function<bool()>& aCancelled) {
  // Queuing from the main thread would make it wait for a call that it has to run itself.
  if (IsMainThread()) {
    aCall();
    return true;
  }
  Dispatcher& d = Get();
  auto pending = std::make_shared<PendingCall>();
  pending->call = aCall;
  std::function<void()> wakeUp;
  {
    std::lock_guard guard(d.lock);
    d.calls.push_back(pending);
    // Copied under the lock but called outside it, so the handler may use this class without
    // deadlocking.
    wakeUp = d.wakeUp;
  }
  d.queued.notify_all();
  if (wakeUp) wakeUp();

  std::unique_lock guard(d.lock);
  while (!pending->done) {
    d.finished.wait_for(guard, kCancelPoll);
    if (pending->done || pending->started || !aCancelled) continue;
    // The test runs unlocked so that the pump can go on meanwhile; the call may have started by
    // then, hence the second look at started and done.
    guard.unlock();
    const bool cancelled = aCancelled();
    guard.lock();
    if (cancelled && !pending->started && !pending->done) {
      std::erase(d.calls, pending);
      return false;
    }
  }
  if (pending->error) std::rethrow_exception(pending->error);
  return true;
}

bool TMainThread::CheckSynchronize(uint32_t aTimeoutMs) {
  Dispatcher& d = Get();
  std::unique_lock guard(d.lock);
  if (d.calls.empty() && aTimeoutMs > 0) {
    d.queued.wait_for(guard, std::chrono::milliseconds(aTimeoutMs), [&] { return !d.calls.empty(); });
  }
  bool ran = false;
  // Also runs calls queued while the loop is busy. The lock is dropped around each call so that
  // workers can queue more.
  while (!d.calls.empty()) {
    std::shared_ptr<PendingCall> pending = d.calls.front();
    d.calls.pop_front();
    pending->started = true;
    guard.unlock();
    try {
      pending->call();
    } catch (...) {
      pending->error = std::current_exception();
    }
    guard.lock();
    // Set after error and under the lock, so a worker that sees done also sees the exception.
    pending->done = true;
    ran = true;
    d.finished.notify_all();
  }
  return ran;
}

void TMainThread::SetWakeUpHandler(std::function<void()> aHandler) {
  Dispatcher& d = Get();
  std::lock_guard guard(d.lock);
  // A worker that already copied the old handler may still call it once after this returns.
  d.wakeUp = std::move(aHandler);
}

size_t TMainThread::PendingCount() {
  Dispatcher& d = Get();
  std::lock_guard guard(d.lock);
  // A running call has left the queue and is not counted.
  return d.calls.size();
}

}  // namespace glyphtide

