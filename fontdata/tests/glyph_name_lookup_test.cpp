/*
 * Checks the lookups between glyph names and code points over process-wide lists, together with
 * PostScript name filtering and code point classes. A glyph name is looked up in the lists or read
 * as hexadecimal, as in uni0041 or u1F600. In the other direction DefaultGlyphName uses the lists
 * and a few fixed control names, and DefaultGlyphNameEx adds a fallback and then a hex name. Tests
 * that free, clear or replace the shared lists call InitFontData before they end, because later
 * tests in the process use the same lists.
 */
#include "fontdata/glyph_name_lookup.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fontdata/integer_list.h"
#include "fontdata/postscript_names.h"
#include "fontdata/tests/character_data_support.h"
#include "fontdata/unicode_scalar.h"
#include "foundation/system_utils.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

TEST(GlyphNameLookup, NameToCodepoints) {
  testing::LoadedFontData();
  struct Case {
    const char16_t* name;
    bool found;
    std::vector<int32_t> codepoints;
  };
  // The digits after "uni" form groups of four, and their number is checked before any group is
  // read: uni00410 has five and yields nothing, whereas uni0041ZZZZ has eight, gives 0x41 and
  // fails at ZZZZ. Surrogates and values above 0x10FFFF are refused in both spellings. Plain
  // numbers such as 65 are not taken as code points.
  const Case cases[] = {
      {u"A", true, {0x41}},
      {u"  eacute ", true, {0xE9}},  // trimmed
      {u"A-cyrl", true, {0x410}},    // the derived list
      {u"uni0041", true, {0x41}},
      {u"uni00410042", true, {0x41, 0x42}},
      {u"uni0041ZZZZ", false, {0x41}},  // the values before the bad group stay
      {u"uniD8000041", false, {}},
      {u"uni", false, {}},
      {u"uni004", false, {}},
      {u"uni00410", false, {}},
      {u"UNI0041", false, {}},  // "uni" is lower case only
      {u"u1F600", true, {0x1F600}},
      {u"u10FFFF", true, {0x10FFFF}},
      {u"u110000", false, {}},
      {u"uD800", false, {}},
      {u"u12345678", false, {}},  // too long for a "u" name
      {u"u0041x", false, {}},
      {u"zzz", false, {}},
      {u"65", false, {}},
      {u"0xZZ", false, {}},
      {u"", false, {}},
  };
  for (const Case& c : cases) {
    // The 7 must be gone after failed lookups too, which shows that old content is cleared in
    // either case.
    TIntegerList list{7};
    EXPECT_EQ(GlyphNameToCodepoints(c.name, list), c.found) << Show(c.name);
    EXPECT_EQ(list.Values(), c.codepoints) << Show(c.name);
  }
  EXPECT_EQ(GlyphNameToSingleCodepoint(u"uni0041"), 0x41);
  EXPECT_EQ(GlyphNameToSingleCodepoint(u"uni00410042"), -1);
  // One value was read before the bad group, but a failed lookup still gives -1.
  EXPECT_EQ(GlyphNameToSingleCodepoint(u"uni0041ZZZZ"), -1);
  EXPECT_EQ(GlyphNameToSingleCodepoint(u"space"), 0x20);
}

// Names on which our reading and fontTools' reading of the Adobe Glyph List
// rules agree (fontTools also splits ligature names and takes upper-case
// digits only, which ours does not).
TEST(GlyphNameLookup, NameToCodepointsAgreesWithFontTools) {
  testing::LoadedFontData();
  const char* names[] = {"uni0041", "uni00410042", "u1F600",  "u10FFFF", "uniD800", "u110000",     "uniDFFF0041",
                         "A",       "eacute",      "Euro",    "space",   "uni",     "u0041",       "uni004",
                         "65",      "0xZZ",        "uni00E9", "u0000",   "uni0000", "uni0041ZZZZ", "uE000"};
  std::string script = "from fontTools.agl import toUnicode\nfor n in [";
  for (const char* name : names) script += std::string("'") + name + "',";
  // Each output line holds the name and its code points in decimal. A name that fontTools cannot
  // read leaves the name alone, which is parsed below as an empty expectation.
  script += "]: print(n, *[ord(c) for c in toUnicode(n)])\n";
  std::string output;
  ASSERT_EQ(testing::RunPython(script, output), 0);
  std::istringstream lines(output);
  std::string line;
  int checked = 0;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    std::string name;
    fields >> name;
    std::vector<int32_t> expected;
    for (int32_t cp; fields >> cp;) expected.push_back(cp);
    TIntegerList list;
    const bool found = GlyphNameToCodepoints(FromUtf8(name), list);
    EXPECT_EQ(found, !expected.empty()) << name;
    // The values are compared on success alone, since our list may keep those read before a bad
    // group.
    if (found) {
      EXPECT_EQ(list.Values(), expected) << name;
    }
    ++checked;
  }
  // The loop runs over Python's output, so without this count missing lines would go unnoticed.
  EXPECT_EQ(checked, static_cast<int>(std::size(names)));
}

TEST(GlyphNameLookup, ProcessWideListsAndDefaults) {
  testing::LoadedFontData();
  EXPECT_EQ(AglfnGlyphName(0x41), u"A");
  EXPECT_EQ(AglfnGlyphName(0x410), u"");
  EXPECT_EQ(AglfnGlyphNameToCodepoint(u"Euro"), 0x20AC);
  // This lookup searches the glyph list and does not read hexadecimal names, unlike
  // GlyphNameToCodepoints.
  EXPECT_EQ(AglfnGlyphNameToCodepoint(u"uni0041"), -1);
  EXPECT_EQ(LegacyToNewGlyphName(u"ffi"), u"");  // the packed legacy list is empty

  struct Case {
    int32_t codepoint;
    const char16_t* fallback;
    const char16_t* name;
    const char16_t* nameEx;
  };
  // The extended lookup tries the regular name, then the fallback, then a hex name. For U+4E00
  // there is no regular name, so "cjk" is used if given and u4E00 otherwise. The control names win
  // over a fallback, as code 9 shows, and a surrogate gets no hex name.
  const Case cases[] = {
      {0, u"", u".null", u".null"},
      {9, u"x", u"nonmarkingreturn", u"nonmarkingreturn"},
      {10, u"", u"nonmarkingreturn", u"nonmarkingreturn"},
      {13, u"", u"nonmarkingreturn", u"nonmarkingreturn"},
      {0x41, u"", u"A", u"A"},
      {0x410, u"fallback", u"A-cyrl", u"A-cyrl"},
      {0x4E00, u"", u"", u"u4E00"},  // no entry of its own
      {0x4E00, u"cjk", u"", u"cjk"},
      {0xE000, u"", u"", u"uE000"},
      {0xD800, u"", u"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Show(DefaultGlyphName(c.codepoint)), Show(c.name)) << c.codepoint;
    EXPECT_EQ(Show(DefaultGlyphNameEx(c.codepoint, c.fallback)), Show(c.nameEx)) << c.codepoint;
  }
}

TEST(GlyphNameLookup, WithoutTheFontData) {
  testing::LoadedFontData();
  // From here to InitFontData the lookups have no lists and must return empty results or -1. Names
  // that need no list still work, such as .null and uni0041.
  FreeFontData();
  EXPECT_EQ(AglfnGlyphList(), nullptr);
  EXPECT_EQ(AglfnGlyphName(0x41), u"");
  EXPECT_EQ(AglfnGlyphNameToCodepoint(u"A"), -1);
  EXPECT_EQ(LegacyToNewGlyphName(u"ffi"), u"");
  EXPECT_EQ(DefaultGlyphName(0x41), u"");
  EXPECT_EQ(DefaultGlyphName(0), u".null");
  EXPECT_EQ(DefaultGlyphNameEx(0x41, u""), u"");
  // Without the font data the extended lookup returns the fallback even for code 0, although
  // DefaultGlyphName still knows .null. It forms no hex name in that state either.
  EXPECT_EQ(DefaultGlyphNameEx(0, u"fallback"), u"fallback");
  TIntegerList list;
  EXPECT_FALSE(GlyphNameToCodepoints(u"A", list));
  EXPECT_TRUE(GlyphNameToCodepoints(u"uni0041", list));
  // Restores the shared lists for the tests that follow.
  InitFontData();
}

TEST(GlyphNameLookup, AnEmptyDerivedListFallsBackToHexNames) {
  testing::LoadedFontData();
  // Here the data module exists and just its derived list is empty, so the extended lookup does
  // reach the hex name, padded to four digits.
  GlobalDataModule()->DerivedGlyphNameList().Clear();
  EXPECT_EQ(DefaultGlyphNameEx(0x41, u""), u"u0041");
  EXPECT_EQ(DefaultGlyphNameEx(0x41, u"x"), u"x");
  EXPECT_EQ(DefaultGlyphName(0x41), u"");
  InitFontData();
  EXPECT_EQ(DefaultGlyphName(0x41), u"A");
}

TEST(GlyphNameLookup, DataFilesReplaceThePackedLists) {
  testing::LoadedFontData();
  const std::filesystem::path folder = TSystemUtils::GetSettingsFolder();
  std::filesystem::create_directories(folder);
  // Each temporary stream closes at the end of its statement, so the files are complete when
  // InitFontData reads them.
  std::ofstream(folder / "glyphlist.dat") << "0041;Aglyph\n0042;B\n";
  // The new name comes first and the legacy one second, so a search for "ffi" gives "f_f_i".
  std::ofstream(folder / "glyphnameslegacy.dat") << "f_f_i;ffi\n";
  std::ofstream(folder / "glyphnamesnew.dat") << "0410;Acyr\n10FFFD;lastprivate\n";
  InitFontData();
  // The files are removed as soon as they are loaded. The second InitFontData then finds none and
  // returns to the packed lists.
  for (const char* file : {"glyphlist.dat", "glyphnameslegacy.dat", "glyphnamesnew.dat"}) {
    std::filesystem::remove(folder / file);
  }
  // The file replaces the glyph list as a whole and is not merged into it: two lines, two entries.
  EXPECT_EQ(GlobalDataModule()->GlyphList().Count(), 2);
  EXPECT_EQ(AglfnGlyphName(0x41), u"Aglyph");
  EXPECT_EQ(LegacyToNewGlyphName(u"ffi"), u"f_f_i");
  EXPECT_EQ(DefaultGlyphName(0x41), u"Aglyph");  // the derived list takes Latin-1 names from the glyph list
  EXPECT_EQ(DefaultGlyphName(0x410), u"Acyr");
  EXPECT_EQ(DefaultGlyphName(0x10FFFD), u"lastprivate");
  EXPECT_TRUE(GlobalDataModule()->DerivedGlyphNameList().SortedByCodepoint());

  InitFontData();
  EXPECT_EQ(AglfnGlyphName(0x41), u"A");
  EXPECT_EQ(DefaultGlyphName(0x410), u"A-cyrl");
  EXPECT_EQ(LegacyToNewGlyphName(u"ffi"), u"");
}

TEST(PostScriptNames, BuildingAndFiltering) {
  // Hyphens are removed from the family name so that the one left separates family and style.
  EXPECT_EQ(BuildPostScriptName(u"My-Font", u"Bold Italic"), u"MyFont-BoldItalic");
  EXPECT_EQ(BuildPostScriptName(u"My-Font", u""), u"MyFont");
  // The style "-" has nothing left after filtering and counts as empty, so no separator is added.
  // Brackets, slash and percent sign are dropped because they are delimiters in PostScript.
  EXPECT_EQ(BuildPostScriptName(u"A(b)[c]{d}<e>/f%g", u"-"), u"Abcdefg");
  EXPECT_EQ(BuildPostScriptName(u"Caf\u00E9 Sans", u"Regular"), u"CafSans-Regular");
  EXPECT_EQ(FilterPostScriptName(u"!~ \x7F\t"), u"!~");
  EXPECT_EQ(RemoveHyphens(u"-a--b-"), u"ab");
  EXPECT_EQ(ToPrintableAsciiText(u"  a \t b  "), u"a b");
  // Dropping the lone U+00E9 leaves two blanks side by side, which are merged into one.
  EXPECT_EQ(ToPrintableAsciiText(u"x\u00E9y \u00E9 z"), u"xy z");
  EXPECT_EQ(ToPrintableAsciiText(u" \n "), u"");
}

TEST(UnicodeScalar, CodePointClasses) {
  struct Case {
    int64_t value;
    bool scalar;
    bool nonCharacter;
  };
  // The two classes overlap: U+FDD0 to U+FDEF and code points ending in FFFE or FFFF are scalar
  // values and noncharacters at once. Surrogates and values outside 0 to 0x10FFFF are no scalar
  // values, yet the second function reports them too.
  const Case cases[] = {
      {0, true, false},      {0x41, true, false},    {0xD7FF, true, false},   {0xD800, false, true},
      {0xDFFF, false, true}, {0xE000, true, false},  {0xFDCF, true, false},   {0xFDD0, true, true},
      {0xFDEF, true, true},  {0xFDF0, true, false},  {0xFFFE, true, true},    {0xFFFF, true, true},
      {0x1FFFE, true, true}, {0x10FFFF, true, true}, {0x10FFFD, true, false}, {0x110000, false, true},
      {-1, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsUnicodeScalarValue(c.value), c.scalar) << c.value;
    EXPECT_EQ(IsNoncharacterOrSurrogate(c.value), c.nonCharacter) << c.value;
    // Holds for the whole table, including surrogates and out-of-range values, so this function
    // cannot stand in for the range checks above.
    EXPECT_FALSE(IsCmapExcludedCodepoint(c.value));
  }
}

}  // namespace
}  // namespace glyphtide
