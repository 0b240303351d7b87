/*
 * Checks the basic behaviour of the streams: TMemoryStream as a growing array of bytes with a
 * position, TFileStream on a real file, and CopyFrom between two streams. Read may give fewer
 * bytes than asked, while ReadBuffer and CopyFrom raise when they can't get them all.
 */
#include "foundation/streams.h"

#include "foundation/file_streams.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

TEST(MemoryStream, ReadsWritesAndSeeks) {
  TMemoryStream s;
  const uint8_t bytes[] = {1, 2, 3, 4, 5};
  s.WriteBuffer(bytes, 5);
  EXPECT_EQ(s.Size(), 5);
  EXPECT_EQ(s.Position(), 5);
  EXPECT_EQ(s.Seek(-2, soEnd), 3);
  uint8_t two[2];
  s.ReadBuffer(two, 2);
  EXPECT_EQ(two[0], 4);
  EXPECT_EQ(two[1], 5);
  EXPECT_EQ(s.Read(two, 2), 0);
  EXPECT_THROW(s.ReadBuffer(two, 1), EReadError);
  s.SetPosition(7);  // writing past the end fills the gap with zeros
  s.WriteBuffer(bytes, 1);
  EXPECT_EQ(s.Bytes(), (std::vector<uint8_t>{1, 2, 3, 4, 5, 0, 0, 1}));
  s.SetPosition(6);  // partly over the data, partly past its end
  s.WriteBuffer(bytes, 5);
  EXPECT_EQ(s.Bytes(), (std::vector<uint8_t>{1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5}));
  EXPECT_EQ(s.Position(), 11);
  s.SetPosition(1);  // inside alone
  s.WriteBuffer(bytes, 2);
  EXPECT_EQ(s.Bytes(), (std::vector<uint8_t>{1, 1, 2, 4, 5, 0, 1, 2, 3, 4, 5}));
  // The last write left the position at 3, so this aims at -97; the result is held at 0 and
  // nothing is raised.
  EXPECT_EQ(s.Seek(-100, soCurrent), 0);
}

TEST(FileStream, RoundTripsAndReportsMissingFiles) {
  testing::TempDir dir;
  const auto file = dir.path() / "data.bin";
  WriteFileBytes(file, {9, 8, 7});
  EXPECT_EQ(ReadFileBytes(file), (std::vector<uint8_t>{9, 8, 7}));
  TFileStream stream(file, fmOpenReadWrite);
  EXPECT_EQ(stream.Size(), 3);
  stream.SetSize(1);
  EXPECT_EQ(stream.Size(), 1);
  EXPECT_THROW(TFileStream(dir.path() / "missing.bin", fmOpenRead), EFOpenError);
}

TEST(Stream, CopyFromWithZeroCopiesEverything) {
  TMemoryStream source(std::vector<uint8_t>{1, 2, 3});
  source.SetPosition(2);
  TMemoryStream target;
  // A count of 0 goes back to the start of the source and copies all 3 bytes, though the position
  // was 2; it can't be used to copy nothing.
  EXPECT_EQ(target.CopyFrom(source, 0), 3);
  EXPECT_EQ(target.Bytes(), source.Bytes());
  source.SetPosition(1);
  // From position 1 only 2 of the 5 bytes are there.
  EXPECT_THROW(target.CopyFrom(source, 5), EReadError);
}

}  // namespace
}  // namespace glyphtide
