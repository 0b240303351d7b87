/*
 * Pins down the binary format from both sides: exact bytes from the tagged writer, values from the
 * tagged reader, and the text of each read error. A tagged value is one tag byte, a payload with
 * its low byte first, and the separator "|"; texts and data blocks put a four-byte size before
 * their content. Most cases are table rows that pair a write function with a read function or with
 * expected bytes. The last two tests turn to the plain writer and reader, which store payloads
 * without tags, sizes or separators.
 */
#include <cmath>
#include <functional>

#include "foundation/binary_reader.h"
#include "foundation/binary_writer.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

// Gives the tables one way to build input: a fresh serializer for each call, so no row sees the
// bytes of another.
std::vector<uint8_t> Serialized(const std::function<void(TBinarySerializer&)>& aWrite) {
  TBinarySerializer writer;
  aWrite(writer);
  return writer.GetBytes();
}

// The message of the EReadException raised by aRead, or "" when none.
std::string ReadError(const std::vector<uint8_t>& aBytes, const std::function<void(TBinaryDeSerializer&)>& aRead) {
  // Uses the constructor that takes a pointer and a size, where other tests pass the vector
  // itself.
  TBinaryDeSerializer reader(aBytes.data(), static_cast<int64_t>(aBytes.size()));
  try {
    // Only EReadException is turned into text; another exception type leaves this function and
    // fails the test.
    aRead(reader);
  } catch (const EReadException& e) {
    return testing::Show(e.Message());
  }
  return "";
}

TEST(BinarySerializer, WritesTaggedValues) {
  struct Case {
    const char* name;
    std::function<void(TBinarySerializer&)> write;
    std::vector<uint8_t> bytes;
  };
  // Integer 2 becomes 0x69 "i", then 02 00 00 00, then 0x7C "|". The text "ab" has size 4 because
  // the size counts bytes, two for each UTF-16 unit. Case matters in the tags: "b" is a boolean
  // and "B" a byte, "s" a smallint and "S" a shortint. An extended takes eight bytes, with 1.0
  // stored as the double 0x3FF0000000000000, and null has no payload at all.
  const Case cases[] = {
      {"int 2", [](auto& w) { w.WriteInteger(2); }, {0x69, 0x02, 0x00, 0x00, 0x00, 0x7C}},
      {"text ab", [](auto& w) { w.WriteString(u"ab"); }, {0x55, 0x04, 0, 0, 0, 0x61, 0x00, 0x62, 0x00, 0x7C}},
      {"empty text", [](auto& w) { w.WriteString(u""); }, {0x55, 0, 0, 0, 0, 0x7C}},
      {"null", [](auto& w) { w.WriteNull(); }, {0x30, 0x7C}},
      {"bool", [](auto& w) { w.WriteBoolean(true); }, {'b', 1, '|'}},
      {"byte", [](auto& w) { w.WriteByte(200); }, {'B', 200, '|'}},
      {"shortint", [](auto& w) { w.WriteShortInt(-1); }, {'S', 0xFF, '|'}},
      {"smallint", [](auto& w) { w.WriteSmallInt(-2); }, {'s', 0xFE, 0xFF, '|'}},
      {"word", [](auto& w) { w.WriteWord(0x1234); }, {'m', 0x34, 0x12, '|'}},
      {"cardinal", [](auto& w) { w.WriteCardinal(0x01020304); }, {'c', 4, 3, 2, 1, '|'}},
      {"int64", [](auto& w) { w.WriteInt64(-1); }, {'I', 255, 255, 255, 255, 255, 255, 255, 255, '|'}},
      {"uint64", [](auto& w) { w.WriteUInt64(1); }, {'C', 1, 0, 0, 0, 0, 0, 0, 0, '|'}},
      {"single", [](auto& w) { w.WriteSingle(1.0f); }, {'f', 0, 0, 0x80, 0x3F, '|'}},
      {"extended", [](auto& w) { w.WriteExtended(1.0); }, {'E', 0, 0, 0, 0, 0, 0, 0xF0, 0x3F, '|'}},
      {"ansichar", [](auto& w) { w.WriteAnsiChar('q'); }, {'a', 'q', '|'}},
      {"widechar", [](auto& w) { w.WriteWideChar(u'€'); }, {'w', 0xAC, 0x20, '|'}},
      {"ansistring", [](auto& w) { w.WriteAnsiString("hi"); }, {'A', 2, 0, 0, 0, 'h', 'i', '|'}},
      {"rawbytes", [](auto& w) { w.WriteRawByteString(std::string("\0\1", 2)); }, {'r', 2, 0, 0, 0, 0, 1, '|'}},
      {"data",
       [](auto& w) {
         // The size argument is what ends up in the stored size field, here 3.
         const uint8_t d[3] = {9, 8, 7};
         w.WriteData(d, 3);
       },
       {'x', 3, 0, 0, 0, 9, 8, 7, '|'}},
  };
  for (const Case& c : cases) EXPECT_EQ(Serialized(c.write), c.bytes) << c.name;
}

// Writes one value of each kind into a single block and reads them back in the same order. A read
// that took too many or too few bytes would upset every read after it.
TEST(BinarySerializer, ReadsBackEveryType) {
  TBinarySerializer w;
  const uint8_t data[3] = {1, 2, 3};
  w.WriteAnsiChar('z');
  w.WriteAnsiString("ansi");
  w.WriteBoolean(true);
  w.WriteByte(7);
  // Above 2147483647, so a reader treating the value as signed would return a negative number. The
  // unsigned 64-bit value further down does the same for its width.
  w.WriteCardinal(4000000000u);
  w.WriteData(data, 3);
  w.WriteExtended(-2.5);
  w.WriteInteger(-123456);
  w.WriteInt64(-5000000000LL);
  w.WriteRawByteString("raw");
  w.WriteShortInt(-7);
  w.WriteSingle(0.25f);
  w.WriteSmallInt(-300);
  w.WriteWideChar(u'ß');
  // The last character lies outside the 16-bit range and takes two UTF-16 units, so the size must
  // count units and not characters.
  w.WriteString(u"Grüße \U0001F600");
  w.WriteWord(65535);
  w.WriteUInt64(18000000000000000000ULL);
  w.WriteNull();
  const std::vector<uint8_t> bytes = w.GetBytes();

  TBinaryDeSerializer r(bytes);
  // Only looks at the tag: the read that follows still finds the same value.
  EXPECT_EQ(r.NextTokenType(), ttAnsiChar);
  EXPECT_EQ(r.ReadAnsiChar(), 'z');
  EXPECT_EQ(r.ReadAnsiString(), "ansi");
  EXPECT_TRUE(r.ReadBoolean());
  EXPECT_EQ(r.ReadByte(), 7);
  EXPECT_EQ(r.ReadCardinal(), 4000000000u);
  uint8_t back[5] = {};
  // The buffer may be larger than the block; the result is the stored size, 3, not the room
  // offered.
  EXPECT_EQ(r.ReadData(back, 5), 3);
  EXPECT_EQ(back[2], 3);
  EXPECT_EQ(r.ReadExtended(), -2.5);
  EXPECT_EQ(r.ReadInteger(), -123456);
  EXPECT_EQ(r.ReadInt64(), -5000000000LL);
  EXPECT_EQ(r.ReadRawByteString(), "raw");
  EXPECT_EQ(r.ReadShortInt(), -7);
  EXPECT_EQ(r.ReadSingle(), 0.25f);
  EXPECT_EQ(r.ReadSmallInt(), -300);
  EXPECT_EQ(r.ReadWideChar(), u'ß');
  EXPECT_EQ(r.ReadWideString(), u"Grüße \U0001F600");
  EXPECT_EQ(r.ReadWord(), 65535);
  EXPECT_EQ(r.ReadUInt64(), 18000000000000000000ULL);
  // There is no value to compare, so the check is that nothing is thrown.
  r.ReadNull();
  // Zero shows that the final separator was consumed too.
  EXPECT_EQ(r.Remaining(), 0);
}

TEST(BinarySerializer, WideningConversions) {
  struct Case {
    const char* name;
    std::function<void(TBinarySerializer&)> write;
    // One double result lets a single table cover all the target types; the expected numbers are
    // small enough for a double to hold exactly.
    std::function<double(TBinaryDeSerializer&)> read;
    double expected;
  };
  // An unsigned target takes the stored bits at their stored width and fills up with zeros:
  // shortint -1 is 0xFF and reads as cardinal 255, integer -1 reads as uint64 4294967295. A wider
  // signed target keeps the sign. At equal width the bits are reinterpreted: byte 200 as shortint
  // is 200 - 256 = -56, and word 40000 as smallint is 40000 - 65536 = -25536.
  const Case cases[] = {
      {"byte 200 as integer", [](auto& w) { w.WriteByte(200); }, [](auto& r) { return r.ReadInteger(); }, 200},
      {"byte 200 as shortint", [](auto& w) { w.WriteByte(200); }, [](auto& r) { return r.ReadShortInt(); }, -56},
      {"shortint -1 as cardinal", [](auto& w) { w.WriteShortInt(-1); }, [](auto& r) { return r.ReadCardinal(); }, 255},
      {"shortint -1 as integer", [](auto& w) { w.WriteShortInt(-1); }, [](auto& r) { return r.ReadInteger(); }, -1},
      {"smallint -2 as int64", [](auto& w) { w.WriteSmallInt(-2); }, [](auto& r) { return r.ReadInt64(); }, -2},
      {"smallint -2 as word", [](auto& w) { w.WriteSmallInt(-2); }, [](auto& r) { return r.ReadWord(); }, 65534},
      {"smallint -2 as smallint", [](auto& w) { w.WriteSmallInt(-2); }, [](auto& r) { return r.ReadSmallInt(); }, -2},
      {"smallint -2 as cardinal", [](auto& w) { w.WriteSmallInt(-2); }, [](auto& r) { return r.ReadCardinal(); },
       65534},
      {"shortint -1 as smallint", [](auto& w) { w.WriteShortInt(-1); }, [](auto& r) { return r.ReadSmallInt(); }, -1},
      {"word as smallint", [](auto& w) { w.WriteWord(40000); }, [](auto& r) { return r.ReadSmallInt(); }, -25536},
      {"integer -1 as uint64", [](auto& w) { w.WriteInteger(-1); }, [](auto& r) { return r.ReadUInt64(); },
       4294967295.0},
      {"cardinal as int64", [](auto& w) { w.WriteCardinal(4000000000u); }, [](auto& r) { return r.ReadInt64(); },
       4000000000.0},
      {"integer -5 as int64", [](auto& w) { w.WriteInteger(-5); }, [](auto& r) { return r.ReadInt64(); }, -5},
      {"single as extended", [](auto& w) { w.WriteSingle(0.5f); }, [](auto& r) { return r.ReadExtended(); }, 0.5},
      {"int64 as extended", [](auto& w) { w.WriteInt64(-7); }, [](auto& r) { return r.ReadExtended(); }, -7},
      {"word as single", [](auto& w) { w.WriteWord(9); }, [](auto& r) { return r.ReadSingle(); }, 9},
      {"ansichar as widechar", [](auto& w) { w.WriteAnsiChar('\xE9'); }, [](auto& r) { return r.ReadWideChar(); },
       0xE9},
      {"byte as uint64", [](auto& w) { w.WriteByte(3); }, [](auto& r) { return r.ReadUInt64(); }, 3},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes = Serialized(c.write);
    TBinaryDeSerializer r(bytes);
    EXPECT_EQ(c.read(r), c.expected) << c.name;
    // A converting read must consume the width that was stored, not the width that was asked for.
    EXPECT_EQ(r.Remaining(), 0) << c.name;
  }
}

TEST(BinarySerializer, TextConversions) {
  struct Case {
    std::function<void(TBinarySerializer&)> write;
    TText expected;
  };
  // The single byte 0xE9 must come back as the one character U+00E9. Single characters, narrow or
  // wide, read as texts of length one.
  const Case cases[] = {{[](auto& w) { w.WriteAnsiString("caf\xE9"); }, u"café"},
                        {[](auto& w) { w.WriteAnsiChar('x'); }, u"x"},
                        {[](auto& w) { w.WriteWideChar(u'€'); }, u"€"},
                        {[](auto& w) { w.WriteString(u"€"); }, u"€"}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> bytes = Serialized(c.write);
    TBinaryDeSerializer r(bytes);
    EXPECT_EQ(r.ReadString(), c.expected);
  }
  // The wide-string tag, which no writer writes, reads as a text too.
  const std::vector<uint8_t> wide = {'W', 2, 0, 0, 0, 'k', 0, '|'};
  // Size 2 again counts bytes, so the payload is the one unit "k".
  TBinaryDeSerializer r(wide);
  EXPECT_EQ(r.ReadWideString(), u"k");
}

TEST(BinarySerializer, ErrorMessages) {
  const std::vector<uint8_t> text = Serialized([](auto& w) { w.WriteString(u"ab"); });
  const std::vector<uint8_t> int2 = Serialized([](auto& w) { w.WriteInteger(2); });
  // Tag and payload are complete here, so the read fails only when it looks for the separator.
  const std::vector<uint8_t> noSeparator(int2.begin(), int2.end() - 1);
  // Same length as the good block, so this case gets past the size check and fails on the
  // separator's value.
  std::vector<uint8_t> badSeparator = int2;
  badSeparator.back() = ';';
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    std::function<void(TBinaryDeSerializer&)> read;
    const char* message;
  };
  // Conversion errors name the stored tag first and the wanted one second. Only widening is
  // accepted: an extended does not read as a single, nor a word as a byte. Running out of bytes
  // has its own text, which differs between reading and peeking.
  const Case cases[] = {
      {"int from text", text, [](auto& r) { r.ReadInteger(); }, "Unable to convert \"U\" to \"i\""},
      {"single from extended", Serialized([](auto& w) { w.WriteExtended(1); }), [](auto& r) { r.ReadSingle(); },
       "Unable to convert \"E\" to \"f\""},
      {"byte from word", Serialized([](auto& w) { w.WriteWord(1); }), [](auto& r) { r.ReadByte(); },
       "Unable to convert \"m\" to \"B\""},
      {"null from bool", Serialized([](auto& w) { w.WriteBoolean(false); }), [](auto& r) { r.ReadNull(); },
       "Unable to convert \"b\" to \"0\""},
      {"missing separator", noSeparator, [](auto& r) { r.ReadInteger(); }, "InternalRead: Insufficient data available"},
      {"wrong separator", badSeparator, [](auto& r) { r.ReadInteger(); }, "Expecting \"|\""},
      {"short payload", {'i', 1, 2}, [](auto& r) { r.ReadInteger(); }, "InternalRead: Insufficient data available"},
      {"empty block", {}, [](auto& r) { r.ReadBoolean(); }, "InternalRead: Insufficient data available"},
      {"peek at the end", {}, [](auto& r) { r.NextTokenType(); }, "InternalPeek: Insufficient data available"},
      // A size of nearly 4 GiB in a 9-byte block is refused before anything is allocated.
      {"huge text size",
       {'U', 0xFE, 0xFF, 0xFF, 0xFF, 'a', 0, '|'},
       [](auto& r) { r.ReadString(); },
       "InternalRead: Insufficient data available"},
      {"huge raw size",
       {'r', 0xFF, 0xFF, 0xFF, 0x7F, '|'},
       [](auto& r) { r.ReadRawByteString(); },
       "InternalRead: Insufficient data available"},
      {"data larger than the buffer", Serialized([](auto& w) { w.WriteData("abcd", 4); }),
       [](auto& r) {
         // Two bytes of room for a stored block of four: the read is refused rather than cut
         // short.
         char b[2];
         r.ReadData(b, 2);
       },
       "ReadData: Stored data of 4 bytes do not fit into 2 bytes"},
  };
  // The whole message is compared, and a read that wrongly succeeds yields "" and so fails its
  // row.
  for (const Case& c : cases) EXPECT_EQ(ReadError(c.bytes, c.read), c.message) << c.name;
}

TEST(BinarySerializer, FailingReadConsumesNothing) {
  const std::vector<uint8_t> bytes = {'i', 1, 2};
  TBinaryDeSerializer r(bytes);
  uint8_t buffer[4];
  // Four bytes are asked for and three are there. The position must stay at 0, which the next read
  // proves by fetching all three.
  EXPECT_THROW(r.InternalRead(buffer, 4), EReadException);
  EXPECT_EQ(r.Position(), 0);
  r.InternalRead(buffer, 3);
  EXPECT_EQ(r.Position(), 3);
}

TEST(BinarySerializer, LengthLimitReadsThePrefixAndSkipsTheRest) {
  TBinarySerializer w;
  w.WriteAnsiString("abcdef");
  w.WriteInteger(9);
  const std::vector<uint8_t> bytes = w.GetBytes();
  TBinaryDeSerializer r(bytes);
  // The limit of 2 shortens only the result. The rest, "cdef", and the separator are passed over,
  // so the integer's tag comes next.
  EXPECT_EQ(r.ReadAnsiString(2), "ab");
  EXPECT_EQ(r.ReadInteger(), 9);
}

TEST(BinaryWriter, GrowsInBlocksOrByALargeValue) {
  TBinaryWriter w;
  EXPECT_EQ(w.Capacity(), 65536);
  EXPECT_EQ(w.Size(), 0);
  // 16384 integers of 4 bytes fill the 65536 bytes to the last one, and a full buffer alone must
  // not make it grow.
  for (int i = 0; i < 16384; ++i) w.WriteInteger(i);  // exactly 64 KB
  EXPECT_EQ(w.Capacity(), 65536);
  // The first byte beyond the block adds a second block of 65536.
  w.WriteByte(1);
  EXPECT_EQ(w.Capacity(), 2 * 65536);
  const std::vector<uint8_t> big(100000, 0xAB);
  // 65537 of 131072 bytes are used, leaving 65535. The value is larger than a block, so the
  // capacity grows by its own size instead, to 231072.
  w.WriteData(big.data(), static_cast<int64_t>(big.size()));
  EXPECT_EQ(w.Capacity(), 2 * 65536 + 100000);
  EXPECT_EQ(w.Size(), 65536 + 1 + 100000);
  // 65536 + 1 + 100000: the plain writer added no size in front of the data.
  EXPECT_EQ(w.AsRawByteString().size(), 165537u);
}

TEST(BinaryWriter, PlainPairKeepsPayloadsBackToBack) {
  TBinaryWriter w;
  w.WriteInteger(2);
  w.WriteSmallInt(-1);
  w.WriteString(u"ignored by the plain reader");
  w.WriteData("xy", 2);
  const std::vector<uint8_t> bytes = w.GetBytes();
  // Four bytes for the integer and two for the smallint, with nothing between them.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 6), (std::vector<uint8_t>{2, 0, 0, 0, 0xFF, 0xFF}));
  TBinaryReader r(bytes);
  EXPECT_EQ(r.ReadInteger(), 2);
  EXPECT_EQ(r.ReadSmallInt(), -1);
  EXPECT_EQ(r.ReadString(), u"");  // no stored size: an empty value
  // The empty text consumed nothing, so the position is still just behind the smallint.
  EXPECT_EQ(r.Position(), 6);
}

}  // namespace
}  // namespace glyphtide
