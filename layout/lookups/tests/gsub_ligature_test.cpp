// Ligature substitution: ligature sets and their order as written, class
// ligatures broken into glyph ligatures, and bad subtables.
#include <gtest/gtest.h>

#include "fontdata/warning_collector.h"
#include "layout/lookups/gsub_ligature_lookup.h"
#include "layout/lookups/tests/gsub_test_font.h"

namespace glyphtide {
namespace {

using testing::DescribeItems;
using testing::TSubstTestFont;
using Lines = std::vector<std::string>;

// Checks how ligature subtables are ordered, written, broken into glyph ligatures and read, in a
// font of 64 glyphs addressed by index. Tests either add items to the subtable or feed it bytes
// built by Words, and compare text lines in which "L 5 9 > 21" means f i gives fi. ReadBack goes
// through the written bytes, while DescribeItems shows the items held in the model.
constexpr int32_t f_ = 5, i_ = 9, l_ = 12, ff = 20, fi = 21, ffi = 22, fl = 23;

// Stores the low 16 bits of each value, high byte first, as OpenType data is laid out: 400 becomes
// 0x01 0x90.
std::vector<uint8_t> Words(std::initializer_list<uint32_t> aWords) {
  std::vector<uint8_t> bytes;
  for (const uint32_t word : aWords) {
    bytes.push_back(uint8_t(word >> 8));
    bytes.push_back(uint8_t(word));
  }
  return bytes;
}

class LigatureSubst : public ::testing::Test {
 protected:
  // The font must stay the first member, because the two references below are initialised from it.
  TSubstTestFont f{64};
  TGSUBLigatureLookup& lookup = f.AddLookup<TGSUBLigatureLookup>(u"TGSUBLigatureLookup");
  TGSUBLigatureLookupSub& sub = *lookup.SubTable(0);

  // Reads into a fresh subtable, so the lines come from the bytes and sub itself is left
  // unchanged.
  Lines ReadBack() {
    TGSUBLigatureLookupSub fresh(&f.Set(), &lookup);
    testing::ReadSubTable(fresh, testing::WriteSubTable(sub));
    return testing::ModelMapping(fresh, 4);
  }
};

TEST_F(LigatureSubst, OneSetPerFirstGlyphLongestFirstThenBySecondComponent) {
  // Added shortest first, so the longest-first order expected below cannot come from the order of
  // adding.
  f.AddItem(sub, {f.Single(f_), f.Single(i_)}, {f.Single(fi)});
  f.AddItem(sub, {f.Single(f_), f.Single(f_)}, {f.Single(ff)});
  f.AddItem(sub, {f.Single(f_), f.Single(f_), f.Single(i_)}, {f.Single(ffi)});
  lookup.PrepareForFontSave();
  lookup.PrepareForSave();
  const std::vector<uint8_t> bytes = testing::WriteSubTable(sub);
  // Bytes 4 and 5 hold the set count, after the format and the coverage offset; byte 5 is its low
  // half.
  EXPECT_EQ(bytes.at(5), 1) << "one ligature set";
  // The three-component ligature leads; the two shorter ones follow by second component, 5 before
  // 9.
  EXPECT_EQ(ReadBack(), (Lines{"L 5 5 9 > 22", "L 5 5 > 20", "L 5 9 > 21"}));
}

TEST_F(LigatureSubst, EqualLigatureSetsAreWrittenOnceAndLaterSetsStillCompare) {
  // The sets of 1 and 2 are equal; the set of 3 is compared with both.
  for (const int32_t first : {1, 2, 3})
    f.AddItem(sub, {f.Single(first), f.Single(i_)}, {f.Single(first == 3 ? fl : fi)});
  lookup.PrepareForFontSave();
  const std::vector<uint8_t> bytes = testing::WriteSubTable(sub);
  // Bytes 7, 9 and 11 are the low bytes of the three set offsets, so equal values at 7 and 9 show
  // one shared set.
  EXPECT_EQ(bytes.at(7), bytes.at(9)) << "one LigatureSet for 1 and 2";
  EXPECT_NE(bytes.at(9), bytes.at(11));
  EXPECT_EQ(ReadBack(), (Lines{"L 1 9 > 21", "L 2 9 > 21", "L 3 9 > 23"}));
}

TEST_F(LigatureSubst, ClassLigaturesBreakIntoGlyphLigatures) {
  f.AddItem(sub, {f.Single(f_), f.Class({i_, l_})}, {f.Class({fi, fl})});
  sub.BreakAllItems();
  EXPECT_EQ(DescribeItems(sub), (Lines{"[5] [9] > [21]", "[5] [12] > [23]"}));
  sub.Items().Clear();
  // A single output glyph serves every component combination, so both f i and f l give 21.
  f.AddItem(sub, {f.Single(f_), f.Class({i_, l_})}, {f.Single(fi)});
  EXPECT_EQ(ReadBack(), (Lines{"L 5 9 > 21", "L 5 12 > 21"})) << "written without preparing";
  sub.BreakAllItems();
  EXPECT_EQ(DescribeItems(sub), (Lines{"[5] [9] > [21]", "[5] [12] > [21]"}));
}

TEST_F(LigatureSubst, MaxContextIsTheLongestComponentSequence) {
  // With no items there is no sequence to measure, so the result is 0.
  EXPECT_EQ(sub.GetMaxContext(), 0);
  f.AddItem(sub, {f.Single(f_), f.Single(i_)}, {f.Single(fi)});
  f.AddItem(sub, {f.Single(f_), f.Single(f_), f.Single(i_)}, {f.Single(ffi)});
  EXPECT_EQ(sub.GetMaxContext(), 3);
  EXPECT_EQ(lookup.GetMaxContext(), 3);
  EXPECT_EQ(sub.GetFullItemCount(), 2);
}

TEST_F(LigatureSubst, BadSubtablesFailWithTheirMessages) {
  const auto message = [&](const std::vector<uint8_t>& aBytes) {
    try {
      testing::ReadSubTable(sub, aBytes);
    } catch (const Exception& e) {
      return ToUtf8(e.Message());
    }
    return std::string("no error");
  };
  // The lambda reads into the same sub each time, and an error of any type other than Exception
  // would escape it and fail the test.
  EXPECT_EQ(message(Words({2, 0, 0})), "ReadSubTableLigature: Only SubstFormat 1 is supported!");
  // Coverage of 2 glyphs behind 3 set offsets.
  EXPECT_EQ(message(Words({1, 12, 3, 20, 20, 20, 1, 2, 5, 6, 0})),
            "Expecting coverage table to be the same size as number of Ligature Sets");
  // Four of these lists share a frame: coverage at byte 8 holds glyph 5, and where the set offset
  // is 14 it points just behind that coverage.
  const std::vector<std::vector<uint8_t>> hostile = {
      Words({1, 6, 0xFFFF, 1, 1}),                           // set count 0xFFFF in 10 bytes
      Words({1, 8, 1, 14, 1, 1, 5, 1, 4, 21, 0xFFFF, 9}),    // componentCount 0xFFFF
      Words({1, 8, 1, 14, 1, 1, 5, 0xFFFF}),                 // ligatureCount 0xFFFF
      Words({1, 8, 1, 14, 1, 1, 5, 1, 400}),                 // Ligature offset past the end
      Words({1, 8, 1, 2, 1, 1, 5}),                          // LigatureSet offset into the header
  };
  for (const std::vector<uint8_t>& bytes : hostile) EXPECT_NE(message(bytes), "no error");
  // Checked after all the failed reads, so none of them may leave a partial item behind.
  EXPECT_TRUE(sub.Items().Empty());
}

TEST_F(LigatureSubst, LigaturesWithoutComponentsOrWithMissingGlyphsAreSkipped) {
  // Must exist before the read, so that the warning is raised while it is listening.
  TWarningCapture warnings;
  // One set of three Ligatures: f i > fi; componentCount 0; f 500 > fi.
  testing::ReadSubTable(sub, Words({1, 8, 1, 14, 1, 1, 5, 3, 8, 14, 18, 21, 2, 9, 21, 0, 21, 2, 500}));
  // The set at byte 14 has offsets 8, 14 and 18, counted from its own start. They lead to 21 2 9,
  // to 21 0 with no components, and to 21 2 500, whose glyph is outside the 64-glyph font; only
  // the first becomes an item.
  EXPECT_EQ(DescribeItems(sub), (Lines{"[5] [9] > [21]"}));
  EXPECT_TRUE(warnings.Contains(u"LigatureSubst: 2 Ligatures"));
}

}  // namespace
}  // namespace glyphtide
