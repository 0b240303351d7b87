// Flat-to-class kerning: rectangles of equal glyph pairs become class
// pairs, with the tie rules of the rectangle search, the side-bearing
// groups, reuse of classes and values kept for every master.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "container/glyph_layers.h"
#include "layout/lookups/pair_class_converter.h"
#include "layout/lookups/tests/pair_test_font.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/gpos_value_layers.h"
#include "outline/outline_metrics.h"
#include "variations/font_masters.h"

namespace glyphtide {
namespace {

using testing::TPairTestFont;

struct TGlyphPair {
  int32_t First;
  int32_t Second;
  int16_t Value;
};

void AddGlyphPairs(TPairTestFont& aFont, const std::vector<TGlyphPair>& aPairs) {
  for (const TGlyphPair& p : aPairs) aFont.AddPair(aFont.Sub(), aFont.Single(p.First), aFont.Single(p.Second), p.Value);
}

std::vector<int32_t> Ids(const TGlyphClass& aClass) {
  std::vector<int32_t> ids;
  for (const TGlyphContainer* glyph : aClass.Glyphs()) ids.push_back(glyph->GlyphIndex());
  return ids;
}

// The glyph's metrics at a default-master layer made for it.
TOutlineMetrics& WithDefaultLayer(TPairTestFont& aFont, int32_t aGlyph) {
  aFont.font.Items(aGlyph)->Layers()->ForceMaster(*aFont.font.FontMasters().DefaultMaster(), false);
  TOutlineMetrics* metrics = aFont.font.Items(aGlyph)->DefaultMetrics();
  if (metrics == nullptr) throw std::runtime_error("no default layer");
  return *metrics;
}

int32_t ClassPairCount(const TGPOSPairLookupSub& aSub) {
  int32_t count = 0;
  for (const TGPOSPair* pair : aSub.Items())
    if (!pair->ClassFirst()->IsSingleClass() || !pair->ClassSecond()->IsSingleClass()) ++count;
  return count;
}

TEST(PairClassConverter, ThreeEqualValuesStay) {
  TPairTestFont f(10);
  AddGlyphPairs(f, {{1, 4, -50}, {1, 5, -50}, {2, 4, -50}, {2, 5, -20}});
  const testing::TPairMap before = testing::ModelMap(f.Sub());
  f.Sub().AutoClass();
  EXPECT_EQ(f.Sub().Items().Count(), 4);
  EXPECT_EQ(ClassPairCount(f.Sub()), 0);
  EXPECT_EQ(testing::ModelMap(f.Sub()), before);
}

TEST(PairClassConverter, ATwoByTwoRectangleBecomesOneClassPair) {
  TPairTestFont f(10);
  AddGlyphPairs(f, {{1, 4, -50}, {1, 5, -50}, {2, 4, -50}, {2, 5, -50}, {3, 6, -10}});
  const testing::TPairMap before = testing::ModelMap(f.Sub());
  f.Sub().AutoClass();
  ASSERT_EQ(f.Sub().Items().Count(), 2);
  const TGPOSPair& merged = *f.Sub().Items().First();
  EXPECT_EQ(Ids(*merged.ClassFirst()), (std::vector{1, 2}));
  EXPECT_EQ(Ids(*merged.ClassSecond()), (std::vector{4, 5}));
  EXPECT_TRUE(StartsWith(merged.ClassFirst()->Name(), u"PairClass"));
  EXPECT_TRUE(StartsWith(merged.ClassSecond()->Name(), u"PairClass"));
  EXPECT_NE(merged.ClassFirst()->Name(), merged.ClassSecond()->Name());
  EXPECT_EQ(merged.ClassFirst()->Source(), gcsAuto);
  EXPECT_EQ(testing::ModelMap(f.Sub()), before);
}

TEST(PairClassConverter, OneFirstGlyphWithFourSecondsKeepsItsSingleClass) {
  TPairTestFont f(10);
  AddGlyphPairs(f, {{1, 4, -30}, {1, 5, -30}, {1, 6, -30}, {1, 7, -30}});
  f.Sub().AutoClass();
  ASSERT_EQ(f.Sub().Items().Count(), 1);
  const TGPOSPair& merged = *f.Sub().Items().First();
  EXPECT_EQ(merged.ClassFirst(), f.Single(1));
  EXPECT_EQ(Ids(*merged.ClassSecond()), (std::vector{4, 5, 6, 7}));
}

TEST(PairClassConverter, AnEqualClassOfTheSetIsReused) {
  TPairTestFont f(10);
  TGlyphClass* existing = f.Class({4, 5});
  AddGlyphPairs(f, {{1, 4, -50}, {1, 5, -50}, {2, 4, -50}, {2, 5, -50}});
  const int32_t classesBefore = f.Set().GlyphClasses().Count();
  f.Sub().AutoClass();
  ASSERT_EQ(f.Sub().Items().Count(), 1);
  EXPECT_EQ(f.Sub().Items().First()->ClassSecond(), existing);
  // Only the first class is new.
  EXPECT_EQ(f.Set().GlyphClasses().Count(), classesBefore + 1);
}

TEST(PairClassConverter, ADiagonalShrinksToOneCell) {
  TPairTestFont f(10);
  AddGlyphPairs(f, {{1, 5, -30}, {2, 6, -30}, {3, 7, -30}, {4, 8, -30}});
  std::set<const TGPOSPair*> originals(f.Sub().Items().begin(), f.Sub().Items().end());
  const testing::TPairMap before = testing::ModelMap(f.Sub());
  TAdvancedPairToClassKernConverter converter(f.Set());
  converter.ConvertPairLookupSub(f.Sub());
  ASSERT_EQ(f.Sub().Items().Count(), 4);
  // Three glyph pairs stay; the class pair comes last.
  for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(originals.contains(f.Sub().Items().Items(i)));
  const TGPOSPair& made = *f.Sub().Items().Last();
  EXPECT_FALSE(originals.contains(&made));
  EXPECT_TRUE(made.ClassFirst()->IsSingleClass());
  EXPECT_TRUE(made.ClassSecond()->IsSingleClass());
  EXPECT_EQ(testing::ModelMap(f.Sub()), before);
}

// Rows 1 to 3 and columns 4 to 6; the cells (1,4), (1,5), (2,4), (3,6)
// share a value. With the rows' code points below the columns', a column
// goes first at equal weights and the rectangle is rows {1, 2} x column 4;
// with the columns' below, a row goes first: row 1 x columns {4, 5}.
TEST(PairClassConverter, EqualWeightsHideByFirstCodePoint) {
  struct TCase {
    int32_t fRowCodePoint;  // of row glyph 1; the others count up; 0 for none
    int32_t fColumnCodePoint;
    std::vector<int32_t> fFirst;
    std::vector<int32_t> fSecond;
  };
  const TCase cases[] = {
      {'A', 'X', {1, 2}, {4}},
      {'X', 'A', {1}, {4, 5}},
      {0, 'A', {1, 2}, {4}},
  };
  for (const TCase& c : cases) {
    TPairTestFont f(10);
    for (int32_t i = 0; i < 3; ++i) {
      if (c.fRowCodePoint != 0) f.font.AddCharacter(c.fRowCodePoint + i, 1 + i);
      f.font.AddCharacter(c.fColumnCodePoint + i, 4 + i);
    }
    AddGlyphPairs(f, {{1, 4, -40}, {1, 5, -40}, {2, 4, -40}, {3, 6, -40}, {2, 6, -5}});
    const testing::TPairMap before = testing::ModelMap(f.Sub());
    f.Sub().AutoClass();
    ASSERT_EQ(ClassPairCount(f.Sub()), 1) << c.fRowCodePoint;
    for (const TGPOSPair* pair : f.Sub().Items()) {
      if (pair->ClassFirst()->IsSingleClass() && pair->ClassSecond()->IsSingleClass()) continue;
      EXPECT_EQ(Ids(*pair->ClassFirst()), c.fFirst) << c.fRowCodePoint;
      EXPECT_EQ(Ids(*pair->ClassSecond()), c.fSecond) << c.fRowCodePoint;
    }
    EXPECT_EQ(testing::ModelMap(f.Sub()), before);
  }
}

// Right side bearings 10, 10 and 12 make two groups of first glyphs; the
// second glyphs (empty, left side bearing 0) make one.
TEST(PairClassConverter, SideBearingsGroupTheGlyphs) {
  TPairTestFont f(10);
  const int32_t rsb[] = {10, 10, 12};
  for (int32_t i = 0; i < 3; ++i) {
    WithDefaultLayer(f, 1 + i).InitSB(0, rsb[i]);
    WithDefaultLayer(f, 4 + i).InitSB(0, 0);
  }
  ASSERT_EQ(f.font.Items(3)->DefaultMetrics()->IntValueRSB(), 12);
  std::vector<TGlyphPair> pairs;
  for (int32_t a = 1; a <= 3; ++a)
    for (int32_t b = 4; b <= 6; ++b) pairs.push_back({a, b, -25});
  AddGlyphPairs(f, pairs);
  const testing::TPairMap before = testing::ModelMap(f.Sub());
  TAdvancedPairToClassKernConverter converter(f.Set());
  converter.ConvertPairLookupSub(f.Sub());
  ASSERT_EQ(converter.ClassesLeft().Count(), 2);
  EXPECT_EQ(converter.ClassesLeft().Items(0)->Glyphs().Count(), 2);
  EXPECT_EQ(converter.ClassesLeft().Items(1)->Glyphs().Count(), 1);
  ASSERT_EQ(converter.ClassesRight().Count(), 1);
  // Only the grid of the first group holds 4 equal cells: glyph 3 keeps
  // its three pairs.
  ASSERT_EQ(ClassPairCount(f.Sub()), 1);
  EXPECT_EQ(f.Sub().Items().Count(), 4);
  EXPECT_EQ(Ids(*f.Sub().Items().Last()->ClassFirst()), (std::vector{1, 2}));
  EXPECT_EQ(Ids(*f.Sub().Items().Last()->ClassSecond()), (std::vector{4, 5, 6}));
  EXPECT_EQ(testing::ModelMap(f.Sub()), before);
}

TEST(PairClassConverter, AGlyphWithoutMetricsMayHeadAGroup) {
  TPairTestFont f(10);
  // Glyphs 1 and 4 have no layer: they sort as side bearing 0, first by
  // glyph id, ahead of glyphs 2 and 5 whose bearings are 0.
  WithDefaultLayer(f, 2).InitSB(0, 0);
  WithDefaultLayer(f, 5).InitSB(0, 0);
  ASSERT_EQ(f.font.Items(1)->DefaultMetrics(), nullptr);
  ASSERT_EQ(f.font.Items(4)->DefaultMetrics(), nullptr);
  AddGlyphPairs(f, {{1, 4, -12}, {1, 5, -12}, {2, 4, -12}, {2, 5, -12}});
  f.Sub().AutoClass();
  ASSERT_EQ(f.Sub().Items().Count(), 1);
  EXPECT_EQ(Ids(*f.Sub().Items().First()->ClassFirst()), (std::vector{1, 2}));
  EXPECT_EQ(Ids(*f.Sub().Items().First()->ClassSecond()), (std::vector{4, 5}));
}

TEST(PairClassConverter, EveryMasterDecidesAndIsKept) {
  TPairTestFont f(12);
  TFontMaster& bold = f.font.FontMasters().AddMaster(TVarTuple{1.0});
  // Rows 1, 2 x columns 4, 5: equal in both masters. Rows 6, 7 x columns
  // 8, 9: equal at the default only.
  const auto add = [&](int32_t aFirst, int32_t aSecond, int16_t aBold) {
    TGPOSPair* pair = f.AddPair(f.Sub(), f.Single(aFirst), f.Single(aSecond), -50);
    pair->LayersFirst().AddMaster(bold).Value().SetXAdvance(aBold);
    pair->LayersSecond().AddMaster(bold);
  };
  add(1, 4, -70);
  add(1, 5, -70);
  add(2, 4, -70);
  add(2, 5, -70);
  add(6, 8, -60);
  add(6, 9, -61);
  add(7, 8, -62);
  add(7, 9, -63);
  f.Sub().AutoClass();
  ASSERT_EQ(f.Sub().Items().Count(), 5);
  ASSERT_EQ(ClassPairCount(f.Sub()), 1);
  const TGPOSPair& merged = *f.Sub().Items().First();
  EXPECT_EQ(Ids(*merged.ClassFirst()), (std::vector{1, 2}));
  ASSERT_EQ(merged.LayersFirst().Count(), 2);
  EXPECT_EQ(merged.LayersFirst().DefaultMaster()->Value().XAdvance(), -50);
  ASSERT_NE(merged.LayersFirst().FindByLayer(&bold), nullptr);
  EXPECT_EQ(merged.LayersFirst().FindByLayer(&bold)->Value().XAdvance(), -70);
  EXPECT_EQ(merged.LayersSecond().Count(), 2);
}

TEST(PairClassConverter, AnEmptySubtableStaysEmpty) {
  TPairTestFont f(4);
  f.Sub().AutoClass();
  EXPECT_TRUE(f.Sub().Items().Empty());
}

TEST(PairClassConverter, ClassPairsAreBrokenBeforeTheyAreRegrouped) {
  TPairTestFont f(10);
  f.AddPair(f.Sub(), f.Class({1, 2}), f.Class({4, 5}), -50);
  f.AddPair(f.Sub(), f.Single(3), f.Single(4), -50);
  f.AddPair(f.Sub(), f.Single(3), f.Single(5), -50);
  const testing::TPairMap before = testing::ModelMap(f.Sub());
  f.Sub().AutoClass();
  ASSERT_EQ(f.Sub().Items().Count(), 1);
  EXPECT_EQ(Ids(*f.Sub().Items().First()->ClassFirst()), (std::vector{1, 2, 3}));
  EXPECT_EQ(testing::ModelMap(f.Sub()), before);
}

}  // namespace
}  // namespace glyphtide
