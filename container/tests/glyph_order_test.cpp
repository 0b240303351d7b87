/*
 * Checks the orders a font's glyphs can be sorted into, and the set operations and sorts of glyph
 * lists. Most tests describe glyphs as specs, build a font with BuildOrdered, sort it in place and
 * compare the names read back by OrderedNames. The recommended order rests on a text key for each
 * glyph, which is extended to a sort name and stored on the glyph. Several tests rebuild that
 * order with a plain stable sort over the texts, so that compact keys and keys kept between sorts
 * can be held against it. Sort names contain glyph indexes, so indexes must be current whenever
 * the two results are compared.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "container/font_container.h"
#include "container/glyph_container_list.h"
#include "container/glyph_order.h"
#include "container/tests/container_test_support.h"

namespace glyphtide {
namespace {

struct TGlyphSpec {
  // Borrowed, not copied: the text has to stay in place until BuildOrdered has run.
  const char16_t* fName;
  std::vector<int32_t> fCodepoints;
};

// Adds the glyphs in the order given within one update bracket. Each code point is mapped right
// after its glyph is appended, through the index the glyph has at that moment.
void BuildOrdered(TFontContainer& aFont, const std::vector<TGlyphSpec>& aGlyphs) {
  aFont.BeginUpdate();
  for (const TGlyphSpec& spec : aGlyphs) {
    TGlyphContainer* glyph = aFont.AddGlyph();
    glyph->SetName(spec.fName);
    for (int32_t codepoint : spec.fCodepoints) aFont.AddCharacter(codepoint, glyph->GlyphIndex());
  }
  aFont.EndUpdate();
}

// Takes the common list base, so it reads a font and a TGlyphContainerList alike.
std::vector<TText> OrderedNames(const TObjectList<TGlyphContainer>& aList) {
  std::vector<TText> names;
  for (const TGlyphContainer* glyph : aList) names.push_back(glyph->Name());
  return names;
}

// The font lives only for this call, so the names are returned as copies. Tests that need the
// glyphs themselves, or their sort names, build their own font.
std::vector<TText> SortedNames(const std::vector<TGlyphSpec>& aGlyphs, TGlyphSortBy aSortBy) {
  TFontContainer font;
  BuildOrdered(font, aGlyphs);
  font.SortGlyphs(aSortBy);
  return OrderedNames(font);
}

using Texts = std::vector<TText>;

class GlyphOrder : public ::testing::Test {
 protected:
  // Sort keys depend on character data such as script, case and numeric value, so it has to be
  // loaded before any font is sorted.
  void SetUp() override { testing::EnsureFontData(); }
};

TEST_F(GlyphOrder, CodepointOrderPutsTheLeadingGlyphsFirstAndUnmappedLast) {
  EXPECT_EQ(SortedNames({{u"space", {0x20}}, {u".notdef", {}}, {u"A", {0x41}}, {u"A.alt", {}}, {u".null", {}}},
                        gsbCodepoint),
            (Texts{u".notdef", u".null", u"space", u"A", u"A.alt"}));
  // An unnamed unmapped glyph at index 0 counts as .notdef; U+000D as level 2.
  EXPECT_EQ(SortedNames({{u"", {}}, {u"b", {0x62}}, {u"cr", {0x0D}}, {u"nul", {0}}}, gsbCodepoint),
            (Texts{u"", u"nul", u"cr", u"b"}));
  // Among leading glyphs of one level the code point does not count: the ".notdef" at U+0100 stays
  // ahead of the one at U+0041. As both have the same name, the next check repeats the sort and
  // compares the glyph pointer.
  EXPECT_EQ(SortedNames({{u"x", {0x78}}, {u".notdef", {0x100}}, {u".notdef", {0x41}}}, gsbCodepoint),
            (Texts{u".notdef", u".notdef", u"x"}));
  TFontContainer font;
  BuildOrdered(font, {{u"x", {0x78}}, {u".notdef", {0x100}}, {u".notdef", {0x41}}});
  TGlyphContainer* first = font.Items(1);
  font.SortGlyphs(gsbCodepoint);
  EXPECT_EQ(font.Items(0), first);  // equal levels keep their former order
  // "Aa" has two code points and is placed by the lower, U+0041. By U+0061 it would come after
  // "B".
  EXPECT_EQ(SortedNames({{u"b", {0x62}}, {u"Aa", {0x61, 0x41}}, {u"B", {0x42}}}, gsbCodepoint),
            (Texts{u"Aa", u"B", u"b"}));
}

TEST_F(GlyphOrder, NameTypeAlphanumericAndReorderCriteria) {
  EXPECT_EQ(SortedNames({{u"", {}}, {u"b", {}}, {u"a", {}}, {u"space", {}}, {u"", {}}}, gsbName),
            (Texts{u"", u"space", u"a", u"b", u""}));  // index 0 unnamed leads, the other unnamed ends
  EXPECT_EQ(SortedNames({{u"b", {}}, {u"a", {}}}, gsbName), (Texts{u"b", u"a"}));  // unmapped index 0 is .notdef
  // "b" is mapped here, so index 0 does not count as .notdef as it did above. Only position 2 is
  // checked, which leaves the order of the other three open.
  EXPECT_EQ(SortedNames({{u"b", {0x62}}, {u"A", {0x41}}, {u"a", {0x61}}, {u"x", {}}}, gsbAlphanumeric)[2], u"b");

  TFontContainer font;
  BuildOrdered(font, {{u"composite", {}}, {u"simple", {}}, {u"none", {}}, {u"empty", {}}, {u"also", {}}, {u"member", {}}});
  testing::SetMembers(testing::GiveLayers(*font.Items(0)), {font.Items(1)});
  testing::AddSquare(testing::GiveLayers(*font.Items(1)).Outline(), 0, 0, 10);
  testing::GiveLayers(*font.Items(3));
  testing::AddSquare(testing::GiveLayers(*font.Items(4)).Outline(), 0, 0, 10);
  testing::SetMembers(testing::GiveLayers(*font.Items(5)), {font.Items(1)});
  // Names decide within one type: "none" stood before "empty" and "simple" before "also", and both
  // pairs are turned round. Glyphs built from members come after those with outlines of their own.
  font.SortGlyphs(gsbGlyphType);
  // Index 0 leads; "none" has no layer and counts as empty.
  EXPECT_EQ(OrderedNames(font), (Texts{u"composite", u"empty", u"none", u"also", u"simple", u"member"}));

  TFontContainer reorder;
  BuildOrdered(reorder, {{u".notdef", {}}, {u"b", {}}, {u"c", {}}});
  reorder.Items(0)->SetGlyphReorderIndex(5);
  // "b" and "c" share the index 3, so their former order has to settle the tie.
  reorder.Items(1)->SetGlyphReorderIndex(3);
  reorder.Items(2)->SetGlyphReorderIndex(3);
  reorder.SortGlyphs(gsbGlyphReorderIndex);
  EXPECT_EQ(OrderedNames(reorder), (Texts{u"b", u"c", u".notdef"}));  // no leading glyphs here
}

TEST_F(GlyphOrder, SortingRenumbersAndReportsIndexes) {
  TFontContainer font;
  BuildOrdered(font, {{u"b", {0x62}}, {u"a", {0x61}}});
  auto listener = testing::Listen(font);
  font.SortGlyphs(gsbCodepoint);
  EXPECT_EQ(font.Items(0)->Name(), u"a");
  EXPECT_EQ(font.Items(0)->GlyphIndex(), 0);
  // The lookup by code point must follow the glyph to its new position: "b" started at 0 and is
  // now at 1.
  EXPECT_EQ(font.GlyphIndexByCodepoint(0x62), 1);
  EXPECT_EQ(listener->fCalls, (std::vector<std::string>{"Begin", "Font 1", "End"}));
  EXPECT_EQ(font.UpdateCount(), 0u);
  // The listener was declared after the font and is destroyed before it, so the font has to let go
  // of it first.
  font.RemoveListener(listener.get());
}

TEST_F(GlyphOrder, RecommendedKeys) {
  TFontContainer font;
  BuildOrdered(font, {{u".notdef", {}},      {u"e", {0x65}},          {u"eacute", {0xE9}}, {u"f", {0x66}},
               {u"i", {0x69}},        {u"f_i", {}},            {u"A", {0x41}},      {u"A.sc", {}},
               {u"a", {0x61}},        {u"a.sc", {}},           {u"twosuperior", {0xB2}}, {u"onehalf", {0xBD}},
               {u"space", {0x20}},    {u"acutecomb", {0x301}}, {u"foo", {}},        {u".mark", {}},
               {u"uni2465", {0x2465}}, {u"uni3248", {0x3248}}, {u"uni02B0", {0x2B0}}, {u"alpha", {0x3B1}},
               {u"zero", {0x30}},     {u"uni2081", {0x2081}},  {u"exclam", {0x21}}, {u"uniE000", {0xE000}}});
  // The mark type is set by hand, on one mapped and one unmapped glyph, because the two get
  // different keys: "25-mark" with the code point, "26-mark" with the index.
  font.Items(13)->SetOTType(gotMark);
  font.Items(15)->SetOTType(gotMark);
  // The six hex digits at the end depend on the kind of glyph. For "acutecomb" they are the code
  // point, 000301. For the unmapped glyphs 14 and 15 they are the glyph index, 00000E and 00000F.
  // For superscripts, subscripts and circled numbers they are the numeric value, so U+2465, the
  // circled six, ends in 000006 and U+3248 in 00000A. A ligature key joins the keys of its
  // components, and an accented letter's key extends that of its base letter.
  const std::vector<std::pair<int32_t, TText>> expected = {
      {0, u"10-1"},
      {1, u"20-latn-11--0-e"},
      {2, u"20-latn-11--0-e-eacute"},
      {5, u"20-latn-11--0-f-2-20-latn-11--0-i"},
      {6, u"20-latn-10--0-A"},
      {7, u"20-latn-10-sc-1-A"},
      {9, u"20-latn-10-sc-1-A"},  // small capitals take the capital's key
      {10, u"31--0-1-num-20-000002"},
      {11, u"35--0-1-num-30-0007D0"},
      {12, u"10-4--0"},
      {13, u"25-mark--0-000301"},
      {14, u"90-00000E"},  // a component that is not mapped
      {15, u"26-mark-00000F"},
      {16, u"38--0-1-num-40-000006"},
      {17, u"38--0-1-num-54-00000A"},
      {18, u"28-mod--0-0002B0"},
      {19, u"42-grek-11--0-\u03B1"},
      {20, u"30--0-1-num-10-000030"},
      {21, u"32--0-1-num-22-000001"},
      {22, u"60-dunno-47--0-2-cp-000021"},  // Common has no tag
      {23, u"60-dunno-58--0-2-cp-00E000"},
  };
  for (const auto& [index, key] : expected)
    EXPECT_EQ(RecommendedSortKey(font, *font.Items(index)), key) << index;
}

TEST_F(GlyphOrder, RecommendedOrderGroupsLettersAccentsLigaturesAndNumbers) {
  const Texts sorted = SortedNames({{u"f", {0x66}},
                                    {u"threesuperior", {0xB3}},
                                    {u"f_i", {}},
                                    {u"eacute", {0xE9}},
                                    {u"twosuperior", {0xB2}},
                                    {u"onesuperior", {0xB9}},
                                    {u"e", {0x65}},
                                    {u".notdef", {}},
                                    {u"A.sc", {}},
                                    {u"B", {0x42}},
                                    {u"A", {0x41}},
                                    {u"uni2081", {0x2081}},
                                    {u"uni2080", {0x2080}},
                                    {u"space", {0x20}}},
                                   gsbRecommended);
  // The keys are compared as text. "A" and "B" begin with "20-latn-10--" and "A.sc" with
  // "20-latn-10-sc", and since "-" sorts below "s" the plain capitals come first. All of them
  // precede the "20-latn-11" of the small letters. Superscripts go by value: "onesuperior" is
  // U+00B9 but still comes before "twosuperior" at U+00B2.
  EXPECT_EQ(sorted, (Texts{u".notdef", u"space", u"A", u"B", u"A.sc", u"e", u"eacute", u"f", u"f_i", u"onesuperior",
                           u"twosuperior", u"threesuperior", u"uni2080", u"uni2081"}));
  TFontContainer font;
  BuildOrdered(font, {{u"e", {0x65}}});
  font.SortGlyphs(gsbRecommended);
  // The sort name is the key "20-latn-11--0-e" followed by more parts, among them the glyph's name
  // and the index it had when the name was built.
  EXPECT_EQ(font.Items(0)->SortName(), u"20-latn-11--0-e-1-e-0_");  // the key stays
}

TEST_F(GlyphOrder, UnmappedColourLayersFollowTheirColourGlyph) {
  TFontContainer font;
  // "alayer" repeats the code point of "a", so it has a key of its own and does not need its
  // colour glyph to place it, unlike the unmapped "zlayer".
  BuildOrdered(font, {{u"zlayer", {}}, {u"b", {0x62}}, {u"a", {0x61}}, {u"alayer", {0x61}}, {u"a.alt", {}}, {u"c", {0x63}}});
  font.Items(2)->ColorGlyphs().Add(*font.Items(0), 0);  // a: the unmapped layer and a mapped one
  font.Items(2)->ColorGlyphs().Add(*font.Items(3), 0);
  font.Items(4)->ColorGlyphs().Add(*font.Items(0), 0);  // a.alt's base is a, which has layers
  font.SortGlyphs(gsbRecommended);
  EXPECT_EQ(OrderedNames(font), (Texts{u"a", u"alayer", u"zlayer", u"b", u"c", u"a.alt"}));
  // "zlayer" borrows the key of "a". The 3 that follows, where a glyph under its own key has 1,
  // puts it behind both "a" and "alayer". The 0 near the end is its index before the sort.
  EXPECT_EQ(font.Items(2)->SortName(), u"20-latn-11--0-a-3-zlayer-0_");
}

// "a" and a lone surrogate unit.
TText Surrogate(char16_t aUnit) { return TText(u"a") + aUnit; }

// The compact keys order as the texts' code units do, also where UTF-16
// units and code points disagree (surrogates below U+E000..U+FFFF).
TEST_F(GlyphOrder, CompactKeysOrderAsTheirTexts) {
  // The list mixes texts that are prefixes of others, control and non-ASCII units, and both ends
  // of the surrogate range. U+00FF U+FFFF against U+0100 U+0001 checks that the first unit
  // decides, whatever follows it and however many bytes either takes.
  const Texts texts = {u"",       u"a",       u"a-",          u"a-1",       u"a\u007F", u"a\u0080",   u"a\u00E9b",
                       u"a\u00E9", u"a\u07FF", u"a\u0800",     Surrogate(0xD800),  Surrogate(0xDFFF), u"a\uE000",   u"a\uFFFF",
                       u"a\uFFFFz", u"b",       u"\u0100\u0001", u"\u00FF\uFFFF", u"-0",       u"-0-1-",     u"10-1"};
  // Every text meets every other in both directions, and itself, so equality and the reversed
  // result are checked too.
  for (const TText& a : texts)
    for (const TText& b : texts) {
      const int text = a.compare(b);
      const int compact = CompactSortKey(a).compare(CompactSortKey(b));
      // Only the signs are compared, since compare may return any positive or negative number.
      EXPECT_EQ((text > 0) - (text < 0), (compact > 0) - (compact < 0))
          << std::string(a.begin(), a.end()) << " / " << std::string(b.begin(), b.end());
    }
}

// The recommended sort of a whole font's names and code points equals a
// stable sort by the sort names compared as texts.
TEST_F(GlyphOrder, RecommendedSortOfAFontEqualsTheSortBySortNames) {
  std::vector<TGlyphSpec> specs;
  std::vector<TText> names;
  // IntToText writes decimal, so U+0041 gives "uni65", "uni65.alt" and "uni65.sc". These serve as
  // varied names; the real mapping is added in the next loop.
  for (int32_t codepoint : {0x20, 0x41, 0x61, 0xE9, 0xB2, 0xBD, 0x2153, 0x3B1, 0x416, 0x5D0, 0x627, 0x301, 0x2460,
                            0x4E00, 0x1F600, 0x10400, 0xFB01, 0x2070, 0x24EA, 0x32B1, 0x0D, 0x00})
    for (const char16_t* suffix : {u"", u".alt", u".sc"})
      names.push_back(TText(u"uni") + IntToText(codepoint) + suffix), specs.push_back({nullptr, {}});
  // The name pointers are filled in only now that names is complete. While the vector was still
  // growing, its strings could move and leave earlier c_str() results dangling.
  for (size_t i = 0; i < names.size(); ++i) {
    specs[i].fName = names[i].c_str();
    // Only names without a suffix are mapped. The number after the three letters "uni" is read
    // back as decimal, so "uni65" yields 65, which is U+0041 again.
    if (names[i].find(u'.') == TText::npos) specs[i].fCodepoints = {std::stoi(std::string(names[i].begin() + 3, names[i].end()))};
  }
  for (const char16_t* name : {u".notdef", u"f_i", u"uni65_uni301", u"A_B.sc", u"mark.x", u"null", u"\u00E9t\u00E9",
                               u"a\uE000", u"nonmarkingreturn", u"space.alt"})
    specs.push_back({name, {}});
  // Kept in a local because the spec holds just a pointer, which a temporary would not outlive.
  const TText surrogateName = Surrogate(0xD800);
  specs.push_back({surrogateName.c_str(), {}});
  TFontContainer font;
  BuildOrdered(font, specs);
  font.CalcRecommendedSortNames();
  // The pointers are sorted in a separate vector, so the font keeps its original order for the
  // real sort below.
  std::vector<const TGlyphContainer*> plain(font.begin(), font.end());
  std::stable_sort(plain.begin(), plain.end(),
                   [](const TGlyphContainer* a, const TGlyphContainer* b) { return a->SortName() < b->SortName(); });
  Texts expected;
  // The names are copied out before SortGlyphs runs, so the expected order no longer depends on
  // anything the sort may rewrite.
  for (const TGlyphContainer* glyph : plain) expected.push_back(glyph->Name());
  font.SortGlyphs(gsbRecommended);
  EXPECT_EQ(OrderedNames(font), expected);
}

// The order and sort names a sort would give from scratch: every key built
// anew, then a stable sort by the texts.
std::pair<Texts, Texts> PlainRecommendedOrder(TFontContainer& aFont) {
  // Indexes are part of the sort names, so they have to match the present positions before any
  // name is built.
  aFont.UpdateIndexes();
  // The bracket spans all the key building, in which ligature parts and bases are looked up by
  // name. It is closed again before the sort, which works on copied texts alone and leaves the
  // font's order untouched.
  aFont.BeginFastGlyphNameSearch();
  std::vector<std::pair<TText, TText>> named;  // sort name, glyph name
  for (TGlyphContainer* glyph : aFont) named.emplace_back(RecommendedSortName(aFont, *glyph), glyph->Name());
  aFont.EndFastGlyphNameSearch();
  std::stable_sort(named.begin(), named.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::pair<Texts, Texts> result;
  for (const auto& [sortName, name] : named) result.first.push_back(name), result.second.push_back(sortName);
  return result;
}

// Sorts the font itself and returns both the glyph names and the stored sort names. As this
// changes the positions, a caller has to work out PlainRecommendedOrder before it, not after.
std::pair<Texts, Texts> SortedByFont(TFontContainer& aFont) {
  aFont.SortGlyphs(gsbRecommended);
  std::pair<Texts, Texts> result;
  for (const TGlyphContainer* glyph : aFont) result.first.push_back(glyph->Name()), result.second.push_back(glyph->SortName());
  return result;
}

// Throws when the name is missing, so the short edits in the case table can use the result
// directly and a mistyped name ends the test. With two glyphs of one name, as with "i" below, it
// returns the first.
TGlyphContainer& NamedInOrder(TFontContainer& aFont, const char16_t* aName) {
  TGlyphContainer* glyph = nullptr;
  if (!aFont.GlyphByName(aName, glyph)) throw std::runtime_error("no such glyph");
  return *glyph;
}

// Keys kept from the last sort are taken only while what they were built
// from holds: after each edit the sort gives what a sort from scratch
// gives, order and sort names, and again when nothing changed since.
TEST_F(GlyphOrder, KeptKeysFollowEveryChangeTheyWereBuiltFrom) {
  struct TCase {
    const char* fName;
    // A plain function pointer is enough because no edit captures anything: each finds its glyphs
    // by name in the font it is given.
    void (*fEdit)(TFontContainer&);
    bool fMovesInputs = true;  // the sort inputs epoch moves on (else the sort may skip its pass)
  };
  // The cases marked false leave the epoch alone. For a moved point the order holds as well, but
  // the exchange of two glyphs does disturb it, so the sort cannot rely on the epoch only and has
  // to notice the changed order too.
  const TCase cases[] = {
      {"nothing", [](TFontContainer&) {}, false},
      {"a point moves",
       [](TFontContainer& f) {
         TOutlineBase& outline = *NamedInOrder(f, u"A").MainOutline();
         TOutlinePath* path = nullptr;
         ASSERT_TRUE(outline.Elements().FindFirstPath(path));
         path->Contour()[0]->Coordinate.X += 1;
         // The coordinate was written directly, so the outline has to be told of the change.
         outline.Changed();
       },
       false},
      {"a worked-out class", [](TFontContainer& f) { NamedInOrder(f, u"zz").SetOTTypeCalc(gotMark); }},
      {"another sort name written", [](TFontContainer& f) { NamedInOrder(f, u"A").SetSortName(u"zzz"); }},
      {"a glyph copies another's properties", [](TFontContainer& f) { NamedInOrder(f, u"zz").AssignTL14(NamedInOrder(f, u"B")); }},
      {"a code point added to a glyph alone", [](TFontContainer& f) { NamedInOrder(f, u"zz").CodePoints().Add(0x7A); }},
      {"two glyphs exchanged", [](TFontContainer& f) { f.Exchange(0, 3); }, false},
      {"sorted by code point", [](TFontContainer& f) { f.SortGlyphs(gsbCodepoint); }},
      {"rename a ligature part", [](TFontContainer& f) { NamedInOrder(f, u"i").SetName(u"dotlessi"); }},
      {"rename to a ligature part", [](TFontContainer& f) { NamedInOrder(f, u"zz").SetName(u"l"); }},
      {"store a name", [](TFontContainer& f) { NamedInOrder(f, u"A.sc").StoreName(u"B.sc"); }},
      {"map a ligature part elsewhere",
       [](TFontContainer& f) {
         // Clearing first makes U+0131 the glyph's only code point. "f_i" and "i_i" contain this
         // glyph by name, so their keys have to change although they were not touched.
         NamedInOrder(f, u"i").CodePoints().Clear();
         NamedInOrder(f, u"i").CodePoints().Add(0x131);
       }},
      {"map an unmapped glyph", [](TFontContainer& f) { f.AddCharacter(0x1D400, NamedInOrder(f, u"A.sc").GlyphIndex()); }},
      {"unmap a glyph", [](TFontContainer& f) { NamedInOrder(f, u"B").CodePoints().Clear(); }},
      {"a ligature part becomes a mark", [](TFontContainer& f) { NamedInOrder(f, u"f").SetOTType(gotMark); }},
      {"an unmapped glyph becomes a mark", [](TFontContainer& f) { NamedInOrder(f, u"zz").SetOTType(gotMark); }},
      {"a new glyph resolves a part",
       [](TFontContainer& f) {
         // "f_l" was sorted while no "l" existed. The new glyph completes it, so a key that was
         // kept for a missing part has to be dropped.
         TGlyphContainer* glyph = f.AddGlyph();
         glyph->SetName(u"l");
         f.AddCharacter(0x6C, glyph->GlyphIndex());
       }},
      {"a ligature part is deleted",
       [](TFontContainer& f) {
         // Once this "i" is gone the name still belongs to the "i" at U+0456, so the ligatures get
         // a different part rather than none.
         TGlyphContainer& part = NamedInOrder(f, u"i");
         f.DeleteByGlyph(&part);
         part.MarkForDeletion();
         f.PrepareForGlyphDeletion();
       }},
      {"moves change the indexes and the first of two names",
       [](TFontContainer& f) {
         f.MoveGlyph(NamedInOrder(f, u"zz").GlyphIndex(), 2);
         // The next line looks up a position by code point and moves the glyph found there, so the
         // indexes must already reflect the first move.
         f.UpdateIndexes();
         f.MoveGlyph(f.GlyphIndexByCodepoint(0x456), 0);  // the second "i" comes first
       }},
  };
  for (const TCase& c : cases) {
    TFontContainer font;
    // The ligatures "f_i", "f_l" and "i_i" depend on other glyphs, "l" is missing, and "i" exists
    // twice. That gives each edit a key that can go out of date without its own glyph being
    // changed.
    BuildOrdered(font, {{u"f_i", {}}, {u"zz", {}}, {u"f", {0x66}}, {u"A", {0x41}}, {u"B", {0x42}}, {u"f_l", {}},
                 {u"A.sc", {}}, {u"i", {0x69}}, {u".notdef", {}}, {u"i_i", {}}, {u"i", {0x456}}, {u"space", {0x20}}});
    testing::AddSquare(testing::GiveLayers(NamedInOrder(font, u"A")).Outline(), 0, 0, 100);
    // The first sort moves glyphs, so the indexes inside the sort names are outdated until the
    // second one has run.
    SortedByFont(font);
    SortedByFont(font);  // the keys are all kept now
    const uint64_t before = SortInputsEpoch();
    font.BeginUpdate();
    c.fEdit(font);
    font.EndUpdate();
    // The epoch is read before either sort runs, so nothing but the edit can have moved it.
    EXPECT_EQ(SortInputsEpoch() != before, c.fMovesInputs) << c.fName;
    const auto expected = PlainRecommendedOrder(font);
    EXPECT_EQ(SortedByFont(font), expected) << c.fName;
    // The expected result is worked out afresh, because the sort just made has changed the indexes
    // that go into the sort names.
    const auto again = PlainRecommendedOrder(font);
    EXPECT_EQ(SortedByFont(font), again) << c.fName << ", sorted again";
  }
}

// A recommended sort with nothing to do reports nothing of its own; inside
// a bracket, the change made there is reported once, at its end.
TEST_F(GlyphOrder, ASortWithNothingToDoLeavesTheReportToTheBracket) {
  TFontContainer font;
  BuildOrdered(font, {{u"b", {0x62}}, {u"a", {0x61}}, {u"a.alt", {}}});
  SortedByFont(font);  // the sort names hold the new indexes from the second sort on
  const auto sorted = SortedByFont(font);
  auto listener = testing::Listen(font);
  EXPECT_EQ(SortedByFont(font), sorted);
  EXPECT_EQ(SortedByFont(font), sorted);
  EXPECT_TRUE(listener->fCalls.empty());
  font.BeginUpdate();
  // This edit marks the font as changed but has no part in the keys, so the order and the sort
  // names must stay as they were.
  NamedInOrder(font, u"a").SetExpressionLSB(u"10");
  EXPECT_EQ(SortedByFont(font), sorted);
  EXPECT_TRUE(listener->fCalls.empty());
  font.EndUpdate();
  EXPECT_FALSE(listener->fCalls.empty());
  // These calls came from an edit with a sort inside the bracket. The same kind of edit is then
  // made without a sort, with another value so that it is a real change, and both reports must be
  // equal.
  const auto reported = listener->fCalls;
  listener->fCalls.clear();
  font.BeginUpdate();
  NamedInOrder(font, u"a").SetExpressionLSB(u"20");
  font.EndUpdate();
  EXPECT_EQ(listener->fCalls, reported);  // as without the sort
  font.RemoveListener(listener.get());
}

TEST_F(GlyphOrder, GlyphListSetOperations) {
  TFontContainer font;
  BuildOrdered(font, {{u"a", {}}, {u"b", {}}, {u"c", {}}});
  TGlyphContainerList list;
  list.AddUnique(font.Items(1));
  list.AddUnique(font.Items(1));
  TGlyphContainerList other;
  // Unlike AddUnique, AddRef accepts repeats, so other holds a, b, a. Adding it to a list that
  // already has b brings in just one a.
  other.AddRef(font.Items(0));
  other.AddRef(font.Items(1));
  other.AddRef(font.Items(0));
  list.AddUniqueRange(other);
  EXPECT_EQ(OrderedNames(list), (Texts{u"b", u"a"}));
  TGlyphContainerList copy;
  copy.Assign(other);
  EXPECT_TRUE(copy.Matches(other));
  // The two lists share the same glyphs, but copy has three entries and list has two, so they do
  // not match.
  EXPECT_FALSE(copy.Matches(list));
  EXPECT_TRUE(copy.ValidIndex(2));
  EXPECT_FALSE(copy.ValidIndex(3));
  EXPECT_FALSE(copy.ValidIndex(-1));
  // The counts are cleared first so that the next ones come from this list alone. Glyph a stands
  // in it twice and is counted once for each entry, which gives 2.
  copy.ClearReferences();
  EXPECT_FALSE(copy.IsReferenced());
  copy.ReferenceGlyphs();
  EXPECT_EQ(font.Items(0)->ReferenceCount(), 2);
  EXPECT_TRUE(copy.IsReferenced());
}

TEST_F(GlyphOrder, GlyphListSorts) {
  TFontContainer font;
  BuildOrdered(font, {{u"wide", {0x62}}, {u"unmapped", {}}, {u"narrow", {0x41}}, {u"layerless", {0x61}}});
  const int sides[][3] = {{10, 900, -5}, {30, 500, 20}, {30, 300, 40}};  // LSB, AW, RSB
  for (int i = 0; i < 3; ++i) {
    TGlyphLayerMaster& layer = testing::GiveLayers(*font.Items(i));
    // The side of the square is what the advance leaves between the two bearings, so the right
    // bearing comes out as listed. For the first glyph it is 900 - 10 + 5 = 895, and 900 - 10 -
    // 895 is -5 again.
    testing::AddSquare(layer.Outline(), 0, 0, sides[i][1] - sides[i][0] - sides[i][2]);
    layer.Metrics().InitMetrics(sides[i][0], sides[i][1], false);
  }
  TGlyphContainerList list;
  for (TGlyphContainer* glyph : font) list.AddRef(glyph);
  list.SortByAdvanceWidth();
  EXPECT_EQ(OrderedNames(list), (Texts{u"layerless", u"narrow", u"unmapped", u"wide"}));
  // "unmapped" and "narrow" both have a left bearing of 30. The sort before this one left "narrow"
  // ahead, yet "unmapped", the lower glyph index, is expected first.
  list.SortByLSB();
  EXPECT_EQ(OrderedNames(list), (Texts{u"layerless", u"wide", u"unmapped", u"narrow"}));
  // The glyph without layers lands between -5 and 20, the place of a bearing of 0.
  list.SortByRSB();
  EXPECT_EQ(OrderedNames(list), (Texts{u"wide", u"layerless", u"unmapped", u"narrow"}));
  // Unmapped glyphs come first here, whereas sorting the font with gsbCodepoint puts them last.
  list.SortByCodePoint();
  EXPECT_EQ(OrderedNames(list), (Texts{u"unmapped", u"narrow", u"layerless", u"wide"}));
  // Restores the font's own order, whatever the earlier sorts did to the list.
  list.SortByGlyphId();
  EXPECT_EQ(OrderedNames(list), (Texts{u"wide", u"unmapped", u"narrow", u"layerless"}));
  // "wide" is not in the list sorted below, yet its sort name is empty afterwards: the call clears
  // names across the whole font, not just for the listed glyphs.
  font.Items(0)->SetSortName(u"stale");
  TGlyphContainerList some;
  some.AddRef(font.Items(3));
  some.AddRef(font.Items(2));
  some.SortByGlyphName(font);
  // By the plain text of the names "layerless" would lead; "narrow" comes first because it is
  // mapped to U+0041 and the other to U+0061.
  EXPECT_EQ(OrderedNames(some), (Texts{u"narrow", u"layerless"}));
  EXPECT_TRUE(font.Items(0)->SortName().empty());
}

}  // namespace
}  // namespace glyphtide
