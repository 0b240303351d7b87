// Versions, the background schedule and the pending installer: it runs only
// when newer, for this build, inside the download folder, still verified
// and agreed to.
#include "services/pending_update.h"

#include <filesystem>

#include <gmock/gmock.h>

#include "foundation/text_paths.h"
#include "services/tests/loopback_https.h"
#include "services/update_download_folder.h"

namespace glyphtide {
namespace {

// Stands in for the real launcher: it starts nothing, reports success and keeps the paths in call
// order, so a test can tell a refused installer from one that was run.
class TRecordingLauncher : public IInstallerLauncher {
 public:
  bool Launch(const std::filesystem::path& aInstaller) override {
    Launched.push_back(aInstaller);
    return true;
  }
  std::vector<std::filesystem::path> Launched;
};

TEST(CompareVersionsTest, ComparesPartByPartOverTheShorterCount) {
  struct TCase {
    const char16_t* A;
    const char16_t* B;
    int Expected;
  };
  // Only the parts both versions have are compared, so 8.1 equals 8.1.0.5. Parts compare as
  // numbers: 10 beats 9, and 01 equals 1. A part that is no plain number, such as x or -1, ranks
  // below 0, and an empty version ranks below 8.0.
  const TCase cases[] = {
      {u"8.1", u"8.1.0.5", 0}, {u"8.2", u"8.1.9", 1}, {u"8.1.0.5", u"8.1.0.6", -1}, {u"10.0", u"9.9", 1},
      {u"8.x", u"8.0", -1},    {u"", u"8.0", -1},     {u"8.0.0.0", u"8.0.0.0", 0},  {u"9", u"8.5", 1},
      {u"8.01", u"8.1", 0},    {u"8.-1", u"8.0", -1},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(CompareVersions(c.A, c.B), c.Expected) << testing::Show(c.A) << " vs " << testing::Show(c.B);
  }
}

class PendingUpdateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fKey.Ok()) << "openssl could not make the test key";
    fConfig.TrustedKey = fKey.PublicKey();
    fConfig.DownloadFolder = fDir.path() / "cache" / "Glyphtide";
    fConfig.RunningVersion = u"8.0.0.0";
    fConfig.Edition = u"x64";
    PrepareUpdateDownloadFolder(fConfig.DownloadFolder);
    fInstaller = fConfig.DownloadFolder / "setup.bin";
    testing::WriteFileBytes(fInstaller, "installer bytes");
  }

  // A verified download of aVersion recorded as pending.
  void RecordDownload(const TText& aVersion) {
    TInstallerInfo info;
    info.Version = aVersion;
    // Version and Digest must be set before ClaimOf reads info, because the signature is made over
    // the line built from that claim.
    info.Digest = Sha256OfFile(fInstaller);
    info.Signature = fKey.Sign(SignedInstallerLine(ClaimOf(info, fConfig)));
    TText message;
    // A failed ASSERT leaves only this helper: nothing is registered then, but the calling test
    // goes on.
    ASSERT_TRUE(VerifyDownloadedInstaller(fInstaller, info, fConfig, message)) << testing::Show(message);
    RegisterDownload(fRegistry, info, fInstaller, fConfig);
  }

  bool Check(bool aRun, const TAskInstallConsent& aConsent = {}) {
    // With aRun false the check only reports whether an update is pending. The default aConsent is
    // an empty function.
    return CheckPendingUpdate(fRegistry, fConfig, fLauncher, aRun, aConsent);
  }
  // The fallback "NULL" keeps a missing value apart from a path that was emptied to "".
  TText StoredPath() const { return fRegistry.ReadString(u"Path", u"NULL"); }

  // Members are built in this order, and fKey and fRegistry take their paths from fDir, so fDir
  // has to stay first.
  testing::TempDir fDir;
  testing::TestSigningKey fKey{fDir.path()};
  TUpdateRegistry fRegistry{TRegistryStore(fDir.path() / "registry.dat")};
  TUpdateServiceConfig fConfig;
  TRecordingLauncher fLauncher;
  std::filesystem::path fInstaller;
};

TEST_F(PendingUpdateTest, ANewerVerifiedUpdateRunsWithConsent) {
  RecordDownload(u"8.1.0.5");
  EXPECT_TRUE(Check(false));
  EXPECT_TRUE(fLauncher.Launched.empty());
  EXPECT_TRUE(Check(true, [](const TPendingUpdate& aUpdate) { return aUpdate.Version == u"8.1.0.5"; }));
  EXPECT_THAT(fLauncher.Launched, ::testing::ElementsAre(fInstaller));
}

TEST_F(PendingUpdateTest, NoKeepsTheUpdatePending) {
  RecordDownload(u"8.1.0.5");
  // Refusing consent makes the result false but leaves the stored path alone, so the update can be
  // offered again.
  EXPECT_FALSE(Check(true, [](const TPendingUpdate&) { return false; }));
  EXPECT_TRUE(fLauncher.Launched.empty());
  EXPECT_EQ(StoredPath(), FromPath(fInstaller));
}

TEST_F(PendingUpdateTest, AnUpdateOfTheRunningVersionIsNotRunAndItsPathEmptied) {
  // The version equals the running one, so it is not newer, even though file and signature verify.
  RecordDownload(u"8.0.0.0");
  EXPECT_FALSE(Check(true));
  EXPECT_TRUE(fLauncher.Launched.empty());
  EXPECT_EQ(StoredPath(), u"");
  EXPECT_EQ(fRegistry.ReadString(u"Version", u""), u"8.0.0.0");  // the other values stay
}

TEST_F(PendingUpdateTest, AnotherEditionNeverRuns) {
  RecordDownload(u"8.1.0.5");
  // The record now says x86 while the configuration says x64. The installer itself is unchanged.
  fRegistry.WriteString(u"Edition", u"x86");
  EXPECT_FALSE(Check(true));
  EXPECT_TRUE(fLauncher.Launched.empty());
  EXPECT_EQ(StoredPath(), u"");
}

TEST_F(PendingUpdateTest, AFileChangedAfterDownloadIsNotRunAndTheRecordReset) {
  RecordDownload(u"8.1.0.5");
  // The new content has the same length, 15 bytes, and differs in the last letter, so a comparison
  // of sizes would not notice it.
  testing::WriteFileBytes(fInstaller, "installer bytez");
  EXPECT_FALSE(Check(true));
  EXPECT_TRUE(fLauncher.Launched.empty());
  EXPECT_EQ(StoredPath(), u"");
}

TEST_F(PendingUpdateTest, AFileMadeALinkIsNotRun) {
  RecordDownload(u"8.1.0.5");
  const std::filesystem::path copy = fDir.path() / "copy.bin";
  std::filesystem::copy_file(fInstaller, copy);
  std::filesystem::remove(fInstaller);
  // The link leads to an identical copy, so the digest still matches. What stops the launch is
  // that the path is a link.
  std::filesystem::create_symlink(copy, fInstaller);
  EXPECT_FALSE(Check(true));
  EXPECT_TRUE(fLauncher.Launched.empty());
}

TEST_F(PendingUpdateTest, AStoredPathOutsideTheDownloadFolderNeverRuns) {
  RecordDownload(u"8.1.0.5");
  const std::filesystem::path outside = fDir.path() / "setup.bin";
  // The copy outside has the same bytes as the verified installer, so its place alone rules it
  // out.
  std::filesystem::copy_file(fInstaller, outside);
  for (const std::filesystem::path& path : {outside, fConfig.DownloadFolder / ".." / "setup.bin"}) {
    fRegistry.WriteString(u"Path", FromPath(path));
    EXPECT_FALSE(Check(true)) << path;
  }
  EXPECT_TRUE(fLauncher.Launched.empty());
}

TEST_F(PendingUpdateTest, ARecordWithoutSignatureOrPathIsNotPending) {
  // Nothing has been recorded yet, so there is no path to run.
  EXPECT_FALSE(Check(true));
  RecordDownload(u"8.1.0.5");
  // This signature comes from the trusted key but covers another line, ending in 0000 instead of
  // the file's digest, so it does not vouch for this installer.
  fRegistry.WriteString(u"Signature", fKey.Sign("gt 8.1.0.5 x64 0000"));
  EXPECT_FALSE(Check(true));
  EXPECT_TRUE(fLauncher.Launched.empty());
}

TEST(BackgroundScheduleTest, IntervalZeroNeverChecksAndTheFirstStartOnlyRecordsToday) {
  testing::TempDir dir;
  TUpdateRegistry registry{TRegistryStore(dir.path() / "registry.dat")};
  const TDateTime now = 46000.6;  // rounds to day 46001
  EXPECT_FALSE(BackgroundCheckDue(registry, 0, now));
  EXPECT_FALSE(BackgroundCheckDue(registry, -3, now));
  // Intervals of zero or less return before anything is stored, hence the fallback -1. The first
  // call with a positive interval then stores today and is not yet due.
  EXPECT_EQ(registry.ReadInt(u"LastUpdateCheck", -1), -1);
  EXPECT_FALSE(BackgroundCheckDue(registry, 7, now));
  EXPECT_EQ(registry.ReadInt(u"LastUpdateCheck", -1), 46001);
  // The stored day is rounded but the current time is not: 46007.9 - 46001 is 6.9, short of the 7
  // days, while 46008.0 reaches them exactly.
  EXPECT_FALSE(BackgroundCheckDue(registry, 7, 46007.9));
  EXPECT_TRUE(BackgroundCheckDue(registry, 7, 46008.0));
  EXPECT_EQ(DayNumber(46000.5), 46000);  // half to even
  EXPECT_EQ(DayNumber(46001.5), 46002);
}

}  // namespace
}  // namespace glyphtide
