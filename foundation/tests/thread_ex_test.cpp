/*
 * Exercises worker threads through their whole life: suspended creation, start, pause,
 * termination, calls handed to the main thread, and the registry line that follows each state. The
 * test body acts as the main thread, so its WaitFor calls also serve what workers pass to
 * Synchronize. Jobs are lambdas that capture locals of the test by reference, so each worker has
 * to be over before those locals go. The thread classes ensure this by terminating and waiting in
 * their destructors.
 */
#include "foundation/thread_ex.h"

#include <atomic>
#include <chrono>
#include <thread>

#include "foundation/main_thread.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using namespace std::chrono;

// A worker that counts its runs and optionally runs a job.
class TSampleThread : public TThreadEx {
 public:
  explicit TSampleThread(bool aSuspended = true, std::function<void(TSampleThread&)> aJob = {})
      : TThreadEx(u"TSampleThread", aSuspended), fJob(std::move(aJob)) {}
  // Stops the worker here, while fJob and executed still exist and Execute still resolves to this
  // class. By the time the base destructor runs, both members are gone.
  ~TSampleThread() override {
    Terminate();
    WaitFor();
  }
  std::atomic<int> executed{0};

 protected:
  void Execute() override {
    ++executed;
    // An empty std::function throws when called, and the default job is empty.
    if (fJob) fJob(*this);
  }

 private:
  std::function<void(TSampleThread&)> fJob;
};

TEST(ThreadEx, CreatedSuspendedDoesNotRunUntilStart) {
  TSampleThread thread;
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_EQ(thread.executed.load(), 0);
  EXPECT_FALSE(thread.Running());
  thread.Start();
  EXPECT_TRUE(thread.WaitFor(5000));
  EXPECT_EQ(thread.executed.load(), 1);
  EXPECT_TRUE(thread.Finished());
}

TEST(ThreadEx, CreateNotSuspendedRunsAtOnce) {
  // The factory returns an owning pointer to a thread that already runs, so no Start call follows.
  auto thread = TThreadEx::Create<TSampleThread>(false);
  EXPECT_TRUE(thread->WaitFor(5000));
  EXPECT_EQ(thread->executed.load(), 1);
}

TEST(ThreadEx, TerminateBeforeStartSkipsExecute) {
  TSampleThread thread;
  thread.Terminate();
  thread.Terminate();  // a second call changes nothing
  // WaitFor succeeds although Start was never called: terminating a suspended thread ends it
  // without running Execute.
  EXPECT_TRUE(thread.WaitFor(5000));
  EXPECT_EQ(thread.executed.load(), 0);
  EXPECT_TRUE(thread.Terminated());
}

TEST(ThreadEx, PauseStopsAtTheNextCheck) {
  std::atomic<int> loops{0};
  TSampleThread thread(true, [&](TSampleThread& self) {
    // CheckTerminated is also where a pause takes hold, so a job that never calls it could not be
    // paused here.
    while (!self.CheckTerminated()) {
      ++loops;
      TThreadEx::Sleep(1);
    }
  });
  thread.Start();
  while (loops.load() < 3) std::this_thread::sleep_for(milliseconds(1));
  thread.Pause();
  // Gives the worker time to reach its next check before the count is read. The extra loop allowed
  // below covers a pass that was still under way.
  std::this_thread::sleep_for(milliseconds(30));
  const int paused = loops.load();
  std::this_thread::sleep_for(milliseconds(50));
  EXPECT_LE(loops.load(), paused + 1);
  // Terminate must also release a paused worker, or the wait below would run into its timeout.
  thread.Terminate();
  EXPECT_TRUE(thread.WaitFor(5000));
}

TEST(ThreadEx, WaitForOnTheMainThreadReturnsAfterItsSlice) {
  TSampleThread thread(true, [](TSampleThread& self) {
    while (!self.CheckTerminated()) TThreadEx::Sleep(5);
  });
  thread.Start();
  const auto start = steady_clock::now();
  // A timeout of 0 still costs the main thread one slice of about 100 ms, because it serves
  // synchronized calls while it waits.
  EXPECT_FALSE(thread.WaitFor(0));
  // The slice is counted in whole milliseconds of the tick count.
  EXPECT_GE(steady_clock::now() - start, milliseconds(99));
  thread.Terminate();
  EXPECT_TRUE(thread.WaitFor(5000));
}

TEST(ThreadEx, SynchronizeRunsOnTheMainThreadWhileWaitForServesIt) {
  std::atomic<bool> ranOnMain{false};
  TSampleThread thread(true, [&](TSampleThread&) {
    // Blocks the worker until the main thread has run the lambda, which happens inside the WaitFor
    // below.
    TThreadEx::Synchronize([&] { ranOnMain = TMainThread::IsMainThread(); }, u"Probe");
  });
  thread.Start();
  EXPECT_TRUE(thread.WaitFor(5000));
  EXPECT_TRUE(ranOnMain.load());
}

TEST(ThreadEx, SynchronizeWrapsExceptionsOfTheCall) {
  TText message;
  TSampleThread thread(true, [&](TSampleThread&) {
    try {
      TThreadEx::Synchronize([] { throw Exception(u"boom"); }, u"DoProgress");
    } catch (const ESynchronizedException& e) {
      // Needs no lock: the test reads message only after WaitFor has reported the end of the
      // worker.
      message = e.Message();
    }
  });
  thread.Start();
  EXPECT_TRUE(thread.WaitFor(5000));
  EXPECT_EQ(message, u"Synchronize (DoProgress) raised an exception: boom");
}

TEST(ThreadEx, SynchronizeFromTheMainThreadRunsAtOnce) {
  int calls = 0;
  // No other thread is involved, so a plain int will do and the call has returned before the
  // check.
  TThreadEx::Synchronize([&] { ++calls; });
  EXPECT_EQ(calls, 1);
}

TEST(ThreadEx, TerminatedWorkerDoesNotHangInSynchronize) {
  std::atomic<bool> called{false};
  std::atomic<bool> returned{false};
  TSampleThread thread(true, [&](TSampleThread&) {
    TThreadEx::Synchronize([&] { called = true; }, u"Never");
    returned = true;
  });
  thread.Start();
  while (TMainThread::PendingCount() == 0) std::this_thread::sleep_for(milliseconds(1));
  // The worker is blocked in Synchronize with its call still queued. Terminate withdraws that
  // call, so Synchronize returns without having run it.
  thread.Terminate();
  // Wait without pumping: the withdrawn call lets the worker end.
  const auto deadline = steady_clock::now() + seconds(5);
  while (!returned.load() && steady_clock::now() < deadline) std::this_thread::sleep_for(milliseconds(5));
  EXPECT_TRUE(returned.load());
  EXPECT_FALSE(called.load());
  EXPECT_EQ(TMainThread::PendingCount(), 0u);
}

TEST(ThreadEx, AnEscapingExceptionEndsTheThreadCleanly) {
  TSampleThread thread(true, [](TSampleThread&) { throw Exception(u"job failed"); });
  thread.Start();
  EXPECT_TRUE(thread.WaitFor(5000));
  // Finished stands for a normal return from Execute, while Ended also covers a run cut short by
  // an exception.
  EXPECT_FALSE(thread.Finished());
  EXPECT_TRUE(thread.Ended());
}

TEST(ThreadEx, EndedOnceTheRunIsOver) {
  TSampleThread waiting;
  EXPECT_FALSE(waiting.Ended());
  waiting.Start();
  EXPECT_TRUE(waiting.WaitFor(5000));
  EXPECT_TRUE(waiting.Ended());
  TSampleThread neverStarted;
  neverStarted.Terminate();
  // No wait is needed: a thread that never started counts as ended as soon as it is terminated.
  EXPECT_TRUE(neverStarted.Ended());
}

}  // namespace
}  // namespace glyphtide

#include "foundation/exception_handler.h"
#include "foundation/string_list.h"
#include "foundation/thread_list.h"

namespace glyphtide {
namespace {

// Like TSampleThread, but its job takes no argument and it has its own name, which EntryOf looks
// for in the listing.
class TNamedThread : public TThreadEx {
 public:
  explicit TNamedThread(std::function<void()> aJob) : TThreadEx(u"TNamedThread"), fJob(std::move(aJob)) {}
  ~TNamedThread() override {
    Terminate();
    WaitFor();
  }

 protected:
  void Execute() override { fJob(); }

 private:
  std::function<void()> fJob;
};

// Finds the listing line of a thread by its name, or nothing if no line contains it. The returned
// ThreadName holds the whole line, state and times included, and the other fields keep their
// defaults. With several matches the last line wins.
std::optional<TThreadObject> EntryOf(const TThreadEx& aThread) {
  TStringList lines;
  TThreadList::Output(lines);
  std::optional<TThreadObject> found;
  for (size_t i = 0; i < lines.Count(); ++i) {
    if (lines[i].find(aThread.Name()) != TText::npos) {
      TThreadObject entry;
      entry.ThreadName = lines[i];
      found = entry;
    }
  }
  return found;
}

TEST(ThreadEx, RegistryFollowsTheThreadsStates) {
  std::atomic<bool> release{false};
  TNamedThread thread([&] {
    while (!release.load()) TThreadEx::Sleep(1);
  });
  thread.Start();
  const auto deadline = steady_clock::now() + seconds(5);
  std::optional<TThreadObject> entry;
  // The worker reports its state in its own time, so the listing is polled until it says Running
  // or five seconds have passed.
  while (steady_clock::now() < deadline) {
    entry = EntryOf(thread);
    if (entry && entry->ThreadName.find(u"Running") != TText::npos) break;
    std::this_thread::sleep_for(milliseconds(2));
  }
  ASSERT_TRUE(entry.has_value());
  EXPECT_NE(entry->ThreadName.find(u"Running (since"), TText::npos) << testing::Show(entry->ThreadName);
  // The job loops until this flag is set, which keeps the thread in Running for as long as the
  // checks above need.
  release = true;
  ASSERT_TRUE(thread.WaitFor(5000));
  EXPECT_NE(EntryOf(thread)->ThreadName.find(u"Finished"), TText::npos);
  thread.Terminate();
  EXPECT_NE(EntryOf(thread)->ThreadName.find(u"You have been Terminated"), TText::npos);
}

TEST(ThreadEx, AnEscapedExceptionBecomesAnInfoItem) {
  TNamedThread thread([] { throw Exception(u"lost glyph"); });
  thread.Start();
  ASSERT_TRUE(thread.WaitFor(5000));
  bool found = false;
  for (const TInfoObject& item : TExceptionHandler::InfoItems()) {
    // Only the start of the name is compared, as more text follows it. The value joins the
    // exception's class name and its message.
    if (StartsWith(item.Name, u"TSubThread.Execute Exception ") && item.Value == u"Exception: lost glyph") found = true;
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace glyphtide
