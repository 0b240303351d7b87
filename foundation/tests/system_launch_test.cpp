/*
 * Checks how documents and programs are started and how failures are reported. The fixture puts
 * fake programs first in PATH; each records its arguments in a file below Root(), and the tests
 * wait for that file and compare it. Launch failures come back as false or as messages caught by a
 * replaced error procedure, while ExecuteAndWait returns the exit code or throws. Several cases
 * pass text full of shell syntax, which must arrive unchanged.
 */
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "foundation/error_message.h"
#include "foundation/system_utils.h"
#include "foundation/tests/xdg_fixture.h"

namespace glyphtide {
namespace {

using std::filesystem::path;

// A folder in PATH holding a fake xdg-open and a fake program, each writing
// its arguments, one a line, to a file named after it.
class SystemLaunch : public XdgFixture {
 protected:
  // The folder of fakes comes first so that its xdg-open is found before an installed one; the
  // system folders stay because the scripts need mv.
  SystemLaunch() : fPath("PATH", (Root() / "bin").string() + ":/usr/bin:/bin") {
    WriteScript("xdg-open");
    WriteScript("program");
    fSaved = SetErrorMessageProc([this](TTextView aMessage) { fMessages.push_back(testing::Show(aMessage)); });
  }
  // The installed procedure captures this object and appends to fMessages, so the old one must be
  // back before the members are destroyed.
  ~SystemLaunch() override { SetErrorMessageProc(fSaved); }

  void WriteScript(const std::string& aName) {
    const path script = Root() / "bin" / aName;
    // The script writes to a .tmp file and then renames it, because Recorded waits merely for the
    // final name to exist and could otherwise read half a file. The quoted "$@" keeps an argument
    // with spaces on one line.
    Put(script, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + (Root() / aName).string() +
                    ".tmp\"\nmv \"" + (Root() / aName).string() + ".tmp\" \"" + (Root() / aName).string() + "\"\n");
    chmod(script.c_str(), 0755);
  }

  // The arguments a fake program recorded; waits for it to finish.
  std::string Recorded(const std::string& aName) {
    const path file = Root() / aName;
    // Waits at most 1000 times 10 ms, about ten seconds.
    for (int i = 0; i < 1000 && !std::filesystem::exists(file); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The marker keeps a program that never ran apart from one started without arguments, whose
    // record is empty.
    return std::filesystem::exists(file) ? Get(file) : "<not started>";
  }

  std::vector<std::string> fMessages;

 private:
  testing::ScopedEnv fPath;
  TErrorMessageProc fSaved;
};

TEST_F(SystemLaunch, FilesGoToXdgOpenAsOneArgument) {
  // A shell would run the touch command in this name and create "pwned"; passed as one argument,
  // the name reaches the fake unchanged.
  const path awkward = Root() / "docs/My \"font\" $(touch pwned); `id` & 'x'.pdf";
  Put(awkward, "%PDF");
  EXPECT_TRUE(TSystemUtils::LaunchFile(awkward));
  EXPECT_EQ(Recorded("xdg-open"), awkward.string() + "\n");
  EXPECT_FALSE(std::filesystem::exists(Root() / "pwned"));
  EXPECT_FALSE(std::filesystem::exists(Root() / "docs/pwned"));
}

TEST_F(SystemLaunch, ProgramsStartThemselvesWithTheirParameters) {
  const std::vector<TText> params = {u"--font", u"/tmp/a b.ttf", u"; rm -rf x", u""};
  EXPECT_TRUE(TSystemUtils::ExecuteApplication(Root() / "bin/program", params));
  // Four parameters give four lines; the last is empty because an empty parameter must be passed
  // on too.
  EXPECT_EQ(Recorded("program"), "--font\n/tmp/a b.ttf\n; rm -rf x\n\n");
  EXPECT_FALSE(TSystemUtils::ExecuteApplication(Root() / "not-there", params));
}

TEST_F(SystemLaunch, LaunchExternalReportsItsFailures) {
  TSystemUtils::LaunchExternal(Root() / "missing.pdf", u"user manual");
  // No description is given here, so the message falls back to "external application".
  TSystemUtils::LaunchExternal(Root() / "missing.exe");
  ASSERT_EQ(fMessages.size(), 2u);
  EXPECT_EQ(fMessages[0], "Can not open user manual. File not found. " + (Root() / "missing.pdf").string());
  EXPECT_EQ(fMessages[1], "Can not open external application. File not found. " + (Root() / "missing.exe").string());
  {
    // Without xdg-open a document cannot be opened.
    testing::ScopedEnv noOpener("PATH", (Root() / "empty").string());
    Put(Root() / "doc.txt", "x");
    TSystemUtils::LaunchExternal(Root() / "doc.txt", u"document");
  }
  ASSERT_EQ(fMessages.size(), 3u);
  EXPECT_EQ(fMessages[2], "Can not open document.");
  TSystemUtils::LaunchExternal(Root() / "bin/program");
  // The record belongs to "program" and not to xdg-open, so the file was run itself, and with no
  // arguments.
  EXPECT_EQ(Recorded("program"), "");
  EXPECT_EQ(fMessages.size(), 3u);
}

}  // namespace
}  // namespace glyphtide

namespace glyphtide {
namespace {

TEST(ExecuteAndWaitTest, AnswersTheExitCodeOfTheEndedProgram) {
  EXPECT_EQ(TSystemUtils::ExecuteAndWait("true", {}, 10000), 0);
  EXPECT_EQ(TSystemUtils::ExecuteAndWait("sh", {u"-c", u"exit 3"}, 10000), 3);
  // One argument each, however it looks: no shell in between.
  EXPECT_EQ(TSystemUtils::ExecuteAndWait("test", {u"a b; exit 5", u"=", u"a b; exit 5"}, 10000), 0);
}

TEST(ExecuteAndWaitTest, FailuresNameTheProgramAndTheCause) {
  struct TCase {
    std::filesystem::path Program;
    std::vector<TText> Params;
    uint32_t TimeoutMs;
    // Just the beginning of the expected message, because the first case goes on with a cause that
    // is not spelled out here.
    const char16_t* Message;
  };
  // One case for each way to fail: the program cannot be started, it outlives its limit (20
  // seconds against 200 ms), or a signal ends it. In the last, the shell sends SIGTERM, number 15,
  // to itself.
  const TCase cases[] = {
      {"no-such-program-here", {}, 10000, u"no-such-program-here could not be started: "},
      {"sleep", {u"20"}, 200, u"sleep did not end within 200 ms"},
      {"sh", {u"-c", u"kill -TERM $$"}, 10000, u"sh was ended by signal 15"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Program.string());
    const auto start = std::chrono::steady_clock::now();
    try {
      TSystemUtils::ExecuteAndWait(c.Program, c.Params, c.TimeoutMs);
      ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message().substr(0, TTextView(c.Message).size()), c.Message) << testing::Show(e.Message());
    }
    // Sleep would need 20 seconds, so staying below 10 shows that the call does not wait for the
    // child to finish by itself.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  }
}

}  // namespace
}  // namespace glyphtide
