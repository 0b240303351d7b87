/*
 * Checks waiting on kernel-style objects, namely events and child processes, one at a time or
 * several together. A wait for several returns the index of the signalled object, or -1 on
 * timeout.
 */
#include "foundation/wait_handles.h"

#include <unistd.h>

#include <thread>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

TEST(WaitHandles, AnAutoResetEventWakesOneWaitOnly) {
  TKernelEvent event(false, false);
  event.SetEvent();
  // Signals are not counted: setting an event that is already set adds nothing, so only one wait
  // succeeds.
  event.SetEvent();
  EXPECT_EQ(event.WaitFor(0), wrSignaled);
  EXPECT_EQ(event.WaitFor(0), wrTimeout);
  TKernelEvent manual(true, true);
  EXPECT_EQ(manual.WaitFor(0), wrSignaled);
  EXPECT_EQ(manual.WaitFor(0), wrSignaled);
  manual.ResetEvent();
  EXPECT_EQ(manual.WaitFor(0), wrTimeout);
}

TEST(WaitHandles, WaitForMultipleReportsTheSignalledObject) {
  TKernelEvent first(false, false);
  TKernelEvent second(false, false);
  TWaitHandle* handles[] = {&first, &second};
  EXPECT_EQ(WaitForMultipleObjects(handles, 0), -1);
  std::thread setter([&] { second.SetEvent(); });
  EXPECT_EQ(WaitForMultipleObjects(handles, 10000), 1);
  setter.join();
  first.SetEvent();
  second.SetEvent();
  // With both set, the lower index wins and only that event is reset, so the next call finds the
  // second.
  EXPECT_EQ(WaitForMultipleObjects(handles, 0), 0);
  EXPECT_EQ(WaitForMultipleObjects(handles, 0), 1);
}

TEST(WaitHandles, AProcessIsSignalledWhenItEnds) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::pause();
    ::_exit(0);
  }
  ::setpgid(child, child);
  TExtProcess process(child);
  EXPECT_FALSE(process.Ended());
  TWaitHandle* handles[] = {&process};
  EXPECT_EQ(WaitForMultipleObjects(handles, 0), -1);
  process.Kill();
  EXPECT_EQ(WaitForMultipleObjects(handles, 10000), 0);
  EXPECT_TRUE(process.Ended());
  // Status holds the raw wait status, which the WIF macros take apart.
  EXPECT_TRUE(WIFSIGNALED(process.Status()));
}

}  // namespace
}  // namespace glyphtide
