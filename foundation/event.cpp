/*
 * Builds an event from a flag, a mutex and a condition variable; the flag keeps the signal, so one
 * set before anybody waits is not lost.
 */
#include "foundation/event.h"

#include <cstdint>

namespace glyphtide {

TEvent::TEvent(bool aManualReset, bool aInitialState, TText aName)
    : fManualReset(aManualReset), fSignaled(aInitialState), fName(std::move(aName)) {}

void TEvent::SetEvent() {
  {
    std::lock_guard guard(fLock);
    fSignaled = true;
  }
  // An auto-reset signal lets one waiter through, so waking one is enough. Two calls before a wait
  // count as one signal.
  if (fManualReset) {
    fSignal.notify_all();
  } else {
    fSignal.notify_one();
  }
}

void TEvent::ResetEvent() {
  std::lock_guard guard(fLock);
  fSignaled = false;
}

TWaitResult TEvent::WaitFor(uint32_t aTimeoutMs) {
  std::unique_lock guard(fLock);
  const auto signaled = [this] { return fSignaled; };
  if (aTimeoutMs == INFINITE) {
    fSignal.wait(guard, signaled);
  } else if (!fSignal.wait_for(guard, std::chrono::milliseconds(aTimeoutMs), signaled)) {
    return wrTimeout;
  }
  // Still under the lock, so no second waiter can take the same signal.
  if (!fManualReset) fSignaled = false;
  return wrSignaled;
}

std::unique_ptr<TEvent> CreateObjectEvent(const TObjectEx& aOwner, TTextView aName) {
  const auto address = reinterpret_cast<uintptr_t>(&aOwner);
  TText name = aOwner.ClassName() + u"." + TText(aName) + u"@" + IntToText(static_cast<long long>(address));
  return std::make_unique<TEvent>(false, false, std::move(name));
}

}  // namespace glyphtide
