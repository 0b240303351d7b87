/*
 * Tests the helpers that work on whole stretches of a stream: zero padding to a boundary, the
 * table checksum, blocks preceded by their length, and comparison of memory streams. Padding and
 * checksum belong together, since the sum is built from four-byte words.
 */
#include "fontdata/font_stream_blocks.h"

#include <random>
#include <vector>

#include "fontdata/font_stream.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(PadToBoundary, WritesZerosUpToAMultiple) {
  struct Case {
    int64_t position;
    int32_t boundary;
    int64_t end;
  };
  // From 9 with boundary 4 three zeros are written, up to 12. A boundary of 1, 0 or less adds
  // nothing.
  const Case cases[] = {{9, 4, 12}, {12, 4, 12}, {0, 4, 0}, {5, 2, 6}, {5, 1, 5}, {5, 0, 5}, {5, -4, 5}, {1, 200, 200}};
  for (const Case& c : cases) {
    TMemoryStream s(Bytes(static_cast<size_t>(c.position), 0xAA));
    s.SetPosition(c.position);
    PadToBoundary(s, c.boundary);
    EXPECT_EQ(s.Size(), c.end) << c.position << " " << c.boundary;
    for (int64_t i = c.position; i < c.end; ++i) EXPECT_EQ(s.Bytes()[i], 0);
  }
}

TEST(CalcChecksum, SumsBigEndianWords) {
  TMemoryStream s(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x02, 0x01, 0x02, 0x03, 0x04, 0x09});
  // 0xFFFFFFFF + 2 is 1 modulo 2^32.
  EXPECT_EQ(CalcChecksum(s, 0, 8), 1u);  // wraps
  EXPECT_EQ(CalcChecksum(s, 4, 8), 0x01020306u);
  // 7 div 4 is one word, so the three bytes left over are ignored and only the 2 counts.
  EXPECT_EQ(CalcChecksum(s, 4, 7), 2u);                         // length div 4 words
  EXPECT_EQ(CalcChecksum(s, 8, 8), 0x01020304u + 0x09000000u);  // past the end counts as zero
  EXPECT_EQ(CalcChecksum(s, 0, 0), 0u);
  EXPECT_EQ(CalcChecksum(s, 100, 4000000000LL), 0u);  // returns at once, nothing to read
}

// fontTools computes the same checksum over a padded table.
TEST(CalcChecksum, AgreesWithFontTools) {
  // The fixed seed gives the same table on each run.
  std::mt19937 random(11);
  Bytes table(3001);
  for (uint8_t& b : table) b = static_cast<uint8_t>(random());
  TMemoryStream s(table);
  s.Seek(0, soEnd);
  // Only the stream is padded, from 3001 to 3004 bytes. Python gets the bare table, as
  // calcChecksum pads its input itself.
  PadToBoundary(s, 4);
  std::string hex;
  for (uint8_t b : table) hex += "0123456789abcdef"[b >> 4], hex += "0123456789abcdef"[b & 15];
  std::string output;
  ASSERT_EQ(testing::RunPython("from fontTools.ttLib.sfnt import calcChecksum\n"
                               "print(calcChecksum(bytes.fromhex('" +
                                   hex + "')))\n",
                               output),
            0);
  EXPECT_EQ(output, std::to_string(CalcChecksum(s, 0, s.Size())) + "\n");
}

TEST(SizedStream, CountThenBytes) {
  TMemoryStream source(Bytes{7, 8, 9});
  // The source position must not matter, so it is moved away from the start.
  source.SetPosition(2);
  TMemoryStream s;
  WriteSizedStream(s, source);
  EXPECT_EQ(s.Bytes(), (Bytes{0, 0, 0, 3, 7, 8, 9}));  // the whole source from its first byte
  TMemoryStream empty;
  WriteSizedStream(s, empty);
  // An empty source still writes its four-byte count: 7 + 4 = 11.
  EXPECT_EQ(s.Size(), 11);

  s.SetPosition(0);
  // The target starts longer than the block, which shows that old content is replaced and not just
  // overwritten at the front.
  TMemoryStream target(Bytes{1, 1, 1, 1, 1});
  ReadSizedStream(s, target);
  EXPECT_EQ(target.Bytes(), (Bytes{7, 8, 9}));
  ReadSizedStream(s, target);
  EXPECT_EQ(target.Size(), 0);

  TMemoryStream lying(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 1, 2});  // claims 4 GiB
  TMemoryStream untouched;
  // The claimed count exceeds the two bytes that follow, so the read throws and the target keeps
  // its size of 0.
  EXPECT_THROW(ReadSizedStream(lying, untouched), EReadError);
  EXPECT_EQ(untouched.Size(), 0);
}

TEST(SameMemoryStreamContent, ComparesSizeAndBytes) {
  const TMemoryStream a(Bytes{1, 2, 3});
  EXPECT_TRUE(SameMemoryStreamContent(a, TMemoryStream(Bytes{1, 2, 3})));
  EXPECT_FALSE(SameMemoryStreamContent(a, TMemoryStream(Bytes{1, 2})));
  EXPECT_FALSE(SameMemoryStreamContent(a, TMemoryStream(Bytes{1, 2, 4})));
  EXPECT_TRUE(SameMemoryStreamContent(TMemoryStream(), TMemoryStream()));
}

}  // namespace
}  // namespace glyphtide
