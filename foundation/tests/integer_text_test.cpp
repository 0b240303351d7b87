/*
 * Runs the integer parser over one table of texts, each paired with the format variant it is read
 * under. A variant sets whether hexadecimal is accepted, how many bits it may fill, whether it may
 * carry a sign, the allowed range, and whether a value outside it is refused or clamped. Each row
 * states success and value, and a refused text must leave the caller's variable alone.
 */
#include "foundation/integer_text.h"

#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

// The variants the program's readers use, by name.
const TIntegerTextFormat kAny{};
const TIntegerTextFormat kDecimal{.Hexadecimal = false};
// The range applies to the finished value, so $FFFFFFFF counts as 4294967295 here and is refused,
// while -$80000000 just fits.
const TIntegerTextFormat kInt32{.Min = INT32_MIN, .Max = INT32_MAX};
// Sign only before decimal digits; hexadecimal fills 32 bits.
const TIntegerTextFormat kDisplay{
    .SignedHexadecimal = false, .HexadecimalBits = 32, .Min = INT32_MIN, .Max = INT32_MAX};
// Hexadecimal is read as a 64-bit pattern, so sixteen F digits give -1. Decimal text gains nothing
// from this and stays within the signed range.
const TIntegerTextFormat kBits64{.HexadecimalBits = 64};
// Clamping covers numbers too long for 64 bits as well, by their sign: 23 nines give 255, and with
// a minus 0. It does not excuse bad syntax, so "12x" still fails.
const TIntegerTextFormat kByteClamped{.Min = 0, .Max = 255, .Overflow = TIntegerOverflow::ioClamp};

struct TIntegerTextCase {
  const char* FormatName;
  // A reference, so the format has to outlive the row; the constants above do.
  const TIntegerTextFormat& Format;
  TText Text;
  bool Ok;
  int64_t Value;
};

TEST(IntegerText, TableOfCases) {
  const TIntegerTextCase cases[] = {
      // decimal, sign and blanks
      {"any", kAny, u"65", true, 65},
      {"any", kAny, u"  -65\t", true, -65},
      {"any", kAny, u"+7", true, 7},
      {"any", kAny, u"007", true, 7},
      {"any", kAny, u"", false, 0},
      {"any", kAny, u"   ", false, 0},
      {"any", kAny, u"-", false, 0},
      {"any", kAny, u"--5", false, 0},
      {"any", kAny, u"- 5", false, 0},
      {"any", kAny, u"6 5", false, 0},
      {"any", kAny, u"1e3", false, 0},
      {"any", kAny, u"\uFF15", false, 0},  // a full-width digit
      // hexadecimal prefixes
      {"any", kAny, u" $41 ", true, 65},
      {"any", kAny, u"0x41", true, 65},
      {"any", kAny, u"0XfF", true, 255},
      {"any", kAny, u"$", false, 0},
      {"any", kAny, u"0x", false, 0},
      {"any", kAny, u"$-41", false, 0},
      {"any", kAny, u"-$41", true, -65},
      {"any", kAny, u"0", true, 0},
      {"any", kAny, u"FF", false, 0},
      {"decimal", kDecimal, u"$41", false, 0},
      {"decimal", kDecimal, u"-12", true, -12},
      {"decimal", kDecimal, u"--12", false, 0},
      // the 64-bit edges
      {"any", kAny, u"9223372036854775807", true, INT64_MAX},
      {"any", kAny, u"-9223372036854775808", true, INT64_MIN},
      {"any", kAny, u"9223372036854775808", false, 0},
      {"any", kAny, u"99999999999999999999999", false, 0},
      {"any", kAny, u"$FFFFFFFFFFFFFFFF", false, 0},
      {"bits64", kBits64, u"$FFFFFFFFFFFFFFFF", true, -1},
      {"bits64", kBits64, u"$10000000000000000", false, 0},
      {"bits64", kBits64, u"9223372036854775808", false, 0},  // decimal keeps the signed range
      // a 32-bit range
      {"int32", kInt32, u"2147483647", true, INT32_MAX},
      {"int32", kInt32, u"-2147483648", true, INT32_MIN},
      {"int32", kInt32, u"2147483648", false, 0},
      {"int32", kInt32, u"$FFFFFFFF", false, 0},
      {"int32", kInt32, u"-$80000000", true, INT32_MIN},
      // sign only before decimal digits, hexadecimal as 32-bit two's complement
      {"display", kDisplay, u"$FFFFFFFF", true, -1},
      {"display", kDisplay, u"0x80000000", true, INT32_MIN},
      {"display", kDisplay, u"$100000000", false, 0},
      {"display", kDisplay, u"-$41", false, 0},
      {"display", kDisplay, u"$-41", false, 0},
      {"display", kDisplay, u"-65", true, -65},
      {"display", kDisplay, u"4294967295", false, 0},
      // clamping instead of refusing
      {"byte clamped", kByteClamped, u"300", true, 255},
      {"byte clamped", kByteClamped, u"-3", true, 0},
      {"byte clamped", kByteClamped, u"99999999999999999999999", true, 255},
      {"byte clamped", kByteClamped, u"-99999999999999999999999", true, 0},
      {"byte clamped", kByteClamped, u"12x", false, 0},
      {"byte clamped", kByteClamped, u"$7F", true, 127},
  };
  for (const TIntegerTextCase& c : cases) {
    // Any value no row expects would serve. It shows that a failed parse did not write to its
    // output, not even a partial result.
    int64_t value = 12345;
    EXPECT_EQ(TryParseIntegerText(c.Text, c.Format, value), c.Ok) << c.FormatName << " " << Show(c.Text);
    EXPECT_EQ(value, c.Ok ? c.Value : 12345) << c.FormatName << " " << Show(c.Text);
  }
}

}  // namespace
}  // namespace glyphtide
