/*
 * Checks the number helpers that font tables rely on: conversions between doubles and 2.14 or
 * 16.16 fixed point, binary search header values, range tests, clamps and byte swaps. Tables of
 * inputs with raw bit patterns fix the edges, and one test prints the same conversions here and
 * from a Python script with fontTools and compares the two texts.
 */
#include "fontdata/sfnt_values.h"

#include <cmath>
#include <sstream>

#include "fontdata/fixed_point.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

TEST(FixedPoint, F2Dot14Conversions) {
  struct Case {
    double value;
    uint16_t raw;
  };
  // The raw value is the double times 16384. The ties are 8192.5, which goes to 8192 (0x2000), and
  // 8193.5, which goes to 8194 (0x2002), so rounding halves away from zero would fail the first.
  const Case cases[] = {
      {1.0, 0x4000},
      {-2.0, 0x8000},
      {0.5 + 1.0 / 32768, 0x2000},  // ties to even
      {0.5 + 3.0 / 32768, 0x2002},  // the next tie rounds up to even
      {0.0, 0x0000},
      {-1.0, 0xC000},
      {1.99993896484375, 0x7FFF},
      {3.0, 0x7FFF},
      {-5.0, 0x8000},  // saturates instead of wrapping
      {0.000061, 0x0001},
      {-0.000061, 0xFFFF},
  };
  // The cast turns a negative result into its bit pattern: -1.0 gives -16384, which compares as
  // 0xC000.
  for (const Case& c : cases) EXPECT_EQ(static_cast<uint16_t>(DoubleToF2Dot14(c.value)), c.raw) << c.value;
  EXPECT_EQ(F2Dot14ToDouble(static_cast<int16_t>(0x8000)), -2.0);
  EXPECT_EQ(F2Dot14ToDouble(static_cast<int16_t>(0xC000)), -1.0);
  EXPECT_EQ(F2Dot14ToDouble(static_cast<int16_t>(0x7FFF)), 1.99993896484375);
  EXPECT_EQ(F2Dot14ToDouble(static_cast<int16_t>(0xFFFF)), -1.0 / 16384);
  EXPECT_TRUE(IsF2Dot14Value(-2.0));
  EXPECT_TRUE(IsF2Dot14Value(1.99996));   // rounds to 32767
  EXPECT_FALSE(IsF2Dot14Value(1.99997));  // rounds to 32768
  // -2.00004 * 16384 is about -32768.66 and rounds to -32769, one below the smallest int16_t.
  EXPECT_FALSE(IsF2Dot14Value(-2.00004));
  EXPECT_FALSE(IsF2Dot14Value(NAN));
}

TEST(FixedPoint, FixedConversions) {
  struct Case {
    double value;
    uint32_t raw;
  };
  // Here the scale is 65536: 0.1 gives 6553.6, rounded to 6554 or 0x199A.
  const Case cases[] = {
      {1.5, 0x00018000},     {-1.5, 0xFFFE8000},        {0.0, 0},
      {-0.5, 0xFFFF8000},    {1.0 / 65536, 0x00000001}, {-1.0 / 65536, 0xFFFFFFFF},
      {32767.5, 0x7FFF8000}, {-32768.0, 0x80000000},    {0.1, 0x0000199A},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<uint32_t>(DoubleToFixed(c.value)), c.raw) << c.value;
    // The tolerance is half of one 1/65536 step, the most that rounding to the nearest can lose.
    EXPECT_NEAR(FixedToDouble(static_cast<int32_t>(c.raw)), c.value, 1.0 / 131072) << c.value;
  }
  EXPECT_EQ(FixedToDouble(static_cast<int32_t>(0xFFFF8000)), -0.5);
  EXPECT_TRUE(IsFixedValue(-32768.0));
  EXPECT_TRUE(IsFixedValue(32767.99998));
  EXPECT_FALSE(IsFixedValue(32768.0));
  EXPECT_FALSE(IsFixedValue(NAN));
}

// fontTools gives the same raw values away from exact halves.
TEST(FixedPoint, AgreesWithFontTools) {
  const double values[] = {0.3, -0.3, 1.2345678, -1.999, 1.99, 0.7071067811865476, -0.0001, 123.456, -32000.123};
  std::ostringstream list, ours;
  // Seventeen digits carry a double through decimal text unchanged, so both sides round the same
  // number.
  list.precision(17);
  for (double v : values) {
    list << v << ",";
    // Values outside 2.14, such as 123.456, print 0 on both sides, which keeps the lines aligned.
    ours << (IsF2Dot14Value(v) ? DoubleToF2Dot14(v) : 0) << " " << DoubleToFixed(v) << "\n";
  }
  const std::string script =
      "from fontTools.misc.fixedTools import floatToFixed\n"
      "for v in [" +
      list.str() +
      "]:\n"
      "    f2 = floatToFixed(v, 14) if -2 <= v < 2 else 0\n"
      "    fx = floatToFixed(v, 16)\n"
      "    print(f2, fx - (1 << 32) if fx >= (1 << 31) else fx)\n";
  std::string output;
  ASSERT_EQ(testing::RunPython(script, output), 0) << output;
  EXPECT_EQ(output, ours.str());
}

TEST(SfntValues, BinarySearchParams) {
  struct Case {
    uint32_t count, unitSize;
    TBinarySearchParams expected;
  };
  // For 10 units of 16 bytes the largest power of two is 8, giving 8 * 16 = 128, log2(8) = 3 and
  // 160 - 128 = 32. A count of 0 has no such power and gives zeros.
  const Case cases[] = {
      {0, 16, {0, 0, 0}}, {1, 6, {6, 0, 0}},     {10, 16, {128, 3, 32}}, {2, 2, {4, 1, 0}},
      {3, 2, {4, 1, 2}},  {16, 16, {256, 4, 0}}, {17, 16, {256, 4, 16}}, {100, 6, {384, 6, 216}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CalcBinarySearchParams(c.count, c.unitSize), c.expected) << c.count << " " << c.unitSize;
  }
  const TBinarySearchParams wide = CalcBinarySearchParams(65535, 2);
  EXPECT_EQ(wide.searchRange, 0);  // 2 * 32768 = 65536 kept in 16 bits
  EXPECT_EQ(wide.entrySelector, 15);
  EXPECT_EQ(wide.rangeShift, 65534);
  // None of the expected results is 1, so an output left unwritten would show.
  uint16_t range = 1, selector = 1, shift = 1;
  CalcBinarySearchParams(10, 16, range, selector, shift);
  EXPECT_EQ(range, 128);
  EXPECT_EQ(selector, 3);
  EXPECT_EQ(shift, 32);
}

TEST(SfntValues, ClampsAndRanges) {
  EXPECT_EQ(ClampToUInt16(-5), 0);
  EXPECT_EQ(ClampToUInt16(70000), 65535);
  EXPECT_EQ(ClampToUInt16(123), 123);
  EXPECT_EQ(ClampToInt16(-40000), -32768);
  EXPECT_EQ(ClampToInt16(40000), 32767);
  EXPECT_TRUE(IsInt8Value(-128));
  EXPECT_FALSE(IsInt8Value(128));
  EXPECT_TRUE(IsInt16Value(-32768));
  EXPECT_FALSE(IsInt16Value(32768));
  EXPECT_TRUE(IsUInt16Value(65535));
  EXPECT_FALSE(IsUInt16Value(-1));
  EXPECT_TRUE(IsUInt32Value(4294967295LL));
  // The argument has to arrive in 64 bits; cut to 32 it would be 0 and pass.
  EXPECT_FALSE(IsUInt32Value(4294967296LL));
  EXPECT_FALSE(IsUInt32Value(-1));
}

TEST(SfntValues, Swaps) {
  EXPECT_EQ(SwapUInt16(0x1234), 0x3412);
  // Shifting the negative input right with its sign would give 0xFFFF here.
  EXPECT_EQ(SwapInt16(static_cast<int16_t>(0xFF00)), 0x00FF);
  EXPECT_EQ(SwapUInt32(0x12345678u), 0x78563412u);
  EXPECT_EQ(SwapInt32(0x000000FF), static_cast<int32_t>(0xFF000000u));
  EXPECT_EQ(SwapFixed(0x00018000), static_cast<int32_t>(0x00800100));
  EXPECT_EQ(SwapInt64(0x0102030405060708LL), 0x0807060504030201LL);
}

}  // namespace
}  // namespace glyphtide
