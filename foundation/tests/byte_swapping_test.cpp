/*
 * Checks byte swapping for single values, in place and by return value, and for buffers of 16-bit
 * or 32-bit units, including the refusal of counts that do not fit the unit.
 */
#include "foundation/byte_swapping.h"

#include <cstring>

#include "foundation/exceptions.h"

#include "testing/test_support.h"

namespace glyphtide {
namespace {

TEST(ByteSwapping, SingleValuesReverseTheirBytesInMemory) {
  const uint8_t bytes[4] = {1, 2, 3, 4};
  uint32_t dword;
  // Going through memory makes the check independent of the machine's byte order.
  std::memcpy(&dword, bytes, 4);
  const uint32_t swapped = SwapDWord(dword);
  uint8_t out[4];
  std::memcpy(out, &swapped, 4);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{4, 3, 2, 1}));
  EXPECT_EQ(SwapWord(0x1234), 0x3412);
  uint16_t word = 0xABCD;
  SwapWordInPlace(&word);
  EXPECT_EQ(word, 0xCDAB);
  uint32_t value = 0x11223344;
  SwapDWordInPlace(&value);
  EXPECT_EQ(value, 0x44332211u);
}

TEST(ByteSwapping, BufferTable) {
  struct Case {
    bool wide;  // 32-bit units
    std::vector<uint8_t> in;
    size_t count;
    std::vector<uint8_t> out;
    bool raises;
  };
  // The count is in bytes and must be a multiple of the unit: 3 fails for two-byte units, 6 for
  // four-byte ones. Zero is accepted, and bytes beyond the count stay as they were.
  const Case cases[] = {
      {false, {1, 2, 3, 4}, 4, {2, 1, 4, 3}, false},
      {false, {1, 2, 3, 4}, 2, {2, 1, 3, 4}, false},
      {false, {1, 2, 3, 4}, 3, {1, 2, 3, 4}, true},
      {false, {1, 2}, 0, {1, 2}, false},
      {true, {1, 2, 3, 4, 5, 6, 7, 8}, 8, {4, 3, 2, 1, 8, 7, 6, 5}, false},
      {true, {1, 2, 3, 4, 5, 6, 7, 8}, 6, {1, 2, 3, 4, 5, 6, 7, 8}, true},
      {true, {1, 2, 3, 4}, 2, {1, 2, 3, 4}, true},
      {true, {1, 2, 3, 4}, 0, {1, 2, 3, 4}, false},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> buffer = c.in;
    try {
      c.wide ? SwapBuffer32(buffer.data(), c.count) : SwapBuffer16(buffer.data(), c.count);
      // Reached only when nothing was thrown, so a row that should raise fails here.
      EXPECT_FALSE(c.raises) << c.count;
    } catch (const Exception& e) {
      EXPECT_TRUE(c.raises) << c.count;
      EXPECT_EQ(testing::Show(e.Message()), "Invalid swap count");
    }
    EXPECT_EQ(buffer, c.out) << c.count;  // nothing changes before the error
  }
}

}  // namespace
}  // namespace glyphtide
