/*
 * Checks the bounds that TStreamGuard puts around a stream of eight bytes with the values 10 to
 * 17. Reads may take the last byte but not go past it, writes may not touch it, and seeks outside
 * the stream raise. The guard and fData share one position, which the tests set or read on either.
 * A refused read consumes nothing and a refused write changes nothing.
 */
#include "foundation/stream_guard.h"

#include "testing/test_support.h"

namespace glyphtide {
namespace {

class StreamGuardTest : public ::testing::Test {
 protected:
  TMemoryStream fData{std::vector<uint8_t>{10, 11, 12, 13, 14, 15, 16, 17}};
  // Built from fData, so it has to be declared after it.
  TStreamGuard fGuard{fData};

  // The message of the guard error raised by aAction, or "" when none.
  template <class F>
  std::string GuardError(F aAction) {
    // Only the guard's own exception is turned into text; any other goes on and fails the test.
    try {
      aAction();
    } catch (const EStreamGuardException& e) {
      return testing::Show(e.Message());
    }
    return "";
  }
};

TEST_F(StreamGuardTest, ReadsUpToTheLastByteButNotBeyond) {
  uint8_t buffer[8];
  fGuard.Seek(5, soBeginning);
  EXPECT_EQ(fGuard.Read(buffer, 3), 3);
  EXPECT_EQ(buffer[2], 17);
  fGuard.Seek(6, soBeginning);
  EXPECT_EQ(GuardError([&] { fGuard.Read(buffer, 3); }), "Stream index out of bounds");
  EXPECT_EQ(fData.Position(), 6);  // nothing consumed
}

TEST_F(StreamGuardTest, WritesNeverReachTheLastByte) {
  const uint8_t bytes[2] = {1, 2};
  fGuard.Seek(5, soBeginning);
  // Two bytes from 5 fill 5 and 6. The position is then 7, the last byte, so even one more is
  // refused.
  EXPECT_EQ(fGuard.Write(bytes, 2), 2);
  EXPECT_EQ(fData.Bytes()[6], 2);
  EXPECT_EQ(GuardError([&] { fGuard.Write(bytes, 1); }), "Stream index out of bounds");
  EXPECT_EQ(fData.Size(), 8);
  EXPECT_EQ(fData.Bytes()[7], 17);
}

TEST_F(StreamGuardTest, SeekTable) {
  struct Case {
    int64_t start, offset;
    TSeekOrigin origin;
    const char* error;  // "" when the seek succeeds
    int64_t expected;
  };
  // Position 8, the end itself, can be reached from the start or the end. Moves from the current
  // position are stricter: from 3 an offset of 4 gives 7, but 5 gives 8 and raises.
  const Case cases[] = {
      {0, 8, soBeginning, "", 8},
      {0, 9, soBeginning, "Stream index out of bounds", 0},
      {0, 0, soEnd, "", 8},
      {0, -3, soEnd, "", 5},
      {0, 9, soEnd, "Stream index out of bounds", 0},
      {3, 4, soCurrent, "", 7},
      {3, 5, soCurrent, "Stream index out of bounds \"5\"", 0},  // lands exactly on the end
      {8, 0, soCurrent, "", 8},                                  // offset 0 is never checked
      {3, -2, soCurrent, "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + " " + std::to_string(c.offset));
    fData.SetPosition(c.start);
    int64_t result = -1;
    EXPECT_EQ(GuardError([&] { result = fGuard.Seek(c.offset, c.origin); }), c.error);
    if (!*c.error) {
      EXPECT_EQ(result, c.expected);
    }
  }
}

}  // namespace
}  // namespace glyphtide
