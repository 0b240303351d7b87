#include "foundation/timer_manager.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "foundation/main_thread.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using namespace std::chrono;

class TimerTest : public ::testing::Test {
 protected:
  void SetUp() override { TTimerManager::InitializerProc(ieInitialize); }
  void TearDown() override { TTimerManager::InitializerProc(ieFinalize); }
};

// Fires at the first check after the interval, never earlier. The upper
// bound is loose: checks come every 50 ms, but CI machines may be loaded.
TEST_F(TimerTest, FiresAfterItsInterval) {
  std::atomic<int64_t> firedAfterUs{-1};
  const auto start = steady_clock::now();
  TThreadedTimer timer;
  timer.SetOnTimer([&](TThreadedTimer&) {
    if (firedAfterUs.load() < 0) firedAfterUs = duration_cast<microseconds>(steady_clock::now() - start).count();
  });
  timer.SetInterval(1000);
  timer.SetEnabled(true);
  while (firedAfterUs.load() < 0 && steady_clock::now() - start < seconds(10)) std::this_thread::sleep_for(milliseconds(5));
  timer.SetEnabled(false);
  EXPECT_GT(firedAfterUs.load(), 1000000);
  EXPECT_LT(firedAfterUs.load(), 2000000);
}

TEST_F(TimerTest, ARaisingEventKeepsTheTimerEnabled) {
  std::atomic<int> calls{0};
  TThreadedTimer timer;
  timer.SetInterval(1);
  timer.SetOnTimer([&](TThreadedTimer&) {
    ++calls;
    throw Exception(u"timer failed");
  });
  timer.SetEnabled(true);
  const auto deadline = steady_clock::now() + seconds(10);
  while (calls.load() < 2 && steady_clock::now() < deadline) std::this_thread::sleep_for(milliseconds(5));
  EXPECT_GE(calls.load(), 2);
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(TTimerManager::Instance()->TimerCount(), 1);
}

// The main thread changes timers while an event waits for the main thread.
TEST_F(TimerTest, EnablingWhileAnEventSynchronizesDoesNotDeadlock) {
  std::atomic<bool> inEvent{false};
  std::atomic<int> synchronized{0};
  TThreadedTimer first;
  first.SetInterval(1);
  first.SetOnTimer([&](TThreadedTimer&) {
    inEvent = true;
    TThreadEx::Synchronize([&] { ++synchronized; }, u"OnTimer");
  });
  first.SetEnabled(true);
  while (!inEvent.load()) std::this_thread::sleep_for(milliseconds(1));
  TThreadedTimer second;  // registering needs the timer list while the event runs
  second.SetEnabled(true);
  second.SetEnabled(false);
  first.SetEnabled(false);  // waits for the running event, serving its call
  EXPECT_GE(synchronized.load(), 1);
  EXPECT_EQ(TTimerManager::Instance()->TimerCount(), 0);
}

TEST_F(TimerTest, DestroyingAnEnabledTimerUnregistersIt) {
  {
    TThreadedTimer timer;
    timer.SetEnabled(true);
    EXPECT_EQ(TTimerManager::Instance()->TimerCount(), 1);
  }
  EXPECT_EQ(TTimerManager::Instance()->TimerCount(), 0);
}

TEST(TimerManager, EnablingWithoutTheTimerThreadRaises) {
  TThreadedTimer timer;
  EXPECT_THROW(timer.SetEnabled(true), EThreadExException);
}

}  // namespace
}  // namespace glyphtide
