#include "services/service_registration.h"

#include "foundation/exception_uploader.h"
#include "foundation/garbage_collector.h"
#include "foundation/thread_manager.h"
#include "foundation/timer_manager.h"
#include "services/application_progress.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

TEST(ServiceRegistration, ServicesStartAndStopThroughTheInitializer) {
  TUnitInitializer& initializer = TUnitInitializer::Process();
  const size_t before = initializer.Count();
  RegisterServices();
  EXPECT_EQ(initializer.Count(), before + 8);
  EXPECT_EQ(TTimerManager::Instance(), nullptr);
  initializer.Initialize();
  EXPECT_NE(TApplicationProgress::Current(), nullptr);
  EXPECT_NE(TTimerManager::Instance(), nullptr);  // started at its priority
  EXPECT_TRUE(TExceptionUploader::HasInstance());  // started at priority 9; no address, so it sends nothing
  EXPECT_EQ(TThreadManager::RegisterObject(nullptr, u"service test"), 1u);  // created on first use
  TGarbageCollector::Collect(std::make_unique<TObjectEx>());
  initializer.Finalize();
  EXPECT_EQ(TApplicationProgress::Current(), nullptr);
  EXPECT_EQ(TTimerManager::Instance(), nullptr);
  EXPECT_EQ(TThreadManager::State(), TThreadManager::TState::Freed);
  EXPECT_EQ(TExceptionUploader::State(), TExceptionUploader::TState::Freed);
  EXPECT_EQ(TGarbageCollector::State(), TGarbageCollector::TState::Freed);
}

}  // namespace
}  // namespace glyphtide
