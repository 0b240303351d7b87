/*
 * Checks how exceptions become report files and user messages, and how info lines, track items and
 * lock brackets get into a report. Everything under test is process-wide static state, so the
 * fixture swaps in its own clock, dates and message procedure and puts the old ones back. A
 * typical test stores some state, moves fNow, triggers a report and reads the file back as lines.
 * Messages may travel through separate threads that need the main thread to run their calls, so
 * those tests pump the main thread while they wait. The process-ending path runs in a child
 * process, and its report is read from disk.
 */
#include "foundation/exception_handler.h"

#include <pthread.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <system_error>
#include <thread>

#include "foundation/error_message.h"
#include "foundation/main_thread.h"
#include "foundation/show_message_thread.h"
#include "foundation/string_list_files.h"
#include "foundation/system_utils.h"
#include "foundation/tests/xdg_fixture.h"
#include "foundation/thread_ids.h"

namespace glyphtide {
namespace {

using std::filesystem::path;

// One millisecond as a fraction of a day. Report names have millisecond precision, so moving fNow
// by this much is enough to give the next report a name of its own.
constexpr double kMs = 1.0 / kMillisecondsPerDay;

// Reports go to a temporary data folder, under a clock the test moves.
class ExceptionHandlerTest : public XdgFixture {
 protected:
  // The old values are read before the new ones are set, so that the destructor can restore them.
  // The clock reads fNow through this, so a test moves time simply by adding to fNow. The build
  // date lies three days back, well inside the hundred days in which reports are written, and the
  // count restarts so that earlier tests do not use up the ten reports.
  ExceptionHandlerTest() {
    fSavedStart = TExceptionHandler::StartTime();
    fSavedBuild = TExceptionHandler::BuildTime();
    TExceptionHandler::SetClock([this] { return fNow; });
    TExceptionHandler::SetStartTime(fNow);
    TExceptionHandler::SetBuildTime(fNow - 3);
    TExceptionHandler::ResetReportCount();
    fSavedProc = SetErrorMessageProc([this](TTextView aMessage) { fMessages.push_back(testing::Show(aMessage)); });
  }
  // The clock and the message procedure both capture this, so they must be replaced before the
  // fixture is gone. A later call would otherwise reach a destroyed object.
  ~ExceptionHandlerTest() override {
    SetErrorMessageProc(fSavedProc);
    TExceptionHandler::SetClock({});
    TExceptionHandler::SetStartTime(fSavedStart);
    TExceptionHandler::SetBuildTime(fSavedBuild);
    TExceptionHandler::ResetReportCount();
  }

  // Directory order is unspecified, so the paths are sorted. For one program the names differ only
  // in date, time and milliseconds, which makes name order the order of writing as long as the
  // clock moves forward. A folder that does not exist yet counts as no reports.
  std::vector<path> Reports() const {
    std::vector<path> files;
    const path folder = TExceptionHandler::ErrorReportFolder();
    if (!std::filesystem::exists(folder)) return files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    return files;
  }

  static std::vector<std::string> Lines(const path& aFile) {
    TStringList list;
    LoadStringListFromFile(list, aFile);
    std::vector<std::string> lines;
    for (const TText& line : list) lines.push_back(testing::Show(line));
    return lines;
  }

  // Polls up to 1000 times with 5 ms between tries, so it gives up after roughly five seconds or
  // more, with one last try at the end. The condition is called repeatedly and may do work itself,
  // as the pumping conditions below do.
  static bool WaitUntil(const std::function<bool()>& aDone) {
    for (int i = 0; i < 1000; ++i) {
      if (aDone()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return aDone();
  }

  // A message thread hands its call to the main thread, which is the thread waiting here. The wait
  // must therefore run CheckSynchronize on each try. Sleeping alone would leave that call pending
  // until the time is up.
  static void PumpUntilMessageThreadsEnd() {
    EXPECT_TRUE(WaitUntil([] {
      TMainThread::CheckSynchronize(10);
      return TShowMessageThread::InstanceCount() == 0;
    }));
  }

  // Compares whole lines, so the expected text must include the padding before the colon.
  static bool Has(const std::vector<std::string>& aLines, const std::string& aLine) {
    return std::find(aLines.begin(), aLines.end(), aLine) != aLines.end();
  }

  // The 400 milliseconds are there to be seen: they appear in file names and track lines, while
  // the date lines of a report stop at seconds.
  TDateTime fNow = EncodeDateTime(2024, 5, 17, 10, 20, 30, 400);
  std::vector<std::string> fMessages;

 private:
  TDateTime fSavedStart, fSavedBuild;
  TErrorMessageProc fSavedProc;
};

TEST_F(ExceptionHandlerTest, ReportLayoutAndFile) {
  TExceptionHandler::StoreInfo(u"layout.product", u"Glyphtide");
  fNow += 5.0 / 86400;  // five seconds after the start
  TExceptionHandler::StoreException(u"first line\r\nsecond line\nthird line");
  const std::vector<path> reports = Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].filename(), "Glyphtide 20240517 102035 400.dat");
  EXPECT_EQ(TExceptionHandler::LastReportFile(), reports[0]);

  struct stat info {};
  ASSERT_EQ(stat(reports[0].c_str(), &info), 0);
  // Only the owner may read the report or enter its folder.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(TExceptionHandler::ErrorReportFolder().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(TExceptionHandler::ErrorReportFolder(), Root() / "data/Quorvane/Errors");

  // Python decodes it as UTF-16 with a byte-order mark and CR LF after every line.
  std::string output;
  ASSERT_EQ(
      testing::RunPython("raw = open('" + reports[0].string() +
                             "', 'rb').read()\n"
                             "text = raw.decode('utf-16')\n"
                             "print(raw[:2].hex(), text.endswith('\\r\\n'), text.count('\\n') == text.count('\\r\\n'),"
                             " text.splitlines()[0])\n",
                         output),
      0);
  EXPECT_EQ(output, "fffe True True - Computer and Operating System -\n");

  const std::vector<std::string> lines = Lines(reports[0]);
  char thread[16];
  // Thread ids are printed as eight upper-case hex digits with leading zeros, so the expected text
  // is built the same way.
  std::snprintf(thread, sizeof thread, "%08X", MainThreadId());
  // The dates follow from the fixture: start at 10:20:30, build three days earlier on 2024-05-14,
  // report five seconds after the start at 10:20:35. The search ignores the order of the lines;
  // the checks further down cover the positions that matter.
  for (const std::string& expected :
       {std::string("- Application -"), std::string("Name         : Glyphtide (64-bit)"),
        "Version      : " + testing::Show(TSystemUtils::AppVersion()),
        "Path         : " + TSystemUtils::AppFileName().string(),
        "Hash         : " + testing::Show(TSystemUtils::ModuleHash()), std::string("State        : -"),
        std::string("Start Date   : 2024-05-17 10:20:30"), std::string("Build date   : 2024-05-14 10:20:30"),
        std::string("Up Time      : 5 seconds"), std::string("Monitors     : 0"),
        std::string("Date         : 2024-05-17 10:20:35"), std::string("Address      : 0000000000000000"),
        std::string("Source       : 1"), "Thread       : MainVCL " + std::string(thread),
        std::string("Error Count  : 1"), std::string("Additional Call Stack Information:"),
        std::string("GetCallStackMadExcept:"), std::string("layout.product: Glyphtide (2024-05-17 10:20:30)")}) {
    EXPECT_TRUE(Has(lines, expected)) << expected;
  }
  const auto message = std::find(lines.begin(), lines.end(), "- Message -");
  ASSERT_LE(message + 4, lines.end());
  // CR LF and a lone LF both begin a new report line, and an empty line closes the section.
  EXPECT_EQ(std::vector<std::string>(message + 1, message + 5),
            (std::vector<std::string>{"first line", "second line", "third line", ""}));
  const auto threads = std::find(lines.begin(), lines.end(), "- Threads -");
  ASSERT_NE(threads, lines.end());
  // Twenty characters are the eight hex digits plus the twelve of " : MainVCL -". What follows on
  // that line is not compared.
  EXPECT_EQ((threads + 1)->substr(0, 20), std::string(thread) + " : MainVCL -");
  EXPECT_EQ(lines.front(), "- Computer and Operating System -");
  // Only the label is compared, because the value depends on the machine.
  EXPECT_EQ(lines[1].substr(0, 15), "Disk         : ");
  EXPECT_FALSE(Has(lines, "- DBLock Items -"));
}

TEST_F(ExceptionHandlerTest, AtMostTenReportsPerRun) {
  for (int i = 0; i < 12; ++i) {
    // Without this step the reports would compete for the same file name, and the test would no
    // longer measure the limit alone.
    fNow += kMs;
    TExceptionHandler::StoreException(u"report " + IntToText(i));
  }
  const std::vector<path> reports = Reports();
  ASSERT_EQ(reports.size(), 10u);
  for (size_t i = 0; i < reports.size(); ++i) {
    EXPECT_TRUE(Has(Lines(reports[i]), "Error Count  : " + std::to_string(i + 1))) << reports[i];
  }
  // The count goes on after the tenth report: twelve calls are counted although ten files exist.
  EXPECT_EQ(TExceptionHandler::ReportCount(), 12);
}

TEST_F(ExceptionHandlerTest, NoReportsMoreThanHundredDaysAfterTheBuild) {
  // The limit is inclusive. A build 100 days and one millisecond old writes nothing, while one
  // exactly 100 days old still writes.
  TExceptionHandler::SetBuildTime(fNow - 100 - kMs);
  TExceptionHandler::StoreException(u"too old");
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(TExceptionHandler::ReportCount(), 0);  // not counted either
  TExceptionHandler::SetBuildTime(fNow - 100);
  TExceptionHandler::StoreException(u"just in time");
  EXPECT_EQ(Reports().size(), 1u);
}

TEST_F(ExceptionHandlerTest, RepeatedInfoPrintsOnceWithItsCount) {
  TExceptionHandler::StoreInfo(u"repeat.font", u"a.ttf");
  fNow += 1.0 / 86400;
  TExceptionHandler::StoreInfo(u"repeat.font", u"b.ttf");
  fNow += 1.0 / 86400;
  TExceptionHandler::StoreInfo(u"repeat.font", u"c.ttf");
  TExceptionHandler::StoreInfo(u"Repeat.font", u"other case");
  TExceptionHandler::StoreInfoAlways(u"repeat.always", u"1");
  TExceptionHandler::StoreInfoAlways(u"repeat.always", u"2");
  TExceptionHandler::StoreException(u"with info");
  const std::vector<std::string> lines = Lines(Reports().at(0));
  // The merged entry keeps the latest value, the first time, the number of calls and the last
  // time: a.ttf at :30, b.ttf at :31 and c.ttf at :32 become one line for c.ttf with [3]. Names
  // are compared with case, so "Repeat.font" has its own line, and StoreInfoAlways does not merge
  // at all.
  EXPECT_TRUE(Has(lines, "repeat.font: c.ttf (2024-05-17 10:20:30 - [3] - 2024-05-17 10:20:32)"));
  EXPECT_TRUE(Has(lines, "Repeat.font: other case (2024-05-17 10:20:32)"));
  EXPECT_TRUE(Has(lines, "repeat.always: 1 (2024-05-17 10:20:32)"));
  EXPECT_TRUE(Has(lines, "repeat.always: 2 (2024-05-17 10:20:32)"));
  EXPECT_EQ(
      std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("repeat.font"); }), 1);
}

TEST_F(ExceptionHandlerTest, ReportsInTheSameMillisecondGetDistinctNames) {
  // The name takes the clock's last reading of a report. The clock stands
  // still for as many readings as the first report took, so the second
  // report's first name is taken, and moves on after that.
  int readings = 0;
  // The limit is out of reach during the first report, so the clock stands still while readings
  // counts how often it was asked.
  int limit = 1 << 30;
  const TDateTime start = fNow;
  TExceptionHandler::SetClock([&] { return ++readings <= limit ? start : start + kMs; });
  TExceptionHandler::StoreException(u"one");
  // If the first report took 3 readings, the limit becomes 6. Readings 4 to 6 of the second report
  // still return start and lead to the name already taken, and reading 7 is the first to return a
  // millisecond more. Deriving the limit keeps the test independent of how many readings a report
  // needs.
  limit = 2 * readings;
  TExceptionHandler::StoreException(u"two");
  const std::vector<path> reports = Reports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].filename(), "Glyphtide 20240517 102030 400.dat");
  EXPECT_EQ(reports[1].filename(), "Glyphtide 20240517 102030 401.dat");
  EXPECT_TRUE(Has(Lines(reports[1]), "Date         : 2024-05-17 10:20:30"));
  EXPECT_TRUE(Has(Lines(reports[1]), "two"));
  // A clock that never moves gives up instead of hanging or overwriting.
  TExceptionHandler::SetClock([&] { return start; });
  TExceptionHandler::StoreException(u"three");
  EXPECT_EQ(Reports().size(), 2u);
  EXPECT_TRUE(Has(Lines(reports[0]), "one"));
}

TEST_F(ExceptionHandlerTest, HandledExceptionsReportAndTellTheUserOnTheMainThreadOnly) {
  // The join comes before the check, so an empty message list means that the worker showed
  // nothing, not that it had yet to run.
  std::thread([] { TExceptionHandler::HandleException(EConvertError(u"in a worker")); }).join();
  EXPECT_TRUE(fMessages.empty());
  fNow += kMs;
  TExceptionHandler::HandleException(EConvertError(u"on the main thread"));
  // Runs the main thread's pending calls until no message thread is left, so a message still on
  // its way is counted too.
  PumpUntilMessageThreadsEnd();
  EXPECT_EQ(fMessages, (std::vector<std::string>{"on the main thread"}));
  const std::vector<path> reports = Reports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_TRUE(Has(Lines(reports[0]), "EConvertError: in a worker"));
  EXPECT_FALSE(Has(Lines(reports[0]), "Thread       : MainVCL"));
  EXPECT_TRUE(Has(Lines(reports[1]), "EConvertError: on the main thread"));

  fNow += kMs;
  TExceptionHandler::ApplicationException(std::runtime_error("window trouble"));
  // Checked without pumping: ApplicationException must have shown its message by the time it
  // returns.
  EXPECT_EQ(fMessages.back(), "window trouble");
  const std::vector<std::string> lines = Lines(Reports().back());
  EXPECT_TRUE(Has(lines, "Source       : 4"));
  // The type is written without its namespace, so std::runtime_error becomes runtime_error.
  EXPECT_TRUE(Has(lines, "Exception runtime_error"));
  EXPECT_TRUE(Has(lines, "window trouble at address 00000000"));
}

TEST_F(ExceptionHandlerTest, MessagesGoToTheMainThreadAndOneAtATime) {
  TExceptionHandler::ShowError(u"for main", MainThreadId());
  // An id that differs from the main thread's is enough here; no such thread needs to exist.
  TExceptionHandler::ShowError(u"for a worker", MainThreadId() + 1);
  EXPECT_EQ(fMessages, (std::vector<std::string>{"for main"}));
  fMessages.clear();
  // The message procedure stands for a modal dialog: its event loop runs
  // the calls of other message threads until they have freed themselves.
  SetErrorMessageProc([this](TTextView aMessage) {
    fMessages.push_back(testing::Show(aMessage));
    EXPECT_TRUE(IsMainThread());
    // A count of one means that only the thread of the message now open is left. The second thread
    // has therefore ended while the first message was still showing, which is the overlap the test
    // wants.
    EXPECT_TRUE(WaitUntil([] {
      TMainThread::CheckSynchronize(10);
      return TShowMessageThread::InstanceCount() == 1;
    }));
  });
  // Two messages at once: the second arrives while the first is open.
  TExceptionHandler::ShowBackgroundMessage(u"first");
  // Waits until the first message's call is queued for the main thread, but does not run it yet.
  // This fixes the order: whichever thread started faster, "first" is ahead of "second" in the
  // queue.
  ASSERT_TRUE(WaitUntil([] { return TMainThread::PendingCount() == 1; }));
  TExceptionHandler::ShowBackgroundMessage(u"second");
  EXPECT_EQ(TShowMessageThread::InstanceCount(), 2);
  PumpUntilMessageThreadsEnd();
  // The second message is dropped, not kept for later: its thread finds a message open and ends
  // without showing its own.
  EXPECT_EQ(fMessages, (std::vector<std::string>{"first"}));
  EXPECT_EQ(TShowMessageThread::OpenMessages(), 0);
  // Once it is closed, the next message is shown again.
  TExceptionHandler::ShowBackgroundMessage(u"third");
  PumpUntilMessageThreadsEnd();
  EXPECT_EQ(fMessages, (std::vector<std::string>{"first", "third"}));

  // Suppression acts before a thread is made, so the instance count is zero right after the call
  // and no pumping is needed.
  TExceptionHandler::SetMessagesSuppressed(true);
  TExceptionHandler::ShowError(u"suppressed", MainThreadId());
  TExceptionHandler::ShowBackgroundMessage(u"suppressed");
  EXPECT_EQ(TShowMessageThread::InstanceCount(), 0);
  TExceptionHandler::SetMessagesSuppressed(false);
  // While the application ends, the thread runs but shows nothing.
  TErrorReportShellInfo shell;
  shell.IsTerminating = [] { return true; };
  TExceptionHandler::SetShellInfo(shell);
  TExceptionHandler::ShowBackgroundMessage(u"terminating");
  PumpUntilMessageThreadsEnd();
  TExceptionHandler::SetShellInfo({});
  // Still just "first" and "third": neither the suppressed messages nor the one sent while
  // terminating were added.
  EXPECT_EQ(fMessages.size(), 2u);
}

// While it lives, no new system thread can be made: the default stack of
// new threads is larger than the address space.
class TThreadsCannotStart {
 public:
  // The saved attributes are what the destructor restores, so they are read before the default
  // changes. A stack of 2^62 bytes passes as an attribute value but cannot be mapped, so the
  // failure comes when a thread is created. The default is process-wide, hence the narrow scope in
  // which the test uses this class. Setting the default copies the attributes, so the local object
  // can be destroyed straight away.
  TThreadsCannotStart() {
    EXPECT_EQ(pthread_getattr_default_np(&fSaved), 0);
    pthread_attr_t huge;
    pthread_attr_init(&huge);
    EXPECT_EQ(pthread_attr_setstacksize(&huge, size_t{1} << 62), 0);
    EXPECT_EQ(pthread_setattr_default_np(&huge), 0);
    pthread_attr_destroy(&huge);
  }
  // The default must be restored before fSaved is destroyed, since it is read for that.
  ~TThreadsCannotStart() {
    pthread_setattr_default_np(&fSaved);
    pthread_attr_destroy(&fSaved);
  }

 private:
  pthread_attr_t fSaved;
};

TEST_F(ExceptionHandlerTest, AMessageThreadThatCannotStartIsFreed) {
  {
    TThreadsCannotStart noThreads;
    // Show passes the failure on to its caller, while ShowBackgroundMessage below swallows it. In
    // both cases the count must return to zero, or a later PumpUntilMessageThreadsEnd would wait
    // for a thread that never ran.
    EXPECT_THROW(TShowMessageThread::Show(u"lost"), std::system_error);
    EXPECT_EQ(TShowMessageThread::InstanceCount(), 0);
    EXPECT_NO_THROW(TExceptionHandler::ShowBackgroundMessage(u"lost too"));
    EXPECT_EQ(TShowMessageThread::InstanceCount(), 0);
  }
  TExceptionHandler::ShowBackgroundMessage(u"shown");
  PumpUntilMessageThreadsEnd();
  EXPECT_EQ(fMessages, (std::vector<std::string>{"shown"}));
}

// The process-wide track list is set aside for the test and given back
// afterwards, whatever the test's outcome.
class TSetAsideTrackItems {
 public:
  TSetAsideTrackItems() {
    // Swapping with the empty fSaved takes the existing items out and leaves an empty list for the
    // test.
    TExceptionHandler::ChangeTrackItems([this](TTrackList& aItems, TDateTime) { fSaved.swap(aItems); });
  }
  // The same swap in reverse: the old items go back, and those the test added land in fSaved and
  // go with it.
  ~TSetAsideTrackItems() {
    TExceptionHandler::ChangeTrackItems([this](TTrackList& aItems, TDateTime) { fSaved.swap(aItems); });
  }

 private:
  TTrackList fSaved;
};

// Copies the names while the list is handed out, so the result can be compared after the list has
// changed.
std::vector<TText> TrackItemNames() {
  std::vector<TText> names;
  TExceptionHandler::ChangeTrackItems([&](TTrackList& aItems, TDateTime) {
    for (const auto& item : aItems) names.push_back(item->Name);
  });
  return names;
}

TEST_F(ExceptionHandlerTest, TrackItemsAreListedWhenThereAreAny) {
  // An item of someone else's: the test leaves it where it is.
  TExceptionHandler::BeginTrack(u"held elsewhere", false);
  const std::vector<TText> before = TrackItemNames();
  {
    TSetAsideTrackItems setAside;
    TExceptionHandler::StoreException(u"no tracks");
    // With no items the heading is left out as well, not printed above an empty section.
    EXPECT_FALSE(Has(Lines(Reports().at(0)), "- Track Items -"));

    TExceptionHandler::BeginTrack(u"glyph A", false);
    fNow += kMs;
    TExceptionHandler::BeginTrack(u"glyph B", true);
    TExceptionHandler::BeginTrack(u"glyph C", false);
    fNow += kMs;
    // The clock steps make each time recognisable in the report: glyph A begins at :400, B and C
    // at :401, the marks are set at :402 and the report is written at :403. Item B gets both marks
    // to show that the failure is the one printed.
    TExceptionHandler::ChangeTrackItems([](TTrackList& aItems, TDateTime aNow) {
      ASSERT_EQ(aItems.size(), 3u);
      aItems[0]->AddLockInfo(u"font");
      aItems[0]->MarkForDeletion(aNow);
      aItems[1]->MarkForDeletion(aNow);
      aItems[1]->MarkFailed(aNow);
    });
    fNow += kMs;
    TExceptionHandler::StoreException(u"tracks");
    const std::vector<std::string> lines = Lines(Reports().at(1));
    const auto heading = std::find(lines.begin(), lines.end(), "- Track Items -");
    // The heading and three items are the last four lines, so the track section ends the report.
    ASSERT_EQ(lines.end() - heading, 4);
    EXPECT_EQ(*(heading - 1), "");
    char id[16];
    std::snprintf(id, sizeof id, "%08X", GetCurrentThreadId());
    // The lock info "font" stands before the arrow, and an item without any has no arrow. The flag
    // given to BeginTrack decides the ending: true prints [InLock], false [OutsideLock].
    EXPECT_EQ(*(heading + 1), std::string(id) +
                                  " : font --<> glyph A (2024-05-17 10:20:30:400) [Marked For Deletion] since "
                                  "2024-05-17 10:20:30:402 [OutsideLock]");
    EXPECT_EQ(*(heading + 2), std::string(id) +
                                  " : glyph B (2024-05-17 10:20:30:401) [Marked For Failed!!!] since "
                                  "2024-05-17 10:20:30:402 [InLock]");
    EXPECT_EQ(*(heading + 3), std::string(id) + " : glyph C (2024-05-17 10:20:30:401) [Active] [OutsideLock]");
  }
  EXPECT_EQ(TrackItemNames(), before);
  TExceptionHandler::ChangeTrackItems([](TTrackList& aItems, TDateTime) {
    // Removes the item this test added before the set-aside, by name, so that others in the
    // process-wide list stay.
    std::erase_if(aItems, [](const auto& aItem) { return aItem->Name == u"held elsewhere"; });
  });
}

// A marked item waits 50 ms when it is in a lock and 200 ms otherwise. The cases stay one
// millisecond to either side of the limit, because milliseconds as fractions of a day are not
// exact. Before MarkForDeletion the item is not deletable, even after the longest of these waits.
TEST(TrackItem, CanBeDeletedAfterItsDelay) {
  const struct {
    bool inLock;
    double afterMs;
    bool deletable;
  } cases[] = {{true, 49, false}, {true, 51, true}, {false, 51, false}, {false, 199, false}, {false, 201, true}};
  for (const auto& c : cases) {
    TTrackItem item;
    if (c.inLock) item.InLock();
    EXPECT_FALSE(item.CanBeDeleted(10 + c.afterMs * kMs));
    item.MarkForDeletion(10);
    EXPECT_EQ(item.CanBeDeleted(10 + c.afterMs * kMs), c.deletable) << c.inLock << " " << c.afterMs;
  }
}

TEST_F(ExceptionHandlerTest, LockBracketsAreListed) {
  TExceptionHandler::BeginDBLock(u"fonts", true);
  TExceptionHandler::BeginDBLock(u"names", false);
  // Starts as true so that the check below fails unless the worker really stored a false.
  bool closedElsewhere = true;
  // A bracket belongs to the thread that opened it. Closing "names" from another thread is refused
  // and leaves it open, as the successful close on this thread shows.
  std::thread([&] { closedElsewhere = TExceptionHandler::EndDBLock(u"names"); }).join();
  EXPECT_FALSE(closedElsewhere);
  EXPECT_TRUE(TExceptionHandler::EndDBLock(u"names"));
  TExceptionHandler::StoreException(u"locks");
  const std::vector<std::string> lines = Lines(Reports().at(0));
  const auto heading = std::find(lines.begin(), lines.end(), "- DBLock Items -");
  ASSERT_LE(heading + 3, lines.end());
  char id[16];
  std::snprintf(id, sizeof id, "%08X", GetCurrentThreadId());
  // The newest bracket comes first. R and W follow the flag of BeginDBLock, false giving R and
  // true W, and a closed bracket stays listed with its mark for a while.
  EXPECT_EQ(*(heading + 1), std::string(id) +
                                " : names (2024-05-17 10:20:30:400) R -  [Marked For Deletion] since "
                                "2024-05-17 10:20:30:400");
  EXPECT_EQ(*(heading + 2), std::string(id) + " : fonts (2024-05-17 10:20:30:400) W -  [Active]");
  // More than a second later the closed bracket is dropped by the next close.
  fNow += 1001 * kMs;
  // The time is now 10:20:31:401, which is 1001 ms after "names" was marked, so this close drops
  // "names" and marks "fonts". The same step follows once more, to 10:20:32:402, before "fonts" is
  // due.
  EXPECT_TRUE(TExceptionHandler::EndDBLock(u"fonts"));
  fNow += 1001 * kMs;
  TExceptionHandler::BeginDBLock(u"later", false);
  // True is returned although nothing has this name; the call is made for the clearing that comes
  // with a close.
  EXPECT_TRUE(TExceptionHandler::EndDBLock(u"nothing of that name"));
  TExceptionHandler::StoreException(u"locks again");
  // Closing "later" (its name does not match, so it stays active) removed
  // the closed "fonts" bracket.
  const std::vector<std::string> again = Lines(Reports().at(1));
  const auto locks = std::find(again.begin(), again.end(), "- DBLock Items -");
  ASSERT_NE(locks, again.end());
  // Just the heading and one bracket remain at the end of the report.
  ASSERT_EQ(again.end() - locks, 2);
  EXPECT_EQ(*(locks + 1), std::string(id) + " : later (2024-05-17 10:20:32:402) R -  [Active]");
}

TEST_F(ExceptionHandlerTest, UncaughtExceptionsWriteAReportAndEndTheProcess) {
  TExceptionHandler::CheckCorrectExceptionHandlers();
  // The statement runs in a child process, which inherits the clock and the folders of this test.
  // What it changes in memory is lost to the parent, so the report file is the evidence that the
  // handler ran.
  EXPECT_EXIT(
      {
        try {
          throw EConvertError(u"nobody caught me");
        } catch (...) {
          // Called inside the catch block so that the exception is still current and the terminate
          // handler can read its type and message. The second call, further down, has no current
          // exception and gives "Error without message.".
          std::terminate();
        }
      },
      ::testing::ExitedWithCode(1), "");
  // Moved in the parent so that the second child inherits a later time and writes under another
  // name.
  fNow += kMs;
  EXPECT_EXIT(std::terminate(), ::testing::ExitedWithCode(1), "");
  const std::vector<path> reports = Reports();
  ASSERT_EQ(reports.size(), 2u);
  const std::vector<std::string> lines = Lines(reports[0]);
  EXPECT_TRUE(Has(lines, "Source       : 3"));
  EXPECT_TRUE(Has(lines, "Exception EConvertError in module foundation_tests at 0000000000000000."));
  EXPECT_TRUE(Has(lines, "nobody caught me."));
  EXPECT_TRUE(Has(Lines(reports[1]), "Error without message."));
}

TEST_F(ExceptionHandlerTest, ForeignHooksAreDetected) {
  const std::terminate_handler ours = std::get_terminate();
  // Stands for a library that installs its own terminate handler over ours.
  std::set_terminate([] { std::abort(); });
  try {
    TExceptionHandler::CheckCorrectExceptionHandlers();
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(testing::Show(e.Message()), "Application.OnException is not set correclty for our ExceptionHandler!");
  }
  // Installs the handler again, which later tests in this process also depend on. Comparing with
  // the pointer saved at the start shows that it is the same function as before.
  TExceptionHandler::ReInit();
  EXPECT_NO_THROW(TExceptionHandler::CheckCorrectExceptionHandlers());
  EXPECT_EQ(std::get_terminate(), ours);
}

}  // namespace
}  // namespace glyphtide
