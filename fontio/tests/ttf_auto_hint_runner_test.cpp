// The ttfautohint runner: its argument vector (recorded by a fake hinter),
// the settings file, progress from the hinter's output, its end, and
// hinted exports with the real ttfautohint.
#include "fontio/ttf_auto_hint_runner.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "container/font_container.h"
#include "fontdata/warning_collector.h"
#include "fontio/open_type_exporter.h"
#include "fontio/opentype_importer.h"
#include "fontio/tests/export_test_font.h"
#include "fontio/tests/export_test_support.h"
#include "foundation/file_streams.h"
#include "foundation/ini_file.h"
#include "foundation/system_utils.h"
#include "foundation/text_paths.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

namespace fs = std::filesystem;

// Runs the hinter both as a shell script that stands in for it and as the installed program, and
// checks what goes in and what comes back. The script records its arguments and then plays a given
// part, such as failing, flooding its output or never ending. Runner tests collect exit code,
// message and progress through callbacks, and parsing tests feed output chunks straight into the
// handler without a process. Export tests place the runner behind the font exporter, where a
// failed hinter must still leave a usable font and an abort must leave the old target alone.
const fs::path kTtfAutohint = "/usr/bin/ttfautohint";

// Exposes the output and end handling of the runner.
class TFedRunner : public TTTFAutoHintRunner {
 public:
  // The path names no program because none is started: the tests call Feed for the output and then
  // End with an exit code, which lets them choose exactly where a chunk breaks.
  TFedRunner() : TTTFAutoHintRunner("/nonexistent/ttfautohint") {}
  void Feed(const std::string& aChunk) { DataReceived(aChunk); }
  void End(uint32_t aCode) { DoAppTerminated(aCode, u""); }
};

struct TRunResult {
  uint32_t Code = 0;
  TText Message;
  std::vector<int> Progress;
  std::vector<std::string> Messages;
};

// Keeps the tests away from the user's own settings: XDG_CONFIG_HOME points into the temporary
// folder while a test runs, so the hinter settings are those a test writes, or none.
class AutoHintRunnerTest : public ::testing::Test {
 protected:
  AutoHintRunnerTest() : fConfig("XDG_CONFIG_HOME", (fDir.path() / "config").string()) {}

  // A fake hinter: a shell script that records its arguments, one a line,
  // in args.txt beside itself, then runs aBody.
  fs::path FakeHinter(const std::string& aBody) {
    // The script writes args.txt relative to its working folder, while RecordedArguments looks for
    // it beside the script. The tests therefore rely on the runner starting the program in the
    // program's own folder.
    const fs::path program = fDir.path() / "bin" / "ttfautohint";
    fs::create_directories(program.parent_path());
    // The stream is a temporary that closes at the end of this statement, before the file is made
    // executable and run; Linux refuses to execute a file that is still open for writing. The
    // script appends to args.txt, so a second run in the same test adds to the first one's lines
    // unless the file is removed.
    std::ofstream(program) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> args.txt; done\n"
                           << aBody << "\n";
    ::chmod(program.c_str(), 0755);
    return program;
  }
  // A missing args.txt gives an empty list, which is how a hinter that was never started looks to
  // the caller.
  std::vector<std::string> RecordedArguments() const {
    std::ifstream file(fDir.path() / "bin" / "args.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);) lines.push_back(line);
    return lines;
  }
  // The callbacks are set before HintFont so that no early report is lost. They refer to the local
  // result, which is complete only after WaitFor, and they must not be called again once this
  // returns; the tests use a new runner for each run.
  TRunResult Run(TTTFAutoHintRunner& aRunner, const fs::path& aInput = "in.ttf", const fs::path& aOutput = "out.ttf") {
    TRunResult result;
    aRunner.OnHintingDone = [&](uint32_t aCode, const TText& aMsg) {
      result.Code = aCode;
      result.Message = aMsg;
    };
    aRunner.OnHintingProgress = [&](uint8_t aProgress) { result.Progress.push_back(aProgress); };
    aRunner.OnWriteComplete = [&](const std::string& aData) { result.Messages.push_back(aData); };
    aRunner.HintFont(aInput, aOutput);
    EXPECT_TRUE(aRunner.WaitFor(60000));
    return result;
  }
  // Asks for the folder through the same function as the program, so the file lands under the
  // redirected configuration folder. Opening the stream truncates, so each case replaces the
  // settings of the last.
  void WriteSettings(const std::string& aText) {
    const fs::path folder = TSystemUtils::GetSettingsFolder();
    fs::create_directories(folder);
    std::ofstream(folder / kAutoHinterSettingsFileName) << aText;
  }

  // fConfig takes its path from fDir and so has to be declared after it. On destruction the order
  // is reversed, and the environment is dealt with before the folder goes.
  testing::TempDir fDir;
  testing::ScopedEnv fConfig;
};

TEST_F(AutoHintRunnerTest, TheDefaultArgumentVector) {
  TTTFAutoHintRunner runner(FakeHinter("exit 0"));
  // The space in the input name shows that a path arrives as one argument and isn't split by a
  // shell. The relative output name has to be made absolute, since the hinter runs in another
  // folder and would resolve it there.
  const TRunResult result = Run(runner, fDir.path() / "in put.ttf", "relative.ttf");
  EXPECT_EQ(result.Code, 0u);
  const std::vector<std::string> expected = {"--verbose",
                                             "--hinting-limit=200",
                                             "--ignore-restrictions",
                                             "--hinting-range-min=8",
                                             "--hinting-range-max=50",
                                             "--no-info",
                                             "--stem-width-mode=qsq",
                                             "--increase-x-height=14",
                                             (fDir.path() / "in put.ttf").string(),
                                             fs::absolute("relative.ttf").string()};
  EXPECT_EQ(RecordedArguments(), expected);
  // The script prints nothing, so the single 100 comes from its end with exit code 0.
  EXPECT_EQ(result.Progress, std::vector<int>{100});
}

TEST_F(AutoHintRunnerTest, SettingsFileArguments) {
  struct TCase {
    const char* Settings;
    std::vector<std::string> Expected;  // the arguments between --verbose and the file names
    size_t Warnings;
  };
  // In the second case -5, "abc" and 4294967296, which is one more than 32 bits hold, each fall
  // back to the default with a warning, hence 3. The 0 for increase-x-height is a valid value and
  // is passed on. The switches set to "false" and "no" drop out, and extraparams is trimmed but
  // stays one argument in spite of its inner space.
  const std::vector<TCase> cases = {
      {"[autohinting]\nlatin-fallback=TRUE\n",
       {"--latin-fallback", "--hinting-limit=200", "--ignore-restrictions", "--hinting-range-min=8",
        "--hinting-range-max=50", "--no-info", "--stem-width-mode=qsq", "--increase-x-height=14"},
       0},
      {"[autohinting]\nhinting-limit=-5\nhinting-range-min=abc\nhinting-range-max=4294967296\nno-info=false\n"
       "ignore-restrictions=no\nstem-width-mode=nnn\nincrease-x-height=0\nextraparams=  --foo bar  \n",
       {"--hinting-limit=200", "--hinting-range-min=8", "--hinting-range-max=50", "--stem-width-mode=nnn",
        "--increase-x-height=0", "--foo bar"},
       3},
      {"[other]\nlatin-fallback=true\n",
       {"--hinting-limit=200", "--ignore-restrictions", "--hinting-range-min=8", "--hinting-range-max=50", "--no-info",
        "--stem-width-mode=qsq", "--increase-x-height=14"},
       0},
  };
  for (const TCase& c : cases) {
    WriteSettings(c.Settings);
    // The script appends, so without this the arguments of the case before would come first. On
    // the first pass there is no such file, which fs::remove accepts.
    fs::remove(fDir.path() / "bin" / "args.txt");
    TWarningCapture warnings;
    TTTFAutoHintRunner runner(FakeHinter("exit 0"));
    EXPECT_EQ(runner.SettingsFileName(), TSystemUtils::GetSettingsFolder() / kAutoHinterSettingsFileName);
    // An argument added before the run comes ahead of --verbose and of everything taken from the
    // settings.
    runner.AddArgument(u"--symbol");
    Run(runner);
    std::vector<std::string> expected = {"--symbol", "--verbose"};
    expected.insert(expected.end(), c.Expected.begin(), c.Expected.end());
    expected.push_back(fs::absolute("in.ttf").string());
    expected.push_back(fs::absolute("out.ttf").string());
    EXPECT_EQ(RecordedArguments(), expected) << c.Settings;
    EXPECT_EQ(warnings.Count(), c.Warnings) << c.Settings;
  }
}

TEST_F(AutoHintRunnerTest, ProgressFromTheOutput) {
  struct TCase {
    std::vector<std::string> Chunks;
    uint32_t Exit;
    std::vector<int> Progress;
    std::vector<std::string> Messages;
  };
  // A percentage may be cut between chunks: " 1", "0% 2", "0%" still gives 10 and 20, and the text
  // arrives as one message. "abc%" and "123%" aren't percentages and are passed over. A printed
  // 100% isn't reported either; 100 is kept for an end with exit code 0. Blank lines give no
  // message.
  const std::vector<TCase> cases = {
      {{" 42%", " "}, 1, {42}, {"42%"}},
      {{"100%", " "}, 1, {}, {"100%"}},
      {{" 10% 20% 30%\n"}, 0, {10, 20, 30, 100}, {"10% 20% 30%"}},
      {{" 1", "0% 2", "0%"}, 1, {10, 20}, {"10% 20%"}},
      {{"abc% 5% 123%\r\nx"}, 1, {5}, {"abc% 5% 123%", "x"}},
      {{"  \n", ""}, 0, {100}, {}},
  };
  for (const TCase& c : cases) {
    TFedRunner runner;
    std::vector<int> progress;
    std::vector<std::string> messages;
    runner.OnHintingProgress = [&](uint8_t aProgress) { progress.push_back(aProgress); };
    runner.OnWriteComplete = [&](const std::string& aData) { messages.push_back(aData); };
    for (const std::string& chunk : c.Chunks) runner.Feed(chunk);
    // The end has to be fed too: it brings the final 100 for exit code 0, and by then a last line
    // without a line break, such as the "x" above, must have been delivered.
    runner.End(c.Exit);
    EXPECT_EQ(progress, c.Progress) << c.Chunks.front();
    EXPECT_EQ(messages, c.Messages) << c.Chunks.front();
  }
}

TEST_F(AutoHintRunnerTest, EndsOfTheProgram) {
  struct TCase {
    const char* Body;
    uint32_t Code;
    std::string Message;
  };
  // Text on the error stream becomes the message unchanged, line break included; with none, a
  // message is made from the exit code. The last script writes 10 MB without a line break, far
  // more than a pipe holds, so it can end only if the runner keeps reading while it waits.
  const std::vector<TCase> cases = {
      {"echo 'broken font' >&2; exit 3", 3, "broken font\n"},
      {"exit 3", 3, "ttfautohint.exe terminated with errorcode 3"},
      {"head -c 10000000 /dev/zero | tr '\\0' x; exit 0", 0, ""},
  };
  for (const TCase& c : cases) {
    TTTFAutoHintRunner runner(FakeHinter(c.Body));
    const TRunResult result = Run(runner);
    EXPECT_EQ(result.Code, c.Code) << c.Body;
    EXPECT_EQ(testing::Show(result.Message), c.Message) << c.Body;
  }
  // A program that can't be found is reported through the same OnHintingDone callback as a normal
  // end, with all bits of the code set and no progress, and not by an exception.
  TTTFAutoHintRunner missing(fDir.path() / "nowhere" / "ttfautohint");
  const TRunResult result = Run(missing);
  EXPECT_EQ(result.Code, 0xFFFFFFFFu);
  EXPECT_EQ(testing::Show(result.Message), "ttfautohint not found");
  EXPECT_TRUE(result.Progress.empty());
}

// Exports with IncludeHinting tsvAlways.
class HintedExportTest : public AutoHintRunnerTest {
 protected:
  HintedExportTest() { testing::BuildTestSansFont(fFont); }

  // The exporter is kept in a member so that a test can ask for the hinting result after the
  // export. The next call replaces it, so such questions must come before another Export. The
  // progress callback refers to the local list and is meaningful during this call alone.
  std::vector<int32_t> Export(const TFontContainer& aFont, const fs::path& aHinter, const fs::path& aTarget,
                              TOpenTypeExporter** aExporter = nullptr) {
    fOptions.IncludeHinting = tsvAlways;
    fOptions.AutoHinterFileName = FromPath(aHinter);
    fExporter = std::make_unique<TOpenTypeExporter>(aFont, fOptions, nullptr);
    std::vector<int32_t> steps;
    fExporter->OnProgress = [&](TOpenTypeExporter&, TTextView, int32_t aPercent, bool) { steps.push_back(aPercent); };
    if (aExporter) *aExporter = fExporter.get();
    fExporter->ExportToFile(aTarget);
    return steps;
  }
  static std::vector<std::string> Tags(const fs::path& aFont) {
    std::vector<std::string> tags;
    for (const testing::TSfntRecord& record : testing::ReadSfntDirectory(ReadFileBytes(aFont)))
      tags.push_back(record.Tag);
    return tags;
  }
  // Tags are compared in full, and an sfnt tag has four characters, so a short one needs its
  // padding: "cvt " with the space.
  static bool Has(const std::vector<std::string>& aTags, const char* aTag) {
    return std::find(aTags.begin(), aTags.end(), aTag) != aTags.end();
  }

  TFontContainer fFont;
  TCustomTTFExportOptions fOptions;
  std::unique_ptr<TOpenTypeExporter> fExporter;
};

TEST_F(HintedExportTest, TtfautohintHintsTheTestFontAndDejaVuSans) {
  ASSERT_TRUE(fs::exists(kTtfAutohint)) << "ttfautohint is missing";
  TFontContainer dejavu;
  TOpenTypeImporter importer(dejavu);
  importer.ImportFromFile(testing::kDejaVuSans);
  // Two fonts of different kinds go through the real program: the small one built by the fixture
  // and a complete font brought in by the importer.
  for (const TFontContainer* font : std::vector<const TFontContainer*>{&fFont, &dejavu}) {
    const fs::path target = fDir.path() / "Hinted.ttf";
    const std::vector<int32_t> steps = Export(*font, kTtfAutohint, target);
    EXPECT_FALSE(fExporter->DidHintingFail()) << testing::Show(fExporter->HintMessage());
    const std::vector<std::string> tags = Tags(target);
    // These three tables hold TrueType hinting programs and their values, so their presence shows
    // that the hinter's result was taken, not the unhinted font.
    EXPECT_TRUE(Has(tags, "fpgm") && Has(tags, "prep") && Has(tags, "cvt "))
        << testing::Show(font->GlobalMetrics().FontName().DefaultName());
    EXPECT_EQ(testing::RunOts(target), "ots 0");
    // The steps must never go back, though they cover both the export and the hinting, and must
    // pass 99 before they end at 100.
    EXPECT_NE(std::find(steps.begin(), steps.end(), 99), steps.end());
    EXPECT_EQ(steps.back(), 100);
    EXPECT_TRUE(std::is_sorted(steps.begin(), steps.end()));
    // Both fonts use the same target name, so the file is removed to let the next export start
    // without an existing one.
    fs::remove(target);
  }
}

TEST_F(HintedExportTest, AnUnusableResultKeepsTheUnhintedFont) {
  struct TCase {
    const char* Body;
    const char* Reason;
  };
  // An exit code of 0 isn't enough: a hinter that writes nothing, or writes something that is no
  // font, counts as failed just like one that returns 3.
  const std::vector<TCase> cases = {
      {"exit 0", "wrote no valid font file"},
      {"printf 'not a font' > \"$2\"; exit 0", "wrote no valid font file"},
      {"exit 3", "errorcode 3"},
  };
  for (const TCase& c : cases) {
    const fs::path target = fDir.path() / "Font.ttf";
    // The shift drops all arguments but the last two, however many options come before: with ten
    // arguments it shifts by 8, leaving the input as $1 and the output as $2. The recording loop
    // runs earlier in the script and still sees them all.
    Export(fFont, FakeHinter(std::string("shift $(($# - 2)); ") + c.Body), target);
    EXPECT_TRUE(fExporter->DidHintingFail()) << c.Body;
    EXPECT_NE(testing::Show(fExporter->HintMessage()).find(c.Reason), std::string::npos)
        << testing::Show(fExporter->HintMessage());
    // A failed hinter doesn't fail the export: the target exists and passes the sanitizer, and the
    // missing "fpgm" shows that it is the unhinted font.
    EXPECT_EQ(testing::RunOts(target), "ots 0") << c.Body;
    EXPECT_FALSE(Has(Tags(target), "fpgm"));
    fs::remove(target);
  }
}

TEST_F(HintedExportTest, SymbolHintingUnlessTheFontHasAnOrdinaryO) {
  struct TCase {
    const char* What;
    double OHeight;  // 0: no 'o'
    bool Symbol;
  };
  // The height of the "o" decides: 500 of 1000 units counts as ordinary, while 300 is too low and
  // 850 too high for a lowercase letter, and both are treated like a font without one.
  const std::vector<TCase> cases = {
      {"no o", 0, true}, {"o of half the em", 500, false}, {"o of 0.3 em", 300, true}, {"o of 0.85 em", 850, true}};
  for (const TCase& c : cases) {
    TFontContainer font;
    testing::BuildTestSansFont(font);
    if (c.OHeight > 0) testing::AddTestGlyph(font, u"o", {0x6F}, testing::Box(50, 0, 450, c.OHeight, 500));
    fs::remove(fDir.path() / "bin" / "args.txt");
    // This hinter writes no font, so the hinting itself fails here. That doesn't matter, because
    // the arguments are recorded before it exits.
    Export(font, FakeHinter("exit 0"), fDir.path() / "Font.ttf");
    const std::vector<std::string> arguments = RecordedArguments();
    ASSERT_FALSE(arguments.empty()) << c.What;
    EXPECT_EQ(arguments.front() == "--symbol", c.Symbol) << c.What;
    // The option comes first when present, so --verbose moves from position 0 to 1; checking it
    // there also shows that nothing else was put in front.
    EXPECT_EQ(arguments[c.Symbol ? 1 : 0], "--verbose") << c.What;
    fs::remove(fDir.path() / "Font.ttf");
  }
}

TEST_F(HintedExportTest, AnAbortEndsTheHinterAndKeepsTheTarget) {
  const fs::path target = fDir.path() / "Font.ttf";
  // Four bytes that no export would write stand for the user's earlier file. Overwriting is
  // allowed in the options below, so if they survive, it is due to the abort and not to a refusal
  // to replace the file.
  WriteFileBytes(target, {1, 2, 3, 4});
  // The script creates a marker and then loops for ever, so the export can't finish by itself and
  // the abort surely falls into the hinting.
  const fs::path hinter = FakeHinter("touch started; while true; do sleep 0.05; done");
  fOptions.IncludeHinting = tsvAlways;
  fOptions.AutoHinterFileName = FromPath(hinter);
  fOptions.ExistingFiles = efaOverwrite;
  TOpenTypeExporter exporter(fFont, fOptions, nullptr);
  // Abort has to come from a second thread because ExportToFile blocks this one. The thread waits
  // for the marker so as not to abort too early, and its deadline makes it abort and end even if
  // the hinter never starts, so that join can't hang.
  std::thread aborter([&] {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(hinter.parent_path() / "started") && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    exporter.Abort();
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THROW(exporter.ExportToFile(target), ETTFExportAborted);
  aborter.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  // Tells an abort during hinting from one after the deadline had passed without a hinter: the
  // marker must be there.
  EXPECT_TRUE(fs::exists(hinter.parent_path() / "started"));
  EXPECT_EQ(ReadFileBytes(target), (std::vector<uint8_t>{1, 2, 3, 4}));
  // No temporary file is left beside the target.
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(fDir.path())) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  // The exact list also shows that the abort left the target in place under its own name; "bin" is
  // the folder of the fake hinter.
  EXPECT_EQ(left, (std::vector<std::string>{"Font.ttf", "bin"}));
}

}  // namespace
}  // namespace glyphtide
