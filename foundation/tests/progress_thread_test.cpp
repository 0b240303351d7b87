/*
 * Runs small jobs on worker threads and checks what comes back: which progress reports arrive, how
 * the job ended and which sleep lock was held meanwhile. TJob passes a function into DoExecute and
 * stores what the callbacks bring in plain members, so a test starts it, waits through RunToEnd
 * and only then reads them. SleepLocks swaps the static inhibitor procedure and has to outlive the
 * jobs that use it. The last part lets a job throw and counts the report files it leaves.
 */
#include "foundation/progress_thread.h"

#include <atomic>
#include <new>
#include <stdexcept>
#include <vector>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

// Runs a job given as a function and records what reached the main thread.
class TJob : public TProgressThreadEx {
 public:
  // Both callbacks capture this, so the object must stay in place as long as one of them can still
  // be called.
  explicit TJob(std::function<void(TJob&)> aJob) : TProgressThreadEx(u"TJob"), fJob(std::move(aJob)) {
    OnProgress = [this](TProgressThreadEx&, const TText& aTitle, int32_t aPercentage) {
      titles.push_back(aTitle);
      percentages.push_back(aPercentage);
    };
    OnFinished = [this](TProgressThreadEx&, TProgressThreadState aState, const TText& aText) {
      ++finishedCalls;
      finishedState = aState;
      finishedText = aText;
    };
  }
  // Asks the worker to end and waits for it here, while fJob and the recording members still
  // exist; by the time the base destructor runs they are gone.
  ~TJob() override {
    Terminate();
    WaitFor();
  }

  void Report(int32_t aPercentage, bool aForce = false) { UpdateProgress(u"Step", aPercentage, aForce); }
  [[noreturn]] void Abandon() { RaiseAborted(); }

  std::vector<TText> titles;
  std::vector<int32_t> percentages;
  int finishedCalls = 0;
  TProgressThreadState finishedState = tfBusy;
  // A text that no case expects, so an OnFinished that never ran can't pass for one with an empty
  // message.
  TText finishedText = u"<unset>";

 protected:
  void DoExecute() override { fJob(*this); }

 private:
  std::function<void(TJob&)> fJob;
};

// ASSERT_TRUE leaves only this helper when the wait fails; the calling test goes on to its own
// checks.
void RunToEnd(TJob& aJob) {
  aJob.Start();
  ASSERT_TRUE(aJob.WaitFor(10000));
}

TEST(ProgressThread, ThrottlesUnforcedReports) {
  TJob job([](TJob& self) {
    // 10 arrives as the first report; 12 and 14 are only 2 and 4 above it and are dropped, while
    // 15 is 5 above it and arrives.
    for (int p : {10, 12, 14, 15}) self.Report(p);
  });
  RunToEnd(job);
  EXPECT_EQ(job.percentages, (std::vector<int32_t>{10, 15}));
  EXPECT_EQ(job.finishedState, tfCompleted);
  EXPECT_EQ(job.finishedCalls, 1);
}

TEST(ProgressThread, ForcedReportAlwaysArrives) {
  TJob job([](TJob& self) {
    self.Report(0, true);
    // The same percentage again is no step forward, so it is the force flag that carries it
    // through.
    self.Report(0, true);
  });
  RunToEnd(job);
  EXPECT_EQ(job.percentages, (std::vector<int32_t>{0, 0}));
}

TEST(ProgressThread, EndStates) {
  // A job that calls Abort on itself and then returns normally still ends as aborted by the user.
  // Standard exceptions end as errors with their what() text; that of std::bad_alloc is
  // implementation-defined, and the one expected here is what libstdc++ and libc++ return.
  const struct {
    std::function<void(TJob&)> job;
    TProgressThreadState state;
    const char16_t* text;
  } cases[] = {
      {[](TJob&) {}, tfCompleted, u""},
      {[](TJob& self) { self.Abandon(); }, tfAbortedByUser, u""},
      {[](TJob& self) { self.Abort(); }, tfAbortedByUser, u""},
      {[](TJob&) { throw Exception(u"x"); }, tfError, u"x"},
      {[](TJob&) { throw std::bad_alloc(); }, tfError, u"std::bad_alloc"},
      {[](TJob&) { throw std::runtime_error("libpng: bad chunk"); }, tfError, u"libpng: bad chunk"},
  };
  for (const auto& c : cases) {
    TJob job(c.job);
    RunToEnd(job);
    EXPECT_EQ(job.finishedState, c.state);
    EXPECT_EQ(job.FinishedState(), c.state);
    EXPECT_EQ(job.finishedText, c.text);
    EXPECT_EQ(job.finishedCalls, 1);
  }
}

// Counts the locks a worker takes and gives back; aGrant false answers as a
// machine without a login manager does.
class SleepLocks {
 public:
  explicit SleepLocks(bool aGrant) {
    fPrevious = TSleepInhibitor::SetInhibitorProc([this, aGrant](TTextView) -> std::unique_ptr<ISleepInhibition> {
      ++asked;
      if (!aGrant) return nullptr;
      return std::make_unique<Lock>(*this);
    });
  }
  // Puts the previous procedure back, as the installed one would go on using a this that no longer
  // exists.
  ~SleepLocks() { TSleepInhibitor::SetInhibitorProc(fPrevious); }

  // Atomic, as the procedure may run on the worker while the test reads the counts on its own
  // thread.
  std::atomic<int> asked{0};
  std::atomic<int> held{0};

 private:
  // held follows the lifetime of the lock object, so it tells whether whoever received the
  // unique_ptr still keeps it.
  struct Lock : ISleepInhibition {
    explicit Lock(SleepLocks& aOwner) : owner(aOwner) { ++owner.held; }
    ~Lock() override { --owner.held; }
    SleepLocks& owner;
  };
  TSleepInhibitorProc fPrevious;
};

TEST(ProgressThread, StaysAwakeFromTheFirstReportUntilDestroyed) {
  for (const bool grant : {true, false}) {
    SCOPED_TRACE(grant ? "lock granted" : "no lock to be had");
    // Declared before the job so that it is destroyed after it: the job's lock still lowers held
    // in this object when it goes.
    SleepLocks locks(grant);
    {
      TJob job([](TJob& self) {
        for (int p : {10, 50, 90}) self.Report(p);
      });
      RunToEnd(job);
      EXPECT_EQ(job.finishedState, tfCompleted);
      EXPECT_EQ(job.percentages, (std::vector<int32_t>{10, 50, 90}));
      // One request per worker, whatever it answered.
      EXPECT_EQ(locks.asked, 1);
      // The work is over by now, yet the lock is still held; it goes with the job object, not with
      // the end of DoExecute.
      EXPECT_EQ(locks.held, grant ? 1 : 0);
    }
    EXPECT_EQ(locks.held, 0);
  }
}

TEST(ProgressThread, AJobWithoutReportsTakesNoLock) {
  SleepLocks locks(true);
  TJob job([](TJob&) {});
  RunToEnd(job);
  EXPECT_EQ(job.finishedState, tfCompleted);
  EXPECT_EQ(locks.asked, 0);
}

TEST(SleepInhibitor, WithoutASystemBusNothingIsHeldOrSaid) {
  testing::TempDir dir;
  // A socket path in a fresh folder, where nothing listens, so every try to reach the system bus
  // fails.
  testing::ScopedEnv bus("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + (dir.path() / "no-bus").string());
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(TSleepInhibitor::InhibitThroughLoginManager(u"test"), nullptr);
  TSleepInhibitor inhibitor;
  inhibitor.Acquire(u"test");
  EXPECT_FALSE(inhibitor.Held());
  // The worker runs through the real login-manager path all the same.
  TJob job([](TJob& self) { self.Report(50, true); });
  RunToEnd(job);
  EXPECT_EQ(job.finishedState, tfCompleted);
  EXPECT_EQ(job.percentages, (std::vector<int32_t>{50}));
  // Capturing began before the direct call, the inhibitor object and the worker, so a message from
  // any of the three would show up here.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST(ActionStatus, FollowsTheProgressState) {
  const struct {
    TProgressThreadState state;
    TActionResult result;
  } cases[] = {{tfBusy, arInit}, {tfCompleted, arSucceeded}, {tfAbortedByUser, arCancelled}, {tfError, arFailed}};
  for (const auto& c : cases) {
    const TActionStatus status = ProgressStateToActionStatus(c.state);
    EXPECT_EQ(status.fResult, c.result);
    EXPECT_TRUE(status.fInfo.empty());
  }
  TActionStatus status;
  status.Error(u"disk full");
  EXPECT_EQ(status.fResult, arError);
  EXPECT_EQ(status.fInfo, u"disk full");
  // Success after Error has to clear the text as well, or the old failure message would stay with
  // a good result.
  status.Success();
  EXPECT_TRUE(status.IsSucceeded());
  EXPECT_TRUE(status.fInfo.empty());
}

}  // namespace
}  // namespace glyphtide

#include <filesystem>

#include "foundation/exception_handler.h"
#include "foundation/thread_list.h"

namespace glyphtide {
namespace {

// A folder that can't be opened counts as 0: with the error_code the iterator then starts at its
// end instead of throwing.
size_t ReportFiles() {
  size_t count = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(TExceptionHandler::ErrorReportFolder(), error)) {
    if (entry.path().extension() == ".dat") ++count;
  }
  return count;
}

class TFailingJob : public TProgressThreadEx {
 public:
  TFailingJob() : TProgressThreadEx(u"TFailingJob") {}
  // Waits while the object is still a TFailingJob; later the worker could call DoExecute on one
  // that is partly destroyed.
  ~TFailingJob() override {
    Terminate();
    WaitFor();
  }

 protected:
  void DoExecute() override { throw Exception(u"cannot trace cell 7"); }
};

TEST(ProgressThread, AFailingJobWritesOneErrorReport) {
  testing::TempDir home;
  // Sends the reports to an empty folder, so the count at the end holds nothing left by other
  // runs.
  testing::ScopedEnv data("XDG_DATA_HOME", home.path().string());
  // Jobs that failed in earlier tests of the same process may have been counted already, so the
  // static count starts afresh.
  TExceptionHandler::ResetReportCount();
  TExceptionHandler::SetMessagesSuppressed(true);
  TFailingJob job;
  job.Start();
  ASSERT_TRUE(job.WaitFor(10000));
  EXPECT_EQ(job.FinishedState(), tfError);
  EXPECT_EQ(job.FinishedText(), u"cannot trace cell 7");
  EXPECT_EQ(ReportFiles(), 1u);
}

}  // namespace
}  // namespace glyphtide
