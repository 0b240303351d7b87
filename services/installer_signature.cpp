/*
 * Ties a file to a signed claim in two steps: VerifyEd25519 shows that the claim's line, digest
 * included, was signed with the key's private half, and Sha256OfFile shows that the file has that
 * digest. VerifyInstallerFile joins the two and reports failures as text. The OpenSSL objects and
 * the file descriptor are held by owners that free them on each way out, exceptions included.
 */
#include "services/installer_signature.h"

#include <fcntl.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include <openssl/evp.h>

#include "foundation/system_utils.h"
#include "foundation/text_paths.h"
#include "services/base64.h"

namespace glyphtide {

namespace {

// Files are hashed in blocks of 1 MiB, so memory use does not grow with their size.
constexpr size_t kReadBlock = 1 << 20;

struct TDigestContextFree {
  void operator()(EVP_MD_CTX* aContext) const { EVP_MD_CTX_free(aContext); }
};
using TDigestContext = std::unique_ptr<EVP_MD_CTX, TDigestContextFree>;

struct TKeyFree {
  void operator()(EVP_PKEY* aKey) const { EVP_PKEY_free(aKey); }
};

// High half of each byte first: the byte 0xA7 becomes "a7".
TText Hex(const unsigned char* aBytes, unsigned aCount) {
  static constexpr char16_t kDigits[] = u"0123456789abcdef";
  TText text;
  for (unsigned i = 0; i < aCount; ++i) {
    text += kDigits[aBytes[i] >> 4];
    text += kDigits[aBytes[i] & 15];
  }
  return text;
}

TDigestContext NewSha256() {
  TDigestContext context(EVP_MD_CTX_new());
  if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
    throw Exception(u"SHA-256 is not available");
  return context;
}

// Ends the digest; the context takes no more data afterwards.
TText Finish(EVP_MD_CTX* aContext) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned size = 0;
  if (EVP_DigestFinal_ex(aContext, digest, &size) != 1) throw Exception(u"SHA-256 failed");
  return Hex(digest, size);
}

class TFileHandle {
 public:
  explicit TFileHandle(const std::filesystem::path& aFileName)
      : fHandle(open(aFileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW)) {}
  ~TFileHandle() {
    if (fHandle >= 0) close(fHandle);
  }
  int Get() const { return fHandle; }

 private:
  int fHandle;
};

}  // namespace

// Field order and the single spaces are part of the signed bytes; changing either makes existing
// signatures fail. The digest goes in as given, without a change of letter case.
std::string SignedInstallerLine(const TInstallerClaim& aClaim) {
  return ToUtf8(aClaim.Application + u" " + aClaim.Version + u" " + aClaim.Edition + u" " + aClaim.Digest);
}

TText Sha256OfBytes(std::string_view aBytes) {
  TDigestContext context = NewSha256();
  EVP_DigestUpdate(context.get(), aBytes.data(), aBytes.size());
  return Finish(context.get());
}

TText Sha256OfFile(const std::filesystem::path& aFileName) {
  TFileHandle file(aFileName);
  if (file.Get() < 0) throw EInOutError(u"Cannot read " + FromPath(aFileName), aFileName);
  TDigestContext context = NewSha256();
  std::vector<unsigned char> block(kReadBlock);
  for (;;) {
    const ssize_t count = read(file.Get(), block.data(), block.size());
    if (count < 0) throw EInOutError(u"Cannot read " + FromPath(aFileName), aFileName);
    if (count == 0) break;
    EVP_DigestUpdate(context.get(), block.data(), static_cast<size_t>(count));
  }
  return Finish(context.get());
}

bool VerifyEd25519(const TEd25519PublicKey& aKey, std::string_view aMessage, TTextView aSignature) {
  std::string signature;
  // An Ed25519 signature has exactly 64 bytes.
  if (!Base64Decode(aSignature, signature) || signature.size() != 64) return false;
  std::unique_ptr<EVP_PKEY, TKeyFree> key(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, aKey.data(), aKey.size()));
  TDigestContext context(EVP_MD_CTX_new());
  if (!key || !context) return false;
  // No digest is named because Ed25519 does its own hashing and takes the message in one call.
  if (EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
  // Only 1 means valid; 0 is a mismatch and negative values are errors, so a plain truth test
  // would accept errors.
  return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                          reinterpret_cast<const unsigned char*>(aMessage.data()), aMessage.size()) == 1;
}

bool VerifyInstallerFile(const std::filesystem::path& aFileName, const TInstallerClaim& aClaim,
                         const TEd25519PublicKey& aKey, TText& aMessage) {
  aMessage = u"Okay!";
  // Comes first because the digest means nothing until the signature over it holds.
  if (!VerifyEd25519(aKey, SignedInstallerLine(aClaim), aClaim.Signature)) {
    aMessage = u"The installer's signature is not the maker's";
    return false;
  }
  std::error_code error;
  // symlink_status looks at the name itself, so a link to a regular file is refused like a missing
  // file.
  if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(aFileName, error))) {
    aMessage = u"File not found: " + FromPath(aFileName);
    return false;
  }
  try {
    const TText digest = Sha256OfFile(aFileName);
    // Sha256OfFile gives lowercase digits, so the claim's digest is lowered to match.
    if (digest == LowerCase(aClaim.Digest)) return true;
    aMessage = u"Expected " + aClaim.Digest + u" but has " + digest;
  } catch (const Exception& e) {
    aMessage = u"Error: " + e.Message();
  }
  return false;
}

}  // namespace glyphtide
