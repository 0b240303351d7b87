// The update server's answer: whether an update exists, the bracket-markup
// text to show and the installers offered, each with its SHA-256 digest and
// the maker's Ed25519 signature.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "foundation/exceptions.h"
#include "foundation/text.h"

namespace glyphtide {

GLYPHTIDE_DECLARE_EXCEPTION(EUpdateInfoError, Exception);

struct TInstallerInfo {
  int32_t ID = 0;
  TText Version;
  TText URL;
  TText Digest;     // "sha256": lowercase hexadecimal
  TText Signature;  // "signature": Ed25519, base64
  TText NoCache;
};

class TUpdateInfo {
 public:
  // At most this many installers are kept; later ones are dropped.
  static constexpr size_t kMaxInstallers = 64;

  // Raises EUpdateInfoError ("Invalid versioninfo format", "Unsupported
  // versioninfo format") for answers that cannot be used; installers that
  // lack a part are dropped.
  void LoadFromStream(std::string_view aBytes);

  const TInstallerInfo* GetInstallerInfo(int32_t aID) const;
  bool HasUpdates() const { return fHasUpdates; }
  const TText& UpdateText() const { return fUpdateText; }
  const std::vector<std::unique_ptr<TInstallerInfo>>& Installers() const { return fInstallers; }

 private:
  std::vector<std::unique_ptr<TInstallerInfo>> fInstallers;
  TText fUpdateText;
  bool fHasUpdates = false;
};

}  // namespace glyphtide
