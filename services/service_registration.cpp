/*
 * Passes ieRegister to the InitializerProc of each service class listed here and then has the
 * lookup classes registered.
 */
#include "services/service_registration.h"

#include "foundation/exception_uploader.h"
#include "foundation/garbage_collector.h"
#include "foundation/log_client.h"
#include "foundation/performance_manager.h"
#include "foundation/sys_info_memory.h"
#include "foundation/thread_manager.h"
#include "foundation/timer_manager.h"
#include "layout/lookups/lookup_registration.h"
#include "services/application_progress.h"
#include "services/language_manager.h"

namespace glyphtide {

// Nothing is discovered automatically: a class whose call is missing from this list is not
// registered by this function, so a new service needs its own line here.
void RegisterServices() {
  TLogCollector::InitializerProc(ieRegister);
  TThreadManager::InitializerProc(ieRegister);
  TPerformanceManager::InitializerProc(ieRegister);
  TGarbageCollector::InitializerProc(ieRegister);
  TTimerManager::InitializerProc(ieRegister);
  TApplicationProgress::InitializerProc(ieRegister);
  TLanguageManager::InitializerProc(ieRegister);
  TExceptionUploader::InitializerProc(ieRegister);
  TSysInfoMemory::InitializerProc(ieRegister);
  RegisterLookupClasses();
}

}  // namespace glyphtide
