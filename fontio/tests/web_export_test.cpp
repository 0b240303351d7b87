// The web destination of the export: the versions asked for decide the
// files written beside the target's name, the WOFF files hold the font the
// same options write, the work file goes on every path, and an abort
// during the conversion leaves an existing target as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "container/font_container.h"
#include "fontio/font_export_thread.h"
#include "fontio/tests/export_test_font.h"
#include "fontio/tests/woff_test_support.h"
#include "foundation/file_streams.h"
#include "foundation/main_thread.h"
#include "foundation/text_paths.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Bytes;

// Serves CheckSynchronize until the worker has finished and only then waits, so work handed to the
// main thread can't leave the two threads waiting for each other. The result doesn't tell how the
// export ended: it is true after an abort too, so the tests check FinishedState separately.
bool RunExportToEnd(TThreadEx& aThread) {
  aThread.Start();
  while (!aThread.Finished()) TMainThread::CheckSynchronize(10);
  return aThread.WaitFor();
}

// Lists one level by file name alone; the set makes comparisons independent of the order in which
// the directory is read.
std::set<std::string> WebFilesIn(const std::filesystem::path& aFolder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(aFolder)) names.insert(entry.path().filename());
  return names;
}

// The order of the members matters: fTmp points TMPDIR at fWork, so fWork must be built before it
// and is destroyed after it. Exports write to the "out" folder inside fDir, which keeps the
// results apart from work files, and a leftover work file shows up as an entry in fWork.
class WebExportTest : public ::testing::Test {
 protected:
  WebExportTest() : fTmp("TMPDIR", fWork.path().string()) {
    testing::BuildTestSansFont(fFont);
    std::filesystem::create_directory(Out());
  }

  std::filesystem::path Out() const { return fDir.path() / "out"; }

  // The sfnt font a web export of these options converts.
  Bytes WebSfnt() {
    // Exports to memory with the options untouched, so the reference bytes involve neither a
    // target file nor a version choice.
    TWoffExportThread thread(fFont, nullptr);
    thread.SetExportToStream(true);
    EXPECT_TRUE(RunExportToEnd(thread));
    return thread.Stream().Bytes();
  }

  testing::TScopedTestExportOperations fOperations;
  testing::TempDir fDir;
  testing::TempDir fWork;  // the process's temporary folder during the test
  testing::ScopedEnv fTmp;
  TFontContainer fFont;
};

TEST_F(WebExportTest, TheVersionsChooseTheFilesAndNoWorkFileStays) {
  struct TCase {
    int32_t Versions;
    std::string Target;
    std::set<std::string> Files;
  };
  // The version number alone selects the formats: 2 gives WOFF2, 1 gives WOFF, 0 both and 3 none.
  // The target lends its base name, so "a.woff" with version 2 becomes "a.woff2", while an
  // extension that already fits keeps its spelling, as "Typed.WOFF2" does.
  const std::vector<TCase> cases = {
      {2, "a.woff", {"a.woff2"}},
      {0, "a.woff", {"a.woff", "a.woff2"}},
      {1, "a.woff2", {"a.woff"}},
      {1, "b.ttf", {"b.woff"}},
      {2, "Typed.WOFF2", {"Typed.WOFF2"}},
      {3, "c.woff", {}},
  };
  const Bytes sfnt = WebSfnt();
  for (const TCase& test : cases) {
    SCOPED_TRACE(test.Target + " " + std::to_string(test.Versions));
    std::filesystem::remove_all(Out());
    std::filesystem::create_directory(Out());
    TWoffExportThread thread(fFont, nullptr);
    thread.Options().FileName = FromPath(Out() / test.Target);
    thread.Options().WOFFVersions = test.Versions;
    ASSERT_TRUE(RunExportToEnd(thread));
    // The case that writes no file must end as completed as well.
    EXPECT_EQ(thread.FinishedState(), tfCompleted) << testing::Show(thread.FinishedText());
    EXPECT_EQ(WebFilesIn(Out()), test.Files);
    EXPECT_TRUE(WebFilesIn(fWork.path()).empty());
    for (const std::string& name : test.Files) {
      const Bytes file = ReadFileBytes(Out() / name);
      if (name.ends_with("woff")) {
        const testing::TWoffFile woff = testing::ReadWoff(file);
        EXPECT_EQ(woff.Signature, 0x774F4646u);
        EXPECT_EQ(woff.TotalSfntSize, sfnt.size());
        for (const testing::TWoffRecord& record : woff.Records) {
          // WOFF stores a table uncompressed when compression would not shrink it, and then both
          // lengths are equal. Only a shorter record is inflated before it is compared with the
          // sfnt's table.
          const Bytes stored(file.begin() + record.Offset, file.begin() + record.Offset + record.CompLength);
          EXPECT_EQ(record.CompLength < record.OrigLength ? testing::Inflate(stored, record.OrigLength) : stored,
                    testing::TableOf(sfnt, record.Tag))
              << record.Tag;
        }
      } else {
        const testing::TWoff2File woff2 = testing::ReadWoff2(file);
        EXPECT_EQ(woff2.Signature, 0x774F4632u);
        EXPECT_EQ(woff2.TotalSfntSize, sfnt.size());
        // Bytes 4 and 5 of an sfnt hold its table count, high byte first: 0x00 and 0x0C would mean
        // 12 tables.
        EXPECT_EQ(woff2.Entries.size(), size_t(sfnt[4] << 8 | sfnt[5]));
        EXPECT_FALSE(woff2.Data.empty());
      }
    }
  }
}

TEST_F(WebExportTest, AnAbortDuringTheConversionKeepsTheExistingTarget) {
  const std::filesystem::path target = Out() / "a.woff2";
  WriteFileBytes(target, {1, 2, 3});
  TWoffExportThread thread(fFont, nullptr);
  thread.Options().FileName = FromPath(target);
  thread.Options().WOFFVersions = 2;
  thread.Options().ExistingFiles = efaOverwrite;
  bool converting = false;
  // Aborting from the progress callback hits the conversion step itself. The text must match
  // exactly; the converting flag, checked below, proves that the step was reached and the abort
  // came from here.
  thread.OnProgress = [&](TProgressThreadEx&, const TText& aText, int32_t) {
    if (aText == u"Writing WOFF2 file...") {
      converting = true;
      thread.Abort();
    }
  };
  ASSERT_TRUE(RunExportToEnd(thread));
  EXPECT_TRUE(converting);
  EXPECT_EQ(thread.FinishedState(), tfAbortedByUser);
  EXPECT_EQ(ReadFileBytes(target), (Bytes{1, 2, 3}));
  // No partial or renamed file may remain beside the target either.
  EXPECT_EQ(WebFilesIn(Out()), std::set<std::string>{"a.woff2"});
  EXPECT_TRUE(WebFilesIn(fWork.path()).empty());
}

TEST_F(WebExportTest, ExistingWebFontsFollowTheExistingFileAction) {
  WriteFileBytes(Out() / "a.woff", {1});
  WriteFileBytes(Out() / "a.woff2", {2});
  TWoffExportThread skip(fFont, nullptr);
  skip.Options().FileName = FromPath(Out() / "a.woff");
  skip.Options().ExistingFiles = efaSkip;
  ASSERT_TRUE(RunExportToEnd(skip));
  EXPECT_EQ(skip.FinishedState(), tfCompleted);
  EXPECT_EQ(ReadFileBytes(Out() / "a.woff"), Bytes{1});
  EXPECT_EQ(ReadFileBytes(Out() / "a.woff2"), Bytes{2});
  TWoffExportThread unique(fFont, nullptr);
  unique.Options().FileName = FromPath(Out() / "a.woff");
  unique.Options().ExistingFiles = efaForceUnique;
  ASSERT_TRUE(RunExportToEnd(unique));
  EXPECT_EQ(unique.FinishedState(), tfCompleted);
  // The two files from before stay, and each format adds one under a new name: 2 + 2 = 4.
  EXPECT_EQ(WebFilesIn(Out()).size(), 4u);
  EXPECT_EQ(ReadFileBytes(Out() / "a.woff"), Bytes{1});
}

}  // namespace
}  // namespace glyphtide
