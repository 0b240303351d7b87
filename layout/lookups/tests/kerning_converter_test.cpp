// The 'kern' table converter: table pairs into one pair lookup and the
// plain x-advance kerning of reachable pair lookups back into table pairs.
#include <gtest/gtest.h>

#include "fontdata/kern_table.h"
#include "fontdata/warning_collector.h"
#include "layout/lookups/kerning_converter.h"
#include "layout/lookups/tests/pair_test_font.h"
#include "layout/model/feature_array.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/gpos_value_layers.h"

namespace glyphtide {
namespace {

using testing::TPairTestFont;

constexpr TOpenTypeFeatureTagRec kKern{OTSignature("kern")};
constexpr TOpenTypeFeatureTagRec kDist{OTSignature("dist")};
constexpr TOpenTypeScriptTag kLatin{OTSignature("latn")};

// Glyph i of the font maps U+0040 + i, glyph 0 nothing.
TPairTestFont& Mapped(TPairTestFont& aFont) {
  // Needed by the tests that go back to a table, since pairs of glyphs without a code point are
  // not written. Glyph 1 gets U+0041.
  for (int32_t i = 1; i < aFont.font.Count(); ++i) aFont.font.AddCharacter(0x40 + i, i);
  return aFont;
}

// Has its own equality so that whole tables can be compared as vectors, including the order of the
// pairs.
struct TTablePair {
  int32_t Left;
  int32_t Right;
  int32_t Value;
  bool operator==(const TTablePair&) const = default;
};

std::vector<TTablePair> PairsOf(const TTableKern& aTable) {
  std::vector<TTablePair> pairs;
  for (int32_t i = 0; i < aTable.Count(); ++i) pairs.push_back({aTable.Get(i).Left, aTable.Get(i).Right, aTable.Get(i).Value});
  return pairs;
}

TEST(KerningConverter, TablePairsBecomeOneSubtableInOrder) {
  TPairTestFont f(30, 0);
  TTableKern table;
  // The same two glyphs are given twice with different values. Both pairs must arrive, in table
  // order, and so must the pair of value zero: this direction neither merges nor filters.
  table.AddKerningPairNew(1, 22, -80);
  table.AddKerningPairNew(1, 22, -60);
  table.AddKerningPairNew(3, 4, 0);
  TGPOSPairLookup* lookup = TKerningConverter().KernToGPOS(f.Set(), table);
  ASSERT_NE(lookup, nullptr);
  EXPECT_EQ(lookup->Name(), u"KerningFromKernTable");
  // The same object is found by name, so the new lookup has been entered in the set.
  EXPECT_EQ(f.Set().Lookups().FindByName(u"KerningFromKernTable"), lookup);
  ASSERT_EQ(lookup->SubTables().Count(), 1);
  const TGPOSPairList& items = lookup->SubTable(0)->Items();
  ASSERT_EQ(items.Count(), 3);
  const int16_t values[] = {-80, -60, 0};
  for (int32_t i = 0; i < 3; ++i) {
    const TGPOSPair& pair = *items.Items(i);
    EXPECT_TRUE(pair.ClassFirst()->IsSingleClass());
    EXPECT_EQ(pair.LayersFirst().DefaultMaster()->Value().XAdvance(), values[i]);
    // A table pair holds one number, which goes into the x-advance of the first glyph; the second
    // glyph's value stays empty.
    EXPECT_TRUE(pair.LayersSecond().DefaultMaster()->Value().Empty());
  }
  EXPECT_EQ(items.First()->ClassFirst()->PrimaryGlyphIndex(), 1);
  EXPECT_EQ(items.First()->ClassSecond()->PrimaryGlyphIndex(), 22);
  // The conversion only makes the lookup. Attaching it to a feature is left to the caller, as the
  // later tests do with AddLookupToFeature.
  EXPECT_FALSE(TOpenTypeFeatureArray::HasPairAdjustmentFeature(f.Set(), kKern));
}

TEST(KerningConverter, PairsNamingMissingGlyphsAreSkippedWithOneWarning) {
  TPairTestFont f(10, 0);
  TTableKern table;
  table.AddKerningPairNew(1, 2, -5);
  // The font has ten glyphs, 0 to 9, so 12 and 40 do not exist. One of them stands on the right
  // and one on the left, to cover both sides.
  table.AddKerningPairNew(1, 12, -5);
  table.AddKerningPairNew(40, 2, -5);
  table.AddKerningPairNew(3, 4, -7);
  // Created before the conversion, so that it is in place when the warning is given.
  const TWarningCapture warnings;
  TGPOSPairLookup* lookup = TKerningConverter().KernToGPOS(f.Set(), table);
  ASSERT_EQ(lookup->SubTable(0)->Items().Count(), 2);
  // A missing glyph must not turn into a pair of glyph 0.
  for (const TGPOSPair* pair : lookup->SubTable(0)->Items()) EXPECT_NE(pair->ClassFirst()->PrimaryGlyphIndex(), 0);
  ASSERT_EQ(warnings.Count(), 1u);
  EXPECT_TRUE(warnings.Contains(u"2 pairs of the 'kern' table name glyphs the font does not have (the first: 1 and 12)"));
}

TEST(KerningConverter, ZeroIsCarriedOverButNotWrittenBack) {
  TPairTestFont f(10, 0);
  Mapped(f);
  TTableKern table;
  table.AddKerningPairNew(1, 2, 0);
  table.AddKerningPairNew(1, 3, -9);
  TGPOSPairLookup* lookup = TKerningConverter().KernToGPOS(f.Set(), table);
  // Without a feature that uses the lookup, nothing would be written back and the test could not
  // tell the zero pair from the other.
  f.Set().AddLookupToFeature(kLatin, kKern, lookup, false);
  TTableKern back;
  TKerningConverter().GPOSToKern(f.Set(), back);
  EXPECT_EQ(PairsOf(back), (std::vector<TTablePair>{{1, 3, -9}}));
}

TEST(KerningConverter, ClassPairsAreWrittenGlyphByGlyph) {
  TPairTestFont f(12, 1);
  Mapped(f);
  // Glyphs 9 and 10 lose the code points that Mapped gave them; glyph 10 then gets U+0000 alone,
  // which does not count as a character for the table.
  f.font.Items(9)->ClearCodePoints();
  f.font.Items(10)->ClearCodePoints();
  f.font.AddCharacter(0, 10);
  f.AddPair(f.Sub(), f.Class({1, 2, 3}), f.Class({5, 4}), -15);
  // Glyph 9 has no code point, glyph 10 only U+0000.
  f.AddPair(f.Sub(), f.Class({6, 9}), f.Class({7, 10}), -3);
  f.Set().AddLookupToFeature(kLatin, kKern, f.lookup, false);
  TTableKern table;
  // A pair that is already in the table; it is missing from the expected result because the
  // conversion replaces the content instead of adding to it.
  table.AddKerningPairNew(1, 1, 99);
  TKerningConverter().GPOSToKern(f.Set(), table);
  // Three firsts and two seconds give six pairs, and the second class is written as 4, 5 although
  // it was given as 5, 4. Of the four combinations of {6, 9} and {7, 10} only 6 with 7 remains.
  EXPECT_EQ(PairsOf(table), (std::vector<TTablePair>{
                                {1, 4, -15}, {1, 5, -15}, {2, 4, -15}, {2, 5, -15}, {3, 4, -15}, {3, 5, -15}, {6, 7, -3}}));
}

TEST(KerningConverter, SubtablesMovingMoreThanTheFirstAdvanceAreLeftOut) {
  TPairTestFont f(10, 2);
  Mapped(f);
  f.AddPair(f.Sub(0), f.Single(1), f.Single(2), -20, 5);  // moves the second glyph
  // In the same lookup as the pair above, so its survival shows that the choice is made per
  // subtable and not per lookup.
  f.AddPair(f.Sub(1), f.Single(3), f.Single(4), -30);
  f.Set().AddLookupToFeature(kLatin, kKern, f.lookup, false);
  TTableKern table;
  TKerningConverter().GPOSToKern(f.Set(), table);
  EXPECT_EQ(PairsOf(table), (std::vector<TTablePair>{{3, 4, -30}}));
}

TEST(KerningConverter, ALookupOfTwoFeaturesConvertsOnce) {
  TPairTestFont f(10, 1);
  Mapped(f);
  f.AddPair(f.Sub(), f.Single(1), f.Single(2), -20);
  f.Set().AddLookupToFeature(kLatin, kKern, f.lookup, false);
  f.Set().AddLookupToFeature(kLatin, kDist, f.lookup, false);
  // The lookup can now be reached three ways, by two features and two scripts. Converting it once
  // per use would give repeated pairs.
  f.Set().AddLookupToFeature(TOpenTypeScriptTag(OTSignature("cyrl")), kKern, f.lookup, false);
  const TWarningCapture warnings;
  TTableKern table;
  TKerningConverter().GPOSToKern(f.Set(), table);
  EXPECT_EQ(PairsOf(table), (std::vector<TTablePair>{{1, 2, -20}}));
  EXPECT_EQ(warnings.Count(), 0u);
}

TEST(KerningConverter, AnUnreachedLookupIsNotWritten) {
  TPairTestFont f(10, 1);
  Mapped(f);
  f.AddPair(f.Sub(), f.Single(1), f.Single(2), -20);
  TTableKern table;
  // The subtable holds a pair that could be converted; the table stays empty only because no
  // feature refers to the lookup.
  TKerningConverter().GPOSToKern(f.Set(), table);
  EXPECT_EQ(table.Count(), 0);
}

TEST(KerningConverter, PairsBeyondTheTableLimitAreDroppedWithOneWarning) {
  TPairTestFont f(300, 1);
  Mapped(f);
  std::vector<int32_t> firsts;
  std::vector<int32_t> seconds;
  for (int32_t i = 1; i <= 260; ++i) firsts.push_back(i);
  for (int32_t i = 1; i <= 260; ++i) seconds.push_back(i);
  // 260 times 260 glyphs are 67,600 pairs. The table takes 65,535 of them, and the warning has to
  // name the remaining 2,065.
  f.AddPair(f.Sub(), f.Class(firsts), f.Class(seconds), -1);
  f.Set().AddLookupToFeature(kLatin, kKern, f.lookup, false);
  const TWarningCapture warnings;
  TTableKern table;
  TKerningConverter().GPOSToKern(f.Set(), table);
  EXPECT_EQ(table.Count(), cMaxKerningPairs);
  ASSERT_EQ(warnings.Count(), 1u);
  EXPECT_TRUE(warnings.Contains(u"at most 65535 pairs: " + IntToText(260 * 260 - cMaxKerningPairs) + u" kerning pairs"));
}

// Classes of 1,100 glyphs, their pair given sixteen times: 19 million glyph
// pairs that the expansion stops reading after sixteen full tables.
TEST(KerningConverter, LargeClassesStopExpandingAfterSixteenFullTables) {
  TPairTestFont f(1101, 1);
  Mapped(f);
  std::vector<int32_t> glyphs;
  for (int32_t i = 1; i <= 1100; ++i) glyphs.push_back(i);
  TGlyphClass* first = f.Class(glyphs);
  TGlyphClass* second = f.Class(glyphs);
  for (int32_t i = 0; i < 16; ++i) f.AddPair(f.Sub(), first, second, -1);
  f.Set().AddLookupToFeature(kLatin, kKern, f.lookup, false);
  // The limit is 16 * 65,535 = 1,048,560 glyph pairs. One pair of the two classes already stands
  // for 1,210,000, so the expansion ends within the first of the sixteen.
  const int32_t expanded = 16 * cMaxKerningPairs;
  // Both ways into the conversion must stop at the same point: the lookup handed over directly and
  // the one found through its feature.
  for (const bool kept : {false, true}) {
    SCOPED_TRACE(kept ? "kept lookup" : "reachable lookups");
    const TWarningCapture warnings;
    TTableKern table;
    if (kept)
      EXPECT_EQ(TKerningConverter().KeptLookupToKern(*f.lookup, table), expanded);
    else
      TKerningConverter().GPOSToKern(f.Set(), table);
    EXPECT_EQ(table.Count(), cMaxKerningPairs);
    // Pairs come out first glyph by first glyph, 1,100 for each. 65,535 is 59 full rows and 635
    // more, so the last pair kept is glyph 60 with glyph 635.
    EXPECT_EQ(PairsOf(table).back(), (TTablePair{int32_t(cMaxKerningPairs / 1100) + 1, cMaxKerningPairs % 1100, -1}));
    // Only expanded pairs count as dropped: 1,048,560 - 65,535 = 983,025. The second warning
    // covers those that were not expanded.
    EXPECT_TRUE(warnings.Contains(u"at most 65535 pairs: " + IntToText(expanded - cMaxKerningPairs) + u" kerning pairs"));
    EXPECT_TRUE(warnings.Contains(u"expand to more than " + IntToText(expanded) + u" glyph pairs"));
  }
  // The count stops at the same limit and does not report the full 19,360,000.
  EXPECT_EQ(TKerningConverter::GlyphPairCount(*f.lookup), expanded);
}

}  // namespace
}  // namespace glyphtide
