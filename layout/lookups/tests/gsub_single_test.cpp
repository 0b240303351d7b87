// Single substitution: the SingleSubst formats as read and written, the
// format choice and the merging of glyph runs into automatic classes.
#include <gtest/gtest.h>

#include "fontdata/warning_collector.h"
#include "layout/lookups/gsub_single_lookup.h"
#include "layout/lookups/tests/gsub_test_font.h"
#include "layout/model/glyph_class.h"

namespace glyphtide {
namespace {

using testing::DescribeItems;
using testing::TSubstTestFont;
using Lines = std::vector<std::string>;

// Builds a table from 16-bit words, high byte first, as OpenType stores them: 0xFFFB becomes FF
// FB. Bits above the low 16 are dropped.
std::vector<uint8_t> SingleWords(std::initializer_list<uint32_t> aWords) {
  std::vector<uint8_t> bytes;
  for (const uint32_t word : aWords) {
    bytes.push_back(uint8_t(word >> 8));
    bytes.push_back(uint8_t(word));
  }
  return bytes;
}

// Reads one big-endian word at a byte offset, not a word index. The at() calls throw on a table
// that is too short.
uint32_t WordAt(const std::vector<uint8_t>& aBytes, size_t aOffset) {
  return uint32_t(aBytes.at(aOffset)) << 8 | aBytes.at(aOffset + 1);
}

class SingleSubst : public ::testing::Test {
 protected:
  TSubstTestFont f{64};
  TGSUBSingleLookup& lookup = f.AddLookup<TGSUBSingleLookup>(u"TGSUBSingleLookup");
  TGSUBSingleLookupSub& sub = *lookup.SubTable(0);

  // Appends one item for each pair and doesn't clear the list, so a test that needs a new set
  // calls Clear first.
  void Pairs(std::initializer_list<std::pair<int32_t, int32_t>> aPairs) {
    for (const auto& [in, out] : aPairs) f.AddItem(sub, {f.Single(in)}, {f.Single(out)});
  }
  // Reads into a separate subtable, so the items of sub are left alone. Substitutes must exist in
  // the font's 64 glyphs to show up in the result.
  Lines ReadBack(const std::vector<uint8_t>& aBytes) {
    TGSUBSingleLookupSub fresh(&f.Set(), &lookup);
    testing::ReadSubTable(fresh, aBytes);
    return testing::ModelMapping(fresh, 1);
  }
};

TEST_F(SingleSubst, EqualDeltasWriteFormat1AndAutoClassMergesTheRunAtTheStart) {
  Pairs({{10, 40}, {11, 41}, {12, 42}, {20, 60}});
  // The glyphs 10 to 12 are consecutive and all lie 30 below their substitutes, so they join into
  // one class item. The pair 20 > 60 has a distance of 40 and no neighbour.
  sub.AutoClass();
  EXPECT_EQ(DescribeItems(sub), (Lines{"[10 11 12] > [40 41 42]", "[20] > [60]"}));
  for (const TGlyphClass* made : {sub.Items().First()->Input().First(), sub.Items().First()->Output().First()}) {
    EXPECT_EQ(made->Name().rfind(u"SingleClass", 0), 0u);
    EXPECT_EQ(made->Source(), gcsAuto);
  }

  lookup.PrepareForFontSave();
  std::vector<uint8_t> bytes = testing::WriteSubTable(sub);
  EXPECT_EQ(WordAt(bytes, 0), 2u) << "20 > 60 has another delta";
  // PrepareForFontSave has split the class item into single glyphs again, so index 3 is 20 > 60.
  // Without it all deltas are 30, and format 1 becomes possible.
  sub.Items().Delete(3);
  bytes = testing::WriteSubTable(sub);
  EXPECT_EQ(WordAt(bytes, 0), 1u);
  EXPECT_EQ(WordAt(bytes, 4), 30u);
  EXPECT_EQ(ReadBack(bytes), (Lines{"S 10 40", "S 11 41", "S 12 42"}));
}

// All four deltas are 30, but each run has only two glyphs, one short of the three that merge in
// the test above.
TEST_F(SingleSubst, RunsOfTwoStayAndDifferentDeltasWriteFormat2) {
  Pairs({{10, 40}, {11, 41}, {20, 50}, {21, 51}});
  sub.AutoClass();
  EXPECT_EQ(DescribeItems(sub).size(), 4u);

  sub.Items().Clear();
  Pairs({{10, 40}, {11, 45}});
  const std::vector<uint8_t> bytes = testing::WriteSubTable(sub);
  EXPECT_EQ(WordAt(bytes, 0), 2u);
  // In format 2 the word at offset 4 is the number of substitutes, which follow from offset 6. The
  // deltas here are 30 and 34, so no common one exists.
  EXPECT_EQ(WordAt(bytes, 4), 2u);
  EXPECT_EQ(WordAt(bytes, 6), 40u);
  EXPECT_EQ(WordAt(bytes, 8), 45u);
  EXPECT_EQ(ReadBack(bytes), (Lines{"S 10 40", "S 11 45"}));
}

TEST_F(SingleSubst, AnEmptySubtableIsFormat1WithDelta0) {
  const std::vector<uint8_t> bytes = testing::WriteSubTable(sub);
  EXPECT_EQ(WordAt(bytes, 0), 1u);
  EXPECT_EQ(WordAt(bytes, 4), 0u);
  EXPECT_TRUE(ReadBack(bytes).empty());
}

TEST_F(SingleSubst, AClassItemWritesWhatShapingGivesEachGlyph) {
  // [10 11 12] > [40 41]: 12 is beyond the output and takes its first glyph.
  f.AddItem(sub, {f.Class({10, 11, 12})}, {f.Class({40, 41})});
  lookup.PrepareForFontSave();
  EXPECT_EQ(ReadBack(testing::WriteSubTable(sub)), (Lines{"S 10 40", "S 11 41", "S 12 40"}));
}

TEST_F(SingleSubst, NegativeDeltasWrapAndMissingGlyphsAreSkipped) {
  // Format 1, coverage at 6: format 1, one glyph, glyph 3; delta -5.
  const std::vector<uint8_t> one = SingleWords({1, 6, 0xFFFB, 1, 1, 3});
  // Adding the delta works modulo 65536: 3 - 5 gives 65534. That is the last glyph of this font of
  // 65535, while the 64-glyph font below lacks it and drops the pair.
  TSubstTestFont large(65535);
  auto& largeLookup = large.AddLookup<TGSUBSingleLookup>(u"TGSUBSingleLookup");
  testing::ReadSubTable(*largeLookup.SubTable(0), one);
  EXPECT_EQ(DescribeItems(*largeLookup.SubTable(0)), (Lines{"[3] > [65534]"}));
  EXPECT_TRUE(ReadBack(one).empty());

  // Three covered glyphs: a class item without the two whose substitutes are missing.
  TWarningCapture warnings;
  // With delta -5 the glyphs 3, 4 and 10 map to 65534, 65535 and 5. Only the last exists in this
  // font; the other two are counted in a single warning.
  testing::ReadSubTable(sub, SingleWords({1, 6, 0xFFFB, 1, 3, 3, 4, 10}));
  EXPECT_EQ(DescribeItems(sub), (Lines{"[10] > [5]"}));
  EXPECT_TRUE(warnings.Contains(u"2 covered glyphs"));
}

TEST_F(SingleSubst, ThreeCoveredGlyphsReadAsOneSubstClassItemThatReusesEqualClasses) {
  const std::vector<uint8_t> bytes = SingleWords({1, 6, 30, 1, 3, 10, 11, 12});
  testing::ReadSubTable(sub, bytes);
  ASSERT_EQ(DescribeItems(sub), (Lines{"[10 11 12] > [40 41 42]"}));
  const TGlyphClass* input = sub.Items().First()->Input().First();
  EXPECT_EQ(input->Name().rfind(u"SubstClass", 0), 0u);
  EXPECT_EQ(input->Source(), gcsFont);
  // Loading appends to the items already there. The second item must point to the very same input
  // class, so reading equal tables doesn't multiply classes.
  testing::ReadSubTable(sub, bytes);
  ASSERT_EQ(sub.Items().Count(), 2);
  EXPECT_EQ(sub.Items().Items(1)->Input().First(), input);
  // Two covered glyphs: one item each.
  sub.Items().Clear();
  testing::ReadSubTable(sub, SingleWords({1, 6, 30, 1, 2, 10, 11}));
  EXPECT_EQ(DescribeItems(sub), (Lines{"[10] > [40]", "[11] > [41]"}));
}

TEST_F(SingleSubst, BadSubtablesFailWithTheirMessage) {
  try {
    testing::ReadSubTable(sub, SingleWords({3, 6, 0}));
    ADD_FAILURE();
  } catch (const EGSUBSimpleLookupSubError& e) {
    EXPECT_EQ(e.Message(), u"Unknown Single Substitution Table format");
  }
  const std::vector<std::vector<uint8_t>> hostile = {
      SingleWords({2, 6, 0xFFFF, 1, 1, 3}),  // glyphCount 0xFFFF in 10 bytes
      SingleWords({1, 200, 0}),              // coverage past the end
      SingleWords({2}),                      // no header
      {},
  };
  // Each table must raise before it adds an item; the empty list is checked after all of them.
  for (const std::vector<uint8_t>& bytes : hostile) EXPECT_THROW(testing::ReadSubTable(sub, bytes), Exception);
  EXPECT_TRUE(sub.Items().Empty());
  // More substitutes than covered glyphs: the covered ones are paired.
  TWarningCapture warnings;
  // The coverage starts at byte 12, behind six words, and lists two glyphs for three substitutes.
  // The surplus 42 is ignored with one warning.
  testing::ReadSubTable(sub, SingleWords({2, 12, 3, 40, 41, 42, 1, 2, 10, 11}));
  EXPECT_EQ(DescribeItems(sub), (Lines{"[10] > [40]", "[11] > [41]"}));
  EXPECT_EQ(warnings.Count(), 1u);
}

}  // namespace
}  // namespace glyphtide
