// The installed-fonts list on a fontconfig configuration of the test's own:
// the files fontconfig lists (against fc-list), one entry per face, the
// second scan, broken files, and the test whether a file is installed.
#include "fontio/installed_fonts.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "container/font_container.h"
#include "fontio/font_kind_texts.h"
#include "fontio/installed_fonts_collector.h"
#include "fontio/open_type_exporter.h"
#include "fontio/tests/export_test_font.h"
#include "fontio/tests/font_file_fixtures.h"
#include "fontio/tests/sfnt_fixture.h"
#include "foundation/file_streams.h"
#include "foundation/main_thread.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

// A DejaVu Sans whose directory also names a table past the end of the file:
// FreeType and fontconfig take it, the inspection refuses it.
testing::Bytes CorruptDejaVu() {
  testing::TSfntFixture font = testing::TSfntFixture::FromFile(testing::kDejaVuSans);
  font.Add({"zzzz", testing::Bytes(16, 0), 0x7FFFFFF0u, 0x100u});
  return font.Build();
}

class InstalledFontsTest : public ::testing::Test {
 protected:
  InstalledFontsTest() {
    std::filesystem::create_directory(fFonts);
    fConfigFile = fDir.path() / "fonts.conf";
    std::ofstream(fConfigFile) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
                               << "<fontconfig><dir>" << fFonts.string() << "</dir><cachedir>"
                               << (fDir.path() / "cache").string() << "</cachedir></fontconfig>\n";
  }
  std::shared_ptr<const TFontConfiguration> Configuration() const {
    return std::shared_ptr<const TFontConfiguration>(TFontConfiguration::FromFile(fConfigFile));
  }
  void CopyIn(const std::filesystem::path& aFont, const std::string& aName) {
    std::filesystem::copy_file(aFont, fFonts / aName, std::filesystem::copy_options::overwrite_existing);
  }
  // Runs a scan to its end, pumping the main thread's calls.
  void Scan(TInstalledFonts& aFonts) {
    aFonts.SetFontConfiguration(Configuration());
    bool updated = false;
    aFonts.OnUpdated = [&](TInstalledFonts&) { updated = true; };
    aFonts.Update();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!updated && std::chrono::steady_clock::now() < deadline) TMainThread::CheckSynchronize(50);
    ASSERT_TRUE(updated);
    EXPECT_FALSE(aFonts.Updating());
  }
  std::vector<std::string> Entries(const TInstalledFonts& aFonts) const {
    std::vector<std::string> entries;
    for (int32_t i = 0; i < aFonts.Count(); ++i) {
      const TFontItem& item = aFonts[i];
      entries.push_back(item.FileName.filename().string() + "#" + std::to_string(item.CollectionIndex) + " " +
                        ToUtf8(item.FontFamilyName) + " " + ToUtf8(FontTypeToString(item.FVFontType)));
    }
    std::sort(entries.begin(), entries.end());
    return entries;
  }

  testing::TempDir fDir;
  std::filesystem::path fFonts = fDir.path() / "fonts";
  std::filesystem::path fConfigFile;
};

TEST_F(InstalledFontsTest, ReadAllListsWhatFcListDoes) {
  CopyIn(testing::kDejaVuSans, "DejaVuSans.ttf");
  CopyIn(testing::kWqyMicroHei, "wqy.ttc");
  CopyIn(testing::kFreeSansOtf, "FreeSans.otf");
  std::filesystem::create_directory(fFonts / "sub");
  CopyIn(testing::kFreeSerifOtf, "sub/FreeSerif.otf");
  std::filesystem::create_symlink(fFonts / "DejaVuSans.ttf", fFonts / "link.ttf");
  TActiveFontFiles files;
  files.ReadAll(Configuration().get());
  std::vector<std::string> ours;
  for (const std::filesystem::path& file : files.Files()) ours.push_back(file.string());

  testing::ScopedEnv config("FONTCONFIG_FILE", fConfigFile.string());
  std::string output;
  ASSERT_EQ(testing::RunPython("import subprocess, os\n"
                               "out = subprocess.run(['fc-list', ':', 'file'], capture_output=True, text=True, "
                               "check=True).stdout\n"
                               "files = sorted({os.path.realpath(l.strip().rstrip(':')) for l in out.splitlines() "
                               "if l.strip()})\n"
                               "print('\\n'.join(files))\n",
                               output),
            0);
  EXPECT_EQ(ours, testing::SplitLines(output));
  EXPECT_EQ(ours.size(), 4u);  // the link names a file listed already
}

TEST_F(InstalledFontsTest, OneEntryPerFaceAndASecondScan) {
  CopyIn(testing::kDejaVuSans, "DejaVuSans.ttf");
  CopyIn(testing::kWqyMicroHei, "wqy.ttc");
  CopyIn(testing::kFreeSansOtf, "FreeSans.otf");
  testing::WriteFile(fFonts / "Corrupt.ttf", CorruptDejaVu());
  TInstalledFonts fonts;
  int progress = 0;
  fonts.OnProgress = [&](TInstalledFonts&) { ++progress; };
  Scan(fonts);
  EXPECT_GE(progress, 2);  // the file list, then at least one batch
  const std::vector<std::string> first = {"Corrupt.ttf#-1  Unknown type", "DejaVuSans.ttf#-1 DejaVu Sans OpenType TT",
                                          "FreeSans.otf#-1 FreeSans OpenType CFF",
                                          "wqy.ttc#0 WenQuanYi Micro Hei OpenType Collection TT",
                                          "wqy.ttc#1 WenQuanYi Micro Hei Mono OpenType Collection TT"};
  std::vector<std::string> entries = Entries(fonts);
  ASSERT_EQ(entries.size(), first.size());
  // The corrupt file's one entry is of kind fdtError.
  int errors = 0;
  for (int32_t i = 0; i < fonts.Count(); ++i) errors += fonts[i].FVFontType == fdtError;
  EXPECT_EQ(errors, 1);
  EXPECT_EQ(fonts.NumberOfFilesFound(), 4);
  EXPECT_EQ(fonts.NumberOfFilesProcessed(), 4);
  EXPECT_EQ(entries[1], first[1]);
  EXPECT_EQ(entries[2], first[2]);
  EXPECT_EQ(entries[3], first[3]);
  EXPECT_EQ(entries[4], first[4]);

  // The second scan keeps the entries of files still there, selection
  // cleared, and drops those of removed files.
  TFontItem* dejavu = nullptr;
  for (int32_t i = 0; i < fonts.Count(); ++i) {
    fonts[i].Selected = true;
    if (fonts[i].FileName.filename() == "DejaVuSans.ttf") dejavu = &fonts[i];
  }
  ASSERT_NE(dejavu, nullptr);
  std::filesystem::remove(fFonts / "wqy.ttc");
  Scan(fonts);
  entries = Entries(fonts);
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[1], first[1]);
  EXPECT_EQ(entries[2], first[2]);
  bool kept = false;
  for (int32_t i = 0; i < fonts.Count(); ++i) {
    EXPECT_FALSE(fonts[i].Selected);
    kept = kept || &fonts[i] == dejavu;
  }
  EXPECT_TRUE(kept);
  EXPECT_EQ(fonts.GetSafeItem(fonts.Count()), nullptr);
  EXPECT_EQ(fonts.GetSafeItem(-1), nullptr);
}

TEST_F(InstalledFontsTest, FaceRecordsOfFiles) {
  const std::filesystem::path fifo = fDir.path() / "fifo.ttf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::filesystem::path folder = fDir.path() / "folder.ttf";
  std::filesystem::create_directory(folder);
  const std::filesystem::path corrupt = fDir.path() / "corrupt.ttf";
  testing::WriteFile(corrupt, CorruptDejaVu());
  // A collection whose second face names a table past the file: its listing
  // is refused, and the first face is not kept either.
  testing::TSfntFixture pastTheFile = testing::SmallFont({"glyf"});
  pastTheFile.Tables().back().fLength = 0x10000000;
  const std::filesystem::path refused = fDir.path() / "refused.ttc";
  testing::WriteFile(refused, testing::CollectionOf({testing::SmallFont({"glyf"}).Build(), pastTheFile.Build()}));
  struct TCase {
    std::filesystem::path File;
    std::vector<int32_t> Indexes;
    TFontDataType Kind;
  };
  const std::vector<TCase> cases = {
      {testing::kDejaVuSans, {-1}, fdtOpenTypeTT},
      {testing::kWqyMicroHei, {0, 1}, fdtTrueTypeCollectionTT},
      {corrupt, {-1}, fdtError},
      {refused, {}, fdtUnknown},
      {fifo, {}, fdtUnknown},
      {folder, {}, fdtUnknown},
      {fDir.path() / "missing.ttf", {}, fdtUnknown},
  };
  for (const TCase& c : cases) {
    TRegistryFontFileItem file(c.File);
    file.ProcessFiles();
    std::vector<int32_t> indexes;
    for (int32_t i = 0; i < file.Count(); ++i) {
      indexes.push_back(file.Get(i).CollectionIndex);
      EXPECT_EQ(file.Get(i).FVFontType, c.Kind) << c.File;
    }
    EXPECT_EQ(indexes, c.Indexes) << c.File;
  }
}

TEST_F(InstalledFontsTest, InFontsRegistryInAnyLetterCase) {
  CopyIn(testing::kDejaVuSans, "DejaVuSans.ttf");
  TInstalledFonts fonts;
  fonts.SetFontConfiguration(Configuration());
  EXPECT_TRUE(fonts.InFontsRegistry(fFonts / "DejaVuSans.ttf"));
  EXPECT_TRUE(fonts.InFontsRegistry(fFonts / "dejavusans.TTF"));
  EXPECT_TRUE(fonts.InFontsRegistry(fFonts / "sub" / ".." / "DejaVuSans.ttf"));
  EXPECT_FALSE(fonts.InFontsRegistry(fFonts / "DejaVuSans.otf"));
  EXPECT_FALSE(fonts.InFontsRegistry(testing::kDejaVuSans));
  // The process's configuration lists the system's fonts.
  EXPECT_TRUE(InstalledFonts().InFontsRegistry(testing::kDejaVuSans));
}

TEST_F(InstalledFontsTest, AnInstalledTargetIsNotRenamed) {
  const std::filesystem::path target = fFonts / "Font.ttf";
  CopyIn(testing::kDejaVuSans, "Font.ttf");
  InstalledFonts().SetFontConfiguration(Configuration());
  TFontContainer font;
  testing::BuildTestSansFont(font);
  TCustomTTFExportOptions options;
  options.ExistingFiles = efaRenameExisting;
  TOpenTypeExporter exporter(font, options, nullptr);
  TText message;
  exporter.ShowMessage = [&](TTextView aMessage) { message = aMessage; };
  exporter.ExportToFile(target);
  InstalledFonts().SetFontConfiguration(nullptr);
  EXPECT_NE(message.find(u"You can't rename a font file that is currently installed."), TText::npos);
  EXPECT_EQ(ReadFileBytes(target), ReadFileBytes(testing::kDejaVuSans));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(fFonts), {}), 1);
}

TEST_F(InstalledFontsTest, StoppingARunningScan) {
  for (int i = 0; i < 40; ++i) CopyIn(testing::kDejaVuSans, "f" + std::to_string(i) + ".ttf");
  TInstalledFonts fonts;
  fonts.SetFontConfiguration(Configuration());
  bool updated = false;
  fonts.OnUpdated = [&](TInstalledFonts&) { updated = true; };
  fonts.Update();
  fonts.Stop();
  for (int i = 0; i < 5; ++i) TMainThread::CheckSynchronize(10);
  EXPECT_FALSE(updated);
  EXPECT_FALSE(fonts.Updating());
}

TEST(FontKindTexts, TextAndSortKey) {
  struct TCase {
    TFontDataType Kind;
    const char* Text;
    const char* Key;
  };
  const std::vector<TCase> cases = {
      {fdtRaster, "Raster", "F"},
      {fdtVector, "Vector", "G"},
      {fdtPostScript, "PostScript Type 1", "E"},
      {fdtTrueTypeCollectionTT, "OpenType Collection TT", "D"},
      {fdtTrueTypeCollectionCFF, "OpenType Collection CFF", "D"},
      {fdtTrueType, "TrueType", "C"},
      {fdtOpenTypeTT, "OpenType TT", "A"},
      {fdtOpenTypeTTVar, "OpenType TT (VAR)", "AV"},
      {fdtOpenTypeCFF, "OpenType CFF", "B"},
      {fdtOpenTypeCFFVar, "OpenType CFF (VAR)", "BV"},
      {fdtPostScriptMM, "Multiple master", "H"},
      {fdtError, "Unknown type", "H"},
      {fdtUnknown, "Unknown type", "H"},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(testing::Show(FontTypeToString(c.Kind)), c.Text);
    EXPECT_EQ(testing::Show(FontTypeToSortString(c.Kind)), c.Key);
  }
}

}  // namespace
}  // namespace glyphtide
