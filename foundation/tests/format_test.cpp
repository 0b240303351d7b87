/*
 * Pins down the text formatter through its two entry points. Format raises EConvertError when the
 * format and its arguments disagree, while SafeFormat returns a text describing the same problem.
 * Good formats are compared in a table, bad ones by exception class and by the exact description.
 */
#include "foundation/format.h"

#include "foundation/exceptions.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

TEST(Format, FormatsEachItemType) {
  // Precision on %d counts digits without the sign, so -5 with %.3d becomes -005. %x shows -1 as
  // 32 bits, hence eight F digits. In %*d the width comes from the arguments: 4 is the width and 7
  // the value.
  const struct {
    const char16_t* format;
    TFormatArgs args;
    const char16_t* text;
  } cases[] = {
      {u"%d items", {3}, u"3 items"},
      {u"%.3d", {5}, u"005"},
      {u"%.3d", {-5}, u"-005"},
      {u"%5d|%-5d|", {42, 42}, u"   42|42   |"},
      {u"%x", {255}, u"FF"},
      {u"%.4x", {255}, u"00FF"},
      {u"%x", {-1}, u"FFFFFFFF"},
      {u"%u", {7u}, u"7"},
      {u"%s and %s", {u"a", TText(u"b")}, u"a and b"},
      {u"%.2s", {u"abc"}, u"ab"},
      {u"%f", {1.5}, u"1.50"},
      {u"%.3f", {2.0}, u"2.000"},
      {u"%e", {1.5}, u"1.50000000000000E+000"},
      {u"%g", {0.1}, u"0.1"},
      {u"%n", {1234567.5}, u"1,234,567.50"},
      {u"%1:s %0:s", {u"x", u"y"}, u"y x"},
      {u"%*d", {4, 7}, u"   7"},
      {u"100%%", {}, u"100%"},
  };
  for (const auto& c : cases) EXPECT_EQ(Format(c.format, c.args), c.text) << testing::Show(c.format);
}

TEST(Format, RaisesConvertErrorForMismatchOrMissingArgument) {
  EXPECT_THROW(Format(u"%d", {u"x"}), EConvertError);
  // Arguments are not converted to suit the item: an integer is refused by %s and also by %f.
  EXPECT_THROW(Format(u"%s", {1}), EConvertError);
  EXPECT_THROW(Format(u"%f", {1}), EConvertError);
  EXPECT_THROW(Format(u"%d %d", {1}), EConvertError);
  EXPECT_THROW(Format(u"%", {1}), EConvertError);
  EXPECT_THROW(Format(u"%q", {1}), EConvertError);
}

TEST(SafeFormat, DescribesTheProblemInsteadOfRaising) {
  EXPECT_EQ(SafeFormat(u"%d", {u"text"}),
            u"Format raised an EConvertError exception for %d Message: Format '%d' invalid or incompatible with "
            u"argument");
  EXPECT_EQ(SafeFormat(u"%s%s", {u"a"}),
            u"Format raised an EConvertError exception for %s%s Message: No argument for format '%s%s'");
  EXPECT_EQ(SafeFormat(u"Cell %d of %s", {3, u"page"}), u"Cell 3 of page");
}

}  // namespace
}  // namespace glyphtide
