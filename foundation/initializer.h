// Ordered start and stop of the program's services. Each service registers
// one procedure with a priority before Initialize; Initialize runs them in
// ascending priority and Finalize in reverse.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/exceptions.h"

namespace glyphtide {

enum class TInitializerEvent { ieRegister, ieInitialize, ieFinalize };
using enum TInitializerEvent;

using TInitializerProc = void (*)(TInitializerEvent aEvent);

struct TInitializerEntry {
  int32_t fPriority;
  TInitializerProc fProc;
};

class TUnitInitializer : public TObjectEx {
 public:
  enum class TState { Registering, RegistrationClosed, Initializing, Initialized, Finalizing, Finalized };

  TUnitInitializer() = default;
  TUnitInitializer(const TUnitInitializer&) = delete;
  TUnitInitializer& operator=(const TUnitInitializer&) = delete;
  ~TUnitInitializer() override;

  // The program's one initialiser.
  static TUnitInitializer& Process();

  void Register(TInitializerProc aInitializerProc, int32_t aPriority);
  void RegisterDone();
  void Initialize();
  void Finalize();

  TState State() const { return fState; }
  size_t Count() const { return fEntries.size(); }

 private:
  static void Run(TInitializerProc aProc, TInitializerEvent aEvent);

  std::vector<TInitializerEntry> fEntries;
  TState fState = TState::Registering;
};

}  // namespace glyphtide
