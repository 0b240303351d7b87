/*
 * Checks a list that pairs code points with glyph names, through its text form, its lookups in
 * both directions and the files it saves. The tests mostly feed "hex;name" lines through a memory
 * stream into a fresh list, then query, sort, override or append and query again. List order
 * matters throughout: with duplicates an unsorted lookup takes the first item, and a flag tells
 * whether the list has been sorted by code point. The last test covers a separate list that maps
 * old glyph names to new ones.
 */
#include "fontdata/glyph_names.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "fontdata/tests/character_data_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;
using testing::TextStream;

// Loading keeps the order of the lines, so tests can rely on item positions until they sort.
TGlyphNames ParseGlyphNames(std::string_view aText) {
  TGlyphNames names;
  TMemoryStream data = TextStream(aText);
  names.LoadFromStream(data);
  return names;
}

// Binary mode keeps line ends exactly as written. A file that can't be opened gives an empty
// string, not an error.
std::string ReadFile(const std::filesystem::path& aFile) {
  std::ifstream in(aFile, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(GlyphNames, LoadingSkipsCommentsAndBadLines) {
  const TGlyphNames names = ParseGlyphNames(
      "\xEF\xBB\xBF# comment\n"
      "0041;A;LATIN CAPITAL LETTER A\r\n"
      ";empty\n"
      " 0042;B\n"  // the code point is read as written: no trimming
      "ZZZZ;bad\n"
      "FFFFFFFF;negative\n"
      "00C6;AE\n"
      "0043\n"  // no name
      "0044;\n");
  // Only A and AE survive. The byte order mark does not hide the comment sign, the carriage return
  // is cut from the name, and FFFFFFFF is dropped because it is -1 in 32 signed bits.
  ASSERT_EQ(names.Count(), 2);
  EXPECT_EQ(names[0].Codepoint, 0x41);
  EXPECT_EQ(names[0].GlyphName, u"A");
  EXPECT_EQ(names[1].Codepoint, 0xC6);
  EXPECT_EQ(names[1].GlyphName, u"AE");
  // The two items are in ascending order, yet the flag is false: loading alone does not count as
  // sorting.
  EXPECT_FALSE(names.SortedByCodepoint());

  TGlyphNames missing;
  // The item added first shows that loading a missing file still empties the list, and does so
  // without throwing.
  missing.AddName(1, u"x", false);
  missing.LoadFromFile("/nonexistent/glyphlist.dat");
  EXPECT_EQ(missing.Count(), 0);
}

TEST(GlyphNames, AddNameAndOverride) {
  TGlyphNames names = ParseGlyphNames("0042;B\n0041;A\n0041;Asecond\n");
  // With override, only the first item of 0x41, at index 1, is renamed; the second stays
  // "Asecond".
  names.AddName(0x41, u"Anew", true);
  names.AddName(0x43, u"C", true);    // not listed: appended
  names.AddName(0x42, u"B2", false);  // without override: appended
  ASSERT_EQ(names.Count(), 5);
  EXPECT_EQ(names[1].GlyphName, u"Anew");
  EXPECT_EQ(names[2].GlyphName, u"Asecond");
  EXPECT_EQ(names.GetGlyphName(0x43), u"C");
  // 0x42 is now at index 0 as B and at index 4 as B2; the first in list order answers.
  EXPECT_EQ(names.GetGlyphName(0x42), u"B");

  testing::TempDir dir;
  // The temporary stream closes at the end of this statement, so the whole text is on disk before
  // it is read back.
  std::ofstream(dir.path() / "new.dat") << "# overrides\n0042;Bnew\n0044;D\n";
  // Sorting first makes the check below meaningful: the override has to take the flag back. Only
  // 0x44 is new, so the count goes from 5 to 6.
  names.SortByCodepoint();
  names.OverrideFromFile(dir.path() / "new.dat");
  EXPECT_FALSE(names.SortedByCodepoint());
  EXPECT_EQ(names.Count(), 6);
  EXPECT_EQ(names.GetGlyphName(0x42), u"Bnew");
  EXPECT_EQ(names.GetGlyphName(0x44), u"D");
}

TEST(GlyphNames, LookupsBeforeAndAfterSorting) {
  TGlyphNames names = ParseGlyphNames("0043;C\n0041;A\n0042;B\n0041;Atwo\n0010;x\n");
  EXPECT_EQ(names.GetItemByCodepoint(0x41)->GlyphName, u"A");  // linear: the first
  names.SortByCodepoint();
  EXPECT_TRUE(names.SortedByCodepoint());
  for (int32_t i = 1; i < names.Count(); ++i) EXPECT_LE(names[i - 1].Codepoint, names[i].Codepoint);
  for (int32_t cp : {0x10, 0x41, 0x42, 0x43}) {
    ASSERT_NE(names.GetItemByCodepoint(cp), nullptr) << cp;
    // Only the code point is compared, which leaves open which of the two 0x41 items a sorted
    // lookup returns.
    EXPECT_EQ(names.GetItemByCodepoint(cp)->Codepoint, cp);
  }
  // One miss lies above the largest code point and one below the smallest, the two ends of a
  // search in sorted items.
  EXPECT_EQ(names.GetItemByCodepoint(0x44), nullptr);
  EXPECT_EQ(names.GetItemByCodepoint(0), nullptr);

  names.SortByGlyphName();
  EXPECT_FALSE(names.SortedByCodepoint());
  EXPECT_EQ(names[0].GlyphName, u"A");
  EXPECT_EQ(names[1].GlyphName, u"Atwo");
  EXPECT_EQ(names[4].GlyphName, u"x");
  // By name the order is A, Atwo, B, C, x, which puts 0x10 last. A binary search by code point
  // would start at 0x42, go left and miss it.
  for (int32_t cp : {0x10, 0x41, 0x42, 0x43}) EXPECT_NE(names.GetItemByCodepoint(cp), nullptr) << cp;
}

TEST(GlyphNames, GlyphNameEx) {
  const TGlyphNames empty;
  const TGlyphNames listed = ParseGlyphNames("0041;A\n");
  struct Case {
    const TGlyphNames& list;
    int64_t value;
    const char16_t* expected;
  };
  // A listed name wins; otherwise the name is "u" with at least four hex digits. Surrogates,
  // negative values and values past 0x10FFFF give an empty name. The last value would become 0x41
  // if it were cut to 32 bits before the range check.
  const Case cases[] = {
      {empty, 0x41, u"u0041"}, {listed, 0x41, u"A"},          {empty, 0xE9, u"u00E9"},     {empty, 0x1F600, u"u1F600"},
      {empty, 0xD800, u""},    {empty, 0xDFFF, u""},          {empty, 0x110000, u""},      {empty, -1, u""},
      {empty, 0, u"u0000"},    {empty, 0x10FFFF, u"u10FFFF"}, {empty, 0x1'0000'0041, u""},
  };
  for (const Case& c : cases) EXPECT_EQ(Show(c.list.GetGlyphNameEx(c.value)), Show(c.expected)) << c.value;
}

TEST(GlyphNames, UnicodeValueOfAName) {
  const TGlyphNames names = ParseGlyphNames("0041;A\n00C6;AE\n0031;one\n");
  struct Case {
    const char16_t* name;
    int32_t expected;
  };
  // "uni" takes exactly four hex digits, while "u" needs at least four and allows leading zeros,
  // so 20 digits can still give 0x41. Surrogates, zero and values past 0x10FFFF are refused in
  // these forms. Plain numbers need "$" or "0x" to be read as hex, so "65" is decimal 65 and "a"
  // gives -1.
  const Case cases[] = {
      {u"AE", 0xC6},        {u"uni0041", 0x41},   {u"uni004", -1},        {u"u1F600", 0x1F600},
      {u"U1F600", 0x1F600}, {u"UNI0041", 0x41},   {u"uni00e9", 0xE9},     {u"u0000", -1},
      {u"uni00410042", -1}, {u"uni0041ZZZZ", -1}, {u"uniD800", -1},       {u"u110000", -1},
      {u"u123", -1},        {u"uni12345678", -1}, {u"u0041.alt", -1},     {u"65", 65},
      {u"$41", 0x41},       {u"0x41", 0x41},      {u"0X1F600", 0x1F600},  {u"0xZZ", -1},
      {u"0x", -1},          {u"$", -1},           {u"12a", -1},           {u"", -1},
      {u"a", -1},           {u"99999999999", -1}, {u"uni0041\u00E9", -1}, {u"u00000000000000000041", 0x41},
  };
  for (const Case& c : cases) EXPECT_EQ(names.GetUnicodeValue(c.name), c.expected) << Show(c.name);
  // The basic lookup knows only listed names, compares case and never reads digits as a number.
  EXPECT_EQ(names.GetUnicodeValueBasic(u"one"), 0x31);
  EXPECT_EQ(names.GetUnicodeValueBasic(u"One"), -1);
  EXPECT_EQ(names.GetUnicodeValueBasic(u"65"), -1);
}

// The name search answers from an index: it must follow every change of
// names and order, the first item of a name winning.
TEST(GlyphNames, UnicodeValueFollowsChangesOfTheList) {
  TGlyphNames names = ParseGlyphNames("0042;dup\n0041;dup\n0043;C\n");
  EXPECT_EQ(names.GetUnicodeValueBasic(u"dup"), 0x42);
  names.SortByCodepoint();
  EXPECT_EQ(names.GetUnicodeValueBasic(u"dup"), 0x41);
  names.AddName(0x41, u"renamed", true);
  // The rename took the name from the first "dup", so the remaining one at 0x42 must answer.
  EXPECT_EQ(names.GetUnicodeValueBasic(u"dup"), 0x42);
  EXPECT_EQ(names.GetUnicodeValueBasic(u"renamed"), 0x41);
  names.AddName(0x44, u"new", false);
  EXPECT_EQ(names.GetUnicodeValueBasic(u"new"), 0x44);
  const TGlyphNames moved = std::move(names);
  EXPECT_EQ(moved.GetUnicodeValueBasic(u"new"), 0x44);
  EXPECT_EQ(moved.GetUnicodeValueBasic(u"C"), 0x43);
  // Clear gives the moved-from list a definite state; after it no old index entry may answer.
  names.Clear();
  EXPECT_EQ(names.GetUnicodeValueBasic(u"new"), -1);
}

TEST(GlyphNames, SearchPartOfName) {
  const TGlyphNames names = ParseGlyphNames("0391;Alpha\n03B1;alpha\n0041;A\n03B2;beta\n");
  EXPECT_EQ(names.SearchPartOfName(u"alpha", -1, true, false, false), 0x3B1);
  EXPECT_EQ(names.SearchPartOfName(u"alpha", -1, false, false, false), 0x391);
  // The search starts after the item of the given code point, so passing the last result back in
  // steps to the next match.
  EXPECT_EQ(names.SearchPartOfName(u"alpha", 0x391, false, false, false), 0x3B1);
  EXPECT_EQ(names.SearchPartOfName(u"lph", -1, false, true, false), -1);
  EXPECT_EQ(names.SearchPartOfName(u"lph", -1, false, false, false), 0x391);
  // beta itself contains an "a" but is the starting item and is skipped; A, just before it in the
  // list, matches without regard to case.
  EXPECT_EQ(names.SearchPartOfName(u"a", 0x3B2, false, false, true), 0x41);  // backward in list order
  EXPECT_EQ(names.SearchPartOfName(u"gamma", -1, false, false, false), -1);
}

TEST(GlyphNames, SavingWritesSortedHexLines) {
  testing::TempDir dir;
  TGlyphNames names = ParseGlyphNames("1F600;grinningface\n0041;A\n0009;tab\n");
  // Saving sorts the list itself, not a copy, as the flag shows afterwards.
  names.SaveToFile(dir.path() / "out.dat");
  EXPECT_TRUE(names.SortedByCodepoint());
  const std::string text = ReadFile(dir.path() / "out.dat");
  EXPECT_EQ(text.substr(0, text.find('\n')), "# Unicode - Postscript Name mapping");
  EXPECT_NE(text.find("\n0009;tab\n0041;A\n1F600;grinningface\n"), std::string::npos) << text;

  TGlyphNames reread;
  reread.LoadFromFile(dir.path() / "out.dat");
  EXPECT_EQ(reread.Count(), 3);
  EXPECT_EQ(reread.GetGlyphName(0x1F600), u"grinningface");

  TGlyphNames dupes = ParseGlyphNames("0041;A\n0042;B\n0391;A\n");
  dupes.SaveDupesToFile(dir.path() / "dupes.dat");
  // Duplicates are meant by name: 0x41 and 0x391 share A, and B is left out.
  EXPECT_EQ(ReadFile(dir.path() / "dupes.dat"), "0041;A\n0391;A\n");
  TGlyphNames unique = ParseGlyphNames("0041;A\n0042;B\n");
  unique.SaveDupesToFile(dir.path() / "unique.dat");
  EXPECT_EQ(ReadFile(dir.path() / "unique.dat"), "No dupes!\n");
  TGlyphNames single = ParseGlyphNames("0041;A\n");
  single.SaveDupesToFile(dir.path() / "single.dat");
  // A single item can't have a duplicate, and then no file is written at all, unlike the two-item
  // list above.
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "single.dat"));
}

TEST(LegacyGlyphNames, LoadAndLookUp) {
  TLegacyGlyphNameList list;
  TMemoryStream data = TextStream(
      "\xEF\xBB\xBF# new;old;comment\n"
      "f_f_i;ffi;ligature\n"
      "noold;\n"
      ";empty\n"
      "uni0041;A\n"
      "second;ffi\n");
  list.LoadFromStream(data);
  // Lines lacking the new or the old name are dropped. Two of the three kept lines replace "ffi",
  // and the first one wins.
  ASSERT_EQ(list.Count(), 3);
  EXPECT_EQ(list.GetNewGlyphName(u"ffi"), u"f_f_i");
  EXPECT_EQ(list.GetNewGlyphName(u"A"), u"uni0041");
  EXPECT_EQ(list.GetNewGlyphName(u"a"), u"");
  EXPECT_EQ(list.GetNewGlyphName(u""), u"");

  list.LoadFromFile("/nonexistent/glyphnameslegacy.dat");
  EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace glyphtide
