/*
 * Checks how a download address becomes a local file name and how the folder that receives the
 * file is prepared. The cases work on real files, links and permission bits inside a temporary
 * directory, so each result is read back from the file system. The folder must be prepared before
 * a file is created in it, and a path is tested against the folder afterwards.
 */
#include "services/update_download_folder.h"

#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "foundation/system_utils.h"
#include "services/tests/loopback_https.h"

namespace glyphtide {
namespace {

TEST(UpdateDownloadFolderTest, NamesAreTheLastSegmentOfSafeCharactersOnly) {
  struct TCase {
    const char16_t* URL;
    const char16_t* Name;
  };
  // One unsuitable character rejects the whole segment instead of being removed: "a%20b.bin" gives
  // "installer", not "a20b.bin". Percent escapes are not decoded, query and fragment are cut off
  // first, and text without a slash counts as the last segment.
  const TCase cases[] = {
      {u"https://x.com/files/Glyphtide-8.1_setup.tar.gz", u"Glyphtide-8.1_setup.tar.gz"},
      {u"https://x.com/files/setup.bin?nocache=5#top", u"setup.bin"},
      {u"https://x.com/files/..", u"installer"},
      {u"https://x.com/files/.", u"installer"},
      {u"https://x.com/files/%2e%2e%2f", u"installer"},
      {u"https://x.com/files/%2e%2e", u"installer"},
      {u"https://x.com/files/", u"installer"},
      {u"https://x.com/files/a%20b.bin", u"installer"},
      {u"https://x.com/files/\u00e9t\u00e9.bin", u"installer"},
      {u"https://x.com/files/a%2Fb", u"installer"},
      {u"setup", u"setup"},
  };
  for (const TCase& c : cases) EXPECT_EQ(SanitizedInstallerName(c.URL), c.Name) << testing::Show(c.URL);
}

TEST(UpdateDownloadFolderTest, TheFolderIsTheUsersCacheAndOwnerOnly) {
  testing::TempDir dir;
  testing::ScopedEnv cache("XDG_CACHE_HOME", dir.path().string());
  const std::filesystem::path folder = DefaultUpdateDownloadFolder();
  EXPECT_EQ(folder, dir.path() / "Quorvane" / "Glyphtide");
  std::filesystem::create_directories(folder);
  // Sets the mode explicitly because create_directories is subject to the umask; the folder now
  // exists with wide permissions that the preparation must narrow to 0700.
  chmod(folder.c_str(), 0777);
  PrepareUpdateDownloadFolder(folder);
  struct stat info {};
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(UpdateDownloadFolderTest, ALinkInPlaceOfTheFolderIsRefused) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "elsewhere");
  std::filesystem::create_directory_symlink(dir.path() / "elsewhere", dir.path() / "Glyphtide");
  EXPECT_THROW(PrepareUpdateDownloadFolder(dir.path() / "Glyphtide"), EInOutError);
}

TEST(UpdateDownloadFolderTest, ANewFileReplacesAPlantedLinkWithoutFollowingIt) {
  testing::TempDir dir;
  const std::filesystem::path victim = dir.path() / "victim.txt";
  testing::WriteFileBytes(victim, "keep me");
  const std::filesystem::path target = dir.path() / "setup.bin";
  std::filesystem::create_symlink(victim, target);
  const int handle = CreateDownloadFile(target);
  ASSERT_GE(handle, 0);
  ASSERT_EQ(write(handle, "new", 3), 3);
  close(handle);
  // is_symlink looks at the entry itself, so this shows that the link was replaced, while the
  // unchanged victim shows that nothing was written through it.
  EXPECT_FALSE(std::filesystem::is_symlink(target));
  EXPECT_EQ(testing::ReadFileBytes(target), "new");
  EXPECT_EQ(testing::ReadFileBytes(victim), "keep me");
}

TEST(UpdateDownloadFolderTest, OnlyFilesDirectlyInsideTheFolderCount) {
  testing::TempDir dir;
  const std::filesystem::path folder = dir.path() / "Glyphtide";
  PrepareUpdateDownloadFolder(folder);
  testing::WriteFileBytes(folder / "setup.bin", "x");
  testing::WriteFileBytes(dir.path() / "outside.bin", "x");
  std::filesystem::create_symlink(dir.path() / "outside.bin", folder / "link.bin");
  EXPECT_TRUE(IsInsideFolder(folder / "setup.bin", folder));
  EXPECT_FALSE(IsInsideFolder(dir.path() / "outside.bin", folder));
  // This path begins with the folder's own text yet leads out of it, so comparing prefixes would
  // not be enough.
  EXPECT_FALSE(IsInsideFolder(folder / ".." / "outside.bin", folder));
  // The link's name lies in the folder but its target does not, and the target decides.
  EXPECT_FALSE(IsInsideFolder(folder / "link.bin", folder));
  EXPECT_FALSE(IsInsideFolder("setup.bin", folder));
}

}  // namespace
}  // namespace glyphtide
