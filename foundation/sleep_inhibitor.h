// Keeps the machine from going to sleep while a long job runs: a lock of
// kind "sleep" in mode "block" held at the login manager over the system
// bus. Where there is no system bus or no login manager (a container, CI)
// nothing is held and nothing is said.
#pragma once

#include <functional>
#include <memory>

#include "foundation/text.h"

namespace glyphtide {

// One held lock; releasing it (destroying the object) lets the machine
// sleep again.
class ISleepInhibition {
 public:
  virtual ~ISleepInhibition() = default;
};

// Asks for a lock; nullptr when none could be taken.
using TSleepInhibitorProc = std::function<std::unique_ptr<ISleepInhibition>(TTextView aWhy)>;

class TSleepInhibitor {
 public:
  // Takes the lock unless it is held; a failed attempt is not repeated.
  void Acquire(TTextView aWhy);
  void Release() { fInhibition.reset(); }
  bool Held() const { return fInhibition != nullptr; }

  // Replaces the way locks are taken (the login manager's by default, also
  // after an empty procedure). Returns the procedure that was in place.
  static TSleepInhibitorProc SetInhibitorProc(TSleepInhibitorProc aProc);
  // The login manager's lock over the system bus.
  static std::unique_ptr<ISleepInhibition> InhibitThroughLoginManager(TTextView aWhy);

 private:
  std::unique_ptr<ISleepInhibition> fInhibition;
  bool fTried = false;
};

}  // namespace glyphtide
