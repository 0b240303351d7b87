// The update server's answer: what is read, what is refused, what is dropped.
#include "services/update_info.h"

#include <gmock/gmock.h>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

// Sixty-four hexadecimal digits, the length of a SHA-256 value; the shorter "abc" used further
// down gets its installer dropped.
constexpr char kDigest[] = "9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08";

std::string Installer(const std::string& aId, const std::string& aInner, const std::string& aVersion = "8.1.0.5") {
  return "<installer id=\"" + aId + "\" version=\"" + aVersion + "\">" + aInner + "</installer>";
}

// Builds an installer with every part the reader requires. The blanks around the signature are
// deliberate: the reading test expects "c2ln" without them.
std::string FullInstaller(const std::string& aId) {
  return Installer(aId, "<url>https://x.com/a.bin</url><sha256>" + std::string(kDigest) +
                            "</sha256><signature> c2ln </signature><nocache>77</nocache>");
}

// The blanks around the update text serve the same purpose as those in the signature, since the
// text is expected back trimmed. Passing another aVersion changes only the format version of the
// answer, not that of an installer.
std::string Answer(const std::string& aBody, const std::string& aVersion = "0.1") {
  return "<?xml version=\"1.0\"?><versioninfo version=\"" + aVersion +
         "\"><haveupdate>true</haveupdate><updateinfo>  [h2]New[/h2]  </updateinfo>" + aBody + "</versioninfo>";
}

// Turns the outcome into text so that one table can compare it. An answer that loads without an
// exception yields "read", which matches none of the expected messages, so a wrongly accepted
// answer fails the comparison.
std::string FailureOf(const std::string& aAnswer) {
  TUpdateInfo info;
  try {
    info.LoadFromStream(aAnswer);
  } catch (const EUpdateInfoError& e) {
    return ToUtf8(e.Message());
  }
  return "read";
}

TEST(UpdateInfoTest, ReadsTheAnswerAndItsInstallers) {
  TUpdateInfo info;
  info.LoadFromStream(Answer(FullInstaller("1") + FullInstaller("x")));
  EXPECT_TRUE(info.HasUpdates());
  EXPECT_EQ(info.UpdateText(), u"[h2]New[/h2]");
  ASSERT_EQ(info.Installers().size(), 2u);
  const TInstallerInfo* first = info.GetInstallerInfo(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Version, u"8.1.0.5");
  EXPECT_EQ(first->URL, u"https://x.com/a.bin");
  EXPECT_EQ(ToUtf8(first->Digest), kDigest);
  EXPECT_EQ(first->Signature, u"c2ln");
  EXPECT_EQ(first->NoCache, u"77");
  // The installer with id "x" is kept with ID 0 rather than dropped, so a bad id alone does not
  // lose an entry.
  EXPECT_EQ(info.Installers()[1]->ID, 0);  // a non-number id
  EXPECT_EQ(info.GetInstallerInfo(5), nullptr);
}

TEST(UpdateInfoTest, RefusesAnswersThatCannotBeUsed) {
  struct TCase {
    std::string Answer;
    const char* Expected;
  };
  // A missing or different version is reported as unsupported, while a wrong root element, a
  // missing haveupdate, an empty updateinfo, cut-off XML, empty input and bytes that are not UTF-8
  // are reported as invalid. The second case has no version attribute at all and still counts as
  // unsupported.
  const TCase cases[] = {
      {Answer("", "0.2"), "Unsupported versioninfo format"},
      {"<versioninfo><haveupdate>true</haveupdate><updateinfo>x</updateinfo></versioninfo>",
       "Unsupported versioninfo format"},
      {"<other version=\"0.1\"/>", "Invalid versioninfo format"},
      {"<versioninfo version=\"0.1\"><updateinfo>x</updateinfo></versioninfo>", "Invalid versioninfo format"},
      {"<versioninfo version=\"0.1\"><haveupdate>true</haveupdate><updateinfo/></versioninfo>",
       "Invalid versioninfo format"},
      {"<versioninfo version=\"0.1\"><haveupdate>tr", "Invalid versioninfo format"},
      {"", "Invalid versioninfo format"},
      {std::string(1000, '\xff'), "Invalid versioninfo format"},
  };
  for (const TCase& c : cases) EXPECT_EQ(FailureOf(c.Answer), c.Expected) << c.Answer;
}

TEST(UpdateInfoTest, InstallersLackingAPartAreDropped) {
  const std::string url = "<url>https://x.com/a.bin</url>";
  const std::string digest = "<sha256>" + std::string(kDigest) + "</sha256>";
  const std::string signature = "<signature>c2ln</signature>";
  const std::string md5Only = "<md5>0cc175b9c0f1b6a831c399e269772661</md5>";
  TUpdateInfo info;
  // Each of the first six lacks one thing: 1 the address, 2 the digest, 3 the signature, 4 a
  // SHA-256 in place of the MD5, 5 a digest of full length, 6 the version attribute. Only 7 is
  // complete, so a single survivor with that ID proves all six checks.
  info.LoadFromStream(Answer(Installer("1", digest + signature) + Installer("2", url + signature) +
                             Installer("3", url + digest) + Installer("4", url + md5Only + signature) +
                             Installer("5", url + "<sha256>abc</sha256>" + signature) + "<installer id=\"6\">" + url +
                             digest + signature + "</installer>" + Installer("7", url + digest + signature)));
  ASSERT_EQ(info.Installers().size(), 1u);
  EXPECT_EQ(info.Installers()[0]->ID, 7);
}

TEST(UpdateInfoTest, TenThousandInstallersKeepOnlyTheFirstFew) {
  std::string body;
  // The ids run from 0 in document order, so keeping the first 64 entries means that 63 is found
  // and 64 is not.
  for (int i = 0; i < 10000; ++i) body += FullInstaller(std::to_string(i));
  TUpdateInfo info;
  info.LoadFromStream(Answer(body));
  EXPECT_EQ(info.Installers().size(), TUpdateInfo::kMaxInstallers);
  EXPECT_NE(info.GetInstallerInfo(63), nullptr);
  EXPECT_EQ(info.GetInstallerInfo(64), nullptr);
}

}  // namespace
}  // namespace glyphtide
