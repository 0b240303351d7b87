// Where the update service asks, whom it trusts and where downloads go: the
// built-in server, the system's certificate authorities and the maker's key
// in the program; tests put in a loopback server, its certificate and a key
// of their own.
#pragma once

#include <filesystem>
#include <memory>

#include "foundation/text.h"
#include "services/https_transfer.h"
#include "services/installer_signature.h"

namespace glyphtide {

struct TUpdateServiceConfig {
  TText ServerURL;  // the request's address without query
  THttpsTransferOptions AnswerTransfer;
  THttpsTransferOptions InstallerTransfer;
  TEd25519PublicKey TrustedKey{};
  std::filesystem::path DownloadFolder;
  TText Application = u"gt";
  TText RunningVersion;  // dotted
  TText Edition;         // the architecture the program was built for
};

// "x64", "x86", "arm64" or "arm32" by the build's target.
TText BuildEdition();
// The maker's server and key, the system's CAs, the user's cache folder.
TUpdateServiceConfig BuiltInUpdateServiceConfig();

// The process-wide configuration (built-in until replaced).
const TUpdateServiceConfig& UpdateServiceConfig();
void SetUpdateServiceConfig(TUpdateServiceConfig aConfig);

// Hands the verified installer to the system.
class IInstallerLauncher {
 public:
  virtual ~IInstallerLauncher() = default;
  virtual bool Launch(const std::filesystem::path& aInstaller) = 0;
};

// The desktop's handler of the file: xdg-open with an argument vector.
class TXdgOpenInstallerLauncher : public IInstallerLauncher {
 public:
  bool Launch(const std::filesystem::path& aInstaller) override;
};

// The process-wide launcher (xdg-open until replaced); the previous one is
// returned, an empty one restores xdg-open.
IInstallerLauncher& InstallerLauncher();
std::unique_ptr<IInstallerLauncher> SetInstallerLauncher(std::unique_ptr<IInstallerLauncher> aLauncher);

}  // namespace glyphtide
