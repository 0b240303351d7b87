#include "shell/generation/font_installer.h"

#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>

#include <gtest/gtest.h>

#include "foundation/exceptions.h"
#include "installed_fonts_fixture.h"

namespace glyphtide {
namespace {

using testing::Show;

std::string Bytes(const std::filesystem::path& aFile) {
  std::ifstream input(aFile, std::ios::binary);
  return {std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>()};
}

// Files of the installer's own left in aFolder.
int TemporaryFiles(const std::filesystem::path& aFolder) {
  int count = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(aFolder, error))
    if (entry.path().filename().string().starts_with(".glyphtide-install")) ++count;
  return count;
}

class FontInstallerTest : public testing::InstalledFontsFixture {};

TEST_F(FontInstallerTest, InstallsUnderTheFileSafeFullNameAndFontconfigListsIt) {
  const auto font = BuildFont("Installer Test", "source.ttf");
  TText reason;
  ASSERT_TRUE(InstallFontFile(font, u"", u"Installer: Test", 1, reason)) << Show(reason);
  EXPECT_EQ(reason, u"");
  const auto installed = FontsFolder() / "Installer Test.ttf";
  EXPECT_EQ(Bytes(installed), Bytes(font));
  EXPECT_EQ(TemporaryFiles(FontsFolder()), 0);
  const std::string listed = FcList();
  EXPECT_NE(listed.find(installed.string() + ": Installer Test:fullname=Installer Test"), std::string::npos) << listed;
  std::filesystem::path file;
  EXPECT_TRUE(GetInstalledFontFileName(u"INSTALLER test", file));
  EXPECT_EQ(file, installed);
  EXPECT_TRUE(IsInstalledFontFile(installed));
}

TEST_F(FontInstallerTest, NeverWritesOverAnInstalledFile) {
  const auto font = BuildFont("Installer Test", "source.ttf");
  TText reason;
  ASSERT_TRUE(InstallFontFile(font, u"", u"Installer Test", 1, reason)) << Show(reason);
  const auto other = BuildFont("Other Test", "other.ttf");
  EXPECT_FALSE(InstallFontFile(other, u"", u"Installer Test", 1, reason));
  EXPECT_NE(reason.find(u"already holds a file"), TText::npos) << Show(reason);
  EXPECT_NE(reason.find(FromPath(FontsFolder() / "Installer Test.ttf")), TText::npos) << Show(reason);
  EXPECT_EQ(Bytes(FontsFolder() / "Installer Test.ttf"), Bytes(font));
  EXPECT_EQ(TemporaryFiles(FontsFolder()), 0);
}

TEST_F(FontInstallerTest, MakesTheMissingFontsFolder) {
  ASSERT_FALSE(std::filesystem::exists(DataHome()));
  const auto font = BuildFont("Installer Test", "source.ttf");
  TText reason;
  ASSERT_TRUE(InstallFontFile(font, u"", u"Installer Test", 1, reason)) << Show(reason);
  EXPECT_TRUE(std::filesystem::is_regular_file(FontsFolder() / "Installer Test.ttf"));
}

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
         std::filesystem::create_directories(DataHome());
         std::ofstream(FontsFolder()) << "not a folder";
       },
       font, u"Cannot make the fonts folder"},
      {"a missing font file", [] {}, Root() / "missing.ttf", u"Cannot read the font file"},
      {"an empty font file", [&] { std::ofstream(Root() / "empty.ttf"); }, Root() / "empty.ttf", u"is empty"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::filesystem::remove_all(DataHome());
    c.Prepare();
    TText reason;
    EXPECT_FALSE(InstallFontFile(c.Source, u"", u"Installer Test", 1, reason));
    EXPECT_NE(reason.find(c.Reason), TText::npos) << Show(reason);
    EXPECT_EQ(TemporaryFiles(FontsFolder()), 0);
    EXPECT_FALSE(std::filesystem::exists(FontsFolder() / "Installer Test.ttf"));
  }
}

TEST(FontInstallerObjectTest, RemoteMachinesAreNotServedAndRootIsElevated) {
  try {
    CoMyFontInstallerObject::CreateRemote(u"otherhost");
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_NE(e.Message().find(u"not supported"), TText::npos) << Show(e.Message());
  }
  EXPECT_EQ(IsProcessElevated(), ::geteuid() == 0);
  EXPECT_NE(CreateElevatedComObject(), nullptr);
}

}  // namespace
}  // namespace glyphtide
