/*
 * Runs real shell scripts through the threaded runner and checks what it reports: exit code, error
 * text, state and output. The runner's thread passes output to DataReceived and finishes with
 * DoAppTerminated, which sets the event that the test thread waits for. Two smaller tests cover
 * the quoted parameter text and the text form of GUIDs.
 */
#include "foundation/console_app_runner.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <thread>

#include "foundation/random.h"
#include "foundation/text_paths.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

// An upper limit for slow machines; a passing test goes on as soon as the event is set.
constexpr uint32_t kGenerousMs = 30000;

class TTestRunner : public TThreadedConsoleAppRunner {
 public:
  TTestRunner(TText aFileName, std::vector<TText> aParameters) {
    fFileName = std::move(aFileName);
    fParameters = std::move(aParameters);
  }
  // The thread calls this class's overrides, so it must be stopped and finished before the fields
  // they use are destroyed.
  ~TTestRunner() override {
    Terminate();
    WaitFor(INFINITE);
  }

  std::string Output() {
    // The text is appended on the runner's thread while a test may be polling it.
    std::lock_guard guard(fLock);
    return fOutput;
  }

  TEvent fEnded{true, false};
  uint32_t fReportedCode = 0;
  TText fReportedError;
  int fReports = 0;

 protected:
  void DataReceived(const std::string& aText) override {
    std::lock_guard guard(fLock);
    fOutput += aText;
  }
  void DoAppTerminated(uint32_t aExitCode, const TText& aError) override {
    fReportedCode = aExitCode;
    fReportedError = aError;
    ++fReports;
    // Set last, so a test that has waited for it finds the code, error and count already filled
    // in.
    fEnded.SetEvent();
  }

 private:
  std::mutex fLock;
  std::string fOutput;
};

class ConsoleAppRunnerTest : public ::testing::Test {
 protected:
  // Runs a shell script as the outside program; "$@" holds aArguments.
  std::unique_ptr<TTestRunner> Shell(const std::string& aScript, std::vector<TText> aArguments = {}) {
    // With -c, the word after the script becomes $0. The extra "sh" takes that place, so the
    // caller's arguments start at $1.
    std::vector<TText> parameters{u"-c", FromUtf8(aScript), u"sh"};
    parameters.insert(parameters.end(), aArguments.begin(), aArguments.end());
    return std::make_unique<TTestRunner>(u"/bin/sh", parameters);
  }
  void RunToEnd(TTestRunner& aRunner) {
    aRunner.Start();
    ASSERT_EQ(aRunner.fEnded.WaitFor(kGenerousMs), wrSignaled);
    // Once the thread has ended no further report can come, so the count of one checked next is
    // final.
    ASSERT_TRUE(aRunner.WaitFor(kGenerousMs));
    EXPECT_EQ(aRunner.fReports, 1);
  }

  // Must be declared before runtimeEnv, which is built from its path and is destroyed ahead of it.
  testing::TempDir runtime;
  testing::ScopedEnv runtimeEnv{"XDG_RUNTIME_DIR", runtime.path().string()};
};

TEST_F(ConsoleAppRunnerTest, AMissingProgramIsNotFound) {
  // The first path lacks even its folder, the second only the file; both must give the same
  // message with just the file name.
  for (const char16_t* file : {u"/nonexistent-folder/ttfautohint", u"/bin/no-such-program-here"}) {
    TTestRunner runner(file, {u"in.ttf", u"out.ttf"});
    RunToEnd(runner);
    EXPECT_EQ(runner.fReportedCode, TThreadedConsoleAppRunner::kNoExitCode);
    EXPECT_EQ(Show(runner.fReportedError), Show(ToPath(file).filename().u16string() + u" not found"));
    EXPECT_EQ(runner.AppState(), casFailed);
  }
}

TEST_F(ConsoleAppRunnerTest, ANonZeroExitWithoutOutputGivesTheErrorCodeText) {
  auto runner = Shell("exit 2");
  RunToEnd(*runner);
  EXPECT_EQ(runner->fReportedCode, 2u);
  EXPECT_EQ(Show(runner->fReportedError), "ttfautohint.exe terminated with errorcode 2");
  // A program that ran and returned non-zero is casEnded; casFailed is what a missing program
  // gives.
  EXPECT_EQ(runner->AppState(), casEnded);
}

TEST_F(ConsoleAppRunnerTest, ASuccessfulRunReportsNoError) {
  auto runner = Shell("echo fine; exit 0");
  RunToEnd(*runner);
  EXPECT_EQ(runner->fReportedCode, 0u);
  EXPECT_EQ(Show(runner->fReportedError), "");
  EXPECT_EQ(runner->Output(), "fine\n");
}

// Output written just before the program ends is read before the error
// text is composed, from standard output and standard error alike.
TEST_F(ConsoleAppRunnerTest, TheLastLinesOfAFailingProgramAreKept) {
  // The lines use different descriptors, yet must appear in the order in which they were written.
  auto runner = Shell("echo 'reading font'; echo 'error: bad glyph' >&2; exit 1");
  RunToEnd(*runner);
  EXPECT_EQ(runner->fReportedCode, 1u);
  EXPECT_EQ(Show(runner->fReportedError), "reading font\nerror: bad glyph\n");
}

TEST_F(ConsoleAppRunnerTest, LongOutputKeepsItsTail) {
  // The numbered lines come to 4490 bytes. The error text keeps at most 1024 of them from the end
  // and begins at a whole line, while Output still holds everything.
  auto runner = Shell(
      "i=0; while [ $i -lt 200 ]; do echo \"line $i of the output\"; i=$((i+1)); done; "
      "echo 'the last line'; exit 3");
  RunToEnd(*runner);
  EXPECT_EQ(runner->fReportedCode, 3u);
  const std::string error = Show(runner->fReportedError);
  EXPECT_LE(error.size(), 1024u);
  EXPECT_GT(error.size(), 900u);
  EXPECT_EQ(error.rfind("line ", 0), 0u) << "the tail starts at a whole line";
  EXPECT_TRUE(error.ends_with("line 199 of the output\nthe last line\n"));
  EXPECT_GT(runner->Output().size(), 4000u);
}

TEST_F(ConsoleAppRunnerTest, ArgumentsReachTheProgramUnchanged) {
  // Covers spaces, quotes, characters special to a shell, an empty argument, a non-ASCII letter
  // and a backslash. The brackets printed by the script show where each argument begins and ends.
  const std::vector<TText> arguments{u"two words", u"\"quoted\"",        u"$HOME;|&*`ls`",
                                     u"",          u"\u010Cirilica 'x'", u"back\\slash"};
  auto runner = Shell("for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done", arguments);
  RunToEnd(*runner);
  EXPECT_EQ(runner->fReportedCode, 0u);
  EXPECT_EQ(runner->Output(), "[two words]\n[\"quoted\"]\n[$HOME;|&*`ls`]\n[]\n[\u010Cirilica 'x']\n[back\\slash]\n");
}

TEST_F(ConsoleAppRunnerTest, TheProgramRunsInItsFolderWithOnlyTheStandardDescriptors) {
  // A descriptor of ours that is not closed on exec must not reach the child.
  const int leaked = ::open("/dev/null", O_RDONLY);
  // 0 to 2 are the standard descriptors, which the child is meant to have.
  ASSERT_GE(leaked, 3);
  // $$ is the shell's own pid, so the list shows what the shell received and not what ls opened.
  auto runner = Shell("pwd; ls /proc/$$/fd");
  RunToEnd(*runner);
  ::close(leaked);
  // /bin can be a symbolic link, for instance to /usr/bin, so the expected folder is resolved
  // first.
  EXPECT_EQ(runner->Output(), std::filesystem::canonical("/bin").string() + "\n0\n1\n2\n");
}

TEST_F(ConsoleAppRunnerTest, WrittenInputReachesTheProgram) {
  auto runner = Shell("read line; echo \"got $line\"");
  runner->Start();
  // Start does not wait for the program, so the state is polled, for at least 15 seconds if it
  // never changes.
  for (int i = 0; i < 3000 && runner->AppState() != casRunning; ++i) TThreadEx::Sleep(5);
  ASSERT_EQ(runner->AppState(), casRunning);
  runner->Write("glyph\n");
  ASSERT_EQ(runner->fEnded.WaitFor(kGenerousMs), wrSignaled);
  EXPECT_EQ(runner->Output(), "got glyph\n");
}

TEST_F(ConsoleAppRunnerTest, TerminateKillsALongRunningProgramAndReportsAFailure) {
  // The background sleep holds the output pipe too; it goes with the process group.
  auto runner = Shell("echo started; sleep 600 & sleep 600");
  runner->Start();
  // Seeing the output proves that the script is running, so Terminate meets a live program and not
  // one still starting.
  for (int i = 0; i < 3000 && runner->Output().empty(); ++i) TThreadEx::Sleep(5);
  ASSERT_EQ(runner->Output(), "started\n");
  runner->Terminate();
  ASSERT_EQ(runner->fEnded.WaitFor(kGenerousMs), wrSignaled);
  ASSERT_TRUE(runner->WaitFor(kGenerousMs));
  EXPECT_EQ(runner->fReportedCode, TThreadedConsoleAppRunner::kKilledExitCode);
  EXPECT_EQ(Show(runner->fReportedError), "sh was stopped before it had finished");
}

TEST_F(ConsoleAppRunnerTest, AProgramEndedByASignalFails) {
  auto runner = Shell("kill -9 $$");
  RunToEnd(*runner);
  // 128 plus the signal number, as shells report it: 137.
  EXPECT_EQ(runner->fReportedCode, 128u + 9u);
  EXPECT_EQ(Show(runner->fReportedError), "sh was ended by signal 9");
}

TEST_F(ConsoleAppRunnerTest, ParametersTextQuotesWhereNeeded) {
  // Never started. Only values that are empty or hold a space or quote are quoted, with inner
  // quotes doubled: d"e becomes "d""e".
  TTestRunner runner(u"/bin/true", {u"a", u"b c", u"d\"e", u"", u"f"});
  EXPECT_EQ(Show(runner.ParametersText()), "a \"b c\" \"d\"\"e\" \"\" f");
}

TEST(RandomGuid, TextFormAndUniqueness) {
  TGUID guid;
  guid.D1 = 0x1234abcd;
  guid.D2 = 0x00ef;
  guid.D3 = 0xa;
  // Gives 0F, 1F and so on to 7F, so a swapped byte would show. The first two form the fourth
  // group, and short numbers are padded, 0xa to 000A.
  for (int i = 0; i < 8; ++i) guid.D4[i] = static_cast<uint8_t>(0x10 * i + 0xf);
  EXPECT_EQ(Show(GUIDToString(guid)), "{1234ABCD-00EF-000A-0F1F-2F3F4F5F6F7F}");
  TGUID a;
  TGUID b;
  CreateRandomGuid(a);
  CreateRandomGuid(b);
  EXPECT_NE(GUIDToString(a), GUIDToString(b));
}

}  // namespace
}  // namespace glyphtide
