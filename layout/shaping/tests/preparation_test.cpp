// The character-level preparation of a segment: mirroring, sara am, dotted
// circles under marks that cannot combine, canonical composition, and the
// glyph-type check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "layout/shaping/glyph_run.h"
#include "layout/shaping/invalid_combining_marks.h"
#include "layout/shaping/tests/shaping_test_font.h"

namespace glyphtide {
namespace {

using enum TGlyphOpenTypeType;
using testing::TShapingTestFont;

// Every node's text below aNode, one per line.
void CollectTrace(const TOTLFDebugBase& aNode, std::string& aText) {
  // Depth-first: a node's own text comes before its children's. Only nodes that cast to
  // TOTLFDebugActions are descended into; for the others the cast gives null and the recursion
  // ends.
  aText += ToUtf8(aNode.DisplayName()) + "\n";
  if (const auto* actions = dynamic_cast<const TOTLFDebugActions*>(&aNode))
    for (int32_t i = 0; i < actions->Count(); ++i) CollectTrace(actions->Child(i), aText);
}

class PreparationTest : public ::testing::Test {
 protected:
  // The segment of aText, prepared.
  TGlyphRunSegment& Prepare(TShapingTestFont& aFont, TTextView aText) {
    // Replaces the previous run, so a segment reference from an earlier call dangles; finish with
    // one segment before preparing the next text.
    fRun = aFont.NewRun();
    fRun->AddString(aText, aFont.Layer());
    fRun->Prepare(0);
    // Only the first segment is returned, so aText has to stay within one script and direction.
    TGlyphRunSegment& segment = fRun->Segment(0);
    segment.ScriptShapeOpenType();
    return segment;
  }
  static std::vector<std::string> Names(const TGlyphRunSegment& aSegment) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < aSegment.Count(); ++i) names.push_back(ToUtf8(aSegment.Record(i).GlyphName()));
    return names;
  }
  static std::string Trace(const TGlyphRunSegment& aSegment) {
    std::string text;
    CollectTrace(aSegment.DebugData(), text);
    return text;
  }

  // Composition and the splitting of sara am depend on the glyphs a font has. This one has aacute
  // and both halves of the Thai and Lao vowel; the tests of a missing half or composed glyph build
  // a smaller font.
  TShapingTestFont fFont{{u"a", 'a'},
                         {u"aacute", 0x00E1},
                         {u"parenleft", '('},
                         {u"parenright", ')'},
                         {u"dottedcircle", 0x25CC},
                         {u"acutecomb", 0x0301, gotMark, 0},
                         {u"hungarumlautcomb", 0x030B, gotMark, 0},
                         {u"dotbelowcomb", 0x0323, gotMark, 0},
                         {u"macronbelowcomb", 0x0331, gotMark, 0},
                         {u"beh-ar", 0x0628},
                         {u"fatha-ar", 0x064E, gotMark, 0},
                         {u"kasra-ar", 0x0650, gotMark, 0},
                         {u"alef-hb", 0x05D0},
                         {u"dagesh-hb", 0x05BC, gotMark, 0},
                         {u"qamats-hb", 0x05B8, gotMark, 0},
                         {u"ko-thai", 0x0E01},
                         {u"maiek-thai", 0x0E48, gotMark, 0},
                         {u"saraam-thai", 0x0E33},
                         {u"nikhahit-thai", 0x0E4D, gotMark, 0},
                         {u"saraaa-thai", 0x0E32},
                         {u"ko-lao", 0x0E81},
                         {u"maiek-lao", 0x0EC8, gotMark, 0},
                         {u"am-lao", 0x0EB3},
                         {u"niggahita-lao", 0x0ECD, gotMark, 0},
                         {u"aa-lao", 0x0EB2}};
  std::unique_ptr<TGlyphRun> fRun;
};

TEST_F(PreparationTest, MarksThatCannotCombineGetADottedCircleBeforeThem) {
  struct TCase {
    const char16_t* text;
    std::vector<std::string> names;
  };
  // The circle goes directly before the mark that cannot combine and gives it a base of its own.
  // Fatha stands above and kasra below, so they do not share a letter; a mark at the start of the
  // text has no letter at all; a repeated tone mark counts as invalid too.
  const TCase cases[] = {
      {u"\u0628\u064E\u0650", {"beh-ar", "fatha-ar", "dottedcircle", "kasra-ar"}},
      {u"\u0628\u064E", {"beh-ar", "fatha-ar"}},
      // The second dagesh, and the third mark of the cluster too.
      {u"\u05D0\u05BC\u05BC\u05B8", {"alef-hb", "dagesh-hb", "dottedcircle", "dagesh-hb", "dottedcircle", "qamats-hb"}},
      {u"\u05D0\u05BC\u05B8", {"alef-hb", "dagesh-hb", "qamats-hb"}},
      {u"\u0E48\u0E01", {"dottedcircle", "maiek-thai", "ko-thai"}},
      {u"\u0E01\u0E48\u0E48", {"ko-thai", "maiek-thai", "dottedcircle", "maiek-thai"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    TGlyphRunSegment& segment = Prepare(fFont, c.text);
    EXPECT_EQ(Names(segment), c.names);
    // Picks out the cases with a circle: those with more than three names, or with the circle
    // first. The two valid clusters have two and three names and are not checked for the message.
    if (c.names.size() > 3 || c.names.front() == "dottedcircle")
      EXPECT_NE(Trace(segment).find("because of invalid combining marks"), std::string::npos);
  }
}

TEST_F(PreparationTest, SaraAmSplitsOnlyWhenTheFontHasBothParts) {
  EXPECT_EQ(Names(Prepare(fFont, u"\u0E01\u0E33")),
            (std::vector<std::string>{"ko-thai", "nikhahit-thai", "saraaa-thai"}));
  // Lao: consonant, mark, am becomes consonant, niggahita, mark, aa.
  EXPECT_EQ(Names(Prepare(fFont, u"\u0E81\u0EC8\u0EB3")),
            (std::vector<std::string>{"ko-lao", "niggahita-lao", "maiek-lao", "aa-lao"}));
  // This font has saraaa-thai but not nikhahit-thai. Half a split would lose a sign, so the vowel
  // stays whole.
  TShapingTestFont without{{u"ko-thai", 0x0E01}, {u"saraam-thai", 0x0E33}, {u"saraaa-thai", 0x0E32}};
  EXPECT_EQ(Names(Prepare(without, u"\u0E01\u0E33")), (std::vector<std::string>{"ko-thai", "saraam-thai"}));
}

TEST_F(PreparationTest, CanonicalCompositionWhereTheFontHasTheGlyphAndNothingBlocksIt) {
  struct TCase {
    const char16_t* text;
    std::vector<std::string> names;
  };
  // When nothing composes the typed order survives: in the last case the dot below sorts before
  // the acute for composing, yet the result still has the acute first.
  const TCase cases[] = {
      {u"a\u0301", {"aacute"}},
      // Two marks of class 230: the second is blocked by the first.
      {u"a\u030B\u0301", {"a", "hungarumlautcomb", "acutecomb"}},
      // A class-220 mark sorts first and does not block the acute.
      {u"a\u0301\u0331", {"aacute", "macronbelowcomb"}},
      // Dot below composes first (to U+1EA1, which the font lacks): unchanged.
      {u"a\u0301\u0323", {"a", "acutecomb", "dotbelowcomb"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(ToUtf8(c.text));
    EXPECT_EQ(Names(Prepare(fFont, c.text)), c.names);
  }
  TShapingTestFont without{{u"a", 'a'}, {u"acutecomb", 0x0301, gotMark, 0}};
  EXPECT_EQ(Names(Prepare(without, u"a\u0301")), (std::vector<std::string>{"a", "acutecomb"}));
}

TEST_F(PreparationTest, RightToLeftTextShowsMirroredPunctuation) {
  TGlyphRunSegment& segment = Prepare(fFont, u"\u05D0(");
  EXPECT_EQ(Names(segment), (std::vector<std::string>{"alef-hb", "parenright"}));
  // Only the glyph is mirrored; the record still knows the character from the text.
  EXPECT_EQ(segment.Record(1).OriginalCodepoint(), '(');
  EXPECT_NE(Trace(segment).find("Index: 1 - parenleft -> parenright"), std::string::npos);
  // Replaces the run behind segment, so it has to follow the checks on segment. In left-to-right
  // text the parenthesis stays as it is.
  EXPECT_EQ(Names(Prepare(fFont, u"a(")), (std::vector<std::string>{"a", "parenleft"}));
}

TEST_F(PreparationTest, GlyphTypesThatContradictTheCharactersAreReported) {
  // Acute and grave have a type that contradicts the character, fatha has the right type but a
  // width, and a is consistent and serves as the control.
  TShapingTestFont font{{u"acutecomb", 0x0301, gotBase, 0},
                        {u"gravecomb", 0x0300, gotLigature, 0},
                        {u"fatha-ar", 0x064E, gotMark, 300},
                        {u"a", 'a', gotBase, 500}};
  fRun = font.NewRun();
  fRun->AddString(u"a\u0301\u0300\u064E", font.Layer());
  fRun->Prepare(0);
  // Latin and Arabic text can end up in different segments, so each one is validated and the
  // traces are joined before searching.
  for (int32_t s = 0; s < fRun->Count(); ++s) fRun->Segment(s).ValidateGlyphType();
  std::string trace;
  for (int32_t s = 0; s < fRun->Count(); ++s) trace += Trace(fRun->Segment(s));
  EXPECT_NE(trace.find("Character acutecomb is known as a nonspacing mark, but is defined as base."), std::string::npos);
  EXPECT_NE(trace.find("Character gravecomb is known as a nonspacing mark, but is defined as ligature."),
            std::string::npos);
  EXPECT_NE(trace.find("Glyph fatha-ar is marked as nonspacing mark, but has a non-zero advance width: 300."),
            std::string::npos);
  // The space after the name matters: without it the search would hit the message about acutecomb.
  EXPECT_EQ(trace.find("Character a "), std::string::npos);
}

TEST(InvalidCombiningMarksTest, ArabicVowelsAboveAndBelowDoNotMeet) {
  TInvalidCombiningMarksArabic arabic;
  arabic.Reset();
  arabic.AddMark(0x064E);
  EXPECT_TRUE(arabic.IsValid());
  arabic.AddMark(0x0651);
  EXPECT_TRUE(arabic.IsValid());
  // Fatha and shadda go together, but kasra after fatha makes the cluster invalid; Reset makes it
  // valid again.
  arabic.AddMark(0x0650);
  EXPECT_FALSE(arabic.IsValid());
  arabic.Reset();
  arabic.AddMark(0x0041);
  EXPECT_TRUE(arabic.IsValid());
  // Latin has no checker: the result is a null pointer, which callers have to test for.
  EXPECT_EQ(InvalidCombiningMarksFor(OTSignature("latn")), nullptr);
}

}  // namespace
}  // namespace glyphtide
