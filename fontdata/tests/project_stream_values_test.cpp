/*
 * Fixes the byte layout of values in a project stream by writing them, inspecting the raw bytes or
 * offsets, then rewinding and reading them back. The stream carries no type marks that would guide
 * a reader, so reads must follow the order of the writes.
 */
#include "fontdata/project_stream_values.h"

#include <vector>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

using Bytes = std::vector<uint8_t>;

TEST(ProjectStreamValues, LittleEndianByteForms) {
  TMemoryStream s;
  WriteInteger(s, -2);
  WriteCardinal(s, 0x01020304);
  WriteColor(s, 0xFF102030);
  WriteSmallInt(s, -3);
  WriteWord(s, 0xBEEF);
  WriteInt64(s, 0x0102030405060708LL);
  WriteSingle(s, 1.0f);
  WriteDouble(s, -2.0);
  // The 36 bytes follow the write order, low byte first: -2 is FE FF FF FF, 1.0f (0x3F800000) is
  // 00 00 80 3F, and -2.0 ends in C0.
  EXPECT_EQ(s.Bytes(),
            (Bytes{0xFE, 0xFF, 0xFF, 0xFF, 4, 3, 2,    1,    0x30, 0x20, 0x10, 0xFF, 0xFD, 0xFF, 0xEF, 0xBE, 8, 7,
                   6,    5,    4,    3,    2, 1, 0x00, 0x00, 0x80, 0x3F, 0,    0,    0,    0,    0,    0,    0, 0xC0}));
  s.SetPosition(0);
  EXPECT_EQ(ReadInteger(s), -2);
  EXPECT_EQ(ReadCardinal(s), 0x01020304u);
  EXPECT_EQ(ReadColor(s), 0xFF102030u);
  EXPECT_EQ(ReadSmallInt(s), -3);
  EXPECT_EQ(ReadWord(s), 0xBEEF);
  EXPECT_EQ(ReadInt64(s), 0x0102030405060708LL);
  EXPECT_EQ(ReadSingle(s), 1.0f);
  EXPECT_EQ(ReadDouble(s), -2.0);
  EXPECT_EQ(ReadInteger(s), 0);  // at the end: zero, nothing read
  EXPECT_EQ(s.Position(), s.Size());
}

TEST(ProjectStreamValues, PointsRectanglesAndMatrices) {
  TMemoryStream s;
  WriteCoordinatePoint(s, {1.5, -2.25});
  WriteDoubleRect(s, MakeDoubleRect(1, 2, 3, 4));
  TCM m{{{1, 2, 3}, {4, 5, 6}, {0, 0, 1}}};
  WriteMatrix(s, m);
  // A point is two doubles, a rectangle four and a matrix nine, with no padding between them.
  EXPECT_EQ(s.Size(), 16 + 32 + 72);
  s.SetPosition(16);
  EXPECT_EQ(ReadDouble(s), 1.0);  // Left first
  EXPECT_EQ(ReadDouble(s), 2.0);  // then Top
  // The matrix starts at 16 + 32 = 48, and its second double tells the order: 2 by rows, 4 by
  // columns.
  s.SetPosition(48 + 8);
  EXPECT_EQ(ReadDouble(s), 2.0);  // row by row
  s.SetPosition(0);
  EXPECT_EQ(ReadCoordinatePoint(s), (TCoordinatePoint{1.5, -2.25}));
  EXPECT_EQ(ReadDoubleRect(s), MakeDoubleRect(1, 2, 3, 4));
  EXPECT_EQ(ReadMatrix(s), m);
}

}  // namespace
}  // namespace glyphtide
