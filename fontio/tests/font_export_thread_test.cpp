// The export threads: options by section, stream and file targets, the
// glyphs of each destination, abort and the hinting question.
#include "fontio/font_export_thread.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "container/font_container.h"
#include "fontio/tests/export_test_font.h"
#include "fontio/tests/export_test_support.h"
#include "foundation/file_streams.h"
#include "foundation/ini_file.h"
#include "foundation/main_thread.h"
#include "foundation/text_paths.h"
#include "services/hinting_help_question.h"
#include "services/message_dialog.h"
#include "services/web_links.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

// Serves the worker's calls onto this (main) thread until it has ended.
bool RunToEnd(TThreadEx& aThread) {
  aThread.Start();
  while (!aThread.Finished()) TMainThread::CheckSynchronize(10);
  // Reached only once Finished is true. Blocking here earlier would stop the loop above, which
  // serves the calls the worker makes onto this thread.
  return aThread.WaitFor();
}

// Gives each test a font of three box glyphs. A keeps its default export options, B is marked for
// desktop only and C for web only, so the character map of an exported file shows which
// destination was applied: 65 and 66 for desktop, 65 and 67 for web.
class FontExportThreadTest : public ::testing::Test {
 protected:
  FontExportThreadTest() {
    fFont.GlobalMetrics().SetUnitsPerEm(1000);
    fFont.FontMasters().AddDefault();
    testing::AddTestGlyph(fFont, u"A", {0x41}, testing::Box(0, 0, 500, 700, 600));
    TGlyphContainer& desktop = testing::AddTestGlyph(fFont, u"B", {0x42}, testing::Box(0, 0, 400, 700, 500));
    TGlyphContainer& web = testing::AddTestGlyph(fFont, u"C", {0x43}, testing::Box(0, 0, 300, 700, 400));
    fFont.BeginUpdate();
    desktop.SetExportOptions({eoDesktop});
    web.SetExportOptions({eoWeb});
    fFont.EndUpdate();
  }

  // The glyph order of a stream export run by the thread.
  std::string StreamGlyphs(TAbstractFontExportThread& aThread) {
    // Has to be set before the run, as the thread is given no file name or folder here and its
    // result is read from Stream() afterwards.
    aThread.SetExportToStream(true);
    EXPECT_TRUE(RunToEnd(aThread));
    EXPECT_EQ(aThread.FinishedState(), tfCompleted) << testing::Show(aThread.FinishedText());
    const std::filesystem::path file = fDir.path() / "stream.ttf";
    // The outside checks take a path, so the stream's bytes are first put into a file.
    WriteFileBytes(file, aThread.Stream().Bytes());
    EXPECT_EQ(testing::RunOts(file), "ots 0");
    const std::string out = testing::RunFontTools(file, R"(
from fontTools.ttLib import TTFont
f = TTFont(FONT)
print(sorted(f.getBestCmap().items()), 'DSIG' in f, sorted({r.platformID for r in f['name'].names}))
)");
    // The script prints a single line, such as "[(65, 'A'), (66, 'B')] False [3]": the mapped
    // characters, whether a DSIG table exists, and the platforms of the name records. Taking the
    // last line leaves out anything printed before it.
    return testing::SplitLines(out).back();
  }

  // Members are destroyed in reverse order, so the font goes first, then the folder, and the test
  // operations stay in place until both are gone.
  testing::TScopedTestExportOperations fOperations;
  testing::TempDir fDir;
  TFontContainer fFont;
};

TEST_F(FontExportThreadTest, DesktopAndWebThreadsExportTheirOwnGlyphs) {
  TTrueTypeFontExportThread desktop(fFont, nullptr);
  EXPECT_EQ(desktop.Options().ExportOption, eoDesktop);
  EXPECT_EQ(StreamGlyphs(desktop), "[(65, 'A'), (66, 'B')] False [3]");
  TWoffExportThread web(fFont, nullptr);
  EXPECT_EQ(web.Options().FontDestination, fdWeb);
  EXPECT_TRUE(web.Options().ExcludeDSIG);
  EXPECT_EQ(StreamGlyphs(web), "[(65, 'A'), (67, 'C')] False [3]");
}

TEST_F(FontExportThreadTest, OptionsComeFromTheThreadsSection) {
  TMemIniFile ini;
  // The two sections differ on purpose, so that reading the wrong one shows. hinting=2 gives
  // tsvDefault and hinting=1 gives tsvAlways; psnames stands only under options.ttf, so the web
  // thread ends with gnsNone although the desktop thread gets gnsRelease.
  ini.SetText(u"[options.ttf]\nhinting=2\npsnames=1\n[options.woff]\nhinting=1\n");
  TTrueTypeFontExportThread desktop(fFont, &ini);
  EXPECT_EQ(desktop.Options().IncludeHinting, tsvDefault);
  EXPECT_EQ(desktop.Options().IncludeGlyphNames, gnsRelease);
  TWoffExportThread web(fFont, &ini);
  EXPECT_EQ(web.Options().IncludeHinting, tsvAlways);
  EXPECT_EQ(web.Options().IncludeGlyphNames, gnsNone);
}

TEST_F(FontExportThreadTest, FileAndFolderTargets) {
  TTrueTypeFontExportThread toFile(fFont, nullptr);
  toFile.Options().FileName = FromPath(fDir.path() / "One.ttf");
  ASSERT_TRUE(RunToEnd(toFile));
  EXPECT_EQ(toFile.FinishedState(), tfCompleted) << testing::Show(toFile.FinishedText());
  EXPECT_EQ(testing::RunOts(fDir.path() / "One.ttf"), "ots 0");

  TTrueTypeFontExportThread toFolder(fFont, nullptr);
  // With a folder and no file name, the export names the file itself: Font-Regular.ttf for this
  // font.
  toFolder.Options().Folder = FromPath(fDir.path() / "out");
  std::filesystem::create_directory(fDir.path() / "out");
  ASSERT_TRUE(RunToEnd(toFolder));
  EXPECT_EQ(toFolder.FinishedState(), tfCompleted) << testing::Show(toFolder.FinishedText());
  EXPECT_TRUE(std::filesystem::exists(fDir.path() / "out" / "Font-Regular.ttf"));
}

TEST_F(FontExportThreadTest, AnAbortEndsAsAbortedByUserAndTheTargetStays) {
  const std::filesystem::path target = fDir.path() / "Font.ttf";
  WriteFileBytes(target, {1, 2, 3});
  TTrueTypeFontExportThread thread(fFont, nullptr);
  thread.Options().FileName = FromPath(target);
  // Overwriting is allowed, so the three old bytes can survive only because the abort came before
  // the target was replaced.
  thread.Options().ExistingFiles = efaOverwrite;
  thread.OnProgress = [&thread](TProgressThreadEx&, const TText&, int32_t aPercent) {
    // Aborts from a progress report once 9 percent is reached, so the export is already under way
    // when it is stopped.
    if (aPercent >= 9) thread.Abort();
  };
  // RunToEnd gives true for an aborted run as well; how the run ended is told by FinishedState.
  ASSERT_TRUE(RunToEnd(thread));
  EXPECT_EQ(thread.FinishedState(), tfAbortedByUser);
  EXPECT_TRUE(thread.ExportAborted());
  EXPECT_EQ(ReadFileBytes(target), (std::vector<uint8_t>{1, 2, 3}));
  // The target is the one entry left in the folder, so the aborted export leaves no partial or
  // temporary file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(fDir.path()), {}), 1);
}

TEST_F(FontExportThreadTest, AnExportErrorEndsInTheErrorStateWithItsMessage) {
  // The target's folder does not exist.
  TTrueTypeFontExportThread thread(fFont, nullptr);
  thread.Options().FileName = FromPath(fDir.path() / "missing" / "font.ttf");
  thread.Options().ExistingFiles = efaOverwrite;
  ASSERT_TRUE(RunToEnd(thread));
  EXPECT_EQ(thread.FinishedState(), tfError);
  // The text must mention the path that failed; "missing" is the folder's name within it.
  EXPECT_NE(testing::Show(thread.FinishedText()).find("missing"), std::string::npos)
      << testing::Show(thread.FinishedText());
  // A failed export must not create the absent folder either.
  EXPECT_FALSE(std::filesystem::exists(fDir.path() / "missing"));
}

TEST_F(FontExportThreadTest, HinterFailureMessageAndQuestion) {
  TTrueTypeFontExportThread thread(fFont, nullptr);
  // Reports a hinter result directly, without a run, to check the format of the message: the code
  // as eight hexadecimal digits in parentheses, then the text.
  thread.Exporter().HintingDone(1, u"x");
  EXPECT_EQ(thread.HinterFailMsg(), u"(00000001) x");

  // A run with hinting that cannot be done completes; the question follows.
  TTrueTypeFontExportThread hinted(fFont, nullptr);
  hinted.Options().FileName = FromPath(fDir.path() / "Hinted.ttf");
  hinted.Options().IncludeHinting = tsvAlways;
  // The hinter's path leads nowhere, so hinting is bound to fail. The run must still end as
  // tfCompleted, with the failure kept apart in HinterFailed.
  hinted.Options().AutoHinterFileName = FromPath(fDir.path() / "missing" / "ttfautohint");
  ASSERT_TRUE(RunToEnd(hinted));
  EXPECT_EQ(hinted.FinishedState(), tfCompleted);
  EXPECT_TRUE(hinted.HinterFailed());
  std::vector<TText> asked;
  // Stands in for the dialog: notes the question and answers yes, which is the answer that leads
  // on to the web link.
  TMessageDlgPresenter previous = SetMessageDlgPresenter([&](const TMessageDlgRequest& aRequest) {
    asked.push_back(aRequest.fMessage);
    return mrYes;
  });
  std::vector<TText> opened;
  TWebLinkOpener previousOpener = SetWebLinkOpener([&](const TText& aAddress) {
    opened.push_back(aAddress);
    return true;
  });
  AskForHintingHelp(hinted);
  // Both hooks are put back before the assertions. A failing ASSERT leaves the test at once, and
  // the lambdas refer to local variables that would then be gone.
  SetMessageDlgPresenter(previous);
  SetWebLinkOpener(previousOpener);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find(u"The error message was: (FFFFFFFF) "), TText::npos) << testing::Show(asked[0]);
  EXPECT_EQ(opened, (std::vector<TText>{WebLinkAddress(wlForum)}));

  // Nothing is asked after a run without hinting trouble.
  TTrueTypeFontExportThread plain(fFont, nullptr);
  plain.SetExportToStream(true);
  ASSERT_TRUE(RunToEnd(plain));
  // Drops the question of the failed run, so that a non-empty list can only come from the plain
  // one.
  asked.clear();
  previous = SetMessageDlgPresenter([&](const TMessageDlgRequest& aRequest) {
    asked.push_back(aRequest.fMessage);
    return mrYes;
  });
  AskForHintingHelp(plain);
  SetMessageDlgPresenter(previous);
  EXPECT_TRUE(asked.empty());
}

}  // namespace
}  // namespace glyphtide
