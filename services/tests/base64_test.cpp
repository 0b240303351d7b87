/*
 * Checks the Base64 encoder and decoder in three ways: against known pairs, against malformed
 * texts, and against Python's encoder on pseudo-random bytes. Decoding is strict: a malformed text
 * returns false and empties the output.
 */
#include "services/base64.h"

#include <random>

#include "testing/test_support.h"

namespace glyphtide::testing {
namespace {

TEST(Base64, KnownVectors) {
  const std::pair<std::string, const char*> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\0\xFF\xFE", 3), "AP/+"},
  };
  for (const auto& [bytes, text] : cases) {
    EXPECT_EQ(Show(Base64Encode(bytes)), text);
    // The old content shows that decoding replaces the output and does not append to it.
    std::string decoded = "stale";
    EXPECT_TRUE(Base64Decode(FromUtf8(text), decoded)) << text;
    EXPECT_EQ(decoded, bytes) << text;
  }
}

TEST(Base64, InvalidTextGivesNoBytes) {
  // Wrong padding, line breaks, blanks and letters outside the alphabet are refused, and so are
  // unused bits that are not zero: g has the value 32, whose low four bits are 0, so "Zg==" is
  // valid, while h is 33 and leaves a 1 in "Zh==".
  const std::u16string cases[] = {
      u"Zg=",      u"Zg",       u"Zg=a",  u"Z===",       u"====",      u"Zh==", u"Zm9=",
      u"Zm8=Zm9v", u"Zm9v\r\n", u"Zm 9v", u"Zm9vYg==\n", u"Zm9\u00E9", u"Zm-_", u"Zm9v=",
  };
  for (const std::u16string& text : cases) {
    std::string decoded = "stale";
    EXPECT_FALSE(Base64Decode(text, decoded)) << Show(text);
    EXPECT_TRUE(decoded.empty()) << Show(text);
  }
}

TEST(Base64, EqualsPythonsEncoderOnRandomBytes) {
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 random(20240506);
  std::vector<std::string> inputs;
  // The lengths cover the three remainders of a division by 3, and with them no padding, one sign
  // and two signs.
  for (size_t length : {0, 1, 2, 3, 4, 5, 31, 32, 33, 1000, 4099}) {
    std::string bytes(length, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    inputs.push_back(bytes);
  }
  std::string hexList;
  for (const std::string& bytes : inputs) {
    // The bytes travel as hex digits, which need no escaping inside the Python source.
    std::string hex;
    for (unsigned char c : bytes) {
      static const char digits[] = "0123456789abcdef";
      hex += digits[c >> 4];
      hex += digits[c & 15];
    }
    hexList += "'" + hex + "',\n";
  }
  std::string output;
  ASSERT_EQ(
      RunPython("import base64\nfor h in [" + hexList + "]:\n    print(base64.b64encode(bytes.fromhex(h)).decode())\n",
                output),
      0);
  std::string ours;
  for (const std::string& bytes : inputs) {
    const TText text = Base64Encode(bytes);
    // Python prints one line per input, an empty one for the empty input, so the same line ends
    // are added here.
    ours += Show(text) + "\n";
    std::string decoded;
    EXPECT_TRUE(Base64Decode(text, decoded));
    EXPECT_EQ(decoded, bytes);
  }
  EXPECT_EQ(ours, output);
}

}  // namespace
}  // namespace glyphtide::testing
