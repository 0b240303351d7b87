// A waitable event of the platform layer: auto- or manual-reset, signalled
// by SetEvent and waited for with a time-out in milliseconds.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "foundation/exceptions.h"

namespace glyphtide {

enum class TWaitResult { wrSignaled, wrTimeout };
using enum TWaitResult;

constexpr uint32_t INFINITE = 0xFFFFFFFF;

class TEvent {
 public:
  TEvent(bool aManualReset, bool aInitialState, TText aName = {});

  void SetEvent();
  void ResetEvent();
  // Waits until signalled or until aTimeoutMs pass (INFINITE waits for ever).
  TWaitResult WaitFor(uint32_t aTimeoutMs);
  const TText& Name() const { return fName; }

 private:
  std::mutex fLock;
  std::condition_variable fSignal;
  bool fManualReset;
  bool fSignaled;
  TText fName;
};

// An auto-reset event, not signalled, named "<class>.<aName>@<address>".
std::unique_ptr<TEvent> CreateObjectEvent(const TObjectEx& aOwner, TTextView aName);

}  // namespace glyphtide
