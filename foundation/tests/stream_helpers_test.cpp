/*
 * Checks strings stored as a 2-byte little-endian length and their bytes, and WriteAt, which
 * writes at a given offset and leaves the stream's position as it was. Lengths up to 65535 fit; a
 * longer string raises before anything is written, and a stream that ends early raises on reading.
 */
#include "foundation/stream_helpers.h"

#include "testing/test_support.h"

namespace glyphtide {
namespace {

TEST(ShortAnsiString, WritesLengthThenBytesAndReadsThemBack) {
  struct Case {
    std::string value;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {{"", {0, 0}}, {"ab", {2, 0, 'a', 'b'}}, {std::string(300, 'x'), {}}};
  for (const Case& c : cases) {
    TMemoryStream stream;
    WriteShortAnsiString(stream, c.value);
    // The 300-byte case lists no bytes, which skips the full comparison; its size and high length
    // byte are checked instead.
    if (!c.bytes.empty()) {
      EXPECT_EQ(stream.Bytes(), c.bytes);
    }
    EXPECT_EQ(stream.Size(), static_cast<int64_t>(c.value.size() + 2));
    if (c.value.size() == 300) {
      EXPECT_EQ(stream.Bytes()[1], 1);  // 300 = 0x012C, little-endian
    }
    stream.SetPosition(0);
    EXPECT_EQ(ReadShortAnsiString(stream), c.value);
  }
}

TEST(ShortAnsiString, ShortStreamsRaiseAndLongStringsAreRefused) {
  // The length promises 5 bytes but only 2 follow.
  TMemoryStream cut{std::vector<uint8_t>{5, 0, 'a', 'b'}};
  EXPECT_THROW(ReadShortAnsiString(cut), EReadError);
  TMemoryStream noLength{std::vector<uint8_t>{5}};
  EXPECT_THROW(ReadShortAnsiString(noLength), EReadError);
  TMemoryStream out;
  EXPECT_THROW(WriteShortAnsiString(out, std::string(65536, 'x')), EWriteError);
  EXPECT_EQ(out.Size(), 0);
  WriteShortAnsiString(out, std::string(65535, 'x'));
  // 65535 bytes and the 2 of the length.
  EXPECT_EQ(out.Size(), 65537);
}

TEST(WriteAt, WritesAtTheAbsolutePositionAndReturns) {
  TMemoryStream stream{std::vector<uint8_t>{0, 0, 0, 0, 0, 0}};
  stream.SetPosition(5);
  const uint8_t bytes[2] = {7, 8};
  WriteAt(stream, bytes, 2, 1);
  EXPECT_EQ(stream.Position(), 5);
  EXPECT_EQ(stream.Bytes(), (std::vector<uint8_t>{0, 7, 8, 0, 0, 0}));
  WriteAt(stream, bytes, 2, 6);  // past the end grows the stream
  EXPECT_EQ(stream.Position(), 5);
  EXPECT_EQ(stream.Size(), 8);
}

}  // namespace
}  // namespace glyphtide
