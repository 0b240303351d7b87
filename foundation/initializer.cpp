/*
 * Collects service procedures and runs them at program start and stop. The state moves forward
 * only, so one object serves a single start and stop, and a call made in the wrong state throws.
 */
#include "foundation/initializer.h"

#include <algorithm>
#include <cstdio>

namespace glyphtide {

TUnitInitializer::~TUnitInitializer() {
  // Raising here would end the program; a missing Finalize is only logged.
  if (fState != TState::Finalized && !fEntries.empty()) {
    LogError(u"TUnitInitializer.Destroy : State != finalized");
  }
}

TUnitInitializer& TUnitInitializer::Process() {
  // Built on the first call and destroyed at program exit, which is when the destructor checks
  // that Finalize ran.
  static TUnitInitializer initializer;
  return initializer;
}

void TUnitInitializer::Register(TInitializerProc aInitializerProc, int32_t aPriority) {
  if (fState != TState::Registering) {
    throw Exception(u"TUnitInitializer.RegisterFinalizer : You are too late, register process already completed!\"");
  }
  fEntries.push_back({aPriority, aInitializerProc});
}

void TUnitInitializer::RegisterDone() {
  if (fState != TState::Registering) throw Exception(u"TUnitInitializer.RegisterDone : Invalid State Change!\"");
  fState = TState::RegistrationClosed;
}

void TUnitInitializer::Run(TInitializerProc aProc, TInitializerEvent aEvent) {
  try {
    aProc(aEvent);
  } catch (...) {
    // A failing service does not stop the others.
  }
}

void TUnitInitializer::Initialize() {
  // RegisterDone is optional: Initialize also starts straight from Registering.
  if (fState != TState::Registering && fState != TState::RegistrationClosed) {
    throw Exception(u"TUnitInitializer.Initialize : Already initialized!\"");
  }
  // Set before the loop so that a procedure calling Register gets an exception; a push_back during
  // the loop could invalidate its iterators.
  fState = TState::Initializing;
  // std::sort is not stable, so services of equal priority run in no promised order.
  std::sort(fEntries.begin(), fEntries.end(),
            [](const TInitializerEntry& a, const TInitializerEntry& b) { return a.fPriority < b.fPriority; });
  for (const TInitializerEntry& entry : fEntries) Run(entry.fProc, ieInitialize);
  fState = TState::Initialized;
}

void TUnitInitializer::Finalize() {
  if (fState != TState::Initialized) throw Exception(u"TUnitInitializer.Finalize : State != initialized!");
  fState = TState::Finalizing;
  // Walks the sorted list backwards, and includes services whose start threw, since Run swallowed
  // that exception.
  for (auto it = fEntries.rbegin(); it != fEntries.rend(); ++it) Run(it->fProc, ieFinalize);
  fState = TState::Finalized;
}

}  // namespace glyphtide
