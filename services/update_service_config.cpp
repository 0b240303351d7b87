/*
 * Holds the process-wide update settings and installer launcher in function-local statics, created
 * on first use. UpdateServiceConfig fills its slot from the built-in values unless
 * SetUpdateServiceConfig filled it before, both under one lock. The launcher slot has no lock, so
 * replace it only while no other thread uses it.
 */
#include "services/update_service_config.h"

#include <mutex>

#include "foundation/system_utils.h"
#include "foundation/text_paths.h"
#include "services/update_download_folder.h"

namespace glyphtide {

namespace {

constexpr char16_t kUpdateServerURL[] = u"https://update.quorvane.com/process.php";

// The maker's Ed25519 public key; installers are signed with its private half.
constexpr TEd25519PublicKey kMakerKey = {0xbf, 0xd5, 0xea, 0x4a, 0xea, 0x8e, 0x81, 0xe5, 0x6c, 0xe4, 0x5f,
                                         0xb9, 0xf5, 0x0c, 0x33, 0x80, 0xe5, 0x3f, 0xb1, 0x29, 0x12, 0x34,
                                         0x68, 0xd7, 0x0a, 0x63, 0xa5, 0xb1, 0x62, 0x5b, 0x4b, 0xa8};

// 1 << 20 is 1,048,576 bytes and 1 << 30 is 1,073,741,824 bytes; they become the MaxBytes of the
// two transfers.
constexpr int64_t kMaxAnswerBytes = int64_t{1} << 20;
constexpr int64_t kMaxInstallerBytes = int64_t{1} << 30;

std::mutex& ConfigLock() {
  static std::mutex lock;
  return lock;
}

std::unique_ptr<TUpdateServiceConfig>& ConfigSlot() {
  static std::unique_ptr<TUpdateServiceConfig> config;
  return config;
}

std::unique_ptr<IInstallerLauncher>& LauncherSlot() {
  static std::unique_ptr<IInstallerLauncher> launcher = std::make_unique<TXdgOpenInstallerLauncher>();
  return launcher;
}

}  // namespace

// Decided by the compiler's target macros, so a 32-bit build names its own architecture even on a
// 64-bit system, where SystemArchitecture goes by uname. A target outside the four gives "other".
TText BuildEdition() {
#if defined(__x86_64__)
  return u"x64";
#elif defined(__i386__)
  return u"x86";
#elif defined(__aarch64__)
  return u"arm64";
#elif defined(__arm__)
  return u"arm32";
#else
  return u"other";
#endif
}

TUpdateServiceConfig BuiltInUpdateServiceConfig() {
  TUpdateServiceConfig config;
  config.ServerURL = kUpdateServerURL;
  config.AnswerTransfer.MaxBytes = kMaxAnswerBytes;
  config.InstallerTransfer.MaxBytes = kMaxInstallerBytes;
  config.TrustedKey = kMakerKey;
  config.DownloadFolder = DefaultUpdateDownloadFolder();
  config.RunningVersion = TSystemUtils::AppVersion();
  config.Edition = BuildEdition();
  return config;
}

const TUpdateServiceConfig& UpdateServiceConfig() {
  std::lock_guard guard(ConfigLock());
  if (!ConfigSlot()) ConfigSlot() = std::make_unique<TUpdateServiceConfig>(BuiltInUpdateServiceConfig());
  // The lock covers the slot, not the object returned: SetUpdateServiceConfig destroys the old
  // one, so do not keep this reference across a replacement.
  return *ConfigSlot();
}

void SetUpdateServiceConfig(TUpdateServiceConfig aConfig) {
  std::lock_guard guard(ConfigLock());
  ConfigSlot() = std::make_unique<TUpdateServiceConfig>(std::move(aConfig));
}

bool TXdgOpenInstallerLauncher::Launch(const std::filesystem::path& aInstaller) {
  return TSystemUtils::ExecuteApplication("/usr/bin/xdg-open", {FromPath(aInstaller)});
}

IInstallerLauncher& InstallerLauncher() { return *LauncherSlot(); }

std::unique_ptr<IInstallerLauncher> SetInstallerLauncher(std::unique_ptr<IInstallerLauncher> aLauncher) {
  std::unique_ptr<IInstallerLauncher> previous = std::move(LauncherSlot());
  // An empty aLauncher is replaced by the default here, so the slot is filled again after the move
  // above and InstallerLauncher can dereference it without a check.
  LauncherSlot() = aLauncher ? std::move(aLauncher) : std::make_unique<TXdgOpenInstallerLauncher>();
  return previous;
}

}  // namespace glyphtide
