/*
 * Checks TSubStream, a read-only window with a position of its own on a part of a parent stream.
 * Creation refuses a window that doesn't fit the parent, reads end at the window's end, and seeks
 * are held inside it without moving the parent. Each read finds its place in the parent anew, so
 * others may move the parent in between. The last test covers TDevNullStream, which answers -1
 * throughout.
 */
#include "foundation/substream.h"

#include "foundation/dev_null_stream.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

// Each byte has its index as its value, so what is read tells where it came from.
TMemoryStream TenBytes() { return TMemoryStream(std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}); }

TEST(SubStream, CreationChecksTheWindowAgainstTheParent) {
  struct Case {
    int64_t offset, size;
    bool valid;
  };
  // 3 + 7 ends exactly at the parent's 10 bytes and fits, 3 + 8 makes 11 and doesn't. An empty
  // window may start at 10, the end, but not at 11.
  const Case cases[] = {{0, 10, true},  {10, 0, true},  {3, 7, true},   {3, 8, false},
                        {11, 0, false}, {-1, 2, false}, {2, -1, false}, {0, 0x80000000LL, false}};
  TMemoryStream parent = TenBytes();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset) + "+" + std::to_string(c.size));
    if (c.valid) {
      EXPECT_NO_THROW(TSubStream(parent, c.offset, c.size));
    } else {
      try {
        TSubStream window(parent, c.offset, c.size);
        ADD_FAILURE() << "no error";
      } catch (const Exception& e) {
        EXPECT_EQ(testing::Show(e.Message()), "Substream offset is out of range");
      }
    }
  }
}

TEST(SubStream, ReadsStopAtTheWindowEndAndFollowTheParent) {
  TMemoryStream parent = TenBytes();
  TSubStream window(parent, 3, 4);
  parent.SetPosition(9);  // the window positions the parent itself
  uint8_t buffer[8] = {};
  // Window position 0 is parent offset 3, so 3 and 4 come out although the parent stood at 9.
  EXPECT_EQ(window.Read(buffer, 2), 2);
  EXPECT_EQ(buffer[0], 3);
  EXPECT_EQ(buffer[1], 4);
  EXPECT_EQ(window.Read(buffer, 8), 2);  // only what is left of the window
  EXPECT_EQ(buffer[0], 5);
  EXPECT_EQ(buffer[1], 6);
  EXPECT_EQ(window.Read(buffer, 8), 0);
  EXPECT_EQ(window.Position(), 4);
  EXPECT_EQ(window.Size(), 4);
}

TEST(SubStream, EmptyWindowAtTheParentEndReadsNothing) {
  TMemoryStream parent = TenBytes();
  TSubStream window(parent, 10, 0);
  // No byte of the parent has this value, so an unwanted store would show.
  uint8_t byte = 0xAA;
  EXPECT_EQ(window.Read(&byte, 1), 0);
  EXPECT_EQ(byte, 0xAA);
}

TEST(SubStream, SeeksClampToTheWindowAndLeaveTheParent) {
  TMemoryStream parent = TenBytes();
  TSubStream window(parent, 2, 6);
  parent.SetPosition(1);
  struct Case {
    int64_t offset;
    TSeekOrigin origin;
    int64_t expected;
  };
  // The order matters, as soCurrent builds on the case before: from 3, 1 gives 4, then 100 is held
  // at 6 and -100 at 0.
  const Case cases[] = {{-4, soEnd, 2},       {0, soEnd, 6},       {-10, soEnd, 0},
                        {3, soBeginning, 3},  {1, soCurrent, 4},   {100, soCurrent, 6},
                        {-100, soCurrent, 0}, {7, soBeginning, 6}, {-1, soBeginning, 0}};
  for (const Case& c : cases) EXPECT_EQ(window.Seek(c.offset, c.origin), c.expected) << c.offset;
  EXPECT_EQ(parent.Position(), 1);
  // Four back from the window's end at 6 is 2, which with the offset 2 is byte 4 of the parent.
  window.Seek(-4, soEnd);
  uint8_t byte = 0;
  window.ReadBuffer(&byte, 1);
  EXPECT_EQ(byte, 4);
}

TEST(SubStream, WritingRaises) {
  TMemoryStream parent = TenBytes();
  TSubStream window(parent, 0, 10);
  const uint8_t byte = 1;
  try {
    window.Write(&byte, 1);
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_EQ(testing::Show(e.Message()), "Substream writing is not supported");
  }
  // The refused byte was a 1, so the 0 still in place shows that nothing got through.
  EXPECT_EQ(parent.Bytes()[0], 0);
}

TEST(DevNullStream, EveryOperationAnswersMinusOne) {
  TDevNullStream sink;
  const uint8_t bytes[4] = {1, 2, 3, 4};
  const int64_t before = sink.Position();
  EXPECT_EQ(sink.Write(bytes, 4), -1);
  // A Read that stored anything would fail on the null target.
  EXPECT_EQ(sink.Read(nullptr, 4), -1);
  EXPECT_EQ(sink.Seek(10, soBeginning), -1);
  EXPECT_EQ(before, -1);
  // Positions are -1 before and after, so a length measured as their difference comes out as 0,
  // whatever was written.
  EXPECT_EQ(sink.Position() - before, 0);
}

}  // namespace
}  // namespace glyphtide
