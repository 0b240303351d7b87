// Digests against sha256sum, signatures made by openssl with a test key.
#include "services/installer_signature.h"

#include <filesystem>

#include "foundation/text_paths.h"
#include "services/tests/loopback_https.h"

namespace glyphtide {
namespace {

class InstallerSignatureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fKey.Ok()) << "openssl could not make the test key";
    ASSERT_TRUE(fOtherKey.Ok());
    fFile = fDir.path() / "setup.bin";
    testing::WriteFileBytes(fFile, "the installer's bytes\n" + std::string(100000, '\x7f'));
    fClaim = {u"gt", u"8.1.0.5", u"x64", Sha256OfFile(fFile), {}};
    // The signature is still empty at this point, which does not matter because the signed line
    // holds only application, version, edition and digest. The digest must already be in the
    // claim.
    fClaim.Signature = fKey.Sign(SignedInstallerLine(fClaim));
    ASSERT_FALSE(fClaim.Signature.empty());
  }

  bool Verify(const TInstallerClaim& aClaim, const TEd25519PublicKey& aKey, TText& aMessage) {
    return VerifyInstallerFile(fFile, aClaim, aKey, aMessage);
  }

  testing::TempDir fDir;
  testing::TempDir fOtherDir;
  // Members are built in declaration order, so both folders exist before openssl writes keys into
  // them. Each key has its own folder because the file names are fixed: in a shared one, the
  // second signing.pem would replace the one fKey signs with.
  testing::TestSigningKey fKey{fDir.path()};
  testing::TestSigningKey fOtherKey{fOtherDir.path()};
  std::filesystem::path fFile;
  TInstallerClaim fClaim;
};

TEST_F(InstallerSignatureTest, DigestsAgreeWithSha256sum) {
  // An empty input, a short one, and 3 << 20 = 3145728 bytes, so that the file digest is also
  // compared on a large file.
  for (const std::string& bytes : {std::string(), std::string("abc"), std::string(3 << 20, 'q')}) {
    const std::filesystem::path file = fDir.path() / "digest.bin";
    testing::WriteFileBytes(file, bytes);
    EXPECT_EQ(ToUtf8(Sha256OfFile(file)), testing::Sha256Sum(file)) << bytes.size();
    EXPECT_EQ(Sha256OfBytes(bytes), Sha256OfFile(file));
  }
}

TEST_F(InstallerSignatureTest, TheSignedLineNamesApplicationVersionEditionAndDigest) {
  EXPECT_EQ(SignedInstallerLine({u"gt", u"8.1", u"x64", u"ab12", u"sig"}), "gt 8.1 x64 ab12");
}

TEST_F(InstallerSignatureTest, AnInstallerOfTheMakerVerifies) {
  TText message;
  EXPECT_TRUE(Verify(fClaim, fKey.PublicKey(), message)) << testing::Show(message);
  EXPECT_EQ(message, u"Okay!");
}

TEST_F(InstallerSignatureTest, EveryForgeryFails) {
  TText message;
  EXPECT_FALSE(Verify(fClaim, fOtherKey.PublicKey(), message)) << "another key";

  TInstallerClaim otherVersion = fClaim;
  otherVersion.Version = u"9.0.0.0";  // the signature is of 8.1.0.5
  EXPECT_FALSE(Verify(otherVersion, fKey.PublicKey(), message)) << "a signature for another version";

  TInstallerClaim otherEdition = fClaim;
  otherEdition.Edition = u"x86";
  EXPECT_FALSE(Verify(otherEdition, fKey.PublicKey(), message)) << "another edition";

  // An empty signature, text outside the base64 alphabet, and valid base64 that decodes to three
  // bytes where Ed25519 needs 64.
  for (const TText& signature : {TText(), TText(u"not base64!"), TText(u"AAAA")}) {
    TInstallerClaim broken = fClaim;
    broken.Signature = signature;
    EXPECT_FALSE(Verify(broken, fKey.PublicKey(), message)) << testing::Show(signature);
  }

  // One byte of the file changed: the signed digest no longer matches.
  std::string bytes = testing::ReadFileBytes(fFile);
  // The first line takes 22 bytes, so index 5000 falls in the filler and turns 0x7f into 0x7e. The
  // length stays the same.
  bytes[5000] ^= 1;
  testing::WriteFileBytes(fFile, bytes);
  EXPECT_FALSE(Verify(fClaim, fKey.PublicKey(), message));
  // The file is digested again after the write: the message gives the claimed digest first, then
  // the one the changed file has.
  EXPECT_EQ(message, u"Expected " + fClaim.Digest + u" but has " + Sha256OfFile(fFile));
}

TEST_F(InstallerSignatureTest, AMissingFileOrALinkIsNotVerified) {
  TText message;
  const std::filesystem::path link = fDir.path() / "link.bin";
  std::filesystem::create_symlink(fFile, link);
  // The link leads to the genuine file and the claim is valid, so only the link itself can cause
  // the refusal.
  EXPECT_FALSE(VerifyInstallerFile(link, fClaim, fKey.PublicKey(), message));
  EXPECT_EQ(message, u"File not found: " + FromPath(link));
  EXPECT_FALSE(VerifyInstallerFile(fDir.path() / "none", fClaim, fKey.PublicKey(), message));
}

}  // namespace
}  // namespace glyphtide
