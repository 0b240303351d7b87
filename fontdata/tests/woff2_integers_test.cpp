/*
 * Checks the two variable-length integer codings of WOFF2 in both directions: exact bytes,
 * predicted size, decoded value and stream position after a read. Some tables hold the values
 * around which an encoding grows, others hold input that must be refused, and the last test
 * compares with fontTools. Hex turns bytes into text for failure messages and for the Python
 * script.
 */
#include "fontdata/woff2_integers.h"

#include <random>
#include <sstream>
#include <vector>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

using Bytes = std::vector<uint8_t>;

std::string Hex(const Bytes& aBytes) {
  static const char* digits = "0123456789abcdef";
  std::string result;
  // High nibble first and in lower case, 0x8F giving 8f, because the last test compares this text
  // with the output of Python's bytes.hex().
  for (uint8_t b : aBytes) result += {digits[b >> 4], digits[b & 15]};
  return result;
}

TEST(Write255UInt16, BoundaryByteForms) {
  struct Case {
    int32_t value;
    Bytes bytes;
  };
  // Up to 252 the value is its own byte. 255 adds 253 to the next byte (508 is 255, 255), 254 adds
  // 506 (509 is 254, 3), and 253 precedes a big-endian 16-bit value, so 762, which is 0x02FA,
  // becomes 253, 2, 250.
  const Case cases[] = {
      {0, {0}},
      {252, {252}},
      {253, {255, 0}},
      {506, {255, 253}},
      {508, {255, 255}},
      {509, {254, 3}},
      {761, {254, 255}},
      {762, {253, 2, 250}},
      {65535, {253, 255, 255}},
      {70000, {253, 0x11, 0x70}},  // the low 16 bits of a wider value
  };
  for (const Case& c : cases) {
    TMemoryStream s;
    Write255UInt16(s, c.value);
    EXPECT_EQ(s.Bytes(), c.bytes) << c.value;
    EXPECT_EQ(Size255UInt16(c.value), static_cast<int32_t>(c.bytes.size())) << c.value;
    s.SetPosition(0);
    uint16_t decoded = 1;
    ASSERT_TRUE(Read255UInt16(s, decoded)) << c.value;
    EXPECT_EQ(decoded, c.value & 0xFFFF);
    EXPECT_EQ(s.Position(), s.Size());
  }
}

TEST(Read255UInt16, DecodesEveryFormAndRefusesShortData) {
  struct Case {
    Bytes bytes;
    bool ok;
    uint16_t value;
  };
  // 506 can be spelled in three ways and the reader must accept each, although the writer produces
  // only 255, 253.
  const Case cases[] = {
      {{254, 0}, true, 506}, {{253, 1, 250}, true, 506}, {{255, 253}, true, 506}, {{}, false, 0},
      {{253, 1}, false, 0},  {{254}, false, 0},          {{255}, false, 0},
  };
  for (const Case& c : cases) {
    TMemoryStream s(c.bytes);
    uint16_t value = 77;
    EXPECT_EQ(Read255UInt16(s, value), c.ok) << Hex(c.bytes);
    // A refused read sets the value to 0, replacing the 77, and puts the stream back where it
    // began.
    EXPECT_EQ(value, c.value) << Hex(c.bytes);
    if (!c.ok) {
      EXPECT_EQ(s.Position(), 0);
    }
  }
}

TEST(WriteUIntBase128, BoundaryByteForms) {
  struct Case {
    uint32_t value;
    Bytes bytes;
  };
  // Groups of seven bits, highest first, with 0x80 set on all bytes but the last: 128 is 1 and 0,
  // hence 0x81, 0x00. The largest value needs five bytes, the first carrying only its top four
  // bits.
  const Case cases[] = {
      {0, {0x00}},
      {127, {0x7F}},
      {128, {0x81, 0x00}},
      {16383, {0xFF, 0x7F}},
      {16384, {0x81, 0x80, 0x00}},
      {2097151, {0xFF, 0xFF, 0x7F}},
      {2097152, {0x81, 0x80, 0x80, 0x00}},
      {268435455, {0xFF, 0xFF, 0xFF, 0x7F}},
      {268435456, {0x81, 0x80, 0x80, 0x80, 0x00}},
      {4294967295u, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}},
  };
  for (const Case& c : cases) {
    TMemoryStream s;
    WriteUIntBase128(s, c.value);
    EXPECT_EQ(s.Bytes(), c.bytes) << c.value;
    EXPECT_EQ(SizeUIntBase128(c.value), static_cast<int32_t>(c.bytes.size()));
    s.SetPosition(0);
    uint32_t decoded = 1;
    ASSERT_TRUE(ReadUIntBase128(s, decoded)) << c.value;
    EXPECT_EQ(decoded, c.value);
    EXPECT_EQ(s.Position(), s.Size());
  }
}

TEST(ReadUIntBase128, RefusesWhatWoff2Forbids) {
  // In the fifth case the first group is 16, and 16 shifted left by 28 is 2 to the 32nd.
  const Bytes refused[] = {
      {0x80, 0x01},                          // leading zero group
      {0x80, 0x80, 0x3F},                    // leading zero groups
      {0x8F, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F},  // more than five bytes
      {0x81, 0x80, 0x80, 0x80, 0x80},        // five bytes, still continued
      {0x90, 0x80, 0x80, 0x80, 0x00},        // beyond 32 bits
      {},                                    // no data
      {0x81, 0x80},                          // ends inside the number
  };
  for (const Bytes& bytes : refused) {
    TMemoryStream s(bytes);
    uint32_t value = 5;
    EXPECT_FALSE(ReadUIntBase128(s, value)) << Hex(bytes);
    EXPECT_EQ(value, 0u);
    EXPECT_EQ(s.Position(), 0);
  }
  TMemoryStream single(Bytes{0x00, 0x80});  // a lone zero byte is the value 0
  uint32_t value = 5;
  EXPECT_TRUE(ReadUIntBase128(single, value));
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(single.Position(), 1);
}

// fontTools decodes every 255UInt16 we write, and our UIntBase128 bytes are
// the ones fontTools packs.
TEST(Woff2Integers, AgreeWithFontTools) {
  TMemoryStream shorts;
  for (int32_t v = 0; v <= 65535; ++v) Write255UInt16(shorts, v);
  std::mt19937 random(5);
  std::vector<uint32_t> values = {0, 1, 127, 128, 16383, 16384, 0xFFFFFFFFu};
  // The fixed seed makes runs repeatable, and the random shift varies the bit length so that
  // shorter forms occur as well as five-byte ones.
  for (int i = 0; i < 200; ++i) values.push_back(random() >> (random() % 32));
  std::ostringstream list;
  TMemoryStream longs;
  for (uint32_t v : values) {
    WriteUIntBase128(longs, v);
    list << v << ",";
  }
  const std::string script =
      "from fontTools.ttLib.woff2 import unpack255UShort, packBase128\n"
      "data = bytes.fromhex('" +
      Hex(shorts.Bytes()) +
      "')\n"
      "for v in range(65536):\n"
      "    r, data = unpack255UShort(data)\n"
      "    assert r == v, (r, v)\n"
      "assert not data\n"
      "print(b''.join(packBase128(v) for v in [" +
      list.str() + "]).hex())\n";
  std::string output;
  ASSERT_EQ(testing::RunPython(script, output), 0) << output;
  EXPECT_EQ(output, Hex(longs.Bytes()) + "\n");
}

}  // namespace
}  // namespace glyphtide
