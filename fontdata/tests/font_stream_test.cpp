/*
 * Pins the byte layout of the big-endian stream functions and their behaviour at the limits. There
 * are three families: plain Write functions that cut or saturate a value to its field, plain Read
 * functions that treat missing bytes as zero, and stricter forms. Of the stricter ones, the
 * TryRead functions report a short stream and do not move it, and the Checked writers throw
 * FontException before anything is written.
 */
#include "fontdata/font_stream.h"

#include <cmath>
#include <vector>

#include "fontdata/font_exception.h"
#include "fontdata/font_stream_checked.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using Bytes = std::vector<uint8_t>;

// Runs the writer on a fresh memory stream and returns the bytes it produced, so each expectation
// fits on one line.
template <class Write>
Bytes Written(Write aWrite) {
  TMemoryStream s;
  aWrite(s);
  return s.Bytes();
}

TEST(FontStream, BigEndianByteForms) {
  // 70000 is 0x11170, and the two low bytes are 0x11 0x70.
  int32_t wide = 70000;  // wider than the field: the low bytes are kept
  EXPECT_EQ(Written([&](TStream& s) { WriteUInt16BE(s, wide); }), (Bytes{0x11, 0x70}));
  EXPECT_EQ(Written([](TStream& s) { WriteUInt16BE(s, 0xABCD); }), (Bytes{0xAB, 0xCD}));
  EXPECT_EQ(Written([](TStream& s) { WriteInt16BE(s, -2); }), (Bytes{0xFF, 0xFE}));
  EXPECT_EQ(Written([](TStream& s) { WriteFWord(s, -32768); }), (Bytes{0x80, 0x00}));
  EXPECT_EQ(Written([](TStream& s) { WriteUFWord(s, 1000); }), (Bytes{0x03, 0xE8}));
  EXPECT_EQ(Written([](TStream& s) { WriteUInt24BE(s, 0x123456); }), (Bytes{0x12, 0x34, 0x56}));
  EXPECT_EQ(Written([](TStream& s) { WriteInt32BE(s, -1); }), (Bytes{0xFF, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(Written([](TStream& s) { WriteUInt32BE(s, 0x01020304); }), (Bytes{1, 2, 3, 4}));
  EXPECT_EQ(Written([](TStream& s) { WriteInt64BE(s, 0x0102030405060708LL); }), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(Written([](TStream& s) { WriteFixed(s, 0x00018000); }), (Bytes{0x00, 0x01, 0x80, 0x00}));
  // -1.5 * 65536 is -98304, which is 0xFFFE8000 as a 32-bit pattern.
  EXPECT_EQ(Written([](TStream& s) { WriteFixedFromDouble(s, -1.5); }), (Bytes{0xFF, 0xFE, 0x80, 0x00}));
  // The unit is 1 / 16384, so 1.0 becomes 16384 or 0x4000.
  EXPECT_EQ(Written([](TStream& s) { WriteF2Dot14(s, 1.0); }), (Bytes{0x40, 0x00}));
  EXPECT_EQ(Written([](TStream& s) { WriteF2Dot14(s, 3.0); }), (Bytes{0x7F, 0xFF}));  // saturates
  EXPECT_EQ(Written([](TStream& s) { WriteByte(s, 0x1FF); }), (Bytes{0xFF}));
  EXPECT_EQ(Written([](TStream& s) { WriteInt8(s, -1); }), (Bytes{0xFF}));
  EXPECT_EQ(Written([](TStream& s) { WriteBoolean(s, true), WriteBoolean(s, false); }), (Bytes{1, 0}));
  // A tag has four characters; a shorter name is filled up with spaces.
  EXPECT_EQ(Written([](TStream& s) { WriteTag(s, "cvt"); }), (Bytes{'c', 'v', 't', ' '}));
}

TEST(FontStream, ReadsBackWhatWasWritten) {
  TMemoryStream s;
  WriteByte(s, 200);
  WriteInt8(s, -100);
  WriteUInt16BE(s, 65535);
  WriteInt16BE(s, -12345);
  WriteUInt24BE(s, 0xFEDCBA);
  WriteInt32BE(s, INT32_MIN);
  WriteUInt32BE(s, 0xDEADBEEF);
  // The value lies outside the 32-bit range, so a loss of the upper half would show.
  WriteInt64BE(s, -5000000000LL);
  WriteF2Dot14(s, -0.5);
  WriteTag(s, "OS/2");
  WriteFlagByte(s, 7);
  WriteUInt8(s, 3);
  s.SetPosition(0);
  EXPECT_EQ(ReadByte(s), 200);
  EXPECT_EQ(ReadInt8(s), -100);
  EXPECT_EQ(ReadUInt16BE(s), 65535);
  EXPECT_EQ(ReadInt16BE(s), -12345);
  EXPECT_EQ(ReadUInt24BE(s), 0xFEDCBAu);
  EXPECT_EQ(ReadInt32BE(s), INT32_MIN);
  EXPECT_EQ(ReadUInt32BE(s), 0xDEADBEEFu);
  EXPECT_EQ(ReadInt64BE(s), -5000000000LL);
  EXPECT_EQ(ReadF2Dot14(s), -0.5);
  EXPECT_EQ(ReadTag(s), TTag("OS/2"));
  EXPECT_EQ(ReadFlagByte(s), 7);
  // The byte written was 3: a value other than 1 also reads as true.
  EXPECT_TRUE(ReadBoolean(s));
  EXPECT_EQ(s.Position(), s.Size());
}

TEST(FontStream, UIntOfGivenSize) {
  struct Case {
    int32_t size;
    Bytes bytes;
  };
  // Sizes outside 1 to 4 are brought into that range: 0 acts as 1 and 9 as 4. The low bytes are
  // the ones kept.
  const Case cases[] = {{0, {0x78}},
                        {1, {0x78}},
                        {2, {0x56, 0x78}},
                        {3, {0x34, 0x56, 0x78}},
                        {4, {0x12, 0x34, 0x56, 0x78}},
                        {9, {0x12, 0x34, 0x56, 0x78}}};
  for (const Case& c : cases) {
    TMemoryStream s;
    WriteUIntBE(s, 0x12345678, c.size);
    EXPECT_EQ(s.Bytes(), c.bytes) << c.size;
    s.SetPosition(0);
    // Shifting a 32-bit value by 32 is undefined in C++, so the four-byte mask is given directly.
    const uint32_t mask = c.bytes.size() == 4 ? 0xFFFFFFFFu : (1u << (8 * c.bytes.size())) - 1;
    EXPECT_EQ(ReadUIntBE(s, c.size), 0x12345678u & mask) << c.size;
  }
}

TEST(FontStream, PanoseInFieldOrder) {
  // Ten different values make two swapped fields visible.
  const TPanose p{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  TMemoryStream s;
  WritePanose(s, p);
  EXPECT_EQ(s.Bytes(), (Bytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  s.SetPosition(0);
  EXPECT_EQ(ReadPanose(s), p);
}

TEST(FontStream, ShortReadsNeverPassTheEnd) {
  TMemoryStream empty;
  EXPECT_EQ(ReadUInt16BE(empty), 0);
  EXPECT_EQ(empty.Position(), 0);
  EXPECT_EQ(ReadUInt32BE(empty), 0u);
  // The explicit length is needed, since a string_view built from the bare literal would stop at
  // its first zero. A missing tag is four zero bytes, not spaces.
  EXPECT_EQ(ReadTag(empty), TTag(std::string_view("\0\0\0\0", 4)));

  TMemoryStream one(Bytes{0x12});
  EXPECT_EQ(ReadUInt32BE(one), 0x12000000u);  // the missing bytes count as zero
  EXPECT_EQ(one.Position(), 1);

  TMemoryStream three(Bytes{1, 2, 3});
  three.SetPosition(1);
  // The start value 9 shows that a failed TryRead sets its output to zero. It also leaves the
  // position at 1, whereas the plain read above consumed the single byte it found.
  uint32_t value = 9;
  EXPECT_FALSE(TryReadUInt32BE(three, value));
  EXPECT_EQ(value, 0u);
  EXPECT_EQ(three.Position(), 1);
  // The two bytes the failed read left alone are still there for a smaller one.
  uint16_t word = 0;
  EXPECT_TRUE(TryReadUInt16BE(three, word));
  EXPECT_EQ(word, 0x0203);
  uint8_t byte = 1;
  EXPECT_FALSE(TryReadByte(three, byte));
  int64_t big = 1;
  three.SetPosition(0);
  EXPECT_FALSE(TryReadInt64BE(three, big));
  EXPECT_EQ(three.Position(), 0);
  TTag tag("abcd");
  EXPECT_FALSE(TryReadTag(three, tag));
  EXPECT_EQ(tag, TTag());
  EXPECT_TRUE(HasRemaining(three, 3));
  EXPECT_FALSE(HasRemaining(three, 4));
  // A negative count is refused even though the stream has bytes left.
  EXPECT_FALSE(HasRemaining(three, -1));

  TMemoryStream signedBytes(Bytes{0xFF, 0xFE, 0x80, 0x00, 0x00, 0x01, 0x02});
  int16_t i16 = 0;
  int32_t i32 = 0;
  int8_t i8 = 0;
  uint32_t u24 = 0;
  EXPECT_TRUE(TryReadInt16BE(signedBytes, i16));
  EXPECT_EQ(i16, -2);
  EXPECT_TRUE(TryReadInt8(signedBytes, i8));
  EXPECT_EQ(i8, -128);
  EXPECT_TRUE(TryReadUInt24BE(signedBytes, u24));
  EXPECT_EQ(u24, 0x000001u);
  // FF FE, 80 and 00 00 01 are used up, which leaves one byte where four are needed.
  EXPECT_FALSE(TryReadInt32BE(signedBytes, i32));
}

TEST(FontStreamChecked, RefusesValuesWiderThanTheirField) {
  struct Case {
    const char* name;
    // The writers take int64_t, so a value just outside the field arrives whole and can be refused
    // instead of being narrowed on the way in.
    void (*write)(TStream&, int64_t);
    int64_t lowest, highest;
  };
  const Case cases[] = {
      {"uint8", WriteUInt8Checked, 0, 255},
      {"int8", WriteInt8Checked, -128, 127},
      {"uint16", WriteUInt16BEChecked, 0, 65535},
      {"int16", WriteInt16BEChecked, -32768, 32767},
      {"uint24", WriteUInt24BEChecked, 0, 0xFFFFFF},
      {"uint32", WriteUInt32BEChecked, 0, 0xFFFFFFFFLL},
      {"int32", WriteInt32BEChecked, INT32_MIN, INT32_MAX},
      {"255UInt16", Write255UInt16Checked, 0, 65535},
  };
  for (const Case& c : cases) {
    TMemoryStream s;
    EXPECT_NO_THROW(c.write(s, c.lowest)) << c.name;
    EXPECT_NO_THROW(c.write(s, c.highest)) << c.name;
    // The size is taken after both valid writes, so the check below needs no knowledge of how many
    // bytes each format uses.
    const int64_t size = s.Size();
    EXPECT_THROW(c.write(s, c.lowest - 1), FontException) << c.name;
    EXPECT_THROW(c.write(s, c.highest + 1), FontException) << c.name;
    EXPECT_EQ(s.Size(), size) << c.name << ": nothing written on refusal";
  }
  TMemoryStream s;
  WriteUInt16BEChecked(s, 4660);
  EXPECT_EQ(s.Bytes(), (Bytes{0x12, 0x34}));
  try {
    WriteUInt16BEChecked(s, 70000);
    FAIL();
  } catch (const FontException& e) {
    EXPECT_EQ(testing::Show(e.Message()), "Value 70000 does not fit a field of type uint16");
  }
  EXPECT_NO_THROW(WriteUIntBEChecked(s, 0xFFFFFF, 3));
  EXPECT_THROW(WriteUIntBEChecked(s, 0x1000000, 3), FontException);
  // Size 0 counts as one byte here too, and 256 needs two.
  EXPECT_THROW(WriteUIntBEChecked(s, 256, 0), FontException);
  EXPECT_NO_THROW(WriteFixedFromDoubleChecked(s, -32768.0));
  EXPECT_NO_THROW(WriteFixedFromDoubleChecked(s, 32767.99));
  // 32768.0 * 65536 is 2^31, one more than a signed 32-bit field can hold.
  EXPECT_THROW(WriteFixedFromDoubleChecked(s, 32768.0), FontException);
  // NaN compares false with both limits, so a test for "below or above" alone would let it
  // through.
  EXPECT_THROW(WriteFixedFromDoubleChecked(s, std::nan("")), FontException);
  EXPECT_NO_THROW(WriteF2Dot14Checked(s, -2.0));
  // 32767 / 16384 is the largest value of the format. 2.0 would need 32768, and -2.0001 * 16384 is
  // about -32769.6, below the lowest value of -32768. The unchecked writer saturates such input
  // instead.
  EXPECT_NO_THROW(WriteF2Dot14Checked(s, 32767 / 16384.0));
  EXPECT_THROW(WriteF2Dot14Checked(s, 2.0), FontException);
  EXPECT_THROW(WriteF2Dot14Checked(s, -2.0001), FontException);
}

}  // namespace
}  // namespace glyphtide
