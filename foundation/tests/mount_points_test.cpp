/*
 * Checks which mount point is taken to hold a path, first on a fixed mount table and then on the
 * running system, with df as the reference. The second test also builds the disk lines of the
 * report with TMPDIR and HOME set, and expects a shared file system to be listed once.
 */
#include "foundation/mount_points.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "foundation/error_report.h"
#include "foundation/string_list.h"
#include "foundation/text.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

// The fifth field of a line is the mount point. In it, \040 is the octal escape for a blank. /tmp
// is mounted twice, and the last two lines are malformed: one has too few fields, the other a
// mount point that is not absolute.
constexpr std::string_view kMountInfo =
    "22 1 8:1 / / rw,relatime shared:1 - ext4 /dev/sda1 rw\n"
    "23 22 0:21 / /proc rw,nosuid - proc proc rw\n"
    "30 22 8:2 / /home rw,relatime shared:2 - ext4 /dev/sda2 rw\n"
    "31 30 8:3 / /home/ann/My\\040Disk rw - ext4 /dev/sda3 rw\n"
    "32 22 0:30 / /tmp rw - tmpfs tmpfs rw\n"
    "33 22 0:31 / /tmp rw - tmpfs tmpfs rw\n"
    "34 22 8:4 /sub /srv/data rw - xfs /dev/sdb1 rw\n"
    "a broken line\n"
    "35 22 8:5 / relative rw - ext4 /dev/sdc rw";

TEST(MountPoints, TheLongestMountPointThatHoldsThePath) {
  const struct {
    const char* Path;
    const char* Mount;
  } cases[] = {
      {"/", "/"},
      {"/etc/fonts", "/"},
      {"/home", "/home"},
      {"/home/ann", "/home"},
      {"/homework", "/"},  // a longer name is no parent
      {"/home/ann/My Disk/fonts", "/home/ann/My Disk"},
      {"/home/ann/My Disk2", "/home"},
      {"/tmp/x", "/tmp"},
      {"/srv/data/a", "/srv/data"},
      {"/srv", "/"},
  };
  // Parents are matched by whole path components: /home/ann/My Disk2 begins with the text of
  // /home/ann/My Disk but falls back to /home, and /srv lies above /srv/data, so it belongs to /.
  for (const auto& c : cases) EXPECT_EQ(MountPointIn(kMountInfo, c.Path), std::filesystem::path(c.Mount)) << c.Path;
  EXPECT_EQ(MountPointIn("", "/home"), std::filesystem::path("/"));
  // Four fields stop short of the mount point, so the answer is the root, as for an empty table.
  EXPECT_EQ(MountPointIn("1 2 3 4", "/home"), std::filesystem::path("/"));
}

// What df reports as the mount point of aFolder.
std::string DfMountPoint(const std::filesystem::path& aFolder) {
  std::string output;
  // df prints a heading first; tail keeps the last line, the mount point. The single quotes let a
  // path hold blanks, but not a single quote.
  FILE* pipe = popen(("df --output=target '" + aFolder.string() + "' | tail -n 1").c_str(), "r");
  if (!pipe) return output;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
  pclose(pipe);
  while (!output.empty() && output.back() == '\n') output.pop_back();
  return output;
}

// The report names each file system of the temporary files and the home
// folder by the mount point df gives, once, with its size and free space.
TEST(MountPoints, TheReportNamesTheFileSystemsOfTheTemporaryFilesAndTheHomeFolder) {
  testing::TempDir home;
  const testing::ScopedEnv homeVariable("HOME", home.path().string());
  const struct {
    const char* Name;
    std::string Temporary;
  } cases[] = {{"the same folder", home.path().string()}, {"/dev/shm", "/dev/shm"}, {"/", "/"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const testing::ScopedEnv temporary("TMPDIR", c.Temporary);
    const std::string tempMount = DfMountPoint(c.Temporary), homeMount = DfMountPoint(home.path());
    ASSERT_FALSE(tempMount.empty());
    EXPECT_EQ(MountPointOf(c.Temporary).string(), tempMount);
    EXPECT_EQ(MountPointOf(home.path()).string(), homeMount);
    TStringList lines;
    AddDiskLines(lines);
    std::vector<std::string> texts;
    for (size_t i = 0; i < lines.Count(); ++i) texts.push_back(ToUtf8(lines[i]));
    std::vector<std::string> expected;
    // With both folders on one file system the report has one group of three lines, otherwise two
    // groups with the temporary files first.
    if (tempMount == homeMount) {
      expected = {"Disk         : " + tempMount + " (temporary files, home folder)"};
    } else {
      expected = {"Disk         : " + tempMount + " (temporary files)", "Disk         : " + homeMount + " (home folder)"};
    }
    ASSERT_EQ(texts.size(), 3 * expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      EXPECT_EQ(texts[3 * i], expected[i]);
      EXPECT_EQ(texts[3 * i + 1].substr(0, 15), "Disk Size    : ");
      EXPECT_EQ(texts[3 * i + 2].substr(0, 15), "Disk Free    : ");
      EXPECT_NE(texts[3 * i + 1], "Disk Size    : 0 bytes");
    }
  }
}

}  // namespace
}  // namespace glyphtide
