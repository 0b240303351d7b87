/*
 * Checks that registering the services creates none of the observed ones, that Initialize starts
 * them and that Finalize takes them down again. Some objects appear only on first use, so the test
 * uses the thread manager and the garbage collector between the two calls, before it looks for
 * their freed state.
 */
#include "services/service_registration.h"

#include "foundation/exception_uploader.h"
#include "foundation/garbage_collector.h"
#include "foundation/ini_file.h"
#include "foundation/system_info.h"
#include "foundation/thread_manager.h"
#include "foundation/timer_manager.h"
#include "services/application_progress.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

TEST(ServiceRegistration, ServicesStartAndStopThroughTheInitializer) {
  TUnitInitializer& initializer = TUnitInitializer::Process();
  // The initializer is shared by the whole process and may already hold entries, so the test
  // measures the increase.
  const size_t before = initializer.Count();
  RegisterServices();
  EXPECT_EQ(initializer.Count(), before + 9);
  // This program never names the memory module; it is registered all the same.
  EXPECT_FALSE(TSystemInfoFactory::Registered(u"memory"));
  EXPECT_EQ(TTimerManager::Instance(), nullptr);
  initializer.Initialize();
  EXPECT_NE(TApplicationProgress::Current(), nullptr);
  EXPECT_NE(TTimerManager::Instance(), nullptr);  // started at its priority
  EXPECT_TRUE(TExceptionUploader::HasInstance());  // started at priority 9; no address, so it sends nothing
  EXPECT_EQ(TThreadManager::RegisterObject(nullptr, u"service test"), 1u);  // created on first use
  // Gives the collector an object to own, so that Finalize has something to dispose of.
  TGarbageCollector::Collect(std::make_unique<TObjectEx>());
  ASSERT_TRUE(TSystemInfoFactory::Registered(u"memory"));
  const std::unique_ptr<TSystemInfoModule> memory = TSystemInfoFactory::CreateInstance(u"memory");
  TMemIniFile ini;
  // The module writes into an ini object in memory. The fallback is empty, so a missing total
  // fails the check.
  memory->ToIni(ini);
  EXPECT_NE(ini.ReadString(u"memory.physical", u"total", u""), u"");
  initializer.Finalize();
  EXPECT_FALSE(TSystemInfoFactory::Registered(u"memory"));
  EXPECT_EQ(TApplicationProgress::Current(), nullptr);
  EXPECT_EQ(TTimerManager::Instance(), nullptr);
  EXPECT_EQ(TThreadManager::State(), TThreadManager::TState::Freed);
  EXPECT_EQ(TExceptionUploader::State(), TExceptionUploader::TState::Freed);
  EXPECT_EQ(TGarbageCollector::State(), TGarbageCollector::TState::Freed);
}

}  // namespace
}  // namespace glyphtide
