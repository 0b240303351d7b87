/*
 * Checks both directions of the glyph definition text: ExpandGlyphDefinitions turns lines with
 * ranges and quotes into single definitions, and CompactGlyphDefinitions writes runs back as
 * ranges. Expanded and Joined make a result one string to compare, and compacted text is expanded
 * again to show that nothing was lost on the way. GetLoopInfo, which sorts a pair of range ends
 * into a kind of run, is tested by itself. Expansion stops at kGlyphDefinitionLimit and reports
 * that by returning false.
 */
#include <gtest/gtest.h>

#include "container/glyph_definition_list.h"
#include "container/glyph_definition_loops.h"
#include "container/tests/container_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

TText Joined(const TStringList& aList) {
  TText text;
  for (const TText& line : aList) text += (text.empty() ? u"" : u"|") + line;
  return text;
}

// aComplete receives false when the limit cut the list short; callers that pass nothing ignore
// that.
TStringList Expanded(std::initializer_list<TText> aLines, bool* aComplete = nullptr) {
  testing::EnsureFontData();
  TStringList definitions;
  const bool complete = ExpandGlyphDefinitions(TStringList(aLines), definitions);
  if (aComplete) *aComplete = complete;
  return definitions;
}

TEST(GlyphDefinitionList, ExpandsTokensRangesAndQuotes) {
  struct TCase {
    std::initializer_list<TText> fLines;
    const char16_t* fDefinitions;  // joined by "|"
  };
  // A range that cannot be expanded stays as one definition and still counts as complete: z-a and
  // a-Z run downwards (a is 0x61, Z is 0x5A), and uniD7FF to uniE000 takes in the surrogates.
  // Numbers keep their width, so 09-11 starts with 09 and not 9. An empty quoted token and one
  // with no name before the equals sign vanish.
  const TCase cases[] = {
      {{u"A,B", u"C"}, u"A|B|C"},
      {{u"A\tB"}, u"A\tB"},
      {{u"\"a-b\""}, u"a-b"},
      {{u"a|b"}, u"a-b"},
      {{u"f_f_i=f+f+i A-C"}, u"f_f_i=f+f+i|A|B|C"},
      {{u"a.sc-c.sc"}, u"a.sc|b.sc|c.sc"},
      {{u"one-three"}, u"one|two|three"},
      {{u"09-11"}, u"09|10|11"},
      {{u"u0041-u0043"}, u"u0041|u0042|u0043"},
      {{u"uni0410-uni0412"}, u"uni0410|uni0411|uni0412"},
      {{u"uni0030.tf-uni0032.tf"}, u"uni0030.tf|uni0031.tf|uni0032.tf"},
      {{u"u1F600-u1F602"}, u"u1F600|u1F601|u1F602"},
      // Items take the last end's digit count.
      {{u"$FFFE-$10001"}, u"$0FFFE|$0FFFF|$10000|$10001"},
      {{u"uniD7FF-uniE000"}, u"uniD7FF-uniE000"},
      {{u"uni0000-uniFFFF"}, u"uni0000-uniFFFF"},
      {{u"z-a a-Z"}, u"z-a|a-Z"},
      // One glyph by any of its names: only the first stays; a suffix keeps
      // the names apart.
      {{u"A uni0041 65 A.sc u0041.sc"}, u"A|A.sc"},
      {{u"\"say \"\"hi\"\"\""}, u"say \"hi\""},
      {{u"\"open A"}, u"open|A"},
      {{u"=x \"\" B"}, u"B"},
      // Ends beyond 32 bits form no range.
      {{u"00000000000-99999999999 0x0-0xFFFFFFFFFF"}, u"00000000000-99999999999|0x0-0xFFFFFFFFFF"},
      {{u"A-"}, u"A-"},
  };
  for (const TCase& c : cases) {
    bool complete = false;
    const TStringList definitions = Expanded(c.fLines, &complete);
    EXPECT_TRUE(complete);
    EXPECT_EQ(Joined(definitions), TText(c.fDefinitions)) << testing::Show(TText(*c.fLines.begin()));
  }
}

TEST(GlyphDefinitionList, StopsAtTheLimit) {
  bool complete = true;
  // (Plane 2: every code point has a name of its own in the glyph list.)
  const TStringList definitions = Expanded({u"u20000-u2FFFF B"}, &complete);
  EXPECT_FALSE(complete);
  ASSERT_EQ(definitions.Count(), kGlyphDefinitionLimit);
  // The last index is 0x2270F less 0x20000, which is 0x270F or 9999, so the limit is 10000 and B
  // is not reached.
  EXPECT_EQ(definitions[kGlyphDefinitionLimit - 1], u"u2270F");
  // The compact text of what was expanded reads back to the same list.
  const TText compact = CompactGlyphDefinitions(definitions);
  EXPECT_EQ(compact, u"u20000-u2270F");
  EXPECT_EQ(Joined(Expanded({compact})), Joined(definitions));
}

TEST(GlyphDefinitionList, CompactsRunsOfThreeOrMore) {
  struct TCase {
    TStringList fDefinitions;
    const char16_t* fCompact;
  };
  // Two neighbours stay apart and three form a range. The digit count changes between uFFFF and
  // u10000, which leaves a run of only two. A name like a-b gets quotes, or it would read back as
  // a range.
  const TCase cases[] = {
      {{u"A", u"B"}, u"A B"},
      {{u"A", u"B", u"C"}, u"A-C"},
      {{u"f_f_i=f+f+i", u"A", u"B", u"C"}, u"f_f_i=f+f+i A-C"},
      {{u"A", u"B", u"C", u"E", u"F", u"G", u"H"}, u"A-C E-H"},
      {{u"uFFFE", u"uFFFF", u"u10000"}, u"uFFFE uFFFF u10000"},
      {{u"a-b", u"say \"hi\"", u"x y"}, u"\"a-b\" \"say \"\"hi\"\"\" \"x y\""},
      {{u"one", u"two", u"three", u"five"}, u"one-three five"},
  };
  for (const TCase& c : cases) {
    const TText compact = CompactGlyphDefinitions(c.fDefinitions);
    EXPECT_EQ(compact, TText(c.fCompact));
    // What the writer writes the reader reads back, quotes included.
    EXPECT_EQ(Joined(Expanded({compact})), Joined(c.fDefinitions)) << testing::Show(compact);
  }
}

TEST(GlyphDefinitionList, LoopInfoOfEachKind) {
  struct TCase {
    const char16_t *fFirst, *fLast;
    TLoopType fType;
    int32_t fLength, fFirstValue, fLastValue;
    const char16_t *fBefore, *fAfter;
  };
  // The ends must agree in suffix and digit count: .alt at one end only, or 0041 against 10000,
  // gives ltNone. The text before the digits may differ, and the first end's is kept, as the row
  // with u and x shows.
  const TCase cases[] = {
      {u"A", u"Z", ltChar, 1, 'A', 'Z', u"", u""},
      {u"one", u"nine", ltDigit, 1, '1', '9', u"", u""},
      {u"01", u"12", ltNumber, 2, 1, 12, u"", u""},
      {u"uni0410", u"uni042F", ltHex, 4, 0x410, 0x42F, u"uni", u""},
      {u"u1F600", u"u1F602.alt", ltNone, 0, -1, -1, u"", u""},
      {u"u0041.sc", u"x0043.sc", ltHex, 4, 0x41, 0x43, u"u", u".sc"},
      {u"0x10", u"0x1F", ltHex, 4, 0x10, 0x1F, u"0x", u""},
      {u"uni0041", u"uni10000", ltNone, 0, -1, -1, u"", u""},
      {u"a", u"bc", ltNone, 0, -1, -1, u"", u""},
      {u"uniD800", u"uniD801", ltNone, 0, -1, -1, u"", u""},
  };
  for (const TCase& c : cases) {
    const TLoopInfo info = GetLoopInfo(c.fFirst, c.fLast);
    EXPECT_EQ(info.vLoopType, c.fType) << testing::Show(TText(c.fFirst));
    // For ltNone only the kind is checked; the other values in those rows are not compared.
    if (c.fType == ltNone) continue;
    EXPECT_EQ(info.vLength, c.fLength);
    EXPECT_EQ(info.vFirst, c.fFirstValue);
    EXPECT_EQ(info.vLast, c.fLastValue);
    EXPECT_EQ(info.vBefore, TText(c.fBefore));
    EXPECT_EQ(info.vAfter, TText(c.fAfter));
  }
}

TEST(GlyphDefinitionList, HostileTextsEndWithinTheLimit) {
  TText spaced;
  for (int i = 0; i < 500000; ++i) spaced += u"A ";
  EXPECT_EQ(Joined(Expanded({spaced})), u"A");
  TText ranges;
  // From uni0000 to uniD7FF there are 55296 code points, so the first range alone passes the limit
  // and the other 99 must not add to the list.
  for (int i = 0; i < 100; ++i) ranges += u"uni0000-uniD7FF ";
  bool complete = true;
  EXPECT_EQ(Expanded({ranges}, &complete).Count(), kGlyphDefinitionLimit);
  EXPECT_FALSE(complete);
  EXPECT_EQ(Joined(Expanded({u"\"\"\" \" \""})), u"\"");
  // A run as long as the limit compacts and reads back.
  TStringList run;
  // Exactly 10000 items, from 10000 to 19999: a list that just fills the limit must still come
  // back whole.
  for (int32_t i = 0; i < 10000; ++i) run.Add(IntToText(10000 + i));
  const TText compact = CompactGlyphDefinitions(run);
  EXPECT_EQ(compact, u"10000-19999");
  EXPECT_EQ(Joined(Expanded({compact})), Joined(run));
}

}  // namespace
}  // namespace glyphtide
