// Multiple and alternate substitution: the subtables as read and written,
// class items broken as shaping applies them, and bad subtables.
#include <gtest/gtest.h>

#include <functional>

#include "fontdata/warning_collector.h"
#include "layout/lookups/gsub_alternate_lookup.h"
#include "layout/lookups/gsub_multiple_lookup.h"
#include "layout/lookups/tests/gsub_test_font.h"

namespace glyphtide {
namespace {

using testing::DescribeItems;
using testing::TSubstTestFont;
using Lines = std::vector<std::string>;

// Checks multiple and alternate subtables together, since both are fed the same layout of
// coverage, set offsets and counted glyph lists. MultipleWords builds such bytes as 16-bit values,
// high byte first. Tests compare the model's mapping with the one obtained by writing and reading
// back, before and after preparing, and then feed malformed bytes that must fail or be skipped.
// Lines such as "M 1 10 21" give the input glyph and then its sequence; "A" lines list its
// alternates.
std::vector<uint8_t> MultipleWords(std::initializer_list<uint32_t> aWords) {
  std::vector<uint8_t> bytes;
  for (const uint32_t word : aWords) {
    bytes.push_back(uint8_t(word >> 8));
    bytes.push_back(uint8_t(word));
  }
  return bytes;
}

// Returns "no error" when nothing is thrown, so a missing failure shows up as a differing text.
// Only Exception is caught.
std::string Message(const std::function<void()>& aAction) {
  try {
    aAction();
  } catch (const Exception& e) {
    return ToUtf8(e.Message());
  }
  return "no error";
}

class MultipleAlternate : public ::testing::Test {
 protected:
  TSubstTestFont f{64};
  TGSUBMultipleLookup& multiple = f.AddLookup<TGSUBMultipleLookup>(u"TGSUBMultipleLookup");
  TGSUBAlternateLookup& alternate = f.AddLookup<TGSUBAlternateLookup>(u"TGSUBAlternateLookup");
  TGSUBMultipleLookupSub& mult = *multiple.SubTable(0);
  TGSUBAlternateLookupSub& alt = *alternate.SubTable(0);

  // The fresh subtable has the same type and parent, so the result depends on the written bytes
  // alone. aType must fit TSub: 2 for multiple, 3 for alternate.
  template <class TSub>
  Lines ReadBack(TSub& aSub, int32_t aType) {
    TSub fresh(&f.Set(), aSub.Parent());
    testing::ReadSubTable(fresh, testing::WriteSubTable(aSub));
    return testing::ModelMapping(fresh, aType);
  }
};

TEST_F(MultipleAlternate, AClassSequenceIsWrittenPerInputGlyph) {
  // The single 10 goes into every sequence, and the class is read by position: glyph 2 is second
  // in its class and gives 10 22.
  f.AddItem(mult, {f.Class({1, 2, 3})}, {f.Single(10), f.Class({21, 22, 23})});
  const Lines expected{"M 1 10 21", "M 2 10 22", "M 3 10 23"};
  EXPECT_EQ(testing::ModelMapping(mult, 2), expected);
  EXPECT_EQ(ReadBack(mult, 2), expected) << "written without preparing";
  // Preparing breaks the class item into one item per glyph, and the mapping read back must not
  // change.
  multiple.PrepareForFontSave();
  EXPECT_EQ(DescribeItems(mult), (Lines{"[1] > [10] [21]", "[2] > [10] [22]", "[3] > [10] [23]"}));
  EXPECT_EQ(ReadBack(mult, 2), expected);
}

TEST_F(MultipleAlternate, AnEmptySequenceReadsAndWritesAsADeletion) {
  testing::ReadSubTable(mult, MultipleWords({1, 8, 1, 14, 1, 1, 5, 0}));
  // The covered glyph 5 has a sequence of length 0. It is kept as an item with no output, because
  // dropping it would lose the deletion.
  EXPECT_EQ(DescribeItems(mult), (Lines{"[5] > "}));
  EXPECT_EQ(ReadBack(mult, 2), (Lines{"M 5"}));
}

TEST_F(MultipleAlternate, EachAlternateClassGivesEachInputGlyphItsOwnGlyph) {
  // Each output class is one alternate, so glyph 2 takes the second glyph of both: 12 and 22.
  f.AddItem(alt, {f.Class({1, 2})}, {f.Class({11, 12}), f.Class({21, 22})});
  const Lines expected{"A 1 11 21", "A 2 12 22"};
  EXPECT_EQ(testing::ModelMapping(alt, 3), expected);
  EXPECT_EQ(ReadBack(alt, 3), expected);
  alternate.PrepareForFontSave();
  EXPECT_EQ(ReadBack(alt, 3), expected);
  // A one-glyph alternate class serves every input glyph.
  alt.Items().Clear();
  // 30 is repeated as first alternate for both inputs, while the second alternate still follows
  // position, giving 11 and 12.
  f.AddItem(alt, {f.Class({1, 2})}, {f.Single(30), f.Class({11, 12})});
  EXPECT_EQ(ReadBack(alt, 3), (Lines{"A 1 30 11", "A 2 30 12"}));
}

TEST_F(MultipleAlternate, CountMismatchesAndBadFormatsFailWithTheirMessages) {
  // Coverage of 3 glyphs behind 2 set offsets.
  const std::vector<uint8_t> mismatch = MultipleWords({1, 10, 2, 20, 20, 1, 3, 1, 2, 3, 1, 5});
  EXPECT_EQ(Message([&] { testing::ReadSubTable(mult, mismatch); }),
            "Expecting coverage table to be the same size as number of Sequences");
  EXPECT_EQ(Message([&] { testing::ReadSubTable(alt, mismatch); }),
            "Expecting coverage table to be the same size as number of AlternateSets");
  EXPECT_EQ(Message([&] { testing::ReadSubTable(mult, MultipleWords({2, 0, 0})); }),
            "ReadSubTableMultiple: Only SubstFormat 1 is supported!");
  EXPECT_EQ(Message([&] { testing::ReadSubTable(alt, MultipleWords({2, 0, 0})); }),
            "ReadSubTableAlternate: Only SubstFormat 1 is supported!");
}

TEST_F(MultipleAlternate, HostileCountsAndOffsetsFailCleanly) {
  const std::vector<std::vector<uint8_t>> hostile = {
      MultipleWords({1, 6, 0xFFFF, 1, 1}),                   // set count 0xFFFF in 10 bytes
      MultipleWords({1, 8, 1, 14, 1, 1, 5, 0xFFFF}),         // glyphCount 0xFFFF
      MultipleWords({1, 8, 1, 300, 1, 1, 5}),                // set offset past the end
      MultipleWords({1, 8, 1, 14, 1, 0xFFFF, 5, 0}),         // coverage count past the end
  };
  for (const std::vector<uint8_t>& bytes : hostile) {
    EXPECT_THROW(testing::ReadSubTable(mult, bytes), Exception);
    EXPECT_THROW(testing::ReadSubTable(alt, bytes), Exception);
  }
  // Neither subtable may keep anything from the failed reads.
  EXPECT_TRUE(mult.Items().Empty());
  EXPECT_TRUE(alt.Items().Empty());
  // A set offset into the header reads what stands there, within the subtable.
  testing::ReadSubTable(alt, MultipleWords({1, 8, 1, 0, 1, 1, 5}));
  // Offset 0 makes the header serve as the set: its first word, 1, is read as the glyph count and
  // its second, 8, as the glyph.
  EXPECT_EQ(DescribeItems(alt), (Lines{"[5] > [8]"}));
}

TEST_F(MultipleAlternate, GlyphsMissingFromTheFontSkipTheirSetWithAWarning) {
  TWarningCapture warnings;
  // Two covered glyphs; the second Sequence names glyph 500.
  testing::ReadSubTable(mult, MultipleWords({1, 10, 2, 18, 22, 1, 2, 5, 6, 1, 7, 1, 500}));
  // The sequence at byte 18 holds glyph 7 and is kept. The one at byte 22 names 500, outside the
  // 64-glyph font, so glyph 6 gets no item at all.
  EXPECT_EQ(DescribeItems(mult), (Lines{"[5] > [7]"}));
  EXPECT_TRUE(warnings.Contains(u"MultipleSubst: 1 Sequences"));
  // An empty AlternateSet adds nothing.
  testing::ReadSubTable(alt, MultipleWords({1, 10, 2, 18, 20, 1, 2, 5, 6, 0, 1, 7}));
  // Glyph 5 has a set of count 0 and gets no item, unlike an empty sequence, which stays as a
  // deletion. Glyph 6 still pairs with its own set, so the skip does not shift the coverage order.
  EXPECT_EQ(DescribeItems(alt), (Lines{"[6] > [7]"}));
}

}  // namespace
}  // namespace glyphtide
