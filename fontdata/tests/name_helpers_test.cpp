/*
 * Checks the text helpers that split and build style names, cut tokens, escape XML and turn free
 * text into glyph and file names. Several helpers change their arguments: a cut takes the token
 * off the source, so repeated calls walk through a line, and the split functions return their
 * parts through output parameters.
 */
#include "fontdata/name_text_helpers.h"
#include "fontdata/style_names.h"
#include "fontdata/valid_names.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Show;

TEST(StyleNames, AppendSubfamilyStyleName) {
  EXPECT_EQ(Show(AppendSubfamilyStyleName(u"Hand", fsfsItalic)), "Hand Italic");
  EXPECT_EQ(Show(AppendSubfamilyStyleName(u"Hand", fsfsBold)), "Hand Bold");
  EXPECT_EQ(Show(AppendSubfamilyStyleName(u"Hand", fsfsBoldItalic)), "Hand Bold Italic");
  // Regular and Variable add no suffix.
  EXPECT_EQ(Show(AppendSubfamilyStyleName(u"Hand", fsfsRegular)), "Hand");
  EXPECT_EQ(Show(AppendSubfamilyStyleName(u"Hand", fsfsVariable)), "Hand");
}

TEST(StyleNames, SplitStyleSuffix) {
  struct Case {
    const char16_t* name;
    bool withBold;
    const char* rest;
    const char* style;
  };
  // The rest keeps the space before the style. Without withBold, "Bold" counts as part of the
  // family, so "Arial Bold" stays whole. "Regular" is also the answer when no suffix matches, and
  // the rest is then the full name.
  const Case cases[] = {
      {u"Arial Bold Italic", true, "Arial ", "Bold Italic"},
      {u"Arial Bold Italic", false, "Arial Bold ", "Italic"},
      {u"Arial Bold", true, "Arial ", "Bold"},
      {u"Arial Bold", false, "Arial Bold", "Regular"},
      {u"Arial Regular", true, "Arial ", "Regular"},
      {u"Arial", true, "Arial", "Regular"},
      {u"Arial italic", true, "Arial italic", "Regular"},  // case-sensitive
      {u"Italic", false, "", "Italic"},
  };
  for (const Case& c : cases) {
    // The outputs start filled so that one left unwritten is noticed, as with "Italic", where the
    // rest must become empty.
    TText rest = u"x", style = u"y";
    SplitStyleSuffix(c.name, c.withBold, rest, style);
    EXPECT_EQ(Show(rest), c.rest) << Show(c.name);
    EXPECT_EQ(Show(style), c.style) << Show(c.name);
  }
}

TEST(NameTextHelpers, SuffixesAndPrefixes) {
  TText text = u"Glyph.alt";
  EXPECT_TRUE(TryRemoveSuffix(text, u".alt"));
  EXPECT_EQ(Show(text), "Glyph");
  EXPECT_FALSE(TryRemoveSuffix(text, u".ALT"));
  // An empty suffix counts as removed and leaves the text as it is. Suffixes must match in case,
  // unlike the prefixes below.
  EXPECT_TRUE(TryRemoveSuffix(text, u""));
  EXPECT_EQ(Show(text), "Glyph");
  EXPECT_EQ(Show(RemovePrefixIgnoreCase(u"UniE000", u"uni")), "E000");
  EXPECT_EQ(Show(RemovePrefixIgnoreCase(u"Un", u"uni")), "Un");
  EXPECT_EQ(Show(RemovePrefixIgnoreCase(u"abc", u"")), "abc");
  EXPECT_EQ(Show(RemovePrefixIgnoreCase(u"uNIe000", u"Uni")), "e000");
}

TEST(NameTextHelpers, NumberSuffixes) {
  struct Case {
    const char16_t* name;
    bool ok;
    const char* base;
    int32_t number;
  };
  // A suffix is accepted as a dot and three digits with a value above 0, and the base may be
  // empty. "0x1" and "-01" also have three characters, but a lenient number parser would let them
  // through.
  const Case cases[] = {
      {u"A.001", true, "A", 1}, {u".001", true, "", 1},   {u"a.b.120", true, "a.b", 120},
      {u"A.000", false, "", 0}, {u"A.01", false, "", 0},  {u"A_001", false, "", 0},
      {u"A.0x1", false, "", 0}, {u"A.-01", false, "", 0}, {u"001", false, "", 0},
  };
  for (const Case& c : cases) {
    TText base = u"?";
    int32_t number = -7;
    EXPECT_EQ(TrySplitNumberSuffix(c.name, base, number), c.ok) << Show(c.name);
    // After a failure the outputs are not checked, so callers should not count on their values.
    if (c.ok) {
      EXPECT_EQ(Show(base), c.base);
      EXPECT_EQ(number, c.number);
    }
  }
}

TEST(NameTextHelpers, Tokens) {
  TText source = u"0041;LATIN CAPITAL LETTER A;Lu";
  EXPECT_EQ(Show(CutToken(source, u";")), "0041");
  EXPECT_EQ(Show(CutField(source, u";")), "LATIN CAPITAL LETTER A");
  EXPECT_EQ(Show(source), "Lu");
  // Without a separator left, the cut returns the whole rest and empties the source; a further cut
  // gives an empty text.
  EXPECT_EQ(Show(CutToken(source, u";")), "Lu");
  EXPECT_EQ(source, u"");
  EXPECT_EQ(CutToken(source, u";"), u"");
  TText multi = u"a::b";
  EXPECT_EQ(Show(CutToken(multi, u"::")), "a");
  EXPECT_EQ(Show(multi), "b");
  TText noSeparator = u"abc";
  // An empty separator matches nowhere, so the whole text is one token.
  EXPECT_EQ(Show(CutToken(noSeparator, u"")), "abc");
  EXPECT_EQ(noSeparator, u"");

  TText left = u"x", right = u"y";
  // Only the first separator splits, so the value may itself contain "=".
  EXPECT_TRUE(TrySplitAtSeparator(u"key=value=more", u"=", left, right));
  EXPECT_EQ(Show(left), "key");
  EXPECT_EQ(Show(right), "value=more");
  // Both outputs still hold the parts of the previous call, so this shows that a failed split
  // clears them.
  EXPECT_FALSE(TrySplitAtSeparator(u"novalue", u"=", left, right));
  EXPECT_EQ(left, u"");
  EXPECT_EQ(right, u"");
}

TEST(NameTextHelpers, EscapeXmlEntities) {
  EXPECT_EQ(Show(EscapeXmlEntities(u"<a href=\"x\">Tom & Jerry's</a>")),
            "&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&apos;s&lt;/a&gt;");
  // Existing entities are escaped again, so a text must pass through only once.
  EXPECT_EQ(Show(EscapeXmlEntities(u"&amp;")), "&amp;amp;");
}

TEST(ValidNames, GlyphNames) {
  struct Case {
    TText name;
    TText expected;
  };
  const Case cases[] = {
      {u"1 \u00E4-b", u"_1_b"},
      {u".notdef", u".notdef"},
      {u".null", u".null"},
      {u"nonmarkingreturn", u"nonmarkingreturn"},
      {u".alt", u"_.alt"},
      {u"a.sc", u"a.sc"},
      {u"uni00C4", u"uni00C4"},
      {u"\u00E41", u"_1"},  // a leading digit left after dropping is prefixed too
      {u"\u00E4\u00F6", u""},
      {u"", u""},
      {TText(70, u'a'), TText(63, u'a')},
      {TText(63, u'b'), TText(63, u'b')},
      {u"9" + TText(63, u'c'), u"_9" + TText(61, u'c')},
  };
  for (const Case& c : cases) EXPECT_EQ(Show(MakeValidGlyphName(c.name)), Show(c.expected)) << Show(c.name);
}

TEST(ValidNames, FileNamesAndGlyphTypes) {
  EXPECT_EQ(Show(MakeValidFileName(u"  My: \"Font\" <1>?  ")), "My Font 1");
  EXPECT_EQ(Show(MakeValidFileName(u"a/b\\c|d*e")), "abcde");
  // Trimming leaves nothing here, and a file name must not be empty, so "file" steps in;
  // MakeValidGlyphName returns an empty text instead.
  EXPECT_EQ(Show(MakeValidFileName(u" ?* ")), "file");
  EXPECT_EQ(Show(MakeValidFileName(u"")), "file");
  // Letters beyond ASCII stay in file names, while glyph names lose them.
  EXPECT_EQ(MakeValidFileName(u"Hand \u00E9crit"), u"Hand \u00E9crit");
  EXPECT_EQ(Show(GlyphTypeName(gtEmpty)), "Empty");
  EXPECT_EQ(Show(GlyphTypeName(gtSimple)), "Simple");
  EXPECT_EQ(Show(GlyphTypeName(gtComposite)), "Composite");
  EXPECT_EQ(Show(GlyphTypeName(gtHybrid)), "Hybrid");
  // A value outside the enumeration must still give a name.
  EXPECT_EQ(Show(GlyphTypeName(static_cast<TGlyphType>(7))), "Unknown");
}

}  // namespace
}  // namespace glyphtide
