// OS/2 versions and the held sign of usWinDescent; post formats, names
// and hostile name data.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fontdata/general_font_info.h"
#include "fontdata/warning_collector.h"
#include "tables/os2_table.h"
#include "tables/post_table.h"
#include "tables/tests/table_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::BigEndianAt;
using testing::Bytes;
using testing::LoadTable;
using testing::SaveTable;
using testing::TBytesBuilder;

// An OS/2 table of a version, with usWeightClass and usWinDescent as given
// and the version's optional fields counting up from 0x101.
Bytes OS2Bytes(uint16_t aVersion, uint16_t aWeight, uint16_t aWinDescent) {
  // The parts add up to 78 bytes for version 0, 86 with the code page ranges, 96 with the five
  // fields of version 2 and 100 with the two point sizes. The tests rely on these offsets, so a
  // changed field here shifts them all.
  TBytesBuilder b;
  b.U16(aVersion).U16(480).U16(aWeight).U16(5).U16(0);
  for (int i = 0; i < 11; ++i) b.U16(100 + i);
  // The ten digits fill the ten panose bytes, followed by the four Unicode ranges, the vendor tag,
  // fsSelection and the first and last character.
  b.Text("0123456789").U32(1).U32(2).U32(3).U32(4).Text("TEST").U16(0x41).U16(32).U16(0x2122);
  // usWinDescent ends the version 0 part, at offset 76, where the tests below look for it.
  b.U16(1500).U16(-400).U16(90).U16(1900).U16(aWinDescent);
  if (aVersion >= 1) b.U32(0x80000001).U32(0x00000002);
  if (aVersion >= 2) b.U16(0x101).U16(0x102).U16(0x103).U16(0x104).U16(0x105);
  if (aVersion >= 5) b.U16(0x106).U16(0x107);
  return b.Get();
}

TEST(OS2TableTest, VersionsAreReadAndWrittenAsFourOrAbove) {
  struct Case {
    uint16_t version;
    size_t size, writtenSize;
    uint16_t heldVersion;
  };
  // Versions below 4 are raised to 4 and so grow to 96 bytes, while 5 and 6 keep their number and
  // their 100 bytes.
  const Case cases[] = {{0, 78, 96, 4}, {1, 86, 96, 4}, {2, 96, 96, 4}, {3, 96, 96, 4},
                        {4, 96, 96, 4}, {5, 100, 100, 5}, {6, 100, 100, 6}};
  for (const Case& c : cases) {
    const Bytes bytes = OS2Bytes(c.version, 500, 300);
    ASSERT_EQ(bytes.size(), c.size);
    TWarningCapture warnings;
    TTableOS_2 os2;
    LoadTable(os2, bytes);
    EXPECT_EQ(warnings.Count(), 0u);
    EXPECT_EQ(os2.Version, c.heldVersion);
    EXPECT_EQ(os2.ulCodePageRange1, c.version >= 1 ? 0x80000001u : 0u);
    EXPECT_EQ(os2.sxHeight, c.version >= 2 ? 0x101 : 0);
    EXPECT_EQ(os2.usMaxContext, c.version >= 2 ? 0x105 : 0);
    // Point sizes a version lacks read as 0 and 0xFFFF, the widest possible range, so such a font
    // is not limited to any size.
    EXPECT_EQ(os2.usLowerPointSize, c.version >= 5 ? 0x106 : 0);
    EXPECT_EQ(os2.usUpperPointSize, c.version >= 5 ? 0x107 : 0xFFFF);
    const Bytes written = SaveTable(os2);
    ASSERT_EQ(written.size(), c.writtenSize) << c.version;
    EXPECT_EQ(BigEndianAt(written, 0, 2), c.heldVersion);
    // Everything the version held comes back unchanged.
    EXPECT_TRUE(std::equal(bytes.begin() + 2, bytes.end(), written.begin() + 2)) << c.version;
  }
}

TEST(OS2TableTest, WeightsOutsideOneToThousandReadAs400AndWinDescentIsHeldNegated) {
  struct Case {
    uint16_t weight, held;
  };
  // Both ends of the range, 1 and 1000, are kept, while 0 and 1001 just outside are replaced by
  // 400.
  for (const Case& c : {Case{0, 400}, Case{1200, 400}, Case{1001, 400}, Case{1, 1}, Case{1000, 1000}}) {
    TTableOS_2 os2;
    LoadTable(os2, OS2Bytes(4, c.weight, 300));
    EXPECT_EQ(os2.usWeightClass, c.held) << c.weight;
  }
  TTableOS_2 os2;
  LoadTable(os2, OS2Bytes(4, 400, 300));
  // The file holds the descent as a positive distance, and in memory it is negative like other
  // values below the baseline. Code that sets the field must use the negative form, since saving
  // turns the sign again.
  EXPECT_EQ(os2.usWinDescent, -300);
  EXPECT_EQ(BigEndianAt(SaveTable(os2), 76, 2), 300u);
  EXPECT_EQ(TTableOS_2().usWinDescent, -434);
  EXPECT_EQ(BigEndianAt(SaveTable(TTableOS_2()), 76, 2), 434u);
}

TEST(OS2TableTest, ATableShorterThanItsVersionReadsZeroWithOneWarning) {
  Bytes bytes = OS2Bytes(2, 500, 300);
  // sxHeight takes bytes 86 and 87 and sCapHeight 88 and 89, so 89 bytes leave half of sCapHeight.
  // A field cut in the middle reads 0 as a whole, not as the one byte it has.
  bytes.resize(89);  // into sxHeight... into sCapHeight
  TWarningCapture warnings;
  TTableOS_2 os2;
  LoadTable(os2, bytes);
  EXPECT_EQ(os2.ulCodePageRange2, 2u);
  EXPECT_EQ(os2.sxHeight, 0x101);
  EXPECT_EQ(os2.sCapHeight, 0);
  EXPECT_EQ(os2.usMaxContext, 0);
  ASSERT_EQ(warnings.Count(), 1u);
  EXPECT_TRUE(warnings.Contains(u"OS/2 table too short (89 of 96 bytes)"));
  // With no bytes the version and weight read as 0, and the usual rules then turn them into 4 and
  // 400.
  TTableOS_2 empty;
  LoadTable(empty, {});
  EXPECT_EQ(empty.usWeightClass, 400);
  EXPECT_EQ(empty.Version, 4);
}

TEST(OS2TableTest, GeneralFontInfoTakesTheSymbolFlagOnlyFromACodePageTable) {
  struct Case {
    uint16_t version;
    uint32_t codePages;
    bool symbol;
  };
  // Bit 31 of ulCodePageRange1 marks a symbol font. Version 0 has no code page fields, so the bit
  // is ignored there even when it is set in memory.
  for (const Case& c : {Case{0, 0x80000000, false}, Case{1, 0x80000000, true}, Case{4, 1, false}}) {
    TTableOS_2 os2;
    os2.Version = c.version;
    os2.ulCodePageRange1 = c.codePages;
    // 0x41 sets bit 0, italic, and bit 6, regular, so both flags are expected in the item.
    os2.fsSelection = 0x41;
    os2.usWeightClass = 700;
    TGeneralFontInfoItem item;
    os2.AddGeneralFontInfo(item);
    EXPECT_EQ(item.IsSymbol, c.symbol) << c.version;
    EXPECT_EQ(item.Weight, 700);
    EXPECT_EQ(item.FontSelection, 0x41);
    EXPECT_TRUE(item.IsRegular);
    EXPECT_EQ(item.Italic, 1);
    item.IsSymbol = true;
    TTableOS_2 plain;
    plain.AddGeneralFontInfo(item);
    EXPECT_TRUE(item.IsSymbol);  // left as it was
  }
}

std::vector<std::string> NamesOf(const TTablePost& aPost) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < aPost.Count(); ++i) names.push_back(aPost.GetPostScriptNameBytes(i));
  return names;
}

Bytes PostHeader(uint32_t aFormat) {
  // These are the 32 bytes that all post formats share. The italic angle is a signed 16.16 number:
  // 0xFFF48000 stands for -11.5. The four memory fields get the distinct values 11 to 14, so that
  // a reader which kept them would be noticed.
  return TBytesBuilder().U32(aFormat).U32(0xFFF48000).U16(-100).U16(50).U32(1).U32(11).U32(12).U32(13).U32(14).Get();
}

Bytes Append(Bytes aBytes, const Bytes& aTail) {
  aBytes.insert(aBytes.end(), aTail.begin(), aTail.end());
  return aBytes;
}

TEST(PostTableTest, FormatsOtherThanOneTwoAndThreeAreReportedAndReadWithoutNames) {
  struct Case {
    uint32_t format;
    const char* warning;  // nullptr: none
    uint32_t heldFormat;
    int32_t names;
  };
  // Format 1.0 is converted on loading to 2.0 with its 258 standard names. Formats that cannot be
  // read are also held as 2.0, but without names. The number after the point in a warning is the
  // raw fraction in decimal: 0x5000 is 20480 and 0x8000 is 32768.
  const Case cases[] = {
      {0x00010000, nullptr, 0x00020000, 258},
      {0x00030000, nullptr, 0x00030000, 0},
      {0x00025000, "Unsupported Post Space Saving Table FormatType 2.20480", 0x00020000, 0},
      {0x00040000, "[Apple for use with QuickDraw GX] Unsupported Post FormatType 4.0", 0x00020000, 0},
      {0x00070000, "Unknown Post FormatType 7.0", 0x00020000, 0},
      {0x00018000, "Unknown Post FormatType 1.32768", 0x00020000, 0},
  };
  for (const Case& c : cases) {
    TWarningCapture warnings;
    TTablePost post;
    // The tail would be one glyph named by index 3 if it were read as format 2.0 data. No case
    // here may do that, so the name counts stay 0 or 258.
    LoadTable(post, Append(PostHeader(c.format), TBytesBuilder().U16(1).U16(3).Get()));
    EXPECT_EQ(post.fFormatType.AsRaw(), static_cast<int32_t>(c.heldFormat));
    EXPECT_EQ(post.Count(), c.names);
    // The memory fields are not taken over from the header and read as 0, while fIsFixedPitch just
    // before them is kept.
    EXPECT_EQ(post.fMinMemType42, 0u);
    EXPECT_EQ(post.fMaxMemType1, 0u);
    EXPECT_EQ(post.fIsFixedPitch, 1u);
    EXPECT_EQ(warnings.Count(), c.warning ? 1u : 0u);
    if (c.warning) {
      EXPECT_TRUE(warnings.Contains(FromUtf8(c.warning))) << c.warning;
    }
  }
}

TEST(PostTableTest, FormatOneGivesTheStandardNamesWrittenAsIndexesWithoutStrings) {
  TTablePost post;
  LoadTable(post, PostHeader(0x00010000));
  ASSERT_EQ(post.Count(), 258);
  EXPECT_EQ(post.GetPostScriptNameBytes(0), ".notdef");
  EXPECT_EQ(post.GetPostScriptNameBytes(3), "space");
  EXPECT_EQ(post.GetPostScriptNameBytes(257), "dcroat");
  const Bytes written = SaveTable(post);
  // After the header come a 2-byte count and 258 indexes of 2 bytes each, 550 bytes in all. The
  // names are all standard, so index i is simply i and no string follows.
  ASSERT_EQ(written.size(), 32u + 2 + 2 * 258);
  EXPECT_EQ(BigEndianAt(written, 0, 4), 0x00020000u);
  EXPECT_EQ(BigEndianAt(written, 32, 2), 258u);
  for (uint32_t i = 0; i < 258; ++i) EXPECT_EQ(BigEndianAt(written, 34 + 2 * i, 2), i);
  // The conversion accepts format 1.0 alone, and LoadTable has already carried it out.
  EXPECT_THROW(post.ConvertFormat1ToFormat2(), FontException);  // now 2.0
}

TEST(PostTableTest, NewNamesGetIndexesFrom258AndOneStringPerOccurrence) {
  TTablePost post;
  // Standard names are written as their place in the Macintosh list, 0 for .notdef and 36 for A.
  // Others take the next index from 258 up. The repeated uni0410 gets 259 and a second copy of its
  // string, so an index follows from counting, with no search for duplicates.
  for (const char16_t* name : {u".notdef", u"A", u"uni0410", u"uni0410"}) post.AddPostScriptName(name);
  const Bytes written = SaveTable(post);
  const Bytes expected = Append(PostHeader(0x00020000), TBytesBuilder()
                                                             .U16(4).U16(0).U16(36).U16(258).U16(259)
                                                             .Pascal("uni0410").Pascal("uni0410")
                                                             .Get());
  // The first 32 bytes are left out because a new table has its own header values, not those of
  // PostHeader.
  EXPECT_EQ(Bytes(written.begin() + 32, written.end()), Bytes(expected.begin() + 32, expected.end()));
  TTablePost read;
  LoadTable(read, written);
  EXPECT_EQ(NamesOf(read), (std::vector<std::string>{".notdef", "A", "uni0410", "uni0410"}));
  // No names: 32 bytes of 3.0.
  const Bytes none = SaveTable(TTablePost());
  ASSERT_EQ(none.size(), 32u);
  EXPECT_EQ(BigEndianAt(none, 0, 4), 0x00030000u);
  // These are the default underline position, negative and so compared as its 16-bit pattern, and
  // the default thickness.
  EXPECT_EQ(BigEndianAt(none, 8, 2), uint16_t(-217));
  EXPECT_EQ(BigEndianAt(none, 10, 2), 150u);
}

TEST(PostTableTest, StringsAreReadInSequenceUpToTheOneAnIndexNames) {
  // Index 258 + n names the string at place n, so 263 is s5 and 260 is s2. Strings have no
  // offsets, and reaching s5 means stepping over the five before it by their length bytes. Those
  // that no glyph uses cause no warning.
  const Bytes bytes = Append(PostHeader(0x00020000), TBytesBuilder()
                                                         .U16(3).U16(258).U16(263).U16(260)
                                                         .Pascal("s0").Pascal("s1").Pascal("s2")
                                                         .Pascal("s3").Pascal("s4").Pascal("s5")
                                                         .Get());
  TTablePost post;
  TWarningCapture warnings;
  LoadTable(post, bytes);
  EXPECT_EQ(NamesOf(post), (std::vector<std::string>{"s0", "s5", "s2"}));
  EXPECT_EQ(warnings.Count(), 0u);
}

TEST(PostTableTest, NamesWhoseIndexOrStringTheTableLacksAreEmptyWithOneWarning) {
  struct Case {
    const char* what;
    Bytes tail;  // after the header
    std::vector<std::string> names;
  };
  // Index 300 asks for string 42 where there is one. In the cut string the length byte claims 200
  // characters and one follows, so that name is dropped whole while the string before it survives.
  // A glyph keeps its place even without a name, so the names after it do not shift.
  const Case cases[] = {
      {"index array cut", TBytesBuilder().U16(4).U16(36).U16(37).U8(1).Get(), {"A", "B", "", ""}},
      {"index past the strings", TBytesBuilder().U16(2).U16(258).U16(300).Pascal("x").Get(), {"x", ""}},
      {"string cut", TBytesBuilder().U16(2).U16(259).U16(258).Pascal("ab").U8(200).Text("c").Get(), {"", "ab"}},
      {"no strings at all", TBytesBuilder().U16(1).U16(65535).Get(), {""}},
      {"count only", TBytesBuilder().U16(65535).Get(), std::vector<std::string>(65535)},
      {"count missing", {}, {}},
  };
  for (const Case& c : cases) {
    TWarningCapture warnings;
    TTablePost post;
    LoadTable(post, Append(PostHeader(0x00020000), c.tail));
    EXPECT_EQ(NamesOf(post), c.names) << c.what;
    // Without a count there are no glyphs to miss a name, and so no warning either.
    EXPECT_EQ(warnings.Count(), c.names.empty() ? 0u : 1u) << c.what;
    if (!c.names.empty()) {
      EXPECT_TRUE(warnings.Contains(u"post table names cut short")) << c.what;
    }
  }
}

TEST(PostTableTest, NamesPastTheLastNewIndexGetIndexZeroWithAWarning) {
  TTablePost post;
  const int32_t count = 65535;
  // None of these names is in the standard list, so each needs an index of its own.
  for (int32_t i = 0; i < count; ++i) post.AddPostScriptName(FromUtf8("n" + std::to_string(i)));
  TWarningCapture warnings;
  const Bytes written = SaveTable(post);
  // That makes 65278 names with an index of their own. The remaining 65535 - 65278 = 257 share
  // index 0, which is .notdef, and are summed up in one warning.
  const int32_t stored = 65535 - 258 + 1;  // indexes 258 to 65535
  EXPECT_EQ(BigEndianAt(written, 34 + 2 * (stored - 1), 2), 65535u);
  EXPECT_EQ(BigEndianAt(written, 34 + 2 * stored, 2), 0u);
  ASSERT_EQ(warnings.Count(), 1u);
  EXPECT_TRUE(warnings.Contains(u"257 glyph names get index 0"));
  // This is name number 65536, which the 16-bit glyph count cannot express, so saving raises
  // instead of shortening the list.
  post.AddPostScriptName(u"one too many");
  EXPECT_THROW(SaveTable(post), FontException);
}

TEST(PostTableTest, NamesAreEightBitTextsOfAtMost255Characters) {
  TTablePost post;
  // A stored name has a single length byte in front, which limits it to 255 characters, and longer
  // text is cut when it is added.
  post.AddPostScriptName(TText(300, u'a'));
  post.AddPostScriptName(u"caf\u00e9");
  EXPECT_EQ(post.GetPostScriptNameBytes(0).size(), 255u);
  EXPECT_EQ(post.GetPostScriptNameBytes(1), "caf\xe9");
  EXPECT_EQ(testing::Show(post.GetPostScriptName(1)), "caf\u00e9");
  // Reading past the end gives an empty name, but setting one there raises, as the next step
  // shows.
  EXPECT_TRUE(post.GetPostScriptName(2).empty());
  post.SetPostScriptName(1, u"B");
  EXPECT_EQ(post.GetPostScriptNameBytes(1), "B");
  try {
    post.SetPostScriptName(2, u"C");
    FAIL() << "no exception";
  } catch (const FontException& e) {
    EXPECT_EQ(testing::Show(e.Message()), "SetPostScriptName Index 2, Value C, while count is 2");
  }
  // Non-ASCII characters past the cut change nothing; before it they take one byte each.
  const std::vector<std::pair<TText, std::string>> cases = {
      {TText(255, u'b') + u"\u20ac", std::string(255, 'b')},
      {u"\u20ac" + TText(299, u'c'), "\x80" + std::string(254, 'c')},
      {u"x\u0416\u007f\u00ff", "x?\x7f\xff"},
      {u"", ""},
  };
  // The cut counts characters, not bytes of some longer encoding: a leading euro sign becomes the
  // single byte 0x80, as in Windows-1252, and leaves room for 254 more. The Cyrillic letter has no
  // place in that code page and turns into a question mark.
  for (const auto& [text, bytes] : cases) {
    TTablePost names;
    names.AddPostScriptName(text);
    EXPECT_EQ(names.GetPostScriptNameBytes(0), bytes);
  }
  // Printable ASCII characters stand in the list in code order from space at 3, so an index is the
  // code less 29: A is 65 - 29 = 36. Lookup is case-sensitive, and so Dcroat is not found although
  // dcroat is the last entry.
  EXPECT_EQ(FindStandardMacGlyphName("A"), 36);
  EXPECT_EQ(FindStandardMacGlyphName("a"), 68);
  EXPECT_EQ(FindStandardMacGlyphName("ccaron"), 256);
  EXPECT_EQ(FindStandardMacGlyphName("Dcroat"), -1);
  // The TrueType names where the Macintosh list has its own.
  EXPECT_EQ(FindStandardMacGlyphName("nonbreakingspace"), 172);
  EXPECT_EQ(FindStandardMacGlyphName("nbspace"), -1);
  EXPECT_EQ(FindStandardMacGlyphName("apple"), 210);
  EXPECT_EQ(FindStandardMacGlyphName("Idotaccent"), 250);
}

}  // namespace
}  // namespace glyphtide
