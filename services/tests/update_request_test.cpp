/*
 * Checks the address sent to the update server: how values are escaped, which parameters appear in
 * which order, and what stands in for the machine's id. The escaping matters to the whole request,
 * because a raw "&" or "=" in a value would read as a further parameter.
 */
#include "services/update_request.h"

#include <fstream>

#include <gmock/gmock.h>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

TEST(UpdateRequestTest, PercentEncodingLeavesOnlyUnreservedCharacters) {
  EXPECT_EQ(PercentEncode(u"aZ09-._~"), u"aZ09-._~");
  EXPECT_EQ(PercentEncode(u"de&x=1 #?/"), u"de%26x%3D1%20%23%3F%2F");
  EXPECT_EQ(PercentEncode(u"\u00e9"), u"%C3%A9");
}

TEST(UpdateRequestTest, TheRequestNamesEveryParameterInOrderWithEncodedValues) {
  TUpdateServiceConfig config;
  config.ServerURL = u"https://127.0.0.1:1/process.php";
  config.RunningVersion = u"8.0.0.0";
  config.Edition = u"x64";
  const std::string url = ToUtf8(BuildUpdateRequestURL(config, 1, u"de&evil=1"));
  // The sid and hash patterns accept an empty value, since a machine without an id file has
  // nothing to send. The language "de&evil=1" must stay one value, "de%26evil%3D1".
  EXPECT_THAT(url, ::testing::MatchesRegex(
                       "https://127\\.0\\.0\\.1:1/process\\.php\\?plt=other&pltver=&pltverbld=0&pltversp=0\\.0&"
                       "pltlng=[a-z]+&app=gt&ver=8\\.0\\.0\\.0&tar=x64&arc=[a-z0-9]+&lng=de%26evil%3D1&"
                       "sid=[0-9a-f]*&mod=1&hash=[0-9a-f]*"));
}

TEST(UpdateRequestTest, TheMachineIdSentIsNeverTheRawOne) {
  std::ifstream file("/etc/machine-id");
  std::string raw;
  std::getline(file, raw);
  const TText sent = ReadMachineGuid();
  if (raw.empty()) {
    EXPECT_EQ(sent, u"");
  } else {
    // A raw machine id also has 32 characters, so the length alone proves nothing and the
    // comparison below is needed.
    EXPECT_EQ(sent.size(), 32u);
    EXPECT_NE(ToUtf8(sent), raw);
  }
}

}  // namespace
}  // namespace glyphtide
