/*
 * Checks how numbers become text and back, in two families. Display functions follow process-wide
 * settings, the number mode and the separators, while the invariant ones use a point whatever the
 * locale or those settings say. Tests that change a global setting put it back at their end, since
 * later tests in the same process rely on the defaults.
 */
#include "foundation/value_formatting.h"

#include <clocale>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

// Values up to 255 are padded to two digits and larger ones to at least four: 256 is 100 in hex
// and shows as $0100, while 128512 needs five and shows as $1F600. A negative value shows its
// 32-bit two's complement.
TEST(IntToDisplayStr, ShowsDollarHexWithTwoOrFourDigits) {
  const struct {
    int32_t value;
    const char16_t* text;
  } cases[] = {{65, u"$41"},           {0, u"$00"},       {255, u"$FF"}, {256, u"$0100"}, {128512, u"$1F600"},
               {0x10FFFF, u"$10FFFF"}, {-1, u"$FFFFFFFF"}};
  for (const auto& c : cases) EXPECT_EQ(IntToDisplayStr(c.value), c.text) << c.value;
}

TEST(IntToDisplayStr, FollowsTheProcessWideDisplayMode) {
  // Guards the reset at the end, which assumes that this mode was the one in force.
  ASSERT_EQ(NumberDisplayMode(), ndmDollarHex);
  const struct {
    TNumberDisplayMode mode;
    int32_t value;
    const char16_t* text;
  } cases[] = {{ndmDecimal, 65, u"65"},        {ndmDecimal, 19968, u"19968"}, {ndmDecimal, -1, u"-1"},
               {ndmZeroXHex, 65, u"0x41"},     {ndmZeroXHex, 256, u"0x0100"}, {ndmDollarInput, 0x4E00, u"$4E00"},
               {ndmDollarHex, 0x141, u"$0141"}};
  for (const auto& c : cases) {
    SetNumberDisplayMode(c.mode);
    EXPECT_EQ(IntToDisplayStr(c.value), c.text) << c.mode << " " << c.value;
  }
  SetNumberDisplayMode(ndmDollarHex);
}

TEST(RangeToDisplayStr, JoinsOnlyAscendingRanges) {
  EXPECT_EQ(RangeToDisplayStr(65, 90), u"$41-$5A");
  // A descending pair shows its first value alone, as does a pair of equal values.
  EXPECT_EQ(RangeToDisplayStr(90, 65), u"$5A");
  EXPECT_EQ(RangeToDisplayStr(65, 65), u"$41");
}

TEST(IntToStrOrEmpty, IsEmptyForNegatives) {
  EXPECT_EQ(IntToStrOrEmpty(-1), u"");
  EXPECT_EQ(IntToStrOrEmpty(0), u"0");
  EXPECT_EQ(IntToStrOrEmpty(1234), u"1234");
}

TEST(DisplayStrToInt, ReadsDecimalAndBothHexForms) {
  // The result -1 means unreadable. Hex needs its prefix, so A fails, and one bad character spoils
  // the whole text, so 12a does not become 12.
  const struct {
    const char16_t* text;
    int32_t value;
  } cases[] = {{u"  $41 ", 65}, {u"0x41", 65}, {u"65", 65},         {u"A", -1},   {u"", -1},
               {u"$", -1},      {u"0x", -1},   {u"$1F600", 128512}, {u"12a", -1}, {u"$ffff", 65535}};
  for (const auto& c : cases) EXPECT_EQ(DisplayStrToInt(c.text), c.value) << testing::Show(c.text);
}

TEST(FloatToInvariantStr, DropsTrailingZerosAndKeepsTenDecimals) {
  // A third is cut to ten decimals. At that precision -1e-12 rounds to zero, which must appear
  // without a minus sign.
  const struct {
    double value;
    const char16_t* text;
  } cases[] = {{0.1, u"0.1"},   {2, u"2"},
               {-2.5, u"-2.5"}, {1.0 / 3, u"0.3333333333"},
               {-1e-12, u"0"},  {123456789.125, u"123456789.125"}};
  for (const auto& c : cases) EXPECT_EQ(FloatToInvariantStr(c.value), c.text) << c.value;
}

// Stored numbers use "." whatever the process locale says.
TEST(FloatToInvariantStr, IgnoresCommaDecimalLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  // Copied because the next setlocale call may overwrite the string that old points to.
  const std::string saved = old ? old : "C";
  ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr)
      << "de_DE.UTF-8 locale missing; run scripts/install-deps.sh";
  EXPECT_EQ(FloatToInvariantStr(0.1), u"0.1");
  EXPECT_DOUBLE_EQ(InvariantStrToFloat(u"0.25"), 0.25);
  // The comma must fail even while the process locale uses it as its decimal separator.
  EXPECT_THROW(InvariantStrToFloat(u"0,25"), EConvertError);
  std::setlocale(LC_ALL, saved.c_str());
}

TEST(InvariantStrToFloat, RaisesForTextThatIsNoNumber) {
  for (const char16_t* text : {u"1,5", u"", u"abc", u"1.2.3", u"nan", u"inf"}) {
    EXPECT_THROW(InvariantStrToFloat(text), EConvertError) << testing::Show(text);
    // The default lies outside what these texts could mean, so getting it back proves that the
    // parse failed.
    EXPECT_EQ(InvariantStrToFloatDef(text, -7), -7) << testing::Show(text);
  }
  EXPECT_DOUBLE_EQ(InvariantStrToFloat(u" 1.5 "), 1.5);
  EXPECT_DOUBLE_EQ(InvariantStrToFloat(u"+2"), 2);
  EXPECT_DOUBLE_EQ(InvariantStrToFloat(u"-1e3"), -1000);
}

TEST(FloatToDisplayStr, UsesTheDisplaySeparator) {
  const TFormatSettings saved = DisplayFormatSettings();
  SetDisplayFormatSettings({u',', u'.'});
  // The flag selects the longer form, and both forms round. Whole numbers get no separator at all,
  // as the 2 below shows.
  EXPECT_EQ(FloatToDisplayStr(1.23456789, false), u"1,23");
  EXPECT_EQ(FloatToDisplayStr(1.23456789, true), u"1,23457");
  EXPECT_EQ(FloatToDisplayStr(2, true), u"2");
  double value = 0;
  EXPECT_TRUE(TryDisplayStrToFloat(u"3,5", value));
  EXPECT_DOUBLE_EQ(value, 3.5);
  // The point is the thousands separator here, and the text is refused instead of being read as
  // 35.
  EXPECT_FALSE(TryDisplayStrToFloat(u"3.5", value));
  EXPECT_EQ(InvariantFormatSettings().DecimalSeparator, u'.');
  SetDisplayFormatSettings(saved);
}

TEST(DisplayFormatSettings, ComeFromTheUserLocale) {
  testing::ScopedEnv all("LC_ALL", "de_DE.UTF-8");
  const TFormatSettings settings = ReadUserLocaleFormatSettings();
  EXPECT_EQ(settings.DecimalSeparator, u',');
  EXPECT_EQ(settings.ThousandSeparator, u'.');
  // The settings are read from the environment on each call, so the new value takes effect without
  // a restart.
  testing::ScopedEnv c("LC_ALL", "C");
  EXPECT_EQ(ReadUserLocaleFormatSettings().DecimalSeparator, u'.');
}

}  // namespace
}  // namespace glyphtide
