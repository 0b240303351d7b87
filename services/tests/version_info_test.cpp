/*
 * Checks how version data is read and presented, from the packed numbers up to the record of the
 * running program. Hand-built resources go through FillVersionInfo, which picks one translation,
 * reads the strings of its table and combines them with the fixed numeric values. The later cases
 * ask for real files and for the running module, whose answers must agree with TSystemUtils.
 */
#include "services/version_info.h"
#include <fstream>

#include "foundation/system_utils.h"
#include "foundation/text_paths.h"
#include "testing/test_support.h"

namespace glyphtide::testing {
namespace {

constexpr TVersionTranslation kGerman1252{0x0407, 0x04E4};
constexpr TVersionTranslation kUsEnglish1252{0x0409, 0x04E4};
constexpr TVersionTranslation kUsEnglishUnicode{0x0409, 0x04B0};

TEST(VersionRec, PrintsItsFourParts) {
  EXPECT_EQ(Show(TVersionRec{8, 0, 0, 320}.ToString()), "8.0.0.320");
  EXPECT_EQ(Show(TVersionRec{65535, 1, 2, 65535}.ToString()), "65535.1.2.65535");
  // Each 32-bit value holds two parts, the high word first: 0x00080001 gives 8 and 1, and
  // 0x00020140 gives 2 and 320, because 0x140 is 320.
  const TVersionRec fromWords = TVersionRec::FromWords(0x00080001, 0x00020140);
  EXPECT_EQ(Show(fromWords.ToString()), "8.1.2.320");
}

TEST(VersionTranslation, USEnglish1252WinsOnlyAmongSeveral) {
  const struct {
    std::vector<TVersionTranslation> table;
    uint16_t language, codePage;
  } cases[] = {
      {{kGerman1252, kUsEnglish1252}, 0x0409, 0x04E4},
      {{kGerman1252, kUsEnglishUnicode}, 0x0407, 0x04E4},
      {{kUsEnglishUnicode, kGerman1252, kUsEnglish1252}, 0x0409, 0x04E4},
      {{kGerman1252}, 0x0407, 0x04E4},
  };
  for (const auto& c : cases) {
    const auto chosen = ChooseVersionTranslation(c.table);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->Language, c.language);
    EXPECT_EQ(chosen->CodePage, c.codePage);
  }
  // An empty table gives no choice at all, which is what makes FillVersionInfo return false
  // without translations.
  EXPECT_FALSE(ChooseVersionTranslation({}).has_value());
  EXPECT_EQ(Show(VersionStringTablePath(kUsEnglish1252)), "\\StringFileInfo\\040904E4");
}

// A resource with German first and US English second, so that strings from the wrong table show up
// as "Glyphtide (Deutsch)". The file version packs to 8.0.0.320. Flag 0x100 lies outside the mask
// 0x3F, and the empty FileVersion string tests the fallback to the fixed numbers.
TVersionResource TwoLanguageResource() {
  TVersionResource resource;
  TFixedFileInfo fixed;
  fixed.FileVersionMS = 0x00080000;
  fixed.FileVersionLS = 0x00000140;
  fixed.ProductVersionMS = 0x00080001;
  fixed.FileFlagsMask = 0x3F;
  fixed.FileFlags = kVersionFlagDebug | kVersionFlagSpecialBuild | 0x100;
  fixed.FileType = 1;
  resource.FixedInfo = fixed;
  resource.Translations = {kGerman1252, kUsEnglish1252};
  resource.Strings = {{u"\\StringFileInfo\\040704E4\\ProductName", u"Glyphtide (Deutsch)"},
                      {u"\\StringFileInfo\\040904E4\\ProductName", u"Glyphtide"},
                      {u"\\StringFileInfo\\040904E4\\LegalTrademarks", u"TM"},
                      {u"\\StringFileInfo\\040904E4\\FileVersion", u""}};
  return resource;
}

TEST(VersionInfo, FillsFromTheChosenStringTable) {
  TVersionInfo info;
  ASSERT_TRUE(FillVersionInfo(TwoLanguageResource(), info));
  EXPECT_EQ(Show(info.ProductName), "Glyphtide");
  EXPECT_EQ(Show(info.LegalTrademakrs), "TM");
  EXPECT_EQ(Show(info.FileVersion), "8.0.0.320") << "an empty string keeps the fixed version";
  // No ProductVersion string is present and ProductVersionLS was never set, so the fixed value
  // 0x00080001 supplies 8.1 and the rest is zero.
  EXPECT_EQ(Show(info.ProductVersion), "8.1.0.0");
  EXPECT_TRUE(info.FileFlagsEx.DebugBuild);
  EXPECT_TRUE(info.FileFlagsEx.SpecialBuild);
  EXPECT_FALSE(info.FileFlagsEx.PreRelease);
  // The raw field keeps even the bit outside the mask; the mask applies only to the decoded
  // FileFlagsEx.
  EXPECT_EQ(info.FileFlags, kVersionFlagDebug | kVersionFlagSpecialBuild | 0x100);
  EXPECT_EQ(info.FileType, 1u);
}

TEST(VersionInfo, FlagsCountOnlyWithinTheMask) {
  TVersionResource resource = TwoLanguageResource();
  resource.FixedInfo->FileFlagsMask = kVersionFlagPatched;
  // Both bits are set but the mask admits only Patched, so the debug bit must be ignored.
  resource.FixedInfo->FileFlags = kVersionFlagDebug | kVersionFlagPatched;
  TVersionInfo info;
  ASSERT_TRUE(FillVersionInfo(resource, info));
  EXPECT_FALSE(info.FileFlagsEx.DebugBuild);
  EXPECT_TRUE(info.FileFlagsEx.Patched);
}

TEST(VersionInfo, WithoutTranslationsTheFixedValuesAreFilledButFalse) {
  TVersionResource resource = TwoLanguageResource();
  resource.Translations.clear();
  TVersionInfo info;
  // False does not mean untouched: the numeric versions are filled in before the missing
  // translation ends the work.
  EXPECT_FALSE(FillVersionInfo(resource, info));
  EXPECT_EQ(Show(info.FileVersion), "8.0.0.320");
  EXPECT_TRUE(info.ProductName.empty());
  resource.FixedInfo.reset();
  TVersionInfo none;
  EXPECT_FALSE(FillVersionInfo(resource, none));
  EXPECT_TRUE(none.FileVersion.empty());
}

TEST(VersionInfo, OfThePlainFileIsFalse) {
  TempDir dir;
  const auto file = dir.path() / "plain.exe";
  // Two bytes are enough for an existing file that carries no version data; the missing file must
  // give the same answer without an exception.
  std::ofstream(file) << "MZ";
  TVersionInfo info;
  EXPECT_FALSE(GetVersionInfo(file, info));
  EXPECT_FALSE(GetVersionInfo(dir.path() / "missing.exe", info));
  EXPECT_TRUE(info.ProductName.empty());
}

TEST(VersionInfo, OfTheRunningProgramComesFromTheBuild) {
  TVersionInfo info;
  ASSERT_TRUE(GetVersionInfo(TSystemUtils::AppFileName(), info));
  EXPECT_EQ(Show(info.ProductName), "Glyphtide");
  EXPECT_EQ(Show(info.CompanyName), "Quorvane");
  EXPECT_EQ(info.FileVersion, TSystemUtils::AppVersion());
  EXPECT_EQ(info.FileVersionEx.ToString(), TSystemUtils::AppVersion());
  EXPECT_EQ(Show(info.ProductVersion), GLYPHTIDE_VERSION);
  EXPECT_EQ(info.OriginalFilename, FromPath(TSystemUtils::AppFileName().filename()));
}

TEST(ModuleInfo, NamesTheRunningModule) {
  const TModuleInfo& module = ModuleInfo();
  EXPECT_EQ(module.FullFileName, TSystemUtils::ModuleFileName());
  EXPECT_EQ(module.Folder / ToPath(module.FileName), module.FullFileName);
  EXPECT_EQ(Show(module.FileNameWithoutExtension), "services_tests");
  EXPECT_EQ(module.MD5, TSystemUtils::ModuleHash());
  EXPECT_EQ(module.MD5.size(), 32u);
  EXPECT_EQ(Show(module.VersionInfo.ProductName), "Glyphtide");
  // Comparing addresses shows that a later call returns the same object, so references to it can
  // be kept.
  EXPECT_EQ(&ModuleInfo(), &module) << "gathered once";
}

}  // namespace
}  // namespace glyphtide::testing
