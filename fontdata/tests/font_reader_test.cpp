/*
 * Exercises TFontReader, a bounds-checked big-endian cursor over a window of bytes. A read that
 * does not fit answers zero, leaves the position alone and sets a failure flag that stays set, so
 * callers may read several values and test Ok once. Sub-windows are derived from a parent and
 * carry their own position and flag; a bad one comes back empty and failed without harming the
 * parent. Nesting is limited in depth, which ends walks over offsets that form a loop.
 */
#include "fontdata/font_reader.h"

#include <gtest/gtest.h>

#include <vector>

namespace glyphtide {
namespace {

TEST(FontReaderTest, ReadsBigEndianValuesOfEverySize) {
  const std::vector<uint8_t> bytes = {0x81, 0x82, 0x83, 0xFF, 0xFE, 0x00, 0x01, 0x02, 0x03, 0x4F, 0x53, 0x2F,
                                      0x32, 0xC0, 0x00, 0x00, 0x01, 0x80, 0x00, 0x12, 0x34, 0x56, 0x78, 0x9A,
                                      0xBC, 0xDE, 0xF0};
  TFontReader reader(bytes);
  EXPECT_EQ(reader.ReadUInt8(), 0x81);
  EXPECT_EQ(reader.ReadInt8(), int8_t(0x82));
  EXPECT_EQ(reader.ReadUInt16(), 0x83FF);
  EXPECT_EQ(reader.ReadInt16(), int16_t(0xFE00));
  EXPECT_EQ(reader.ReadUInt24(), 0x010203u);
  EXPECT_EQ(TagToUInt32(reader.ReadTag()), 0x4F532F32u);
  // 0xC000 is -16384 as a signed word, and -16384 / 16384 = -1.0.
  EXPECT_EQ(reader.ReadF2Dot14(), -1.0);
  EXPECT_EQ(reader.ReadFixed(), 0x00018000);
  EXPECT_EQ(reader.ReadUInt64(), 0x123456789ABCDEF0ull);
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_TRUE(reader.Ok());
}

TEST(FontReaderTest, AReadPastTheEndAnswersZeroConsumesNothingAndSticks) {
  const std::vector<uint8_t> bytes = {1, 2, 3};
  TFontReader reader(bytes);
  EXPECT_EQ(reader.ReadUInt16(), 0x0102);
  // Four bytes are wanted and one is left, so the position stays at 2 and the next one-byte read
  // still gets the 3.
  EXPECT_EQ(reader.ReadUInt32(), 0u);
  EXPECT_TRUE(reader.Failed());
  EXPECT_EQ(reader.Position(), 2u);
  EXPECT_EQ(reader.ReadUInt8(), 3);  // a value that fits is still read
  EXPECT_TRUE(reader.Failed());      // and the flag stays set
  // Seeking to the size itself is allowed, as that is the end position; one further is refused.
  EXPECT_FALSE(reader.Seek(4));
  EXPECT_TRUE(reader.Seek(3));
  uint8_t out[2] = {9, 9};
  EXPECT_FALSE(reader.ReadBytes(out, 1));
  EXPECT_EQ(out[0], 9);
  EXPECT_TRUE(reader.ReadSpan(1).empty());
}

TEST(FontReaderTest, RecordCountsAreCheckedAgainstTheBytesLeftWithoutOverflow) {
  const std::vector<uint8_t> table(20);
  struct Case {
    size_t count, recordSize;
    bool fits;
  };
  // SIZE_MAX / 2 + 1 records of 2 bytes wrap to a product of 0, which a plain multiply and compare
  // would accept. Just over the limit is 3 x 7 = 21 against 20 bytes. A zero count or a zero
  // record size needs no bytes and passes.
  const Case cases[] = {
      {0xFFFF, 12, false}, {1, 20, true}, {2, 10, true}, {3, 7, false}, {0, 1000, true},
      {SIZE_MAX, 2, false}, {SIZE_MAX / 2 + 1, 2, false}, {5, 0, true},
  };
  for (const Case& c : cases) {
    TFontReader reader(table);
    EXPECT_EQ(reader.CheckRecords(c.count, c.recordSize), c.fits) << c.count << " x " << c.recordSize;
    EXPECT_EQ(reader.Failed(), !c.fits);
  }
}

TEST(FontReaderTest, HostileSubWindowsFailAndLeaveTheParentUsable) {
  std::vector<uint8_t> bytes(32);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i);
  struct Case {
    const char* name;
    size_t offset, length;
    bool ok;
  };
  // In the last case 8 + (SIZE_MAX - 4) wraps to 3, which looks as if it lay inside the 32 bytes.
  // An empty window may start at 32 but not at 33.
  const Case cases[] = {
      {"inside", 4, 8, true},
      {"up to the end", 24, 8, true},
      {"empty at the end", 32, 0, true},
      {"length past the end", 24, 9, false},
      {"offset past the end", 33, 0, false},
      {"offset plus length overflows", 8, SIZE_MAX - 4, false},
  };
  for (const Case& c : cases) {
    TFontReader parent(bytes);
    parent.Seek(10);
    TFontReader child = parent.SubReader(c.offset, c.length);
    EXPECT_EQ(child.Ok(), c.ok) << c.name;
    EXPECT_TRUE(parent.Ok()) << c.name;
    EXPECT_EQ(parent.Position(), 10u) << c.name;
    EXPECT_EQ(parent.ReadUInt8(), 10) << c.name;
    if (!c.ok) {
      EXPECT_EQ(child.Size(), 0u) << c.name;
      EXPECT_EQ(child.ReadUInt8(), 0) << c.name;
    }
  }
}

TEST(FontReaderTest, ASubReaderNeverReadsOutsideItsWindow) {
  std::vector<uint8_t> bytes(16);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(0xA0 + i);
  TFontReader parent(bytes);
  TFontReader table = parent.SubReader(4, 4);
  // The origin is counted from the outermost data, not from the direct parent: 4 here, and 4 + 2 =
  // 6 for the nested window below.
  EXPECT_EQ(table.Origin(), 4u);
  EXPECT_EQ(table.ReadUInt32(), 0xA4A5A6A7u);
  EXPECT_EQ(table.ReadUInt8(), 0);
  EXPECT_TRUE(table.Failed());
  // A window inside the sub-reader counts from the sub-reader's start.
  TFontReader inner = parent.SubReader(4, 4).SubReader(2, 2);
  EXPECT_EQ(inner.Origin(), 6u);
  EXPECT_EQ(inner.ReadUInt16(), 0xA6A7);
  EXPECT_FALSE(parent.SubReader(4, 4).SubReader(2, 3).Ok());
  // Peeking still works after the failed read above. Offset 3 needs bytes 3 and 4 of a window of
  // four, so it gives zero.
  EXPECT_EQ(table.PeekUInt16(3), 0);  // would cross the window's end
  EXPECT_EQ(table.PeekUInt16(2), 0xA6A7);
}

// Each level holds the offset of the next, counted from its own start; the
// third points back at its own header. A walk that derives each window from
// the one before ends at the depth limit instead of recursing for ever.
int FollowOffsets(TFontReader aAt, int aLevels) {
  // The reader is passed by value, so each level moves its own copy. The result is the number of
  // windows entered before a read or a derivation failed.
  const uint16_t offset = aAt.ReadUInt16();
  if (!aAt.Ok()) return aLevels;
  TFontReader next = aAt.SubReaderFrom(offset);
  if (!next.Ok()) return aLevels;
  return FollowOffsets(next, aLevels + 1);
}

TEST(FontReaderTest, AnOffsetPointingBackAtItsHeaderEndsAtTheDepthLimit) {
  // The walk goes from 0 to 4 and then to 8, where the offset 0 leads to the same place again and
  // again until the depth limit refuses a window.
  const std::vector<uint8_t> bytes = {0, 4, 0xEE, 0xEE, 0, 4, 0xEE, 0xEE, 0, 0};
  TFontReader table(bytes);
  EXPECT_EQ(FollowOffsets(table, 0), kMaxFontReaderDepth);
  EXPECT_TRUE(table.Ok());
  EXPECT_EQ(table.ReadUInt16(), 4);
  EXPECT_EQ(table.SubReader(2, 1).ReadUInt8(), 0xEE);
}

TEST(FontReaderTest, OffsetsFromABaseWindow) {
  // base: offset16 = 6, offset16 = 0 (absent), offset16 = 99 (outside), data at 6
  const std::vector<uint8_t> bytes = {0, 6, 0, 0, 0, 99, 0x12, 0x34};
  TFontReader base(bytes);
  TFontReader reader(bytes);
  TFontReader present = reader.ReadOffset16From(base);
  EXPECT_TRUE(present.Ok());
  EXPECT_EQ(present.ReadUInt16(), 0x1234);
  // Offset 0 means there is no table: the window is empty but not failed, which sets it apart from
  // the offset 99 that points outside.
  TFontReader absent = reader.ReadOffset16From(base);
  EXPECT_TRUE(absent.Ok());
  EXPECT_EQ(absent.Size(), 0u);
  TFontReader outside = reader.ReadOffset16From(base);
  EXPECT_FALSE(outside.Ok());
  EXPECT_TRUE(reader.Ok());
  // Six of the eight bytes are used, so a four-byte offset does not fit. This time the reader
  // itself fails, not just the window.
  EXPECT_FALSE(reader.ReadOffset32From(base).Ok());  // the offset itself is cut
  EXPECT_TRUE(reader.Failed());
}

TEST(FontReaderTest, EmptyAndNullWindowsFailEveryRead) {
  TFontReader none;
  EXPECT_EQ(none.ReadUInt16(), 0);
  EXPECT_TRUE(none.Failed());
  // A null pointer gets size 0 whatever length was claimed with it.
  TFontReader null(nullptr, 100);
  EXPECT_EQ(null.Size(), 0u);
  EXPECT_FALSE(null.SubReader(0, 1).Ok());
}

}  // namespace
}  // namespace glyphtide
