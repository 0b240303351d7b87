// The update lifecycle outside the dialog: comparing versions, the
// background check's schedule, recording a verified download and running a
// pending installer only when it still verifies and the user agreed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

#include "foundation/date_time.h"
#include "services/update_info.h"
#include "services/update_registry.h"
#include "services/update_service_config.h"

namespace glyphtide {

// Dotted versions part by part over the shorter count (a part that is no
// number counts -1): 1 when a is newer, -1 when older, 0 otherwise.
int CompareVersions(TTextView a, TTextView b);
// Empty (older records) or this build's edition.
bool IsUpdateForThisBuild(TTextView aEdition, const TUpdateServiceConfig& aConfig);

// The day number of aNow rounded to the nearest whole day, half to even.
int32_t DayNumber(TDateTime aNow);
// Whether a background check is due: never for an interval of 0 or less; the
// first time only records today in "LastUpdateCheck".
bool BackgroundCheckDue(TUpdateRegistry& aRegistry, int32_t aIntervalDays, TDateTime aNow);
void RecordSuccessfulCheck(TUpdateRegistry& aRegistry, TDateTime aNow);

// The claim of an installer of the answer.
TInstallerClaim ClaimOf(const TInstallerInfo& aInstaller, const TUpdateServiceConfig& aConfig);
// Verifies the file against the installer's claim and the trusted key.
bool VerifyDownloadedInstaller(const std::filesystem::path& aFileName, const TInstallerInfo& aInstaller,
                               const TUpdateServiceConfig& aConfig, TText& aMessage);
// Records the verified file as the pending update.
void RegisterDownload(TUpdateRegistry& aRegistry, const TInstallerInfo& aInstaller,
                      const std::filesystem::path& aFileName, const TUpdateServiceConfig& aConfig);

// Asked before a pending installer runs; false keeps it pending.
using TAskInstallConsent = std::function<bool(const TPendingUpdate& aUpdate)>;

// True when a pending update is newer than the running version, for this
// build, inside the download folder and still verifies; otherwise the
// record's path is emptied. With aRun, the installer is handed to the
// launcher when aConsent (none: consent given) agrees; the answer is then
// whether it was started.
bool CheckPendingUpdate(TUpdateRegistry& aRegistry, const TUpdateServiceConfig& aConfig, IInstallerLauncher& aLauncher,
                        bool aRun, const TAskInstallConsent& aConsent);

}  // namespace glyphtide
