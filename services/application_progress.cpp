#include "services/application_progress.h"

#include <memory>

namespace glyphtide {

namespace {
std::unique_ptr<TApplicationProgress> gApplicationProgress;
}

TApplicationProgress* TApplicationProgress::Current() { return gApplicationProgress.get(); }

void TApplicationProgress::InitializerProc(TInitializerEvent aEvent) {
  switch (aEvent) {
    case ieRegister:
      TUnitInitializer::Process().Register(&InitializerProc, kInitializerPriority);
      break;
    case ieInitialize:
      gApplicationProgress = std::make_unique<TApplicationProgress>();
      break;
    case ieFinalize:
      gApplicationProgress.reset();
      break;
  }
}

}  // namespace glyphtide
