/*
 * These tests run against one process-wide font data module. InitFontData fills it from a data
 * folder, or from packed copies for the lists that folder lacks, and free functions such as
 * UnicodeNames then hand out pointers into it until FreeFontData withdraws them. Each test starts
 * from testing::LoadedFontData. As the module is shared, a test that loads special files or frees
 * the module calls InitFontData again before it ends, so that later tests find the full lists.
 */
#include "fontdata/font_data_module.h"

#include <filesystem>
#include <fstream>

#include "fontdata/code_pages.h"
#include "fontdata/font_vendors.h"
#include "fontdata/tests/character_data_support.h"
#include "foundation/string_list_files.h"
#include "foundation/system_utils.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

TEST(FontDataModule, InitFontDataLoadsEveryList) {
  const TdmGlobalNon& data = testing::LoadedFontData();
  EXPECT_EQ(GlobalDataModule(), &data);
  EXPECT_EQ(UnicodeNames(), &data.Names());
  EXPECT_GT(data.Names().Count(), 34000);
  EXPECT_GT(data.Scripts().Count(), 2000);
  EXPECT_GT(data.Blocks().Count(), 300);
  EXPECT_EQ(data.Planes().MinPlane(), 0);
  EXPECT_GT(data.UnicodeOMPL().Count(), 400);
  EXPECT_GT(data.ArabicShapingEntries().Count(), 500);
  EXPECT_EQ(CodePageArchive(), &data.qvcrgiCodepages());
  // The block of 0x41 spans 128 code points, but its 33 control characters are left out of the
  // size: 128 - 33 = 95.
  EXPECT_EQ(data.Blocks().GetUnicodeBlock(0x41)->Size, 95);  // block sizes are counted
  EXPECT_EQ(AglfnGlyphList(), &data.GlyphList());
  EXPECT_EQ(data.GlyphList().Count(), 586);  // AGLFN 1.7
  EXPECT_EQ(LegacyGlyphNames(), &data.LegacyGlyphNameList());
  EXPECT_EQ(DerivedGlyphNames(), &data.DerivedGlyphNameList());
  EXPECT_GT(data.DerivedGlyphNameList().Count(), 30000);
}

TEST(FontDataModule, FilesOfTheUnicodeFolderReplaceThePackedCopies) {
  testing::LoadedFontData();
  testing::TempDir dir;
  // The stream is a temporary, so the file is flushed and closed at the end of the statement,
  // before InitFontData reads it.
  std::ofstream(dir.path() / "UnicodeData.txt") << "0041;LATIN CAPITAL LETTER A;Lu;0;L;;;;;N;;;;0061;\n"
                                                   "0042;LATIN CAPITAL LETTER B;Lu;0;L;;;;;N;;;;0062;\n";
  std::ofstream(dir.path() / "Blocks.txt") << "0000..007F; Basic Latin\n";
  InitFontData(dir.path());
  const TdmGlobalNon& data = *GlobalDataModule();
  EXPECT_EQ(data.Names().Count(), 2);
  ASSERT_EQ(data.Blocks().Count(), 1);
  // The block covers 128 code points, yet only the two characters of the small UnicodeData.txt are
  // there to be counted.
  EXPECT_EQ(data.Blocks()[0].Size, 2);
  EXPECT_EQ(data.Planes().Count(), 1);
  EXPECT_GT(data.Scripts().Count(), 2000);  // no Scripts.txt there: the packed copy
  EXPECT_GT(data.UnicodeOMPL().Count(), 400);

  // Without a path the default data comes back, which the tests that follow rely on.
  InitFontData();
  EXPECT_GT(GlobalDataModule()->Names().Count(), 34000);
}

TEST(FontDataModule, ThePerUserUnicodeFolderIsTheDefaultDataPath) {
  testing::LoadedFontData();
  const std::filesystem::path folder = TSystemUtils::GetSettingsFolder() / "Unicode";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "Blocks.txt") << "0000..007F; Basic Latin\n0080..00FF; Latin-1 Supplement\n";
  InitFontData();
  // The module has read the folder by now. Removing it ahead of the ASSERT keeps it from staying
  // behind when that check ends the test early.
  std::filesystem::remove_all(folder);
  ASSERT_EQ(GlobalDataModule()->Blocks().Count(), 2);
  // 0080..00FF holds 128 code points, 32 of them controls: 128 - 32 = 96.
  EXPECT_EQ(GlobalDataModule()->Blocks()[1].Size, 96);  // counted from the packed character database
  EXPECT_GT(GlobalDataModule()->Names().Count(), 34000);

  InitFontData();
  EXPECT_GT(GlobalDataModule()->Blocks().Count(), 300);
}

// The preview text and the vendor list come from the per-user data folder
// of a fresh settings tree; the preview text goes back there.
TEST(FontDataModule, PreviewTextAndVendorsAreLoadedAndThePreviewSaved) {
  testing::LoadedFontData();
  testing::TempDir root;
  {
    // The settings folder follows this variable, so the whole round trip stays inside the
    // temporary tree. The reload below stands outside the scope to get the usual folder again.
    testing::ScopedEnv config("XDG_CONFIG_HOME", (root.path() / "config").string());
    const std::filesystem::path folder = TSystemUtils::GetSettingsFolder();
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "preview.txt") << "The quick brown fox\r\njumps over\r\n";
    std::ofstream(folder / "vendor.dat") << "ZZZZ Test Foundry\n";
    InitFontData();
    TdmGlobalNon& data = *GlobalDataModule();
    // Both CR LF pairs are removed, and the last one does not add an empty third line.
    EXPECT_EQ(data.PreviewText().Lines(), (std::vector<TText>{u"The quick brown fox", u"jumps over"}));
    EXPECT_EQ(FontVendors().GetVendor(u"ZZZZ"), u"Test Foundry");
    EXPECT_TRUE(data.FeatureTags().empty());

    data.PreviewText().Add(u"the lazy dog");
    data.SaveSettings();
    TStringList saved;
    LoadStringListFromFile(saved, folder / "preview.txt");
    EXPECT_EQ(saved.Lines(), data.PreviewText().Lines());
    data.PreviewText().Clear();
  }
  // A reload replaces the vendor list too, so the test entry must be gone.
  InitFontData();
  EXPECT_TRUE(FontVendors().GetVendor(u"ZZZZ").empty());
}

TEST(FontDataModule, FreeingWithdrawsTheProcessWideObjects) {
  testing::LoadedFontData();
  FreeFontData();
  EXPECT_EQ(GlobalDataModule(), nullptr);
  EXPECT_EQ(UnicodeNames(), nullptr);
  EXPECT_EQ(UnicodeScripts(), nullptr);
  EXPECT_EQ(UnicodeBlocks(), nullptr);
  EXPECT_EQ(UnicodePlanes(), nullptr);
  EXPECT_EQ(UnicodeOMPL(), nullptr);
  EXPECT_EQ(UnicodeArabicShapingEntries(), nullptr);
  EXPECT_EQ(CodePageArchive(), nullptr);
  EXPECT_EQ(AglfnGlyphList(), nullptr);
  EXPECT_EQ(LegacyGlyphNames(), nullptr);
  EXPECT_EQ(DerivedGlyphNames(), nullptr);
  // Without loaded data the lookup answers false instead of failing; the same code point gives
  // true after the reload.
  EXPECT_FALSE(IsInvisibleCodepoint(0x600));
  InitFontData();
  EXPECT_NE(UnicodeNames(), nullptr);
  EXPECT_TRUE(IsInvisibleCodepoint(0x600));
}

}  // namespace
}  // namespace glyphtide
