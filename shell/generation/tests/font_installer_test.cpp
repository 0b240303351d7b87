/*
 * Runs the font installer on real files and the real fontconfig tools, in folders given by the
 * fixture. Small fonts are built in the root folder, installed or swapped in, and then looked for
 * both on disk and in fontconfig's list. Each test also looks for temporary files, folder contents
 * or a reason text, because a failed step must leave the fonts folder as it was. The last test
 * covers the installer object, which needs no files.
 */
#include "shell/generation/font_installer.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>

#include <gtest/gtest.h>

#include "foundation/exceptions.h"
#include "foundation/text_paths.h"
#include "testing/test_support.h"
#include "installed_fonts_fixture.h"

namespace glyphtide {
namespace {

using testing::Show;

// Reads the file unchanged in binary mode. A file that cannot be opened gives an empty string,
// which does not match a built font.
std::string Bytes(const std::filesystem::path& aFile) {
  std::ifstream input(aFile, std::ios::binary);
  return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

// Files of the installer's own left in aFolder.
int TemporaryFiles(const std::filesystem::path& aFolder) {
  // Looks at the folder itself and not at its subfolders.
  int count = 0;
  // With an error code the iterator does not throw when the folder is missing or is a plain file.
  // The loop then has no entries and the count is 0, which the failure cases rely on.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(aFolder, error))
    if (entry.path().filename().string().starts_with(".glyphtide-install")) ++count;
  return count;
}

class FontInstallerTest : public testing::InstalledFontsFixture {};

// The colon in the full name is dropped from the file name, so "Installer: Test" becomes
// "Installer Test.ttf".
TEST_F(FontInstallerTest, InstallsUnderTheFileSafeFullNameAndFontconfigListsIt) {
  const auto font = BuildFont("Installer Test", "source.ttf");
  TText reason;
  ASSERT_TRUE(InstallFontFile(font, u"", u"Installer: Test", 1, reason)) << Show(reason);
  // Success leaves the reason empty, so a caller sees no text from an earlier attempt.
  EXPECT_EQ(reason, u"");
  const auto installed = FontsFolder() / "Installer Test.ttf";
  EXPECT_EQ(Bytes(installed), Bytes(font));
  EXPECT_EQ(TemporaryFiles(FontsFolder()), 0);
  const std::string listed = FcList();
  EXPECT_NE(listed.find(installed.string() + ": Installer Test:fullname=Installer Test"), std::string::npos) << listed;
  std::filesystem::path file;
  // Asks in another letter case and must get the path exactly as it was written to disk.
  EXPECT_TRUE(GetInstalledFontFileName(u"INSTALLER test", file));
  EXPECT_EQ(file, installed);
  EXPECT_TRUE(IsInstalledFontFile(installed));
}

TEST_F(FontInstallerTest, NeverWritesOverAnInstalledFile) {
  const auto font = BuildFont("Installer Test", "source.ttf");
  TText reason;
  ASSERT_TRUE(InstallFontFile(font, u"", u"Installer Test", 1, reason)) << Show(reason);
  // A font with other names has other bytes, so the comparison below can tell whether the first
  // file was overwritten.
  const auto other = BuildFont("Other Test", "other.ttf");
  EXPECT_FALSE(InstallFontFile(other, u"", u"Installer Test", 1, reason));
  EXPECT_NE(reason.find(u"already holds a file"), TText::npos) << Show(reason);
  EXPECT_NE(reason.find(FromPath(FontsFolder() / "Installer Test.ttf")), TText::npos) << Show(reason);
  EXPECT_EQ(Bytes(FontsFolder() / "Installer Test.ttf"), Bytes(font));
  EXPECT_EQ(TemporaryFiles(FontsFolder()), 0);
}

TEST_F(FontInstallerTest, MakesTheMissingFontsFolder) {
  // Not even the parent of the fonts folder exists, so the installer has to create more than one
  // level.
  ASSERT_FALSE(std::filesystem::exists(DataHome()));
  const auto font = BuildFont("Installer Test", "source.ttf");
  TText reason;
  ASSERT_TRUE(InstallFontFile(font, u"", u"Installer Test", 1, reason)) << Show(reason);
  EXPECT_TRUE(std::filesystem::is_regular_file(FontsFolder() / "Installer Test.ttf"));
}

// Each case breaks a different step and expects a fragment of the matching reason, with neither a
// finished nor a half-written file left behind.
TEST_F(FontInstallerTest, FailuresGiveTheirReasonAndLeaveNothing) {
  const auto font = BuildFont("Installer Test", "source.ttf");
  struct TCase {
    const char* Name;
    std::function<void()> Prepare;
    std::filesystem::path Source;
    const char16_t* Reason;
  };
  const TCase cases[] = {
      {"a file where the fonts folder belongs",
       [&] {
         // Puts a plain file at the folder's path, so creating the directory there must fail. The
         // temporary stream closes at the end of its statement, so the file is complete before the
         // installer runs.
         std::filesystem::create_directories(DataHome());
         std::ofstream(FontsFolder()) << "not a folder";
       },
       font, u"Cannot make the fonts folder"},
      {"a missing font file", [] {}, Root() / "missing.ttf", u"Cannot read the font file"},
      {"an empty font file", [&] { std::ofstream(Root() / "empty.ttf"); }, Root() / "empty.ttf", u"is empty"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Removes what the case before left. Otherwise the plain file of the first case would make the
    // later ones fail for the wrong reason.
    std::filesystem::remove_all(DataHome());
    c.Prepare();
    TText reason;
    EXPECT_FALSE(InstallFontFile(c.Source, u"", u"Installer Test", 1, reason));
    EXPECT_NE(reason.find(c.Reason), TText::npos) << Show(reason);
    EXPECT_EQ(TemporaryFiles(FontsFolder()), 0);
    // In the first case the parent is a plain file. exists() treats that as not found and returns
    // false without throwing.
    EXPECT_FALSE(std::filesystem::exists(FontsFolder() / "Installer Test.ttf"));
  }
}

// A copy under another file name goes and the new file comes under the
// font's name; a new file fontconfig cannot list leaves the old one as it
// was; a file outside the user's fonts folder is never touched.
TEST_F(FontInstallerTest, ReplacesOnlyTheUsersOwnCopyAndKeepsItWhenTheNewOneFails) {
  const auto oldFont = BuildFont("Installer Test", "old.ttf");
  const auto newFont = BuildFont("Installer Test", "new.ttf");
  // Appending keeps the font's tables and names but makes the bytes differ, so the checks can tell
  // which copy is on disk.
  std::ofstream(newFont, std::ios::app) << std::string(4, '\0');  // other bytes, the same font
  const auto target = FontsFolder() / "Installer Test.ttf";
  const auto sideways = FontsFolder() / "Old Name.ttf";
  struct TCase {
    const char* Name;
    std::filesystem::path Installed;  // the old copy, installed as the font
    bool FailingCache;
    const char16_t* Reason;  // empty: replaced
  };
  // The new file is expected under target in the replaced cases, whatever the old copy was called.
  // The exit code 3 in the reasons is the one the script below returns.
  const TCase cases[] = {
      {"the same file name", target, false, u""},
      {"another file name", sideways, false, u""},
      {"fontconfig fails, the same name", target, true, u"fc-cache ended with exit code 3"},
      {"fontconfig fails, another name", sideways, true, u"fc-cache ended with exit code 3"},
      {"outside the fonts folder", Root() / "elsewhere" / "Installer Test.ttf", false, u"is not in your fonts folder"},
  };
  const auto fakeTools = Root() / "bin";
  std::filesystem::create_directories(fakeTools);
  std::ofstream(fakeTools / "fc-cache") << "#!/bin/sh\nexit 3\n";
  // Without the execute permission a search through PATH would pass over this script and reach the
  // real tool.
  std::filesystem::permissions(fakeTools / "fc-cache", std::filesystem::perms::owner_all);
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Gives each case an empty data folder. The copy of the last case lies outside it, under the
    // root folder.
    std::filesystem::remove_all(DataHome());
    std::filesystem::create_directories(FontsFolder());
    std::filesystem::create_directories(c.Installed.parent_path());
    // The old font is copied in directly and not through the installer, so that it can stand under
    // a file name that does not match its font name.
    std::filesystem::copy_file(oldFont, c.Installed, std::filesystem::copy_options::overwrite_existing);
    TText reason;
    {
      // The changed PATH lasts to the end of this block, so the checks below run with the normal
      // tools again. The script's folder comes first and hides the real fc-cache.
      std::unique_ptr<testing::ScopedEnv> path;
      if (c.FailingCache)
        path = std::make_unique<testing::ScopedEnv>("PATH", fakeTools.string() + ":" + std::getenv("PATH"));
      EXPECT_EQ(ReplaceInstalledFontFile(newFont, c.Installed, u"Installer Test", reason), *c.Reason == 0);
    }
    EXPECT_NE(reason.find(c.Reason), TText::npos) << Show(reason);
    if (*c.Reason == 0) {
      EXPECT_EQ(Bytes(target), Bytes(newFont));
      // When the old copy had another name, it must be gone, or two files would offer the same
      // font.
      if (c.Installed != target) EXPECT_FALSE(std::filesystem::exists(c.Installed));
      EXPECT_NE(FcList().find(target.string() + ": Installer Test"), std::string::npos) << FcList();
    } else {
      // After a failure the old bytes are still in place, and no new file remains under the font's
      // own name.
      EXPECT_EQ(Bytes(c.Installed), Bytes(oldFont));
      if (c.Installed != target) EXPECT_FALSE(std::filesystem::exists(target));
    }
    EXPECT_EQ(TemporaryFiles(FontsFolder()), 0);
  }
}

// Paths are judged after their ".." parts are resolved: "sub/../c.ttf" is inside, while
// "fonts/../fonts2/d.ttf" is outside although it begins with the folder's path. The folder itself
// does not count, and the test creates none of the files it asks about.
TEST_F(FontInstallerTest, OnlyFilesInsideTheFontsFolderAreTheUsersOwn) {
  const std::filesystem::path fonts = FontsFolder();
  const struct {
    std::filesystem::path File;
    bool Own;
  } cases[] = {
      {fonts / "a.ttf", true},
      {fonts / "sub" / "b.otf", true},
      {fonts / "sub" / ".." / "c.ttf", true},
      {fonts / ".." / "fonts2" / "d.ttf", false},
      {fonts, false},
      {DataHome() / "e.ttf", false},
      {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsInUserFontsFolder(c.File), c.Own) << c.File;
}

TEST(FontInstallerObjectTest, RemoteMachinesAreNotServedAndRootIsElevated) {
  try {
    CoMyFontInstallerObject::CreateRemote(u"otherhost");
    // Reached only when the call returns, which means that the expected exception did not come.
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find(u"not supported"), TText::npos) << Show(e.Message());
  }
  // Elevation is judged by the effective user id, so the check holds for root and for an ordinary
  // user alike.
  EXPECT_EQ(IsProcessElevated(), ::geteuid() == 0);
  EXPECT_NE(CreateElevatedComObject(), nullptr);
}

}  // namespace
}  // namespace glyphtide
