/*
 * Exercises file replacement, deletion, sizing and safe writing on real files, and then the text
 * store behind the registry calls. The tests put files below the fixture's Root(), call
 * TSystemUtils, and read back contents, folder listings and permission bits, so a leftover helper
 * file counts as a failure. The registry tests use the same folder: one writes values and compares
 * the store's exact text, the other plants a damaged store and reads through it. Steps within a
 * test build on each other, since a file moved or written by one call is the starting point of the
 * next.
 */
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "foundation/system_utils.h"
#include "foundation/tests/xdg_fixture.h"

namespace glyphtide {
namespace {

using std::filesystem::path;

// Sorts the names because directory_iterator gives them in no fixed order and the tests compare
// whole vectors. Folders and dot files are listed too, so a temporary file left behind shows up as
// an extra name.
std::vector<std::string> Listing(const path& aFolder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(aFolder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

class SystemFiles : public XdgFixture {};

TEST_F(SystemFiles, ReplaceFileExLeavesTheNewContentAndNoStrayFiles) {
  const path folder = Root() / "work";
  Put(folder / "font.ttf.new", "new");
  Put(folder / "font.ttf", "old");
  TSystemUtils::ReplaceFileEx(folder / "font.ttf.new", folder / "font.ttf");
  EXPECT_EQ(Get(folder / "font.ttf"), "new");
  EXPECT_EQ(Listing(folder), (std::vector<std::string>{"font.ttf"}));
  // Without an old file the new one simply moves.
  Put(folder / "b.new", "b");
  TSystemUtils::ReplaceFileEx(folder / "b.new", folder / "b");
  EXPECT_EQ(Get(folder / "b"), "b");
  EXPECT_EQ(Listing(folder), (std::vector<std::string>{"b", "font.ttf"}));
}

TEST_F(SystemFiles, ReplaceFileExAcrossFileSystems) {
  struct stat here {
  }, shm{};
  // A rename cannot cross file systems, so this case needs source and target on different devices.
  // The device numbers are compared last, once both stat calls have filled their structures.
  if (stat(Root().c_str(), &here) != 0 || stat("/dev/shm", &shm) != 0 || here.st_dev == shm.st_dev) {
    GTEST_SKIP() << "no second file system";
  }
  // mkdtemp replaces the six X characters in place, so this must be a writable string; afterwards
  // it holds the real folder name.
  std::string pattern = "/dev/shm/glyphtide-test-XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const path other = pattern;
  Put(other / "source.bin", "moved across");
  // Set with chmod, which the umask does not alter, so the check at the end can expect exactly
  // 0640 on the target.
  chmod((other / "source.bin").c_str(), 0640);
  Put(Root() / "target.bin", "old");
  TSystemUtils::ReplaceFileEx(other / "source.bin", Root() / "target.bin");
  EXPECT_EQ(Get(Root() / "target.bin"), "moved across");
  EXPECT_TRUE(Listing(other).empty());
  // Names are counted instead of comparing the whole listing, so other entries in Root() do not
  // matter. A name starting with a dot would be a temporary file left beside the target.
  std::vector<std::string> names = Listing(Root());
  EXPECT_EQ(std::count(names.begin(), names.end(), "target.bin"), 1);
  EXPECT_EQ(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n[0] == '.'; }), 0);
  struct stat mode {};
  stat((Root() / "target.bin").c_str(), &mode);
  // The mask drops the file type bits and leaves the permissions, which must have come across with
  // the content.
  EXPECT_EQ(mode.st_mode & 0777, 0640u);
  // This folder lies outside Root(), so the test removes it itself.
  std::filesystem::remove_all(other);
}

TEST_F(SystemFiles, ReplaceFileExFailuresKeepBothFiles) {
  const path folder = Root() / "work";
  Put(folder / "new.ttf", "new");
  try {
    TSystemUtils::ReplaceFileEx(folder / "missing.ttf", folder / "new.ttf");
    // Reached when nothing was thrown; without it the test would pass with no exception at all.
    ADD_FAILURE() << "no error";
  } catch (const EFileNotFoundException& e) {
    EXPECT_EQ(testing::Show(e.Message()), "The specified file was not found");
    EXPECT_EQ(e.Path(), folder / "missing.ttf");
  }
  // A folder in the way of the target: the rename fails and nothing moves.
  Put(folder / "busy/inside", "x");
  EXPECT_THROW(TSystemUtils::ReplaceFileEx(folder / "new.ttf", folder / "busy"), EInOutError);
  EXPECT_EQ(Get(folder / "new.ttf"), "new");
  EXPECT_EQ(Get(folder / "busy/inside"), "x");
  // The listing also shows that the failed attempt left no helper file behind.
  EXPECT_EQ(Listing(folder), (std::vector<std::string>{"busy", "new.ttf"}));
}

TEST_F(SystemFiles, ReplaceFileDeletesTheTargetFirst) {
  Put(Root() / "a", "a");
  Put(Root() / "b", "b");
  TSystemUtils::ReplaceFile(Root() / "a", Root() / "b");
  EXPECT_EQ(Get(Root() / "b"), "a");
  EXPECT_FALSE(std::filesystem::exists(Root() / "a"));
  // The first call moved "a" away, so this one has no source and must throw.
  EXPECT_THROW(TSystemUtils::ReplaceFile(Root() / "a", Root() / "c"), EInOutError);
}

TEST_F(SystemFiles, DeleteFileExRetriesWithGrowingPauses) {
  std::vector<int> pauses;
  const path missing = Root() / "missing";
  try {
    // The callback receives each pause in milliseconds and just records it, so the test does not
    // wait out the 1500 ms they add up to.
    TSystemUtils::DeleteFileEx(missing, [&](int aMs) { pauses.push_back(aMs); });
    ADD_FAILURE() << "no error";
  } catch (const EInOutError& e) {
    EXPECT_EQ(e.Path(), missing);
    EXPECT_NE(testing::Show(e.Message()).find(missing.string()), std::string::npos);
  }
  EXPECT_EQ(pauses, (std::vector<int>{100, 200, 300, 400, 500}));
  Put(Root() / "present", "");
  pauses.clear();
  TSystemUtils::DeleteFileEx(Root() / "present", [&](int aMs) { pauses.push_back(aMs); });
  // A file that goes at the first attempt asks for no pause.
  EXPECT_TRUE(pauses.empty());
  EXPECT_FALSE(std::filesystem::exists(Root() / "present"));
  // A missing file is answered with false here, where DeleteFileEx throws.
  EXPECT_FALSE(TSystemUtils::TryDeleteFile(Root() / "present"));
}

TEST_F(SystemFiles, SizesTemporaryFilesAndSafeWrites) {
  Put(Root() / "five", "12345");
  EXPECT_EQ(TSystemUtils::GetFileSize(Root() / "five"), 5);
  // A missing file gives -1, which keeps 0 free for an empty one.
  EXPECT_EQ(TSystemUtils::GetFileSize(Root() / "none"), -1);
  path temporary;
  ASSERT_TRUE(TSystemUtils::TryGetTempFileName(temporary));
  // Size 0 and not -1 shows that the call created the file, so the test has to remove it.
  EXPECT_EQ(TSystemUtils::GetFileSize(temporary), 0);
  std::filesystem::remove(temporary);

  // The two parent folders do not exist yet; the write has to create them.
  TSystemUtils::WriteFileSafely(Root() / "deep/folder/file.txt", "content");
  EXPECT_EQ(Get(Root() / "deep/folder/file.txt"), "content");
  TSystemUtils::WriteFileSafely(Root() / "deep/folder/file.txt", "second");
  EXPECT_EQ(Get(Root() / "deep/folder/file.txt"), "second");
  EXPECT_EQ(Listing(Root() / "deep/folder"), (std::vector<std::string>{"file.txt"}));
  struct stat mode {};
  stat((Root() / "deep/folder/file.txt").c_str(), &mode);
  EXPECT_EQ(mode.st_mode & 0777, 0600u);
}

TEST_F(SystemFiles, RegistryValuesRoundTripThroughTheStore) {
  // The bytes include 0 and 255, the ends of the range, and appear in the store as 010200ff.
  TMemoryStream value{std::vector<uint8_t>{1, 2, 0, 255}};
  TSystemUtils::SetRegValue(rrCurrentUser, u"Software\\Quorvane\\Glyphtide\\8.0\\Position\\Main Window", u"Position",
                            value);
  TMemoryStream other{std::vector<uint8_t>{7}};
  // The name is full of characters the store's own syntax uses: "=" ends a name, brackets mark a
  // key, "%" starts an escape and a line feed ends the entry. Each is written as "%" and two hex
  // digits, so "=" becomes %3D.
  TSystemUtils::SetRegValue(rrCurrentUser, u"Software\\Quorvane\\Glyphtide\\Updates", u"odd=[name]%\n", other);
  // Written after the Updates key, yet the store must list it under its own key's heading, next to
  // Position.
  TSystemUtils::SetRegValue(rrCurrentUser, u"Software\\Quorvane\\Glyphtide\\8.0\\Position\\Main Window", u"Other",
                            other);
  EXPECT_TRUE(std::filesystem::exists(Root() / "config/Quorvane/registry.dat"));

  TMemoryStream back;
  // The leading backslash and the different case of key and name must not matter to the lookup.
  EXPECT_TRUE(TSystemUtils::GetRegValue(rrCurrentUser, u"\\SOFTWARE\\Quorvane\\Glyphtide\\8.0\\Position\\Main Window",
                                        u"position", back));
  EXPECT_EQ(back.Bytes(), value.Bytes());
  EXPECT_TRUE(
      TSystemUtils::GetRegValue(rrCurrentUser, u"Software\\Quorvane\\Glyphtide\\Updates", u"odd=[name]%\n", back));
  EXPECT_EQ(back.Bytes(), other.Bytes());
  EXPECT_FALSE(TSystemUtils::GetRegValue(rrCurrentUser, u"Software\\Quorvane\\Glyphtide\\Updates", u"none", back));
  // The stream held the byte 7 from the read before, so a size of 0 shows that a failed lookup
  // empties it.
  EXPECT_EQ(back.Size(), 0);

  // Overwriting keeps one entry; the machine store is never written.
  TSystemUtils::SetRegValue(rrCurrentUser, u"Software\\Quorvane\\Glyphtide\\Updates", u"odd=[name]%\n", value);
  TSystemUtils::SetRegValue(rrLocalMachine, u"Software\\Quorvane\\Glyphtide", u"x", value);
  EXPECT_FALSE(std::filesystem::exists(Root() / "etc/Quorvane/registry.dat"));
  const std::string store = Get(Root() / "config/Quorvane/registry.dat");
  EXPECT_EQ(store,
            "[Software\\Quorvane\\Glyphtide\\8.0\\Position\\Main Window]\n"
            "Position=010200ff\n"
            "Other=07\n"
            "[Software\\Quorvane\\Glyphtide\\Updates]\n"
            "odd%3D%5Bname%5D%25%0A=010200ff\n");
}

TEST_F(SystemFiles, DamagedRegistryLinesAreSkipped) {
  // "Good" ends in a carriage return that must not spoil its digits. The other entries are broken
  // one by one: an odd number of digits, digits that are not hex, no equals sign, and escapes cut
  // short in a name and in a key.
  Put(Root() / "config/Quorvane/registry.dat",
      "garbage before any key=00\n[Key]\nGood=0a0b\r\nOdd=abc\nBad=zz\nNoEquals\n%=00\n[Broken%4]\nLost=01\n");
  TMemoryStream value;
  EXPECT_TRUE(TSystemUtils::GetRegValue(rrCurrentUser, u"Key", u"Good", value));
  EXPECT_EQ(value.Bytes(), (std::vector<uint8_t>{10, 11}));
  // All are looked up below "Key". "Lost" follows the unreadable heading, so finding it here would
  // mean that the heading had been passed over and its values added to the key before it.
  for (const char16_t* name : {u"Odd", u"Bad", u"NoEquals", u"%", u"Lost", u"garbage before any key"}) {
    EXPECT_FALSE(TSystemUtils::GetRegValue(rrCurrentUser, u"Key", name, value)) << testing::Show(name);
  }
}

}  // namespace
}  // namespace glyphtide
