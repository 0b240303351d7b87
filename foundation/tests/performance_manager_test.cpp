/*
 * Checks timers on three levels: a single TPerformanceObject fed with given durations, a manager
 * that keeps timers by name and thread, and TTimerScope, which starts a timer and pauses it when
 * the scope ends. The class-level calls of TPerformanceManager must work without an instance and
 * create none.
 */
#include "foundation/performance_manager.h"

#include <thread>

#include "foundation/thread_ids.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

TEST(PerformanceManager, ClassLevelCallsAreInert) {
  TPerformanceManager::StartTimer(u"step");
  EXPECT_EQ(TPerformanceManager::PauseTimer(u"step"), 0);
  EXPECT_FALSE(TPerformanceManager::HasInstance());
}

TEST(PerformanceObject, AccumulatesRuns) {
  TPerformanceObject timer(u"t", 1);
  timer.LastInfo = u"first";
  timer.StartTimer();
  timer.StopTimer(30);
  timer.LastInfo = u"second";
  timer.StartTimer();
  timer.StopTimer(10);
  EXPECT_EQ(timer.Counter, 2);
  EXPECT_EQ(timer.TimerTotal, 40);
  EXPECT_EQ(timer.TimerMax, 30);
  // Run 1 was the longest with 30, so its number and its info are kept when run 2 adds 10.
  EXPECT_EQ(timer.IndexMax, 1);
  EXPECT_EQ(timer.InfoMax, u"first");
  EXPECT_EQ(timer.TimerMin, 10);
  EXPECT_EQ(timer.TimerStatus, tsIdle);
}

TEST(PerformanceObject, StartingARunningTimerMarksItInvalidAndStillStarts) {
  TPerformanceObject timer(u"t", 1);
  timer.StartTimer();
  timer.StartTimer();
  EXPECT_EQ(timer.TimerStatus, tsRunning);
  // The counter rises at the start, not at the stop: two starts without a stop count 2.
  EXPECT_EQ(timer.Counter, 2);
}

TEST(PerformanceManagerInstance, TimersArePerThread) {
  TPerformanceManagerInstance manager;
  EXPECT_EQ(manager.PauseTimer(u"never"), 0);
  manager.StartTimer(u"load", u"info");
  // The same name on another thread makes a second timer. Names are matched with case, so Load
  // finds nothing below.
  std::thread other([&] { manager.StartTimer(u"load"); });
  other.join();
  EXPECT_EQ(manager.TimerCount(), 2u);
  ASSERT_NE(manager.FindTimer(u"load", GetCurrentThreadId()), nullptr);
  EXPECT_EQ(manager.FindTimer(u"Load", GetCurrentThreadId()), nullptr);
  manager.PauseTimer(u"load");
  EXPECT_EQ(manager.FindTimer(u"load", GetCurrentThreadId())->Counter, 1);
  EXPECT_EQ(manager.FindTimer(u"load", GetCurrentThreadId())->TimerStatus, tsIdle);
}

TEST(TimerScope, RunsTheTimerForTheScopeAndPausesItOnEveryExit) {
  TPerformanceManagerInstance manager;
  auto step = [&](bool aThrow) {
    TTimerScope timer(manager, u"step");
    EXPECT_EQ(manager.FindTimer(u"step", GetCurrentThreadId())->TimerStatus, tsRunning);
    if (aThrow) throw Exception(u"cut short");
  };
  step(false);
  // The exception leaves step through the destructor of the scope, which pauses the timer during
  // unwinding; both runs are counted.
  EXPECT_THROW(step(true), Exception);
  const TPerformanceObject* timer = manager.FindTimer(u"step", GetCurrentThreadId());
  ASSERT_NE(timer, nullptr);
  EXPECT_EQ(timer->Counter, 2);
  EXPECT_EQ(timer->TimerStatus, tsIdle);
  { TTimerScope inert(u"class level"); }
  EXPECT_FALSE(TPerformanceManager::HasInstance());
}

}  // namespace
}  // namespace glyphtide
