/*
 * Decides when a background update check is due and whether a recorded installer may still be run.
 * RegisterDownload stores the claim and path of a download; CheckPendingUpdate later reads them
 * back and has PendingIsRunnable test version, edition, folder and file again, because the file or
 * the running version can change in between. Both ways of verifying a file end in
 * VerifyInstallerFile with a claim built here.
 */
#include "services/pending_update.h"

#include <cmath>
#include <filesystem>
#include <vector>

#include "foundation/integer_text.h"
#include "foundation/system_utils.h"
#include "foundation/text_paths.h"
#include "services/update_download_folder.h"

namespace glyphtide {

namespace {

constexpr char16_t kLastUpdateCheck[] = u"LastUpdateCheck";

// Always gives at least one part: empty text gives one empty part, and "1..2" gives "1", "" and
// "2".
std::vector<TTextView> SplitDots(TTextView aText) {
  std::vector<TTextView> parts;
  size_t start = 0;
  for (;;) {
    const size_t dot = aText.find(u'.', start);
    parts.push_back(aText.substr(start, dot == TTextView::npos ? TTextView::npos : dot - start));
    if (dot == TTextView::npos) return parts;
    start = dot + 1;
  }
}

// An unreadable part ranks below 0, so "1.x" is older than "1.0".
int64_t VersionPart(TTextView aPart) {
  TIntegerTextFormat format;
  format.Hexadecimal = false;
  format.Min = 0;
  int64_t value = -1;
  return TryParseIntegerText(aPart, format, value) ? value : -1;
}

bool PendingIsRunnable(const TPendingUpdate& aUpdate, const TUpdateServiceConfig& aConfig) {
  // Equal versions are refused as well, so the record of an update that is already installed no
  // longer counts.
  if (CompareVersions(aUpdate.Version, aConfig.RunningVersion) != 1) return false;
  if (!IsUpdateForThisBuild(aUpdate.Edition, aConfig)) return false;
  const std::filesystem::path path = ToPath(aUpdate.Path);
  if (!IsInsideFolder(path, aConfig.DownloadFolder)) return false;
  // A record without an edition has passed the test above; its claim then takes the edition of
  // this build.
  const TInstallerClaim claim{aConfig.Application, aUpdate.Version,
                              aUpdate.Edition.empty() ? aConfig.Edition : aUpdate.Edition, aUpdate.Digest,
                              aUpdate.Signature};
  TText message;
  return VerifyInstallerFile(path, claim, aConfig.TrustedKey, message);
}

}  // namespace

int CompareVersions(TTextView a, TTextView b) {
  const std::vector<TTextView> x = SplitDots(a);
  const std::vector<TTextView> y = SplitDots(b);
  // Parts compare as numbers, so "1.10" is newer than "1.9". Parts beyond the shorter text are not
  // looked at: "1.2" and "1.2.5" give 0.
  for (size_t i = 0; i < std::min(x.size(), y.size()); ++i) {
    const int64_t left = VersionPart(x[i]);
    const int64_t right = VersionPart(y[i]);
    if (right < left) return 1;
    if (left < right) return -1;
  }
  return 0;
}

bool IsUpdateForThisBuild(TTextView aEdition, const TUpdateServiceConfig& aConfig) {
  return aEdition.empty() || aEdition == aConfig.Edition;
}

int32_t DayNumber(TDateTime aNow) { return static_cast<int32_t>(std::nearbyint(aNow)); }

bool BackgroundCheckDue(TUpdateRegistry& aRegistry, int32_t aIntervalDays, TDateTime aNow) {
  if (aIntervalDays <= 0) return false;
  const int32_t last = aRegistry.ReadInt(kLastUpdateCheck, -1);
  if (last == -1) {
    RecordSuccessfulCheck(aRegistry, aNow);
    return false;
  }
  // The stored day is rounded while aNow keeps its fraction. A check at 100.75 is stored as 101,
  // so with an interval of 1 the next one is due from 102.0.
  return aNow - last >= aIntervalDays;
}

void RecordSuccessfulCheck(TUpdateRegistry& aRegistry, TDateTime aNow) {
  aRegistry.WriteInt(kLastUpdateCheck, DayNumber(aNow));
}

TInstallerClaim ClaimOf(const TInstallerInfo& aInstaller, const TUpdateServiceConfig& aConfig) {
  return {aConfig.Application, aInstaller.Version, aConfig.Edition, aInstaller.Digest, aInstaller.Signature};
}

bool VerifyDownloadedInstaller(const std::filesystem::path& aFileName, const TInstallerInfo& aInstaller,
                               const TUpdateServiceConfig& aConfig, TText& aMessage) {
  return VerifyInstallerFile(aFileName, ClaimOf(aInstaller, aConfig), aConfig.TrustedKey, aMessage);
}

void RegisterDownload(TUpdateRegistry& aRegistry, const TInstallerInfo& aInstaller,
                      const std::filesystem::path& aFileName, const TUpdateServiceConfig& aConfig) {
  aRegistry.SetUpdateInformation(
      {aInstaller.Signature, aInstaller.Digest, aInstaller.Version, aConfig.Edition, FromPath(aFileName)});
}

bool CheckPendingUpdate(TUpdateRegistry& aRegistry, const TUpdateServiceConfig& aConfig, IInstallerLauncher& aLauncher,
                        bool aRun, const TAskInstallConsent& aConsent) {
  TPendingUpdate update;
  const bool pending = aRegistry.GetUpdateInformation(update) && PendingIsRunnable(update, aConfig);
  if (!pending) {
    // Reset only when a path is recorded, so a call with nothing pending does not touch the
    // registry.
    if (!aRegistry.ReadString(u"Path", u"").empty()) aRegistry.Reset();
    return false;
  }
  if (!aRun) return true;
  // Declining returns before any reset, so the record stays and the question can come again.
  if (aConsent && !aConsent(update)) return false;
  return aLauncher.Launch(ToPath(update.Path));
}

}  // namespace glyphtide
