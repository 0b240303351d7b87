/*
 * Checks how glyph names are parsed, edited, made unique, looked up and generated. The first tests
 * work on bare text; the later ones fill a TFontContainer through Named, map code points by list
 * position, run one naming call and compare the names that result. Positions matter throughout,
 * because glyph indexes appear in generated names and the earlier glyph usually wins a contested
 * name. Tests whose results need character data call EnsureFontData before anything else. Two
 * small lookup classes near the end feed a substitution into automatic naming, so that path can be
 * tested without font tables.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "container/complex_glyph_name.h"
#include "container/font_container.h"
#include "container/glyph_name_data.h"
#include "container/new_names.h"
#include "container/tests/container_test_support.h"
#include "fontdata/glyph_names.h"
#include "fontdata/ot_tag.h"
#include "foundation/text_paths.h"
#include "layout/model/feature_set.h"
#include "layout/model/table_lookup_bases.h"

namespace glyphtide {
namespace {

using testing::EnsureFontData;

// Appends one glyph for each name, so on a new font the place in aNames is also the glyph's index,
// which the tests rely on when they call Glyph(n). An empty string still adds a glyph, only an
// unnamed one.
TFontContainer& Named(TFontContainer& aFont, std::initializer_list<const char16_t*> aNames) {
  for (const char16_t* name : aNames) aFont.AddGlyph()->SetName(name);
  return aFont;
}

TEST(ComplexGlyphName, ParsesBaseScriptAndSuffixes) {
  const TComplexGlyphName name(u"beh-ar.init.ss01");
  EXPECT_EQ(name.Ligatures(), std::vector<TText>({u"beh"}));
  EXPECT_EQ(name.Script(), u"ar");
  EXPECT_EQ(name.SuffixList(), std::vector<TText>({u"init", u"ss01"}));
  // Only the text after the last dot is dropped, so the script and the earlier suffix stay.
  EXPECT_EQ(name.GlyphNameWithoutLastSuffix(), u"beh-ar.init");
  EXPECT_TRUE(name.LastSuffixEquals(u"ss01"));
  const TComplexGlyphName aba(u"x.a.b.a");
  EXPECT_FALSE(aba.LastSuffixEquals(u"a"));
  // A leading underscore leaves nothing parsed, and even the suffix is missing from GlyphName. A
  // caller that wants to keep such a name has to hold on to its original text.
  EXPECT_EQ(TComplexGlyphName(u"_part.alt").GlyphName(), u"");
}

TEST(ComplexGlyphName, SuffixEditing) {
  TComplexGlyphName name(u"f_i.sc.ss01.alt");
  EXPECT_TRUE(name.HasCapSuffix());
  // TrimSuffixes cuts from the matching suffix to the end: "f_i.sc.ss01.alt" loses both "ss01" and
  // "alt". That is why RemoveSuffix finds no "alt" two lines further down.
  EXPECT_TRUE(name.TrimSuffixes(u"ss01"));
  EXPECT_EQ(name.GlyphName(), u"f_i.sc");
  EXPECT_FALSE(name.RemoveSuffix(u"alt"));
  // Only the components change places; the suffix belongs to the whole ligature and stays at the
  // end.
  name.ReverseLigatures();
  EXPECT_EQ(name.GlyphName(), u"i_f.sc");
  TComplexGlyphName single(u"acutecomb");
  EXPECT_TRUE(single.BaseRemoveTail(u"comb"));
  EXPECT_EQ(single.Base(), u"acute");
  // The tail is the entire base here, and removing it would leave an empty base, so the call
  // refuses.
  EXPECT_FALSE(single.BaseRemoveTail(u"acute"));
}

TEST(ComplexGlyphName, ExpandsAndUpperCases) {
  EnsureFontData();
  // Four hex digits make one component: 0066 is "f" and 0069 is "i", which gives "f_i".
  TComplexGlyphName ligature(u"uni00660069");
  ASSERT_TRUE(ligature.ExpandLigatures());
  EXPECT_EQ(ligature.GlyphName(), u"f_i");
  TComplexGlyphName smallCap(u"uni0041.sc");
  ASSERT_TRUE(smallCap.ExpandLigatures());
  EXPECT_EQ(smallCap.GlyphName(), u"A.sc");
  TComplexGlyphName hidden(u"_1008");
  EXPECT_FALSE(hidden.ExpandLigatures());
  // When expansion fails the name is left as it was, so the caller can go on using it.
  TComplexGlyphName unknown(u"glyph12");
  EXPECT_FALSE(unknown.ExpandLigatures());
  EXPECT_EQ(unknown.GlyphName(), u"glyph12");
  // The upper-case form is not made letter by letter here: the "dotaccent" suffix is drawn into
  // the base and the dot between them disappears.
  TComplexGlyphName dotted(u"i.dotaccent");
  ASSERT_TRUE(dotted.ToUpperCase());
  EXPECT_EQ(dotted.GlyphName(), u"Idotaccent");
  TComplexGlyphName capital(u"A");
  EXPECT_FALSE(capital.ToUpperCase());
}

// Each case: a name, its base, script and suffix.
TEST(GlyphNameParts, SplitCases) {
  // The first dot starts the suffix, and the script runs from the first hyphen before that dot. So
  // "a-b-c.d-e" gives "a", "b-c" and "d-e", while the hyphen in "a.b-c" is just part of the
  // suffix. Separators with nothing after them leave no trace: "a", "a." and "a-" all split alike,
  // so the original text cannot be rebuilt from the parts.
  const std::vector<std::vector<TTextView>> cases = {
      {u"beh-ar.init.ss01", u"beh", u"ar", u"init.ss01"},
      {u"a", u"a", u"", u""},
      {u"", u"", u"", u""},
      {u"a.", u"a", u"", u""},
      {u".notdef", u"", u"", u"notdef"},
      {u"a-", u"a", u"", u""},
      {u"-ar", u"", u"ar", u""},
      {u"a-b-c.d-e", u"a", u"b-c", u"d-e"},
      {u"a.b-c", u"a", u"", u"b-c"},
      {u"a-.x", u"a", u"", u"x"},
  };
  for (const auto& c : cases) {
    const TGlyphNameParts parts = TGlyphNameParts::Split(c[0]);
    EXPECT_EQ(parts.Base, c[1]) << ToUtf8(TText(c[0]));
    EXPECT_EQ(parts.Script, c[2]) << ToUtf8(TText(c[0]));
    EXPECT_EQ(parts.Suffix, c[3]) << ToUtf8(TText(c[0]));
  }
}

// Each case: a text, the delimiter, the parts.
TEST(SplitDelimitedText, Cases) {
  struct Case {
    TTextView text;
    char16_t delimiter;
    std::vector<TText> parts;
  };
  // Blanks around a part are trimmed, and a blank between two words separates them just as the
  // delimiter does, so "a b_c" has three parts. Double quotes protect a delimiter, a doubled quote
  // inside them stands for one quote, and an unclosed quote runs to the end of the text. Empty
  // text gives no parts at all, yet a delimiter at either end gives an empty part, so "a_" has
  // two.
  const Case cases[] = {
      {u"f_f_i", u'_', {u"f", u"f", u"i"}},
      {u"", u'_', {}},
      {u"a_", u'_', {u"a", u""}},
      {u"_a", u'_', {u"", u"a"}},
      {u"  a _ b  ", u'_', {u"a", u"b"}},
      {u"a b_c", u'_', {u"a", u"b", u"c"}},
      {u"\"x_y\"_z", u'_', {u"x_y", u"z"}},
      {u"\"a\"\"b\"", u'.', {u"a\"b"}},
      {u"\"open", u'.', {u"open"}},
      {u"sc.ss01", u'.', {u"sc", u"ss01"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitDelimitedText(c.text, c.delimiter), c.parts) << ToUtf8(TText(c.text));
}

TEST(UniqueNameList, NumbersAndLengthLimit) {
  TUniqueNameList list;
  EXPECT_EQ(list.ForceUniqueName(u"x"), u"x");
  EXPECT_EQ(list.ForceUniqueName(u"x"), u"x.1");
  EXPECT_EQ(list.ForceUniqueName(u"x"), u"x.2");
  TUniqueNameList taken;
  // "y.1" is taken before "y" is ever repeated, so numbering has to step over it and go on to
  // "y.2".
  taken.ForceUniqueName(u"y.1");
  taken.ForceUniqueName(u"y");
  EXPECT_EQ(taken.ForceUniqueName(u"y"), u"y.2");
  // A numbered name may have 63 units. The base is cut to make room: 61 units plus ".1" is 63
  // again. The second repeat is cut from the full name, not from the first result, so its base is
  // the same.
  const TText longName(63, u'n');
  TUniqueNameList limit;
  limit.ForceUniqueName(longName);
  EXPECT_EQ(limit.ForceUniqueName(longName), longName.substr(0, 61) + u".1");
  EXPECT_EQ(limit.ForceUniqueName(longName), longName.substr(0, 61) + u".2");
}

// Many distinct names, one long and one empty, through the list's growth,
// then each again: the views given first still read as given, the repeats
// get ".1".
TEST(UniqueNameList, ManyNamesStayAsGiven) {
  TUniqueNameList list;
  // Each pair keeps its own copy of the name next to the view the list returned. Comparing them
  // after the list has grown shows whether stored text has moved away under earlier views.
  std::vector<std::pair<TText, TTextView>> given;
  const TText longName(5000, u'q');
  for (int i = 0; i < 3000; ++i) {
    // The digits keep the names distinct, and the run of "x" varies their lengths from 0 to 12
    // extra units. The 5000-unit name goes in whole, because a first use is not shortened.
    const TText name = i == 7 ? TText() : i == 1500 ? longName : u"name" + IntToText(i) + TText(i % 13, u'x');
    given.emplace_back(name, list.ForceUniqueName(name));
  }
  // Every third name from 1 on is repeated, 1000 in all, which with the 3000 first uses makes the
  // 4000 counted below. Index 7, the empty name, is among them and becomes ".1". Index 1500, the
  // long name, is not, since it would be cut to fit its number.
  for (int i = 1; i < 3000; i += 3) EXPECT_EQ(list.ForceUniqueName(given[static_cast<size_t>(i)].first),
                                              given[static_cast<size_t>(i)].first + u".1");
  EXPECT_EQ(list.Count(), 4000);
  for (const auto& [name, view] : given) {
    EXPECT_EQ(view, name);
    EXPECT_TRUE(list.Contains(name));
  }
  EXPECT_TRUE(list.Contains(u".1"));
  // Name 1 was stored as "name1x", with 1 % 13 = 1 trailing "x", so the bare text must not be
  // found.
  EXPECT_FALSE(list.Contains(u"name1"));
  EXPECT_EQ(list.ForceUniqueName(u""), u".2");
}

TEST(GlyphNameData, ProposalsFromSubstitutions) {
  TFontContainer font;
  Named(font, {u"a.sc", u"lam.init", u"alef.fina", u"", u"", u""});
  // The three proposals below share this object by pointer, so it is declared before them and
  // outlives them.
  TNewNames names;
  TGlyphNameData single(&names);
  // Glyph is the glyph that needs a name; the Glyphs of an added item are the ones the
  // substitution starts from.
  single.Glyph = font.Glyph(3);
  single.AddFromSingle().Glyphs = {font.Glyph(0)};
  // SetSuffix applies to the item added last, so it has to follow its own AddFrom call. The
  // "sorted" block below depends on this pairing.
  single.SetSuffix(u"c2sc");
  // The source "a.sc" already carries a small-capital suffix. The proposal splits it into "a" and
  // "sc" and does not stack "c2sc" on top.
  ASSERT_TRUE(single.NameFromSubstitute());
  EXPECT_EQ(single.GeneratedBase, u"a");
  EXPECT_EQ(single.GeneratedSuffix, u"sc");
  EXPECT_EQ(single.ReboundStatus, rsFound);
  EXPECT_FALSE(single.NameFromSubstitute());  // a proposal is kept

  TGlyphNameData ligature(&names);
  ligature.Glyph = font.Glyph(4);
  ligature.AddFromLigature().Glyphs = {font.Glyph(1), font.Glyph(2)};
  ligature.SetSuffix(u"rlig");
  // The component bases are joined in order. A ligature that begins with an initial form and ends
  // with a final form joins on neither side, hence "isol" in place of "rlig".
  ASSERT_TRUE(ligature.NameFromLigature());
  EXPECT_EQ(ligature.GeneratedBase, u"lam_alef");
  EXPECT_EQ(ligature.GeneratedSuffix, u"isol");

  TGlyphNameData sorted(&names);
  sorted.Glyph = font.Glyph(5);
  sorted.AddFromSingle();
  sorted.SetSuffix(u"aalt");
  sorted.AddFromSingle();
  sorted.SetSuffix(u"ss01");
  sorted.AddFromSingle();
  sorted.SetSuffix(u"smcp");
  // "aalt" was added first but ends up last: the more telling "smcp" and "ss01" are preferred as
  // sources of a name.
  sorted.SortByPreferredPrefix();
  EXPECT_EQ(sorted.Items(0).Suffix, u"smcp");
  EXPECT_EQ(sorted.Items(1).Suffix, u"ss01");
  EXPECT_EQ(sorted.Items(2).Suffix, u"aalt");
}

TEST(GlyphLookup, TrimsAndMatchesCase) {
  TFontContainer font;
  Named(font, {u"B", u"A"});
  TGlyphContainer* glyph = nullptr;
  ASSERT_TRUE(font.GlyphByName(u" A ", glyph));
  EXPECT_EQ(glyph, font.Glyph(1));
  // The previous lookup left a valid pointer in glyph. A failed one must overwrite it with null,
  // or a caller could go on with the wrong glyph.
  EXPECT_FALSE(font.GlyphByName(u"a", glyph));
  EXPECT_EQ(glyph, nullptr);
  EXPECT_EQ(font.GlyphIndexByName(u"B"), 0);
  EXPECT_EQ(font.GlyphIndexByName(u""), -1);
}

TEST(GlyphLookup, FastSearchKeepsOpeningNamesAndDropsDeletedGlyphs) {
  TFontContainer font;
  Named(font, {u"a", u"dup", u"dup", u"gone"});
  font.BeginFastGlyphNameSearch();
  // The search is opened twice on purpose: brackets nest, and each Begin needs its own End.
  font.BeginFastGlyphNameSearch();
  // Inside the bracket the names are those of its opening, so this glyph is still found as "a" and
  // not yet as "renamed".
  font.Glyph(0)->SetName(u"renamed");
  TGlyphContainer* glyph = nullptr;
  EXPECT_TRUE(font.GlyphByName(u"a", glyph));
  EXPECT_EQ(glyph, font.Glyph(0));
  EXPECT_FALSE(font.GlyphByName(u"renamed", glyph));
  EXPECT_TRUE(font.GlyphByName(u"dup", glyph));
  EXPECT_EQ(glyph, font.Glyph(1));
  font.BeginUpdate();
  // Renaming is ignored while the search is open, but deletion is not, since the lookup would
  // otherwise hand out a glyph that is gone.
  font.Glyph(3)->MarkForDeletion();
  font.EndUpdate();
  EXPECT_EQ(font.Count(), 3);
  EXPECT_FALSE(font.GlyphByName(u"gone", glyph));
  font.EndFastGlyphNameSearch();
  // One bracket is still open. The check leaves open whether the new name is found at this point
  // and only rules out that it leads to another glyph.
  EXPECT_FALSE(font.GlyphByName(u"renamed", glyph) && glyph != font.Glyph(0));
  font.EndFastGlyphNameSearch();
  EXPECT_TRUE(font.GlyphByName(u"renamed", glyph));
}

// The map a search leaves behind serves the next search only while the
// glyphs, their order and their names are those it was built from.
TEST(GlyphLookup, NextFastSearchSeesChangesBetweenSearches) {
  struct TCase {
    const char* Change;
    std::function<void(TFontContainer&)> Apply;
    const char16_t* Name;
    int32_t Expected;  // list position found, -1: none
  };
  // Expected is the position after the change. Exchange(0, 2), for example, turns a, dup, dup,
  // gone into dup, dup, a, gone, so the first "dup" moves from 1 to 0.
  const std::vector<TCase> cases = {
      {"nothing", [](TFontContainer&) {}, u"dup", 1},
      {"renamed", [](TFontContainer& f) { f.Glyph(0)->SetName(u"renamed"); }, u"renamed", 0},
      {"old name gone", [](TFontContainer& f) { f.Glyph(0)->SetName(u"renamed"); }, u"a", -1},
      {"stored name", [](TFontContainer& f) { f.Glyph(3)->StoreName(u"stored"); }, u"stored", 3},
      {"same length name", [](TFontContainer& f) { f.Glyph(3)->StoreName(u"gona"); }, u"gone", -1},
      {"same letters, other split",
       [](TFontContainer& f) {
         // "a" and "dup" join to the same letters as "ad" and "up". A check over the run of
         // letters alone would miss this change, so the borders between names have to count too.
         f.Glyph(0)->StoreName(u"ad");
         f.Glyph(1)->StoreName(u"up");
       },
       u"up", 1},
      {"order", [](TFontContainer& f) { f.Exchange(0, 2); }, u"dup", 0},
      {"added", [](TFontContainer& f) { f.AddGlyph()->SetName(u"new"); }, u"new", 4},
      {"deleted",
       [](TFontContainer& f) {
         f.BeginUpdate();
         f.Glyph(3)->MarkForDeletion();
         f.EndUpdate();
       },
       u"gone", -1},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Change);
    TFontContainer font;
    Named(font, {u"a", u"dup", u"dup", u"gone"});
    TGlyphContainer* glyph = nullptr;
    // This first bracket, with a lookup inside it, leaves the map behind. Without it the second
    // search would have nothing outdated to reuse and the cases would prove nothing.
    font.BeginFastGlyphNameSearch();
    EXPECT_TRUE(font.GlyphByName(u"dup", glyph));
    font.EndFastGlyphNameSearch();
    c.Apply(font);
    font.BeginFastGlyphNameSearch();
    const bool found = font.GlyphByName(c.Name, glyph);
    font.EndFastGlyphNameSearch();
    EXPECT_EQ(found, c.Expected >= 0);
    if (c.Expected >= 0) EXPECT_EQ(glyph, font.Glyph(c.Expected));
  }
}

TEST(GlyphNaming, ForceUniqueGlyphName) {
  TFontContainer font;
  Named(font, {u"a", u"a.001", u"b.005", u"new"});
  // "a" and "a.001" are both taken, so the next free number is used. A name that already ends in a
  // number counts on from there, as "b.005" does to "b.006".
  EXPECT_EQ(font.ForceUniqueGlyphName(font.Glyph(3), u"a"), u"a.002");
  EXPECT_EQ(font.ForceUniqueGlyphName(font.Glyph(3), u"b.005"), u"b.006");
  // A glyph's own present name is no clash with itself.
  EXPECT_EQ(font.ForceUniqueGlyphName(font.Glyph(0), u"a"), u"a");
  // An empty wish falls back to "Glyph" and the glyph's index in three digits.
  EXPECT_EQ(font.ForceUniqueGlyphName(font.Glyph(3), u""), u"Glyph.003");
}

TEST(GlyphNaming, ForceValidNamesPrefersMappedGlyphs) {
  TFontContainer font;
  Named(font, {u"x y", u"xy", u"()"});
  // Glyph 0 and glyph 1 both want "xy" once the blank is dropped. The mapping gives glyph 1 the
  // first claim although it comes later in the font, so glyph 0 has to take the number.
  font.AddCharacter(0x78, 1);
  font.ForceValidNames();
  EXPECT_EQ(font.Glyph(0)->Name(), u"xy.1");
  EXPECT_EQ(font.Glyph(1)->Name(), u"xy");
  EXPECT_EQ(font.Glyph(2)->Name(), u"Glyph.002");
}

TEST(GlyphNaming, PostScriptNamesKeepFirstNotdef) {
  TFontContainer font;
  Named(font, {u".notdef", u".notdef", u"a b", u""});
  font.SetIsSymbol(true);
  // Here a blank turns into an underscore, where ForceValidNames drops it. An empty name also gets
  // a usable text, "_1".
  font.ForceValidPostScriptNames(true);
  EXPECT_EQ(font.Glyph(0)->Name(), u".notdef");
  EXPECT_EQ(font.Glyph(1)->Name(), u".notdef.1");
  EXPECT_EQ(font.Glyph(2)->Name(), u"a_b");
  EXPECT_EQ(font.Glyph(3)->Name(), u"_1");
}

TEST(GlyphNaming, BasicNamesOfTheFirstGlyphs) {
  EnsureFontData();
  TFontContainer font;
  for (int i = 0; i < 4; ++i) testing::GiveLayers(*font.AddGlyph());
  // The advance width is the one property, apart from position, that sets glyph 2 apart from the
  // equally empty and unmapped glyph 1.
  font.Glyph(2)->DefaultMetrics()->InitAW(500);
  font.AddCharacter(0x41, 3);
  EXPECT_EQ(font.GenerateGlyphNameBasic(0), u".notdef");
  EXPECT_EQ(font.GenerateGlyphNameBasic(1), u".null");
  EXPECT_EQ(font.GenerateGlyphNameBasic(2), u"nonmarkingreturn");
  EXPECT_EQ(font.GenerateGlyphNameBasic(3), u"A");
  font.Glyph(3)->SetName(u"A");
  font.Glyph(0)->SetName(u"f");
  // With members, glyph 1 is no longer an empty glyph and takes its name from theirs, in member
  // order. Both members are given their names first, for that is what "f_A" is made of.
  testing::SetMembers(testing::GiveLayers(*font.Glyph(1)), {font.Glyph(0), font.Glyph(3)});
  EXPECT_EQ(font.GenerateGlyphNameBasicCo(1), u"f_A");
}

TEST(GlyphNaming, AutoNameFollowsBaseNames) {
  EnsureFontData();
  TFontContainer font;
  // The last glyph is already called "A", but glyph 0 earns that name from U+0041 and comes first,
  // so the old holder becomes "A.1". The unnamed glyph 3 has no source at all and is named after
  // its index.
  Named(font, {u"uni0041", u"uni0041.sc", u"uni00660069", u"", u"A"});
  for (TGlyphContainer* glyph : font) testing::AddSquare(testing::GiveLayers(*glyph).Outline(), 0, 0, 100);
  font.AddCharacter(0x41, 0);
  font.AutoNameGlyphs();
  EXPECT_EQ(font.Glyph(0)->Name(), u"A");
  EXPECT_EQ(font.Glyph(1)->Name(), u"A.sc");
  EXPECT_EQ(font.Glyph(2)->Name(), u"f_i");
  EXPECT_EQ(font.Glyph(3)->Name(), u"glyph3");
  EXPECT_EQ(font.Glyph(4)->Name(), u"A.1");
}

// Each case: the glyphs' names before, the code point of each glyph (-1:
// none), the names after automatic naming.
TEST(GlyphNaming, AutoNameCases) {
  EnsureFontData();
  // The two input lists must be equally long, since codepoints is read at each index of before.
  struct Case {
    std::vector<TText> before;
    std::vector<int32_t> codepoints;
    std::vector<TText> after;
  };
  // In the interleaved case glyph 4, "uni0041.b", follows its base to "A.b" before glyph 5 has its
  // turn. Glyph 5 already bore that name and still has to move on to "A.b.1".
  const Case cases[] = {
      // Suffixed variants, also with two suffixes, follow their base.
      {{u"uni0041", u"uni0041.sc", u"uni0041.sc.alt"}, {0x41, -1, -1}, {u"A", u"A.sc", u"A.sc.alt"}},
      // The script is part of the base: only "foo-ar" variants follow.
      {{u"foo-ar", u"foo-ar.init", u"foo.init"}, {0x41, -1, -1}, {u"A", u"A.init", u"foo.init"}},
      // An empty script after the hyphen is no script.
      {{u"x-", u"x.alt"}, {0x41, -1}, {u"A", u"A.alt"}},
      {{u"x", u"x-.alt", u"x-b.alt"}, {0x41, -1, -1}, {u"A", u"A.alt", u"x-b.alt"}},
      // Variants of two bases, interleaved, each follow their own.
      {{u"uni0041", u"uni0042", u"uni0041.a", u"uni0042.a", u"uni0041.b", u"A.b"},
       {0x41, 0x42, -1, -1, -1, -1},
       {u"A", u"B", u"A.a", u"B.a", u"A.b", u"A.b.1"}},
      // A variant named from its own code point keeps that name.
      {{u"uni0042", u"uni0042.sc"}, {0x42, 0x43}, {u"B", u"C"}},
      // Taken names get numbers, first come first served.
      {{u"uni0041", u"uni0041.alt", u"A.alt", u"A"}, {0x41, -1, -1, -1}, {u"A", u"A.alt", u"A.alt.1", u"A.1"}},
      // A base named as before moves nothing; its variants keep their names.
      {{u"A", u"A.sc", u"zzz.sc"}, {0x41, -1, -1}, {u"A", u"A.sc", u"zzz.sc"}},
      // Ligature components are rebuilt from their code points; the first
      // glyph unmapped is ".notdef".
      {{u"x", u"uni00660069.liga", u"f_i", u"uni0066_uni0069"},
       {-1, -1, -1, -1},
       {u".notdef", u"f_i.liga", u"f_i", u"f_i.1"}},
      // Unnamed and unusable glyphs.
      {{u"", u"", u"uniZZZZ"}, {0x20, -1, -1}, {u"space", u"glyph1", u"uniZZZZ"}},
      // A name starting with "_" has no components to rebuild and stays.
      {{u"uni0041", u"_1008", u"_a_b"}, {0x41, -1, -1}, {u"A", u"_1008", u"_a_b"}},
  };
  for (const Case& c : cases) {
    TFontContainer font;
    for (size_t i = 0; i < c.before.size(); ++i) {
      TGlyphContainer* glyph = font.AddGlyph();
      glyph->SetName(c.before[i]);
      testing::AddSquare(testing::GiveLayers(*glyph).Outline(), 0, 0, 100);
      if (c.codepoints[i] >= 0) font.AddCharacter(c.codepoints[i], static_cast<int32_t>(i));
    }
    font.AutoNameGlyphs();
    std::vector<TText> after;
    // The names of the whole font are collected, so a glyph added or lost along the way fails the
    // comparison as well.
    for (TGlyphContainer* glyph : font) after.push_back(glyph->Name());
    EXPECT_EQ(after, c.after) << ToUtf8(c.before.front());
  }
}

// A single substitution a -> (unnamed) under 'smcp', as the substitution
// subtables will report it.
class TSmallCapsSub : public TAbstractFeatureSetLookupSub {
 public:
  // Both glyph pointers are borrowed from the font, which has to outlive the subtable.
  TSmallCapsSub(TOpenTypeFeatureSet* aSet, TAbstractFeatureSetLookup* aParent, TGlyphContainer* aFrom,
                TGlyphContainer* aTo)
      : TAbstractFeatureSetLookupSub(aSet, aParent), fFrom(aFrom), fTo(aTo) {}
  // Reports the source glyph only when asked about fTo and adds nothing otherwise. It sets no
  // suffix: the "smcp" in the resulting name comes from the feature the lookup is registered
  // under. The cast is to a reference, so another kind of IGlyphNameSuggestions would raise
  // std::bad_cast.
  bool GetSuggestedGlyphNameInfo(IGlyphNameSuggestions& aGlyphNameData) override {
    auto& data = dynamic_cast<TGlyphNameData&>(aGlyphNameData);
    if (data.Glyph != fTo) return false;
    data.AddFromSingle().Glyphs = {fFrom};
    return true;
  }

 private:
  TGlyphContainer* fFrom;
  TGlyphContainer* fTo;
};

class TSmallCapsLookup : public TAbstractGSUBLookup {
 public:
  using TAbstractGSUBLookup::TAbstractGSUBLookup;
  TLookupTypeKind GetLookupType() const override { return 11; }
};

TEST(GlyphNaming, AutoNameTakesTheLayoutsSuggestion) {
  EnsureFontData();
  TFontContainer font;
  Named(font, {u"a", u"", u""});
  for (TGlyphContainer* glyph : font) testing::AddSquare(testing::GiveLayers(*glyph).Outline(), 0, 0, 100);
  font.AddCharacter(0x61, 0);
  TOpenTypeFeatureSet& set = font.FeatureSet();
  auto owned = std::make_unique<TSmallCapsLookup>(&set);
  // The reference is taken before the move, because owned is empty afterwards while the lookup
  // lives on in the set.
  TSmallCapsLookup& lookup = *owned;
  set.Lookups().Add(std::move(owned));
  lookup.SubTables().Add(std::make_unique<TSmallCapsSub>(&set, &lookup, font.Glyph(0), font.Glyph(1)));
  // The subtable alone would give no suffix. Binding its lookup to 'smcp' is what turns source "a"
  // into "a.smcp".
  set.AddLookupToFeature(TOpenTypeScriptTag(OTSignature("latn")), TOpenTypeFeatureTagRec(OTSignature("smcp")), &lookup,
                         false);
  font.AutoNameGlyphs();
  EXPECT_EQ(font.Glyph(1)->Name(), u"a.smcp");
  EXPECT_EQ(font.Glyph(2)->Name(), u"glyph2") << "no substitution produces it";
}

TEST(GlyphNaming, NameInfoCases) {
  EnsureFontData();
  TFontContainer font;
  Named(font, {u"A", u"a", u"b"});
  font.AddCharacter(0x41, 0);
  font.AddCharacter(0x61, 1);
  font.AddCharacter(0x62, 2);
  // No glyph is called "A.sc" or "A_b"; the case is worked out from the parts of the name. The
  // suffix takes no part in it and is carried over unchanged.
  const TGlyphNameExtendedInfo upper = font.GetGlyphNameInfo(u"A.sc");
  EXPECT_EQ(upper.GNCase, gncUpper);
  EXPECT_EQ(upper.GNOtherCase, u"a.sc");
  const TGlyphNameExtendedInfo mixed = font.GetGlyphNameInfo(u"A_b");
  EXPECT_EQ(mixed.GNCase, gncMixed);
  EXPECT_EQ(mixed.GNOtherCase, u"a_b");
  EXPECT_EQ(mixed.Members, 2);
}

TEST(GlyphNaming, CodepointNamePairsReadBack) {
  EnsureFontData();
  TFontContainer font;
  Named(font, {u"eacute", u"uni00E9", u"uni00e9", u"\u00e9l\u00e8ve", u"pua"});
  font.AddCharacter(0xE9, 0);
  font.AddCharacter(0xEA, 1);
  font.AddCharacter(0xEB, 2);
  font.AddCharacter(0xEC, 3);
  font.AddCharacter(0xE000, 4);
  // Glyph 1 is mapped to U+00EA, so this name merely repeats its code point, and the file has no
  // line for it. "uni00e9" on U+00EB does not match its code point and is written. The private-use
  // U+E000 has no line either.
  font.Glyph(1)->SetName(u"uni00EA");
  const auto path = std::filesystem::temp_directory_path() / "glyphtide_pairs_test.txt";
  font.StoreCodepointGlyphNamePairs(FromPath(path));
  // Binary mode keeps the line ends as they are on disk, so the "\r\n" in the expected text can be
  // checked on every platform.
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // The pairs stand in code point order, and names outside ASCII are written as UTF-8 with no byte
  // order mark in front.
  EXPECT_EQ(bytes, "00E9;eacute\r\n00EB;uni00e9\r\n00EC;\xc3\xa9l\xc3\xa8ve\r\n");
  TGlyphNames list;
  list.LoadFromFile(path);
  EXPECT_EQ(list.GetGlyphName(0xEC), u"\u00e9l\u00e8ve");
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace glyphtide
