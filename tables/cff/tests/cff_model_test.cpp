// The binary building blocks of CFF data: DICT and Type 2 numbers, the
// INDEX, the string table with its standard strings and the subroutine bias.
#include <gtest/gtest.h>

#include "fontdata/font_exception.h"
#include "tables/cff/cff_font.h"
#include "tables/cff/cff_numbers.h"
#include "testing/sfnt_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::ToHex;

// Covers the value alone, without an operator, so a case's hex is exactly the number's own bytes.
std::string DictIntegerHex(int32_t aValue) {
  TCFFBytes out;
  WriteCFFDictInteger(out, aValue);
  return ToHex(out);
}

TEST(CFFNumbers, DictIntegersTakeTheirShortestForm) {
  // Up to 107 either way, one byte holds the value plus 139, so 107 is f6 and -107 is 20. Up to
  // 1131 there are two bytes: faff is (250 - 247) * 256 + 255 + 108 = 1131. Byte 1c leads a 16-bit
  // value and 1d a 32-bit one.
  const std::pair<int32_t, std::string> cases[] = {
      {0, "8b"},         {107, "f6"},       {108, "f700"},     {1131, "faff"},        {-108, "fb00"},
      {-1131, "feff"},   {1132, "1c046c"},  {-32768, "1c8000"}, {40000, "1d00009c40"}, {-107, "20"}};
  for (const auto& [value, hex] : cases) {
    EXPECT_EQ(DictIntegerHex(value), hex) << value;
    const std::vector<uint8_t> bytes = testing::FromHex(hex);
    // The lead byte is passed separately, so the reader starts behind it; AtEnd then shows that
    // the value's bytes were used up exactly.
    TFontReader reader(bytes.data() + 1, bytes.size() - 1);
    EXPECT_EQ(ReadCFFDictInteger(bytes[0], reader), value) << hex;
    EXPECT_TRUE(reader.AtEnd()) << hex;
  }
}

TEST(CFFNumbers, Type2IntegersStopAtSixteenBits) {
  TCFFBytes out;
  WriteCFFType2Integer(out, -32768);
  WriteCFFType2Integer(out, 32767);
  EXPECT_EQ(ToHex(out), "1c80001c7fff");
  // Charstrings have no 32-bit integer form, so 40000, which a DICT stores as 1d00009c40, has to
  // raise an error.
  try {
    WriteCFFType2Integer(out, 40000);
    FAIL() << "40000 written";
  } catch (const FontException& e) {
    EXPECT_EQ(testing::Show(e.Message()), "Can't store this value 40000");
  }
}

TEST(CFFNumbers, RealsAreNibblesOfTheirGeneralText) {
  // Nibble a is the decimal point, c is E-, e the minus sign and f the end: -2.25 becomes e 2 a 2
  // 5 f behind the lead byte 1e.
  const std::pair<double, std::string> cases[] = {
      {0.001, "1e0a001f"}, {-2.25, "1ee2a25f"}, {1.0 / 2048, "1e0a000488281f"}, {0, "1e0f"}, {1e-7, "1e1c7f"}};
  for (const auto& [value, hex] : cases) {
    TCFFBytes out;
    WriteCFFDictReal(out, value);
    EXPECT_EQ(ToHex(out), hex) << value;
  }
  EXPECT_EQ(CFFRealText(1.0 / 2048), "0.000488281");
  // These values have at most six significant digits, so their text form loses nothing and the
  // tight relative tolerance holds.
  for (const double value : {0.001, -2.25, 1234.5, -0.0625, 3e-9, 1.5e12}) {
    TCFFBytes out;
    WriteCFFDictReal(out, value);
    TFontReader reader(out.data() + 1, out.size() - 1);
    EXPECT_NEAR(ReadCFFDictReal(reader), value, std::abs(value) * 1e-9) << value;
  }
}

TEST(CFFNumbers, RealsThatDoNotFitFail) {
  for (const char* hex : {"1b9999ff", "1b", "11111111"}) {  // 1E9999, cut off, no end nibble
    const std::vector<uint8_t> bytes = testing::FromHex(hex);
    TFontReader reader(bytes);
    EXPECT_THROW(ReadCFFDictReal(reader), FontException) << hex;
  }
}

TEST(CFFIndex, OffSizeFollowsTheTotal) {
  // Offsets count from 1, so the last is the size plus 1: 200 gives 201 and fits one byte, 255
  // gives 256 and needs two.
  for (const auto& [size, offSize] : {std::pair{200, 1}, {255, 2}, {70000, 3}}) {
    TCFFBytes out;
    WriteCFFIndex(out, {TCFFBytes(static_cast<size_t>(size), 7)});
    EXPECT_EQ(out[2], offSize) << size;
    EXPECT_EQ(out.size(), CFFIndexSize({TCFFBytes(static_cast<size_t>(size), 7)}));
    TFontReader reader(out.data(), out.size());
    const auto items = ReadCFFIndexItems(reader);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].size(), static_cast<size_t>(size));
    EXPECT_TRUE(reader.AtEnd());
  }
  TCFFBytes empty;
  WriteCFFIndex(empty, {});
  EXPECT_EQ(ToHex(empty), "0000");
  // The count field has 16 bits, so one INDEX holds at most 65535 items.
  EXPECT_THROW(WriteCFFIndex(empty, std::vector<TCFFBytes>(65536)), FontException);
}

TEST(CFFStrings, StandardStringsFirstThenNewOnes) {
  TCFFFont font;
  EXPECT_EQ(font.SetStringBySID(u"Bold"), 384);
  EXPECT_EQ(font.SetStringBySID(u".notdef"), 0);
  EXPECT_EQ(font.SetStringBySID(u"Semibold"), 390);
  // Ids 0 to 390 belong to the standard strings, so the first new string gets 391, and setting it
  // again returns the same id.
  EXPECT_EQ(font.SetStringBySID(u"Quorvane Sans"), 391);
  EXPECT_EQ(font.SetStringBySID(u"Quorvane Sans"), 391);
  EXPECT_EQ(font.SetStringBySID(u"bold"), 392);  // case-sensitive
  EXPECT_EQ(testing::Show(font.GetStringBySID(391)), "Quorvane Sans");
  EXPECT_EQ(testing::Show(font.GetStringBySID(384)), "Bold");
  EXPECT_EQ(font.GetStringBySID(393), u"");
  EXPECT_EQ(font.GetStringBySID(-1), u"");
}

TEST(CFFSubroutines, BiasByCountAndCharstringType) {
  // The counts sit on both sides of the limits 1240 and 33900, where the bias changes.
  const std::pair<int, int32_t> cases[] = {{0, 107}, {1239, 107}, {1240, 1131}, {33899, 1131}, {33900, 32768}};
  for (const auto& [count, bias] : cases) {
    TCFFSubroutines subrs(nullptr, nullptr);
    for (int i = 0; i < count; ++i) subrs.AddItem();
    subrs.CalculateBias(2);
    EXPECT_EQ(subrs.Bias(), bias) << count;
    subrs.CalculateBias(1);
    EXPECT_EQ(subrs.Bias(), 0) << count;
  }
}

}  // namespace
}  // namespace glyphtide
