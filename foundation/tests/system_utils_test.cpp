/*
 * Checks the helpers for file names, version texts, the program's identity, and the folders where
 * data and fonts are looked up. The plain tests mostly run tables of inputs with expected answers,
 * and the identity tests compare the running test program with the build's version text and with
 * figures computed by Python. The SystemFolders tests work below the fixture's Root(): they add
 * files step by step and watch which path a lookup picks, so the order of the Put calls matters.
 * Many lookups return a bool and hand the path back through a parameter.
 */
#include "foundation/system_utils.h"

#include <filesystem>

#include <sys/stat.h>

#include "foundation/file_streams.h"
#include "foundation/file_version_info.h"
#include "foundation/tests/xdg_fixture.h"
#include "foundation/text_paths.h"

namespace glyphtide {
namespace {

using std::filesystem::path;

TEST(SystemUtils, ValidFileNames) {
  const std::pair<const char16_t*, const char16_t*> cases[] = {
      {u"  My Font  ", u"My Font"},
      {u"a/b\\c:d*e?f\"g<h>i|j~k", u"abcdefghijk"},
      {u" \"*/:<>?\\|~ \t", u"file"},
      {u"", u"file"},
      {u".", u"file"},
      {u"..", u"file"},
      {u"../..", u"...."},  // a plain name once the slashes are gone
      {u"./", u"file"},
      {u"x\u0001y\u001Fz", u"xyz"},
      {u"Ŧont \u4E2D\u6587", u"Ŧont \u4E2D\u6587"},  // characters above 255 pass
      {u"  / name /  ", u"name"},
  };
  for (const auto& [in, out] : cases) {
    EXPECT_EQ(testing::Show(TSystemUtils::GetValidFileName(in)), testing::Show(out)) << testing::Show(in);
  }
}

TEST(SystemUtils, UniqueFileNames) {
  testing::TempDir dir;
  auto touch = [&](const char* aName) { WriteFileBytes(dir.path() / aName, {}); };
  touch("font.ttf");
  touch("font(1).ttf");
  touch("notes");
  touch("archive.tar.gz");
  // A free name comes back unchanged; a taken one gets the first free number, so with font.ttf and
  // font(1).ttf present the answer is font(2).ttf. The number goes before the last extension,
  // which for archive.tar.gz is just ".gz".
  const std::pair<const char*, const char*> cases[] = {{"font.ttf", "font(2).ttf"},
                                                       {"free.ttf", "free.ttf"},
                                                       {"notes", "notes(1)"},
                                                       {"archive.tar.gz", "archive.tar(1).gz"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(TSystemUtils::ForceUniqueFileName(dir.path() / in), dir.path() / out);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "font(2).ttf"));  // not created
}

TEST(SystemUtils, CtrlCommands) {
  // Shift, Alt and mouse states may be in the set as well; the answer depends on ssCtrl alone.
  const struct {
    TShiftState shift;
    bool ctrl;
  } cases[] = {
      {{}, false},           {{ssCtrl}, true},  {{ssShift, ssCtrl}, true}, {{ssShift, ssAlt, ssLeft}, false},
      {{ssAlt, ssCtrl, ssDouble}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(TSystemUtils::IncludesCtrlCommand(c.shift), c.ctrl);
  TShiftState shift{ssCtrl, ssShift};
  // Excluding one state must leave the others in the set, as the last check confirms for ssShift.
  shift.Exclude(ssCtrl);
  EXPECT_FALSE(TSystemUtils::IncludesCtrlCommand(shift));
  EXPECT_TRUE(shift.Contains(ssShift));
}

TEST(SystemUtils, FileNamesFromURLs) {
  // The name is what follows the last slash: empty when the address ends in one, and the whole
  // text when there is none.
  const std::pair<const char16_t*, const char16_t*> cases[] = {{u"https://example.com/files/setup.exe", u"setup.exe"},
                                                               {u"https://example.com/files/", u""},
                                                               {u"setup.exe", u"setup.exe"},
                                                               {u"", u""}};
  for (const auto& [in, out] : cases) EXPECT_EQ(TSystemUtils::ExtractFileNameFromURL(in), out);
}

TEST(SystemUtils, VersionTexts) {
  struct Case {
    const char16_t* fileVersion;
    const char16_t* withoutBuild;
    const char16_t* build;
  };
  const Case cases[] = {{u"8.0.0.245", u"8.0", u"245"},
                        {u"8.0.1.245", u"8.0.1", u"245"},
                        {u"8.2", u"8.2", u""},
                        {u"8", u"8.", u""},
                        {u"", u"", u""},
                        {u"8.0.3.4.5.6", u"8.0.3", u"4"},
                        {u"10.11.0.0", u"10.11", u"0"}};
  for (const Case& c : cases) {
    const TFileVersionInfo info =
        TFileVersionInfo::FromStrings(u"Quorvane", u"Glyphtide", c.fileVersion, u"8.0", u"(c)", u"none");
    EXPECT_EQ(info.FileVersionWithoutBuild, c.withoutBuild) << testing::Show(c.fileVersion);
    EXPECT_EQ(info.FileBuildVersion, c.build) << testing::Show(c.fileVersion);
    EXPECT_EQ(info.FullProductName, u"Glyphtide 8.0");
  }
}

TEST(SystemUtils, ProgramIdentityComesFromTheBuild) {
  EXPECT_EQ(TSystemUtils::AppName(), u"Glyphtide");
  int major = -1, minor = -1, build = -1;
  TSystemUtils::AppVersion(major, minor, build);
  // The build's version text, e.g. "8.0.0", with its missing parts as 0.
  const std::string version = GLYPHTIDE_VERSION;
  // std::stoi stops at the first dot, so "8.0.0" gives 8.
  EXPECT_EQ(major, std::stoi(version));
  EXPECT_TRUE(StartsWith(TSystemUtils::AppVersion(), FromUtf8(version)));
  const TText fourParts = TSystemUtils::AppVersion();
  // Three dots mean four parts, however many the build's own text has.
  EXPECT_EQ(std::count(fourParts.begin(), fourParts.end(), u'.'), 3);
  // A minor version of 0 is left out: 8.0 gives "Glyphtide 8", while 8.2 would give "Glyphtide
  // 8.2".
  EXPECT_EQ(TSystemUtils::AppNameVersion(),
            minor == 0 ? u"Glyphtide " + IntToText(major) : u"Glyphtide " + IntToText(major) + u"." + IntToText(minor));
  EXPECT_EQ(TSystemUtils::AppFileName().filename(), "foundation_tests");
  // Appending an empty path adds a trailing slash, which AppPath is expected to have;
  // std::filesystem::path treats the two forms as different.
  EXPECT_EQ(TSystemUtils::AppPath(), TSystemUtils::AppFileName().parent_path() / "");
  EXPECT_EQ(TSystemUtils::ModuleFileName(), TSystemUtils::AppFileName());
  int release;
  EXPECT_TRUE(TSystemUtils::GetFileVersionEx(TSystemUtils::AppFileName(), major, minor, release, build));
  // A program without this version information, such as the system shell, must give false.
  EXPECT_FALSE(TSystemUtils::GetFileVersionEx("/bin/sh", major, minor, release, build));
  EXPECT_EQ(ApplicationVersionInfo().ProductName, u"Glyphtide");
  EXPECT_EQ(ApplicationVersionInfo().FileVersion, TSystemUtils::AppVersion());
}

TEST(SystemUtils, ModuleHashAndLinkTime) {
  std::string expected;
  // Python works out the MD5 hash and the modification time independently. The script needs this
  // process's id, since /proc/self would lead it to the Python interpreter instead of the test
  // program.
  ASSERT_EQ(testing::RunPython("import hashlib, os\n"
                               "p = os.path.realpath('/proc/" +
                                   std::to_string(getpid()) +
                                   "/exe')\n"
                                   "print(hashlib.md5(open(p, 'rb').read()).hexdigest(), int(os.stat(p).st_mtime))\n",
                               expected),
            0);
  const std::string hash = testing::Show(TSystemUtils::ModuleHash());
  // Builds the line as Python's print does, with one space between the values and a line feed at
  // the end. The link time must equal the file's modification time in whole seconds.
  EXPECT_EQ(hash + " " + std::to_string(DateTimeToUnix(TSystemUtils::LinkerTimestamp())) + "\n", expected);
}

class SystemFolders : public XdgFixture {};

TEST_F(SystemFolders, FollowTheXdgVariables) {
  EXPECT_EQ(TSystemUtils::GetUserAppDataFolder(), Root() / "config");
  EXPECT_EQ(TSystemUtils::GetSettingsFolder(), Root() / "config/Quorvane/Glyphtide/8.0");
  EXPECT_EQ(TSystemUtils::GetProductDataFolder(), TSystemUtils::GetSettingsFolder());
  EXPECT_EQ(TSystemUtils::FontsFolderEx(), Root() / "data/fonts");
  EXPECT_EQ(TSystemUtils::FontsFolderPath("a.ttf"), Root() / "data/fonts/a.ttf");
  EXPECT_EQ(TSystemUtils::GetPublicPath(), Root() / "data");
  EXPECT_EQ(TSystemUtils::PersonalFontsFolder(), Root() / "home/Documents/Fonts");
  // Written after the first call, which gave the default Documents folder, so the next call has to
  // read the file afresh. It must also skip the comment line and replace $HOME with the home
  // folder.
  Put(Root() / "config/user-dirs.dirs", "# comment\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  EXPECT_EQ(TSystemUtils::PersonalFontsFolder(), Root() / "home/Dokumente/Fonts");
  {
    // Relative or empty values fall back to the defaults below the home folder.
    testing::ScopedEnv relative("XDG_CONFIG_HOME", "relative/config");
    testing::ScopedEnv empty("XDG_DATA_HOME", "");
    EXPECT_EQ(TSystemUtils::GetUserAppDataFolder(), Root() / "home/.config");
    EXPECT_EQ(TSystemUtils::GetUserDataFolder(), Root() / "home/.local/share");
  }
}

TEST_F(SystemFolders, DataFileLookupPrefersThePerUserCopy) {
  path found;
  EXPECT_FALSE(TSystemUtils::GetBestDataPath("Unicode", "Blocks.txt", found));
  EXPECT_EQ(found, path("Unicode/Blocks.txt"));  // the editor is not installed: a relative path

  // The copies are added from the last place searched to the first, so each new one must win over
  // those already there: share2, then share1, then the per-user folder.
  Put(Root() / "share2/glyphtide/Unicode/Blocks.txt", "installed late");
  EXPECT_TRUE(TSystemUtils::GetBestDataPath("Unicode", "Blocks.txt", found));
  EXPECT_EQ(found, Root() / "share2/glyphtide/Unicode/Blocks.txt");
  Put(Root() / "share1/glyphtide/Unicode/Blocks.txt", "installed");
  EXPECT_TRUE(TSystemUtils::GetBestSourceDataPath("Unicode", "Blocks.txt", found));
  EXPECT_EQ(found, Root() / "share1/glyphtide/Unicode/Blocks.txt");

  Put(Root() / "config/Quorvane/Glyphtide/8.0/Unicode/Blocks.txt", "edited");
  EXPECT_TRUE(TSystemUtils::GetBestDataPath("Unicode", "Blocks.txt", found));
  EXPECT_EQ(Get(found), "edited");
  // This lookup passes over the per-user copy and still finds the installed file, although
  // GetBestDataPath now returns the edited one.
  EXPECT_TRUE(TSystemUtils::GetBestSourceDataPath("Unicode", "Blocks.txt", found));
  EXPECT_EQ(Get(found), "installed");

  EXPECT_TRUE(TSystemUtils::GetAppResourceFolder("Unicode", found));
  // The folder exists below share1 and share2, and the earlier of the two is chosen.
  EXPECT_EQ(found, Root() / "share1/glyphtide/Unicode");
  EXPECT_FALSE(TSystemUtils::GetAppResourceFolder("Lang", found));
}

TEST_F(SystemFolders, DataPathCreatesThePerUserFolder) {
  path target;
  // With false as the last argument the file need not exist, but its folder is created.
  EXPECT_TRUE(TSystemUtils::GetDataPath("Templates", "templates3.dat", target, false));
  EXPECT_EQ(target, Root() / "config/Quorvane/Glyphtide/8.0/Templates/templates3.dat");
  EXPECT_TRUE(std::filesystem::is_directory(target.parent_path()));
  // With true the file itself must exist, so the answer changes once it has been put there.
  EXPECT_FALSE(TSystemUtils::GetDataPath("Templates", "templates3.dat", target, true));
  Put(target, "x");
  EXPECT_TRUE(TSystemUtils::GetDataPath("Templates", "templates3.dat", target, true));
  // A file where the folder should be: no path.
  Put(Root() / "config/Quorvane/Glyphtide/8.0/Blocked", "");
  // "Blocked" is an ordinary file, so no folder of that name can be made.
  EXPECT_FALSE(TSystemUtils::GetDataPath("Blocked", "a.txt", target, false));
  // The variable still held the Templates path, so an empty one shows that a failure clears it.
  EXPECT_TRUE(target.empty());
}

TEST_F(SystemFolders, TheMakersProgramsComeFromTheMachineStore) {
  // No store has been written yet, so there is no folder to build a path from.
  EXPECT_TRUE(TSystemUtils::GetTypeloomExeFileName().empty());
  Put(
      Root() / "etc/Quorvane/registry.dat", "[SOFTWARE\\Quorvane\\Typeloom\\Settings]\nPath=" + [&] {
        // The store keeps values as two hex digits a byte, so the folder name is encoded by hand
        // here; the blank in "Type Loom" becomes 20.
        std::string hex;
        for (const char c : (Root() / "opt/Type Loom").string()) {
          // Room for two digits and the closing zero.
          char b[3];
          // The cast matters for bytes above 127: as a negative char, C3 would be widened to
          // ffffffc3 and cut to "ff".
          std::snprintf(b, sizeof b, "%02x", static_cast<unsigned char>(c));
          hex += b;
        }
        return hex;
      }() + "\n");
  // No such program file was created, so the name is formed from the stored folder without asking
  // that the file exist.
  EXPECT_EQ(TSystemUtils::GetTypeloomExeFileName(), Root() / "opt/Type Loom/typeloom");  // never shortened
  // The store has no entry for this program, so the result stays empty.
  EXPECT_TRUE(TSystemUtils::GetRackmereExeFileName().empty());
  // The folder named in the store is also a place for data files; no other copy of Scripts.txt
  // exists, so the lookup must end up here.
  Put(Root() / "opt/Type Loom/Unicode/Scripts.txt", "from the editor");
  path found;
  EXPECT_TRUE(TSystemUtils::GetBestDataPath("Unicode", "Scripts.txt", found));
  EXPECT_EQ(found, Root() / "opt/Type Loom/Unicode/Scripts.txt");
}

TEST_F(SystemFolders, FontsFolderNames) {
  const TText fonts = FromPath(Root() / "data/fonts");
  EXPECT_TRUE(TSystemUtils::IsFontsFolder(Root() / "data/fonts"));
  // A trailing slash must not change the answer, though the two paths differ as text.
  EXPECT_TRUE(TSystemUtils::IsFontsFolder(Root() / "data/fonts/"));
  EXPECT_FALSE(TSystemUtils::IsFontsFolder(Root() / "data"));
  // A bare name gets the fonts folder in front and an absolute path stays as it is. Blanks are
  // trimmed first, so a text of blanks gives an empty result and not the folder itself.
  const std::pair<TText, TText> include[] = {{u"a.ttf", fonts + u"/a.ttf"},
                                             {u"/usr/share/fonts/b.ttf", u"/usr/share/fonts/b.ttf"},
                                             {u"   ", u""},
                                             {u"", u""},
                                             {u"c.ttf  ", fonts + u"/c.ttf"}};
  for (const auto& [in, out] : include) EXPECT_EQ(TSystemUtils::IncludeFontsFolder(in), out) << testing::Show(in);
  // The reverse: the folder is taken off when it is the fonts folder, and a path elsewhere or a
  // bare name comes back unchanged.
  const std::pair<TText, TText> exclude[] = {
      {fonts + u"/a.ttf", u"a.ttf"}, {u"/usr/share/fonts/b.ttf", u"/usr/share/fonts/b.ttf"}, {u"c.ttf", u"c.ttf"}};
  for (const auto& [in, out] : exclude) EXPECT_EQ(TSystemUtils::ExcludeFontsFolder(in), out) << testing::Show(in);
}

}  // namespace
}  // namespace glyphtide
