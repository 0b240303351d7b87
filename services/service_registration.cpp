#include "services/service_registration.h"

#include "foundation/thread_manager.h"
#include "services/application_progress.h"

namespace glyphtide {

void RegisterServices() {
  TThreadManager::InitializerProc(ieRegister);
  TApplicationProgress::InitializerProc(ieRegister);
}

}  // namespace glyphtide
