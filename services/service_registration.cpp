#include "services/service_registration.h"

#include "services/application_progress.h"

namespace glyphtide {

void RegisterServices() {
  TApplicationProgress::InitializerProc(ieRegister);
}

}  // namespace glyphtide
