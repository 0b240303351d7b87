/*
 * Checks the mapping between Unicode code points and Mac Roman codes, for single values and for
 * whole strings. The expected values come from worked examples, from plain scans over
 * MacGlyphTable and from fontTools and Python. The two directions are not exact inverses: 0x20AC
 * and 0xA4 both give 219, but 219 gives only 0xA4.
 */
#include "fontdata/mac_roman.h"

#include <sstream>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

TEST(MacRoman, ExamplesOfTheTable) {
  EXPECT_EQ(UnicodeToMacRoman(0x20AC), 219);
  EXPECT_EQ(MacRomanToUnicode(219), 0xA4);
  EXPECT_EQ(UnicodeToMacRoman(0xA4), 219);
  EXPECT_EQ(UnicodeToMacRoman(0x141), -1);
  EXPECT_EQ(UnicodeToMacRoman(0x41), 0x41);
  EXPECT_EQ(UnicodeToMacRoman(13), 13);
  EXPECT_EQ(UnicodeToMacRoman(0), 0);
  EXPECT_EQ(UnicodeToMacRoman(0x2126), 189);
  EXPECT_EQ(UnicodeToMacRoman(0x3A9), -1);
  EXPECT_EQ(UnicodeToMacRoman(-1), -1);
  // Code 240 has a row in the table, yet gives no code point. 0 and 13 convert from Unicode but
  // not back.
  for (int32_t code : {0, 13, 240, 1, 31, 127, 256, -1}) EXPECT_EQ(MacRomanToUnicode(code), -1) << code;
  EXPECT_EQ(MacRomanToUnicode(189), 0x2126);
  EXPECT_EQ(MacRomanToUnicode(218), 0x2215);
  EXPECT_EQ(MacRomanToUnicode(225), 0x2219);
  EXPECT_EQ(MacGlyphTable[172].fName, std::u16string_view(u"nbspace"));
  EXPECT_EQ(MacGlyphTable[210].fName, std::u16string_view(u"Apple"));
  EXPECT_EQ(MacGlyphTable[210].fMacCode, 240);
  EXPECT_EQ(MacGlyphTable[250].fName, std::u16string_view(u"Idot"));
}

// A code point the table holds twice gives the code of its first row.
TEST(MacRoman, UnicodeLookupGivesTheFirstRowOfEachCodePoint) {
  // Reference for UnicodeToMacRoman: the first matching row wins. Only code points without a row
  // reach the fallback, which maps 0x20AC to 219 and keeps 13 and 0 as they are.
  const auto firstRow = [](int32_t aCodepoint) {
    for (const TMacGlyph& row : MacGlyphTable)
      if (row.fUnicode == aCodepoint) return row.fMacCode;
    return aCodepoint == 0x20AC ? 219 : (aCodepoint == 13 || aCodepoint == 0) ? aCodepoint : -1;
  };
  for (int32_t codepoint = 0; codepoint < 0x2300; ++codepoint)
    ASSERT_EQ(UnicodeToMacRoman(codepoint), firstRow(codepoint)) << codepoint;
  for (int32_t codepoint : {0xFB01, 0xFB02, 0xF8FF, 0x10000, 0x10FFFF})
    EXPECT_EQ(UnicodeToMacRoman(codepoint), firstRow(codepoint)) << codepoint;
}

// A code the table lists twice gives the code point of its last row.
TEST(MacRoman, CodeLookupGivesTheLastRowOfEachCode) {
  // Reference for MacRomanToUnicode: the scan runs to the end so that a later row replaces an
  // earlier one. Rows without a Mac code hold -1; without the aCode >= 0 test, looking up -1 would
  // return the code point of such a row.
  const auto lastRow = [](int32_t aCode) {
    int32_t unicode = -1;
    for (const TMacGlyph& row : MacGlyphTable)
      if (aCode >= 0 && row.fMacCode == aCode) unicode = row.fUnicode;
    return unicode;
  };
  for (int32_t code = -2; code < 300; ++code) ASSERT_EQ(MacRomanToUnicode(code), lastRow(code)) << code;
  EXPECT_EQ(MacRomanToUnicode(0x7FFFFFFF), -1);
}

// The names follow fontTools' standard Macintosh glyph order and the codes
// 128..255 Python's mac_roman codec, apart from the table's own choices.
TEST(MacRoman, TableAgreesWithFontToolsAndPython) {
  // The script prints two lines: the glyph names in order, then the code points of codes 128 to
  // 255 in hexadecimal.
  const std::string script = R"PY(
from fontTools.ttLib.standardGlyphOrder import standardGlyphOrder
print(" ".join(standardGlyphOrder))
print(" ".join("%X" % ord(bytes([c]).decode("mac_roman")) for c in range(128, 256)))
)PY";
  std::string output;
  ASSERT_EQ(testing::RunPython(script, output), 0) << output;
  std::istringstream lines(output);
  std::string names, unicodes;
  std::getline(lines, names);
  std::getline(lines, unicodes);

  std::istringstream nameList(names);
  std::string name;
  for (size_t row = 0; row < MacGlyphTable.size(); ++row) {
    ASSERT_TRUE(nameList >> name);
    // These rows carry the table's own names, checked in the first test. The skip comes after the
    // name is read, so the later names stay aligned with their rows.
    if (row == 172 || row == 210 || row == 250) continue;
    EXPECT_EQ(ToUtf8(MacGlyphTable[row].fName), name) << row;
  }
  // No name may be left over, so the table and the standard order have the same length.
  EXPECT_FALSE(nameList >> name);

  std::istringstream codes(unicodes);
  for (int32_t code = 128; code < 256; ++code) {
    int32_t expected;
    ASSERT_TRUE(codes >> std::hex >> expected);
    // The table departs from Python's codec at these five codes; for 189, Python gives 0x3A9.
    if (code == 189) expected = 0x2126;
    if (code == 218) expected = 0x2215;
    if (code == 219) expected = 0xA4;
    if (code == 225) expected = 0x2219;
    if (code == 240) expected = -1;
    EXPECT_EQ(MacRomanToUnicode(code), expected) << code;
    // Codes 128 to 255 stand in order at row code - 30, that is in rows 98 to 225, which is why
    // the last loop starts at row 226.
    EXPECT_EQ(MacGlyphTable[code - 30].fMacCode, code);
  }
  for (int32_t code = 32; code < 127; ++code) EXPECT_EQ(MacRomanToUnicode(code), code);
  for (size_t row = 226; row < MacGlyphTable.size(); ++row) {
    EXPECT_EQ(MacGlyphTable[row].fMacCode, -1);
    EXPECT_GT(MacGlyphTable[row].fUnicode, 0);
    // Also shows that no earlier row gives the same code point a Mac code, since the first row
    // would win.
    EXPECT_EQ(UnicodeToMacRoman(MacGlyphTable[row].fUnicode), -1) << row;
  }
}

TEST(MacRoman, TextConversions) {
  EXPECT_EQ(StringToMacRomanBytes(u"A\u00C4\u20AC\r\n\u2126"), std::string("A\x80\xDB\r\n\xBD"));
  EXPECT_EQ(StringToMacRomanBytes(u"\u0141x"), "?x");  // no Mac code: "?" through the ANSI code page
  EXPECT_EQ(StringToMacRomanBytes(u"\u00A6"), "");     // an ANSI character without a Mac code
  // The explicit length keeps the text after the embedded null. The null itself is dropped,
  // although UnicodeToMacRoman(0) gives 0.
  EXPECT_EQ(StringToMacRomanBytes(std::u16string(u"a\0b", 3)), "ab");
  // The surrogate pair gives one "?", not one for each half.
  EXPECT_EQ(StringToMacRomanBytes(u"\U0001F600"), "?");

  EXPECT_EQ(MacRomanBytesToString("A\x80\xDB\r\n\xBD"), u"A\u00C4\u00A4\r\n\u2126");
  EXPECT_EQ(MacRomanBytesToString(std::string("\x01\x00\x09", 3)), u"   ");
  // MacRomanToUnicode gives -1 for both codes, but the text conversion keeps them as the
  // characters of the same value.
  EXPECT_EQ(MacRomanBytesToString("\x7F\xF0"), u"\u007F\u00F0");

  // 127 and 240 are left out because they have no code point to come back from; the other 222
  // codes must survive the round trip.
  std::string all;
  for (int code = 32; code < 256; ++code) {
    if (code != 127 && code != 240) all.push_back(static_cast<char>(code));
  }
  EXPECT_EQ(StringToMacRomanBytes(MacRomanBytesToString(all)), all);
}

}  // namespace
}  // namespace glyphtide
