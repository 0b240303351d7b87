/*
 * Checks how text becomes segments and records. AddText reads slash escapes and feature settings,
 * while the AddString tests cover line breaks, missing characters, and the splitting by script and
 * direction. Prepare then settles what the adding left open and starts the time limit. The tests
 * mostly compare glyph names, with a bar between segments. The run collects segments, missing
 * characters and random state from call to call, so ClearAndInit comes between texts that must not
 * mix.
 */
#include "layout/shaping/glyph_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fontdata/glyph_name_lookup.h"
#include "layout/shaping/tests/shaping_test_font.h"

namespace glyphtide {
namespace {

using testing::StandardFont;

// The glyph names of every record, segments separated by "|".
std::string Names(const TGlyphRun& aRun) {
  std::string text;
  for (int32_t s = 0; s < aRun.Count(); ++s) {
    if (s > 0) text += "|";
    const TGlyphRunSegment& segment = aRun.Segment(s);
    for (int32_t i = 0; i < segment.Count(); ++i) text += (i > 0 ? " " : "") + ToUtf8(segment.Record(i).GlyphName());
  }
  return text;
}

class GlyphRunTest : public ::testing::Test {
 protected:
  void Text(const char16_t* aText, TGlyphContainer* aActive = nullptr) {
    fRun->AddText(aText, aActive, StandardFont().Layer());
  }
  std::unique_ptr<TGlyphRun> fRun = StandardFont().NewRun();
};

TEST_F(GlyphRunTest, Escapes) {
  struct TCase {
    const char16_t* fText;
    const char* fNames;
  };
  // A name ends at a space or a backslash, which is consumed with it, so "/a.alt\b" gives two
  // glyphs and no separator. A slash before a space stays a slash and the space is kept. Digits
  // after u or uni are hexadecimal and bare digits are decimal, so 0041 and 65 both give A.
  // Without an active glyph "/?" gives .notdef, and control characters inside a name are dropped.
  for (const TCase& c : {
           TCase{u"A//B", "A slash B"},
           TCase{u"A/ B", "A slash space B"},
           TCase{u"/newline a", "newline|a"},
           TCase{u"/a.alt\\b", "a.alt b"},
           TCase{u"/u0041", "A"},
           TCase{u"/uni0042", "B"},
           TCase{u"/65", "A"},
           TCase{u"/nosuch", "slash .notdef .notdef .notdef .notdef c .notdef"},
           TCase{u"/a", "a"},
           TCase{u"a/?b", "a .notdef b"},
           TCase{u"/f_i", "f_i"},
           TCase{u"/a\x01\x1F.alt", "a.alt"},
       }) {
    fRun->ClearAndInit(false);
    Text(c.fText);
    EXPECT_EQ(Names(*fRun), c.fNames) << ToUtf8(c.fText);
  }
}

TEST_F(GlyphRunTest, NamelessEscapeReadsTheNameAgainAsText) {
  Text(u"/nosuch");
  EXPECT_EQ(fRun->ToText(), u"/nosuch");
  // The slash and c are absent from the set because the test font has glyphs for them.
  EXPECT_EQ(fRun->MissingChars(), (std::set<int32_t>{'h', 'n', 'o', 's', 'u'}));
}

TEST_F(GlyphRunTest, ActiveGlyphAndGlyphsWithoutCodepoints) {
  Text(u"/?", StandardFont().Glyph(u"comp"));
  // The second text goes on in the same segment, so adding text in pieces does not split it. The
  // glyph a.alt has no code point, hence -1, but still takes part in substitution.
  Text(u"/a.alt");
  const TGlyphRunSegment& segment = fRun->Segment(0);
  ASSERT_EQ(segment.Count(), 2);
  EXPECT_EQ(segment.Record(0).GlyphName(), u"comp");
  EXPECT_EQ(segment.Record(1).OriginalCodepoint(), -1);
  EXPECT_TRUE(segment.Record(1).IncludeGSUB);
}

TEST_F(GlyphRunTest, FeatureSettingsSegment) {
  // The equals sign marks the current tags for clearing, plus includes the tag that follows and
  // minus excludes it. The space that ends the settings is consumed, so the text proper starts at
  // x, which has no glyph in the font.
  Text(u"/otsettings=liga+kern-smcp+normalize+nosuchtag x a");
  ASSERT_EQ(fRun->Count(), 2);
  TGlyphRunSegment& settings = fRun->Segment(0);
  EXPECT_TRUE(settings.FeatureTagsOnly());
  EXPECT_TRUE(settings.ClearCurrentFeatureTags());
  EXPECT_EQ(settings.Count(), 0);
  EXPECT_TRUE(settings.FeatureTagsInclude().Contains(TOpenTypeFeatureTagRec(OTSignature("liga"))));
  EXPECT_TRUE(settings.FeatureTagsInclude().Contains(TOpenTypeFeatureTagRec(OTSignature("kern"))));
  // Five names are given, one of them excluded, and three are included, so one of the two long
  // names adds nothing.
  EXPECT_EQ(settings.FeatureTagsInclude().Count(), 3u);
  EXPECT_TRUE(settings.FeatureTagsInclude().Contains(TOpenTypeFeatureTagRec(0x01010101)));
  EXPECT_TRUE(settings.FeatureTagsExclude().Contains(TOpenTypeFeatureTagRec(OTSignature("smcp"))));
  EXPECT_EQ(Names(*fRun), "|.notdef space a");
}

TEST_F(GlyphRunTest, SettingsWithoutAValidTag) {
  Text(u"/otsettings a");
  Text(u"/otsettings+ b");
  Text(u"/otsettings=");
  // Settings, a, settings, b and settings make five. The last segment stands at the end with no
  // text after it and must exist all the same.
  ASSERT_EQ(fRun->Count(), 5);
  EXPECT_TRUE(fRun->Segment(4).FeatureTagsOnly());
  EXPECT_EQ(fRun->Segment(4).FeatureTagsInclude().Count(), 0u);
  EXPECT_TRUE(fRun->Segment(4).ClearCurrentFeatureTags());
}

TEST_F(GlyphRunTest, AddStringTurnsCarriageReturnLineFeedIntoOneBreak) {
  // The pair counts as one break that closes the segment, and the tab becomes a space.
  fRun->AddString(u"a\r\nb\tc", StandardFont().Layer());
  EXPECT_EQ(Names(*fRun), "a newline|b space c");
}

TEST_F(GlyphRunTest, MissingCharactersAreASetListedInOrder) {
  // The euro sign occurs twice and comes first, yet the set holds it once and after U+00E9.
  fRun->AddString(u"\u20ACa\u00E9\u20AC", StandardFont().Layer());
  EXPECT_EQ(fRun->MissingChars(), (std::set<int32_t>{0xE9, 0x20AC}));
  EXPECT_EQ(fRun->Segment(0).Record(0).Glyph()->GlyphIndex(), 0);
  // A missing character keeps its place as glyph 0, but is left out of substitution.
  EXPECT_FALSE(fRun->Segment(0).Record(0).IncludeGSUB);
  fRun->AddMissingCharsToDebug();
  ASSERT_GE(fRun->DebugRoot().Count(), 1);
  // In ascending order by the derived list's names (U+20AC is "eurosign" there).
  EXPECT_EQ(DefaultGlyphName(0xE9), u"eacute");
  EXPECT_EQ(fRun->DebugRoot().Child(0).DisplayName(), u"Missing characters: /eacute/" + DefaultGlyphName(0x20AC));
  fRun->ClearAndInit(false);
  EXPECT_TRUE(fRun->MissingChars().empty());
  EXPECT_EQ(fRun->Count(), 0);
}

TEST_F(GlyphRunTest, DigitsInRightToLeftTextStayInItsSegment) {
  // Four letters, a space, three digits, a space and four letters make 13 records. Record 5 is the
  // digit one and keeps its own number class, although its segment runs right to left.
  fRun->AddString(u"\u05E9\u05DC\u05D5\u05DD 123 \u05E2\u05D5\u05DC\u05DD", StandardFont().Layer());
  ASSERT_EQ(fRun->Count(), 1);
  EXPECT_EQ(Names(*fRun), "shin-hb lamed-hb vav-hb finalmem-hb space one two three space ayin-hb vav-hb lamed-hb finalmem-hb");
  EXPECT_EQ(fRun->Segment(0).Script(), TOpenTypeScriptTag(OTSignature("hebr")));
  EXPECT_EQ(fRun->Segment(0).Record(5).BidiClass(), bcEuropeanNumber);
  // Digits first: the segment takes the script and direction of the letters.
  fRun->ClearAndInit(false);
  fRun->AddString(u"12 \u05E9", StandardFont().Layer());
  ASSERT_EQ(fRun->Count(), 1);
  fRun->Prepare(0);
  EXPECT_FALSE(fRun->Segment(0).LTR());
}

TEST_F(GlyphRunTest, BlanksBetweenDirectionsGoWithTheFirstSegmentsDirection) {
  // In the first row the text starts left to right, so both spaces join the Latin segments. In the
  // second it starts right to left, so both join the Hebrew ones, even the space that follows c.
  const struct {
    const char16_t* Text;
    const char* Segments;
  } cases[] = {
      {u"abc \u05E9\u05DC dab", "a b c space|shin-hb lamed-hb|space d a b"},
      {u"\u05E9\u05DC abc \u05E9\u05DC", "shin-hb lamed-hb space|a b c|space shin-hb lamed-hb"},
      {u"\u05E9\u05DC abc", "shin-hb lamed-hb space|a b c"},
  };
  for (const auto& c : cases) {
    fRun->ClearAndInit(false);
    fRun->AddString(c.Text, StandardFont().Layer());
    // The back pointer of a record must name the segment that holds it, also for blanks at a
    // border between directions.
    EXPECT_EQ(Names(*fRun), c.Segments);
    for (int32_t s = 0; s < fRun->Count(); ++s)
      for (int32_t i = 0; i < fRun->Segment(s).Count(); ++i)
        EXPECT_EQ(fRun->Segment(s).Record(i).ScriptSegment(), &fRun->Segment(s)) << s << " " << i;
  }
}

TEST_F(GlyphRunTest, PunctuationTakesTheScriptOfTheFollowingLetter) {
  // The parenthesis has no script of its own and must not open a segment before the letters.
  fRun->AddString(u"(Ab", StandardFont().Layer());
  ASSERT_EQ(fRun->Count(), 1);
  EXPECT_EQ(fRun->Segment(0).Script(), TOpenTypeScriptTag(OTSignature("latn")));
  EXPECT_EQ(fRun->Segment(0).BidiClass(), bcLeftToRight);
}

TEST_F(GlyphRunTest, PrepareFixesArabicDirectionAndNeutralSegments) {
  fRun->AddString(u"12", StandardFont().Layer());
  // A neutral class given to an Arabic segment reads as unknown until Prepare works it out from
  // the script.
  TGlyphRunSegment& arabic = fRun->AddSegment(TOpenTypeScriptTag(OTSignature("arab")), bcOtherNeutral,
                                              StandardFont().Layer());
  EXPECT_EQ(arabic.BidiClass(), bcUnknown);
  // Set before Prepare, and the digits still end up as Latin and not with this tag.
  fRun->SetDefaultScript(TOpenTypeScriptTag(1));
  fRun->Prepare(0);
  EXPECT_EQ(arabic.BidiClass(), bcArabicLetter);
  EXPECT_EQ(fRun->Segment(0).Script(), TOpenTypeScriptTag(OTSignature("latn")));
}

TEST_F(GlyphRunTest, LineBreakEndsTheSegment) {
  fRun->AddString(u"a\nb", StandardFont().Layer());
  EXPECT_EQ(Names(*fRun), "a newline|b");
  EXPECT_TRUE(fRun->Segment(0).EndsWithNewLine());
}

TEST_F(GlyphRunTest, HostileText) {
  std::u16string longName(100000, u'x');
  Text((u"/" + longName + u" a").c_str());
  // The name matches no glyph and is read again as text: a slash, 100000 letters, a space and the
  // a.
  EXPECT_EQ(fRun->Segment(0).Count(), 100000 + 3);
  EXPECT_EQ(fRun->MissingChars(), (std::set<int32_t>{'x'}));
  fRun->ClearAndInit(false);
  // A high surrogate without its partner becomes one missing character under its own value, and
  // the b after it is not swallowed.
  const char16_t unpaired[] = {u'a', 0xD800, u'b', 0};
  fRun->AddString(unpaired, StandardFont().Layer());
  EXPECT_EQ(fRun->MissingChars(), (std::set<int32_t>{0xD800}));
  EXPECT_EQ(Names(*fRun), "a .notdef b");
  fRun->ClearAndInit(false);
  // A number that overflows, one above 0x10FFFF, a negative one and a surrogate name no character,
  // so the text comes back unchanged.
  Text(u"/99999999999999999999999 /u110000 /-5 /uniD800");
  EXPECT_EQ(fRun->ToText(), u"/99999999999999999999999 /u110000 /-5 /uniD800");
}

TEST(GlyphRunSymbolFont, CharactersGoToTheSymbolArea) {
  testing::TShapingTestFont symbol({{u"A", 'A'}, {u"space", ' '}});
  // The font is marked before the run is built. The character A, 0x41, is then recorded as 0xF000
  // + 0x41 = 0xF041.
  symbol.Font().SetIsSymbol(true);
  TGlyphRun run(symbol.Font());
  run.AddString(u"A \u0416", symbol.Layer());
  EXPECT_EQ(Names(run), "A space .notdef");
  EXPECT_EQ(run.Segment(0).Record(0).OriginalCodepoint(), 0xF041);
  // Outside the code page a character is missing by its own code point.
  EXPECT_EQ(run.MissingChars(), (std::set<int32_t>{0x0416}));
}

TEST_F(GlyphRunTest, TheRunsGeneratorIsSeededAlike) {
  fRun->AddString(u"ab", StandardFont().Layer());
  std::vector<int32_t> first;
  for (int i = 0; i < 8; ++i) first.push_back(fRun->Segment(0).Random(1000));
  fRun->ClearAndInit(false);
  fRun->AddString(u"ab", StandardFont().Layer());
  std::vector<int32_t> second;
  for (int i = 0; i < 8; ++i) second.push_back(fRun->Segment(0).Random(1000));
  EXPECT_EQ(first, second);
  // A fresh run with other text starts with the same value, so the seed depends neither on the run
  // nor on its text.
  auto other = StandardFont().NewRun();
  other->AddString(u"c", StandardFont().Layer());
  EXPECT_EQ(other->Segment(0).Random(1000), first[0]);
  EXPECT_EQ(other->Segment(0).Random(0), 0);
}

TEST_F(GlyphRunTest, OutOfTimeOnTheInjectedClock) {
  int64_t now = 1000;
  fRun->SetClock([&] { return now; });
  // The limit counts from the reading taken here, 1000. At 1005 exactly 5 ms have gone, which is
  // still in time, and 1006 is over. A limit of 0 means none.
  fRun->Prepare(5);
  now = 1005;
  EXPECT_FALSE(fRun->OutOfTime());
  now = 1006;
  EXPECT_TRUE(fRun->OutOfTime());
  fRun->Prepare(0);
  now = 100000;
  EXPECT_FALSE(fRun->OutOfTime());
}

TEST_F(GlyphRunTest, IndexesOutsideTheRecordsRaise) {
  fRun->AddString(u"ab", StandardFont().Layer());
  TGlyphRunSegment& segment = fRun->Segment(0);
  EXPECT_THROW(segment.Record(2), EShapingError);
  EXPECT_THROW(segment.Record(-1), EShapingError);
  EXPECT_THROW(fRun->Segment(1), EShapingError);
  EXPECT_THROW(segment.IgnoreGlyph(5, 0, nullptr), EShapingError);
  EXPECT_THROW(segment.GetJoiningForm(-1), EShapingError);
  EXPECT_THROW(segment.InSequence(2), EShapingError);
  EXPECT_THROW(segment.InsertSubGlyph(3, StandardFont().Glyph(u"a"), nullptr), EShapingError);
  // The searches answer -1 at the ends and even for a start of -5, where direct access by index
  // throws.
  EXPECT_EQ(segment.GetNextCompGlyph(1, 0, nullptr), -1);
  EXPECT_EQ(segment.GetPrevCompGlyph(0, 0, nullptr), -1);
  EXPECT_EQ(segment.GetNextCompGlyph(-5, 0, nullptr), -1);
}

}  // namespace
}  // namespace glyphtide
