// The PairPos formats as written, read back by fontTools, and the size
// check with its split.
#include <gtest/gtest.h>

#include <vector>

#include "container/glyph_container.h"
#include "layout/lookups/gpos_pair.h"
#include "layout/lookups/tests/pair_test_font.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/gpos_value_layers.h"
#include "variations/font_masters.h"

namespace glyphtide {
namespace {

using testing::TPairMap;
using testing::TPairTestFont;

uint32_t Word(const std::vector<uint8_t>& aBytes, size_t aOffset) {
  EXPECT_LE(aOffset + 2, aBytes.size());
  if (aOffset + 2 > aBytes.size()) return 0;
  return uint32_t(aBytes[aOffset]) << 8 | aBytes[aOffset + 1];
}

// The glyphs a Coverage or ClassDef table lists, with their index or class.
std::map<int32_t, int32_t> Listed(const std::vector<uint8_t>& aBytes, size_t aOffset, bool aClassDef) {
  std::map<int32_t, int32_t> out;
  const uint32_t format = Word(aBytes, aOffset);
  if (aClassDef && format == 1) {
    const uint32_t start = Word(aBytes, aOffset + 2), count = Word(aBytes, aOffset + 4);
    for (uint32_t i = 0; i < count; ++i) out[int32_t(start + i)] = int32_t(Word(aBytes, aOffset + 6 + 2 * i));
  } else if (!aClassDef && format == 1) {
    const uint32_t count = Word(aBytes, aOffset + 2);
    for (uint32_t i = 0; i < count; ++i) out[int32_t(Word(aBytes, aOffset + 4 + 2 * i))] = int32_t(i);
  } else {
    const uint32_t count = Word(aBytes, aOffset + 2);
    for (uint32_t r = 0; r < count; ++r) {
      const size_t at = aOffset + 4 + 6 * r;
      for (uint32_t g = Word(aBytes, at); g <= Word(aBytes, at + 2); ++g)
        out[int32_t(g)] = aClassDef ? int32_t(Word(aBytes, at + 4)) : int32_t(Word(aBytes, at + 4) + g - Word(aBytes, at));
    }
  }
  return out;
}

using TPairs = std::vector<std::pair<std::vector<int32_t>, std::vector<int32_t>>>;

// The pairs in order, one-glyph sides as single classes, values -10, -20 ...
// with half as much the other way on the second glyph.
void AddPairs(TPairTestFont& aFont, const TPairs& aPairs) {
  int16_t value = -10;
  for (const auto& [firsts, seconds] : aPairs) {
    TGlyphClass* first = firsts.size() == 1 ? aFont.Single(firsts[0]) : aFont.Class(firsts);
    TGlyphClass* second = seconds.size() == 1 ? aFont.Single(seconds[0]) : aFont.Class(seconds);
    aFont.AddPair(aFont.Sub(), first, second, value, int16_t(-value / 2));
    value = int16_t(value - 10);
  }
}

// Prepares the lookup as the writer does and writes its subtables.
std::vector<std::vector<uint8_t>> Save(TPairTestFont& aFont) {
  aFont.lookup->PrepareForFontSave();
  aFont.lookup->PrepareForSave();
  std::vector<std::vector<uint8_t>> out;
  for (int32_t i = 0; i < aFont.lookup->SubTables().Count(); ++i) out.push_back(testing::WriteSubTable(aFont.Sub(i)));
  return out;
}

TEST(PairPosFormats, TheFormatFollowsTheClassesAndFontToolsReadsTheModel) {
  struct TCase {
    const char* name;
    TPairs pairs;
    uint32_t format;
  } cases[] = {
      {"glyph pairs", {{{1}, {2}}, {{1}, {3}}, {{4}, {2}}}, 1},
      {"separate classes", {{{1, 2}, {5, 6}}, {{3}, {5, 6}}, {{1, 2}, {7}}}, 2},
      {"overlapping first classes", {{{1, 2}, {5}}, {{2, 3}, {6}}}, 1},
  };
  for (const TCase& c : cases) {
    TPairTestFont f(10);
    AddPairs(f, c.pairs);
    const TPairMap model = testing::ModelMap(f.Sub());
    const std::vector<std::vector<uint8_t>> written = Save(f);
    ASSERT_EQ(written.size(), 1u) << c.name;
    EXPECT_EQ(Word(written[0], 0), c.format) << c.name;
    EXPECT_EQ(testing::FontToolsMap(written[0], 0, 10), model) << c.name;
    if (c.format == 1)
      for (const TGPOSPair* pair : f.Sub().Items())
        EXPECT_TRUE(pair->ClassFirst()->IsSingleClass() && pair->ClassSecond()->IsSingleClass()) << c.name;
  }
}

// Glyph pairs whose glyphs sit in the class pairs' classes (as AutoClass
// leaves them) are written in a glyph-pair subtable ahead of the class
// subtables; first classes whose second classes overlap another first
// class's go to a class subtable of their own. First classes overlapping
// each other, or with overlapping second classes, break into glyph pairs,
// and so does all when glyph pairs write smaller.
TEST(PairPosFormats, GlyphPairsInsideTheClassesGoAheadOfTheClassSubtable) {
  const auto range = [](int32_t aFirst, int32_t aCount) {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < aCount; ++i) ids.push_back(aFirst + i);
    return ids;
  };
  const std::vector<int32_t> a = range(1, 8), b = range(9, 8), x = range(20, 8), y = range(24, 8);
  struct TCase {
    const char* name;
    TPairs pairs;
    std::vector<uint32_t> formats;
    std::vector<int32_t> items;
  } cases[] = {
      {"first and second glyph inside", {{a, x}, {{1}, {40}}, {{17}, {21}}, {{18}, {41}}}, {1, 2}, {2, 2}},
      {"repeated glyph pairs", {{a, x}, {{2}, {40}}, {{2}, {40}}, {{17}, {20}}}, {1, 2}, {2, 1}},
      {"glyph pairs apart from the classes", {{a, x}, {{17}, {40}}}, {2}, {2}},
      {"two first classes sharing second glyphs", {{a, x}, {b, y}, {{17}, {20}}}, {1, 2, 2}, {1, 1, 1}},
      {"first classes overlapping each other", {{{1, 2}, {5}}, {{2, 3}, {6}}, {{1}, {7}}}, {1}, {5}},
      {"overlapping second classes of one first class", {{{1, 2}, {5, 6}}, {{1, 2}, {6, 7}}}, {1}, {6}},
      {"small classes, smaller as glyph pairs", {{{1}, {5, 6}}, {{2}, {6, 7}}}, {1}, {4}},
  };
  for (const TCase& c : cases) {
    TPairTestFont f(48);
    AddPairs(f, c.pairs);
    const TPairMap model = testing::ModelMap(f.Sub());
    const std::vector<std::vector<uint8_t>> written = Save(f);
    ASSERT_EQ(written.size(), c.formats.size()) << c.name;
    // The first subtable holding a pair decides; no pair of these is
    // covered by an earlier class subtable.
    TPairMap read;
    for (size_t i = 0; i < written.size(); ++i) {
      EXPECT_EQ(Word(written[i], 0), c.formats[i]) << c.name << " subtable " << i;
      EXPECT_EQ(f.Sub(int32_t(i)).Items().Count(), c.items[i]) << c.name << " subtable " << i;
      read.merge(testing::FontToolsMap(written[i], 0, 48));
    }
    EXPECT_EQ(read, model) << c.name;
  }
}

TEST(PairPosFormats, Format1GroupsPairSetsByFirstGlyphAndSharesEqualOnes) {
  TPairTestFont f(12);
  f.AddPair(f.Sub(), f.Single(9), f.Single(7), -30);
  f.AddPair(f.Sub(), f.Single(5), f.Single(7), -10);
  f.AddPair(f.Sub(), f.Single(5), f.Single(8), -20);
  const std::vector<uint8_t> bytes = Save(f)[0];
  ASSERT_EQ(Word(bytes, 0), 1u);
  EXPECT_EQ(Word(bytes, 8), 2u);  // PairSetCount
  EXPECT_EQ(Listed(bytes, Word(bytes, 2), false), (std::map<int32_t, int32_t>{{5, 0}, {9, 1}}));
  EXPECT_NE(Word(bytes, 10), Word(bytes, 12));
  EXPECT_EQ(testing::FontToolsMap(bytes, 0, 12).size(), 3u);

  TPairTestFont twins(12);
  twins.AddPair(twins.Sub(), twins.Single(5), twins.Single(7), -10);
  twins.AddPair(twins.Sub(), twins.Single(9), twins.Single(7), -10);
  twins.AddPair(twins.Sub(), twins.Single(6), twins.Single(7), -11);
  const TPairMap model = testing::ModelMap(twins.Sub());
  const std::vector<uint8_t> shared = Save(twins)[0];
  ASSERT_EQ(Word(shared, 8), 3u);
  EXPECT_EQ(Word(shared, 10), Word(shared, 14));  // glyphs 5 and 9
  EXPECT_NE(Word(shared, 10), Word(shared, 12));
  EXPECT_EQ(testing::FontToolsMap(shared, 0, 12), model);
}

TEST(PairPosFormats, Format2PutsTheLargestFirstClassAtValueZero) {
  // First classes {a, b, c} and {d}; second classes X and Y.
  TPairTestFont f(12);
  TGlyphClass* abc = f.Class({1, 2, 3});
  TGlyphClass* x = f.Class({6, 7});
  TGlyphClass* y = f.Class({8, 9});
  f.AddPair(f.Sub(), f.Single(4), x, -10);
  f.AddPair(f.Sub(), abc, x, -20);
  f.AddPair(f.Sub(), abc, y, -30);
  const TPairMap model = testing::ModelMap(f.Sub());
  const std::vector<uint8_t> bytes = Save(f)[0];
  ASSERT_EQ(Word(bytes, 0), 2u);
  EXPECT_EQ(Word(bytes, 12), 2u);  // Class1Count
  EXPECT_EQ(Word(bytes, 14), 3u);  // Class2Count: class 0, X, Y
  EXPECT_EQ(Listed(bytes, Word(bytes, 8), true), (std::map<int32_t, int32_t>{{4, 1}}));
  EXPECT_EQ(Listed(bytes, Word(bytes, 2), false), (std::map<int32_t, int32_t>{{1, 0}, {2, 1}, {3, 2}, {4, 3}}));
  int32_t class2Zero = -1;
  EXPECT_EQ(testing::FontToolsMap(bytes, 0, 12, &class2Zero), model);
  EXPECT_EQ(class2Zero, 0);
}

TEST(PairPosFormats, ReadingKeepsFormat1EmptyRecordsButNotFormat2Ones) {
  TPairTestFont f(12);
  f.AddPair(f.Sub(), f.Single(1), f.Single(2), 0);
  f.AddPair(f.Sub(), f.Single(1), f.Single(3), -5);
  const std::vector<uint8_t> format1 = Save(f)[0];
  TPairTestFont back(12);
  testing::ReadSubTable(back.Sub(), format1);
  EXPECT_EQ(testing::ModelMap(back.Sub()), testing::ModelMap(f.Sub()));
  EXPECT_EQ(back.Sub().GetItemCount(), 2);

  TPairTestFont classes(12);
  classes.AddPair(classes.Sub(), classes.Class({1, 2}), classes.Class({5, 6}), 0);
  classes.AddPair(classes.Sub(), classes.Class({1, 2}), classes.Class({7, 8}), -7);
  const std::vector<uint8_t> format2 = Save(classes)[0];
  ASSERT_EQ(Word(format2, 0), 2u);
  TPairTestFont read(12);
  testing::ReadSubTable(read.Sub(), format2);
  ASSERT_EQ(read.Sub().GetItemCount(), 1);
  EXPECT_EQ(read.Sub().Items().First()->ClassSecond()->PrimaryGlyphIndex(), 7);
  EXPECT_EQ(read.Sub().Items().First()->ClassFirst()->Name().substr(0, 9), u"KernClass");
}

// A shaper stops at a class subtable for every first glyph it covers, even
// when the glyph's class records are all empty: reading keeps such a class
// covered with one empty pair, so the written subtable covers it again.
TEST(PairPosFormats, ReadingFormat2KeepsAFirstClassOfEmptyRecordsCovered) {
  TPairTestFont classes(12);
  classes.AddPair(classes.Sub(), classes.Class({1, 2}), classes.Class({5, 6}), 0);
  classes.AddPair(classes.Sub(), classes.Class({3, 4}), classes.Class({5, 6}), -7);
  const std::vector<uint8_t> format2 = Save(classes)[0];
  ASSERT_EQ(Word(format2, 0), 2u);
  ASSERT_EQ(Listed(format2, Word(format2, 2), false).size(), 4u);
  TPairTestFont read(12);
  testing::ReadSubTable(read.Sub(), format2);
  ASSERT_EQ(read.Sub().GetItemCount(), 2);
  EXPECT_EQ(testing::ModelMap(read.Sub()), testing::ModelMap(classes.Sub()));
  const std::vector<uint8_t> again = Save(read)[0];
  ASSERT_EQ(Word(again, 0), 2u);
  EXPECT_EQ(Listed(again, Word(again, 2), false), Listed(format2, Word(format2, 2), false));
}

TEST(PairPosFormats, ReadingFormat2KeepsOnlyCoveredFirstGlyphs) {
  // ClassDef1 gives class 1 to glyphs 3 and 4, the coverage holds 2 and 4:
  // class 0 is glyph 2, and glyph 3, never kerned by a shaper, is dropped.
  const uint32_t words[] = {2, 24, 4, 0, 32, 42, 2, 2,  // header
                            0, uint32_t(-10) & 0xFFFF, 0, uint32_t(-20) & 0xFFFF,  // records
                            1, 2, 2, 4,                // coverage
                            1, 3, 2, 1, 1,             // ClassDef1
                            1, 5, 1, 1};               // ClassDef2
  std::vector<uint8_t> bytes;
  for (const uint32_t w : words) bytes.insert(bytes.end(), {uint8_t(w >> 8), uint8_t(w)});
  TPairTestFont f(8);
  testing::ReadSubTable(f.Sub(), bytes);
  const TPairMap model = testing::ModelMap(f.Sub());
  EXPECT_EQ(model, testing::FontToolsMap(bytes, 0, 8));
  EXPECT_EQ(model.size(), 2u);
  EXPECT_FALSE(model.contains({3, 5}));
}

// A read class becomes the first class of the set with the same glyphs in
// the same order, else one class made for all its uses: first and second
// side of one subtable, and the subtables after it.
TEST(PairPosFormats, ReadingFormat2TakesTheFirstEqualClassOfTheSet) {
  TPairTestFont written(12);
  written.AddPair(written.Sub(), written.Class({1, 2}), written.Class({5, 6}), -5);
  written.AddPair(written.Sub(), written.Class({3, 4}), written.Class({5, 6}), -7);
  written.AddPair(written.Sub(), written.Class({5, 6}), written.Class({1, 2}), -9);
  const std::vector<uint8_t> format2 = Save(written)[0];
  ASSERT_EQ(Word(format2, 0), 2u);

  TPairTestFont read(12, 2);
  for (int32_t glyph = 11; glyph >= 7; --glyph) read.Class({glyph - 1, glyph});
  read.Class({6, 5});
  TGlyphClass* const firstOf34 = read.Class({3, 4});
  read.Class({3, 4});
  read.Single(5);
  TGlyphClass* const firstOf56 = read.Class({5, 6});
  read.Class({5, 6});
  const int32_t classesBefore = read.Set().GlyphClasses().Count();
  testing::ReadSubTable(read.Sub(0), format2);
  testing::ReadSubTable(read.Sub(1), format2);

  std::vector<const TGlyphClass*> made;
  for (int32_t sub = 0; sub < 2; ++sub) {
    ASSERT_EQ(read.Sub(sub).GetItemCount(), 3) << sub;
    for (const TGPOSPair* pair : read.Sub(sub).Items())
      for (const TGlyphClass* side : {pair->ClassFirst(), pair->ClassSecond()}) {
        ASSERT_EQ(side->Glyphs().Count(), 2) << sub;
        const int32_t glyph = side->Glyphs().Items(0)->GlyphIndex();
        if (glyph == 1) made.push_back(side);
        else EXPECT_EQ(side, glyph == 3 ? firstOf34 : firstOf56) << sub << " " << glyph;
      }
  }
  ASSERT_EQ(made.size(), 4u);
  for (const TGlyphClass* side : made) EXPECT_EQ(side, made[0]);
  EXPECT_EQ(read.Set().GlyphClasses().Count(), classesBefore + 1);
  EXPECT_EQ(testing::ModelMap(read.Sub(1)), testing::ModelMap(written.Sub()));
}

// Records of second class 0 apply to every glyph ClassDef2 does not list,
// as HarfBuzz applies them: reading keeps them and writing gives them back.
TEST(PairPosFormats, ReadingFormat2KeepsTheRecordsOfSecondClass0) {
  // Coverage 2 and 4, ClassDef1: glyph 4 class 1 (glyph 2 class 0);
  // ClassDef2: glyph 5 class 1. Rows: first class 0 (-30, -10), class 1 (-40, -20).
  const auto v = [](int32_t aValue) { return uint32_t(aValue) & 0xFFFF; };
  const uint32_t words[] = {2, 24, 4, 0, 32, 40, 2, 2,      // header
                            v(-30), v(-10), v(-40), v(-20),  // records
                            1, 2, 2, 4,                      // coverage
                            1, 4, 1, 1,                      // ClassDef1
                            1, 5, 1, 1};                     // ClassDef2
  std::vector<uint8_t> bytes;
  for (const uint32_t w : words) bytes.insert(bytes.end(), {uint8_t(w >> 8), uint8_t(w)});
  TPairTestFont f(8);
  testing::ReadSubTable(f.Sub(), bytes);
  const TPairMap model = testing::ModelMap(f.Sub());
  int32_t class2Zero = 0;
  EXPECT_EQ(model, testing::FontToolsMap(bytes, 0, 8, &class2Zero));
  EXPECT_EQ(class2Zero, 2);
  ASSERT_EQ(model.size(), 16u);
  EXPECT_EQ(model.at({2, 7})[2], -30);
  EXPECT_EQ(model.at({2, 0})[2], -30);
  EXPECT_EQ(model.at({2, 5})[2], -10);
  EXPECT_EQ(model.at({4, 3})[2], -40);
  EXPECT_EQ(model.at({4, 5})[2], -20);
  TPairMap written;
  for (const std::vector<uint8_t>& sub : Save(f)) {
    const TPairMap part = testing::FontToolsMap(sub, 0, 8);
    written.insert(part.begin(), part.end());
  }
  EXPECT_EQ(written, model);
}

// A glyph-pair subtable of aSets first glyphs and aPairs pairs of 18-byte
// records: 20 + 4 x aSets + 18 x aPairs bytes.
void FillSized(TPairTestFont& aFont, TGPOSPairLookupSub& aSub, int32_t aSets, int32_t aPairs) {
  TFontMaster& master = *aFont.font.FontMasters().DefaultMaster();
  for (int32_t k = 0; k < aPairs; ++k) {
    const int32_t set = k % aSets;
    auto pair = std::make_unique<TGPOSPair>(&aFont.Set(), aFont.Single(1 + set), aFont.Single(100 + k / aSets));
    TOTGPOSValue& first = pair->LayersFirst().AddMaster(master).Value();
    first.SetXPlacement(1);
    first.SetYPlacement(2);
    first.SetXAdvance(3);
    first.SetYAdvance(int16_t(10 + set));
    TOTGPOSValue& second = pair->LayersSecond().AddMaster(master).Value();
    second.SetXPlacement(1);
    second.SetYPlacement(2);
    second.SetXAdvance(3);
    second.SetYAdvance(4);
    aSub.Items().Add(std::move(pair));
  }
}

TEST(PairPosFormats, At65535BytesASubtableStaysWholeAboveItSplits) {
  TGPOSPairLookupSub::ResetAutoSplitCounter();
  // Sizes are even: 65,534 is the largest whole one, 65,536 the smallest split.
  TPairTestFont whole(1400);
  FillSized(whole, whole.Sub(), 3, 3639);
  whole.lookup->PrepareForFontSave();
  EXPECT_EQ(whole.Sub().MeasureSize(), 65534);
  whole.lookup->PrepareForSave();
  EXPECT_EQ(whole.lookup->SubTables().Count(), 1);

  for (const int32_t run : {0, 1}) {
    TPairTestFont split(1400);
    FillSized(split, split.Sub(), 8, 3638);
    const TPairMap model = testing::ModelMap(split.Sub());
    split.lookup->PrepareForFontSave();
    EXPECT_EQ(split.Sub().MeasureSize(), 65536);
    const std::vector<std::vector<uint8_t>> written = Save(split);
    ASSERT_EQ(split.lookup->SubTables().Count(), 4);
    TPairMap read;
    for (int32_t i = 0; i < 4; ++i) {
      EXPECT_LE(written[size_t(i)].size(), 65535u);
      if (i > 0) EXPECT_EQ(split.Sub(i).Name(), u"AutoSplit_" + IntToText(3 * run + i - 1));
      const TPairMap part = testing::FontToolsMap(written[size_t(i)], 0, 1400);
      read.insert(part.begin(), part.end());
    }
    EXPECT_EQ(read, model) << run;
  }
}

}  // namespace
}  // namespace glyphtide
