// Proof that a downloaded installer is the maker's: its SHA-256 digest and
// an Ed25519 signature over one line naming the application, the version,
// the edition and that digest, checked against a trusted public key.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "foundation/text.h"

namespace glyphtide {

using TEd25519PublicKey = std::array<uint8_t, 32>;

// What the update answer claims of one installer.
struct TInstallerClaim {
  TText Application;  // "gt"
  TText Version;
  TText Edition;
  TText Digest;     // SHA-256, lowercase hexadecimal
  TText Signature;  // Ed25519, base64
};

// "gt 8.1.0.5 x64 <digest>": the bytes the signature covers.
std::string SignedInstallerLine(const TInstallerClaim& aClaim);

// Lowercase hexadecimal SHA-256 of the file's bytes; raises EInOutError when
// the file cannot be read.
TText Sha256OfFile(const std::filesystem::path& aFileName);
TText Sha256OfBytes(std::string_view aBytes);

// True when aSignature (base64) is a valid Ed25519 signature of aMessage.
bool VerifyEd25519(const TEd25519PublicKey& aKey, std::string_view aMessage, TTextView aSignature);

// Checks the signature of the claim, then the file's digest against it;
// aMessage tells what failed ("Okay!" when nothing did).
bool VerifyInstallerFile(const std::filesystem::path& aFileName, const TInstallerClaim& aClaim,
                         const TEd25519PublicKey& aKey, TText& aMessage);

}  // namespace glyphtide
