/*
 * Checks how TStreamFontReader gives a TFontReader a view of a stream from its current position to
 * its end. A memory stream lends its own bytes, while other streams are copied. Reading moves only
 * the reader; the stream follows when SetStreamPositionToReader is called.
 */
#include "fontdata/font_reader_stream.h"

#include <gtest/gtest.h>

#include "foundation/substream.h"

namespace glyphtide {
namespace {

TEST(StreamFontReaderTest, AMemoryStreamLendsItsBytesFromItsPosition) {
  TMemoryStream stream(std::vector<uint8_t>{1, 2, 3, 4, 5, 6});
  stream.SetPosition(2);
  TStreamFontReader source(stream);
  TFontReader& reader = source.Reader();
  EXPECT_EQ(reader.Data(), stream.Memory() + 2);
  EXPECT_EQ(reader.Size(), 4u);
  EXPECT_EQ(reader.ReadUInt16(), 0x0304);
  EXPECT_EQ(stream.Position(), 2);  // the stream moves only when asked
  source.SetStreamPositionToReader();
  EXPECT_EQ(stream.Position(), 4);
  // A position past the end is clamped to the stream size, here from 100 to 6.
  source.SetStreamPosition(100);
  EXPECT_EQ(stream.Position(), 6);
}

TEST(StreamFontReaderTest, OtherStreamsAreCopiedAndLeftWhereTheyWere) {
  TMemoryStream whole(std::vector<uint8_t>{9, 9, 0xAB, 0xCD, 0xEF});
  TSubStream part(whole, 2, 3);
  part.SetPosition(1);
  TStreamFontReader source(part);
  TFontReader& reader = source.Reader();
  EXPECT_EQ(reader.Size(), 2u);
  EXPECT_EQ(reader.ReadUInt16(), 0xCDEF);
  EXPECT_EQ(part.Position(), 1);
  source.SetStreamPositionToReader();
  // The window began at position 1 and two bytes were read: 1 + 2 = 3.
  EXPECT_EQ(part.Position(), 3);
}

TEST(StreamFontReaderTest, APositionPastTheEndGivesAnEmptyWindow) {
  TMemoryStream stream(std::vector<uint8_t>{1, 2});
  stream.SetPosition(5);
  TStreamFontReader source(stream);
  EXPECT_EQ(source.Reader().Size(), 0u);
  EXPECT_EQ(source.Reader().ReadUInt8(), 0);
  EXPECT_TRUE(source.Reader().Failed());
}

}  // namespace
}  // namespace glyphtide
