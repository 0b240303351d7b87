// The single-adjustment subtable: duplicates, formats, splitting, breaking
// classes, and damaged subtables.
#include <gtest/gtest.h>

#include "layout/lookups/gpos_single_lookup.h"
#include "layout/lookups/pair_pos_io.h"
#include "layout/lookups/tests/anchor_lookup_test_font.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/gpos_value_layers.h"
#include "variations/font_masters.h"

namespace glyphtide {
namespace {

using testing::TAnchorLookupFont;

class SingleAdjustment : public ::testing::Test {
 protected:
  // The default argument lets the test framework construct the fixture without arguments, while a
  // derived fixture can ask for a larger font.
  explicit SingleAdjustment(int32_t aGlyphs = 8) : fFont(aGlyphs, 1) {}

  // A cast to a reference throws on a wrong subtable type, so a test stops there instead of going
  // on with a null pointer.
  TGPOSSingleLookupSub& Sub(int32_t aIndex = 0) { return dynamic_cast<TGPOSSingleLookupSub&>(fFont.Sub(aIndex)); }
  TGlyphClass* Single(int32_t aGlyph) { return fFont.Set().GlyphClasses().ForceByGlyphId(aGlyph); }
  TGlyphClass* Class(std::initializer_list<int32_t> aGlyphs) {
    auto made = std::make_unique<TGlyphClass>(&fFont.Set(), gcsUser);
    for (const int32_t id : aGlyphs) made->AddGlyphByID(id);
    TGlyphClass* result = made.get();
    fFont.Set().GlyphClasses().Add(std::move(made));
    fFont.Set().GlyphClasses().CreateUniqueAutoClassName(*result, u"User");
    return result;
  }
  // Appends to the first subtable, so the order of the calls is the order of the items. The
  // advance comes before the placement here, while the map strings list XPlacement, YPlacement,
  // XAdvance and YAdvance after the glyph: Add(Single(3), 5, 1) reads as "s 3 1 0 5 0".
  TGPOSSingleItem* Add(TGlyphClass* aClass, int16_t aXAdvance, int16_t aXPlacement = 0) {
    auto item = std::make_unique<TGPOSSingleItem>(&fFont.Set(), aClass);
    TOTGPOSValue& value = item->Layers().AddMaster(*fFont.font.FontMasters().DefaultMaster()).Value();
    value.SetXAdvance(aXAdvance);
    value.SetXPlacement(aXPlacement);
    TGPOSSingleItem* result = item.get();
    Sub().Items().Add(std::move(item));
    return result;
  }

  TAnchorLookupFont fFont;
};

TEST_F(SingleAdjustment, OfTwoItemsForAGlyphTheOneShapingAppliesStays) {
  Add(Class({1, 2}), 10);
  Add(Single(2), 20);
  Add(Single(1), 30);
  Sub().PrepareForFontSave();
  // Shaping takes the first item holding a glyph: 10 for both.
  EXPECT_EQ(testing::AnchorModelMap(fFont), (std::vector<std::string>{"s 1 0 0 10 0", "s 2 0 0 10 0"}));
  // The map speaks of glyphs, so the count is checked too: three items went in and two are left
  // after the preparation.
  EXPECT_EQ(Sub().Items().Count(), 2);
}

TEST_F(SingleAdjustment, EqualValuesInEveryMasterWriteFormat1) {
  Add(Single(3), 5, 1);
  Add(Single(4), 5, 1);
  Sub().PrepareForFontSave();
  const std::vector<uint8_t> bytes = testing::WriteAnchorSubTable(Sub());
  // Format 1, XPlacement | XAdvance, one ValueRecord.
  ASSERT_GE(bytes.size(), 10u);
  // The fields are big-endian 16-bit numbers, so bytes 1 and 5 are the low bytes of the format and
  // the value format. Three such fields and two values make the 10 bytes required above before any
  // indexing.
  EXPECT_EQ(bytes[1], 1);
  EXPECT_EQ(bytes[5], 0x05);
  EXPECT_EQ(testing::AnchorFontToolsMap(bytes, 0, 8, 1),
            (std::vector<std::string>{"s 3 1 0 5 0", "s 4 1 0 5 0"}));
}

TEST_F(SingleAdjustment, ValuesThatDifferInAnotherMasterWriteFormat2) {
  TFontMaster& bold = fFont.font.FontMasters().AddMaster(TVarTuple{1.0});
  // The default master has 5 for both glyphs, so the difference of 7 and 9 in bold is what must
  // make AllValuesEqual answer false. The test asks the item list and writes no bytes.
  Add(Single(3), 5)->Layers().AddMaster(bold).Value().SetXAdvance(7);
  Add(Single(4), 5)->Layers().AddMaster(bold).Value().SetXAdvance(9);
  EXPECT_FALSE(Sub().Items().AllValuesEqual());
}

TEST_F(SingleAdjustment, ZeroValuesWriteAnEmptyRecord) {
  Add(Single(2), 0);
  Sub().PrepareForFontSave();
  const std::vector<uint8_t> bytes = testing::WriteAnchorSubTable(Sub());
  // Both bytes of the value format are zero, so no value is stored, yet the glyph stays covered
  // and fontTools still lists it.
  EXPECT_EQ(bytes[4], 0);
  EXPECT_EQ(bytes[5], 0);
  EXPECT_EQ(testing::AnchorFontToolsMap(bytes, 0, 8, 1), (std::vector<std::string>{"s 2 0 0 0 0"}));
}

TEST_F(SingleAdjustment, AFormat1SubtableReadsAsOneItemPerGlyph) {
  Add(Single(1), 8);
  Add(Single(5), 8);
  Add(Single(6), 8);
  Sub().PrepareForFontSave();
  const std::vector<uint8_t> bytes = testing::WriteAnchorSubTable(Sub());
  // The bytes are read into a second font, so the comparison of the two maps cannot be met by
  // items left from the first.
  TAnchorLookupFont read(8, 1);
  testing::ReadAnchorSubTable(read.Sub(), bytes);
  EXPECT_EQ(read.Sub().GetItemCount(), 3);
  EXPECT_EQ(testing::AnchorModelMap(read), testing::AnchorModelMap(fFont));
}

TEST_F(SingleAdjustment, BreakingAClassKeepsTheItemsPlaceAndGlyphOrder) {
  Add(Single(7), 1);
  // The glyphs are deliberately out of numeric order, to show that breaking follows the order in
  // the class: 3, 1, 2.
  TGlyphClass* abc = Class({3, 1, 2});
  Add(abc, 4);
  Add(Single(6), 2);
  Sub().BreakClass(abc);
  ASSERT_EQ(Sub().Items().Count(), 5);
  const int32_t expected[] = {7, 3, 1, 2, 6};
  for (int32_t i = 0; i < 5; ++i) EXPECT_EQ(Sub().Items().Items(i)->GlyphClass()->PrimaryGlyphIndex(), expected[i]);
  // Index 2 is glyph 1, from the middle of the broken class, and it must carry the class's value
  // 4.
  EXPECT_EQ(Sub().Items().Items(2)->Layers().DefaultMaster()->Value().XAdvance(), 4);
}

class SingleSplit : public SingleAdjustment {
 protected:
  // Ids run from 0 to 32759, which leaves room for glyph 32758, the one that goes over the limit.
  SingleSplit() : SingleAdjustment(32760) {}
};

// XAdvance alone: 2 bytes a record, (65535 - 20) / 2 = 32757 items.
TEST_F(SingleSplit, ASubtableSplitsBehindTheLimit) {
  {
    // The inner block ends the life of this object before the save steps run.
    const pair_pos_io::TFastSingles fast(fFont.Set().GlyphClasses());
    // The values run from 1 to 100. None is zero, so XAdvance is needed, and they are not all
    // equal, so one shared record would not do.
    for (int32_t g = 0; g < 32757; ++g) Add(Single(g + 1), int16_t(g % 100 + 1));
  }
  Sub().PrepareForFontSave();
  Sub().PrepareForSave();
  EXPECT_EQ(fFont.lookup->SubTables().Count(), 1);
  // 32757 records take 65514 bytes and, with the 20, reach 65534. One more makes 65536, past
  // 65535, so this item forces the second subtable.
  Add(Single(32758), 3);
  Sub().PrepareForFontSave();
  Sub().PrepareForSave();
  ASSERT_EQ(fFont.lookup->SubTables().Count(), 2);
  EXPECT_EQ(Sub(0).GetItemCount(), 32757);
  EXPECT_EQ(Sub(1).GetItemCount(), 1);
}

TEST(SingleAdjustmentHostile, DamagedSubtablesFailOrReadNothingAndChangeNothing) {
  struct TCase {
    const char* What;
    std::vector<uint8_t> Bytes;
    bool Raises;
  };
  // An unknown format is ignored without an exception; the other cases run out of bytes. The cut
  // header ends inside the value format, 0xFFFF records are claimed where 6 bytes follow, coverage
  // offset 0xFF00 lies far beyond 8 bytes, and value format 0x0F needs four values where one is
  // present.
  const TCase cases[] = {
      {"format 3", {0, 3, 0, 6, 0, 4}, false},
      {"cut header", {0, 2, 0, 8, 0}, true},
      {"valueCount 0xFFFF", {0, 2, 0, 8, 0, 4, 0xFF, 0xFF, 0, 1, 0, 1, 0, 1}, true},
      {"coverage past the end", {0, 1, 0xFF, 0x00, 0, 4, 0, 1}, true},
      {"format 1 record cut", {0, 1, 0, 6, 0, 0x0F, 0, 1}, true},
  };
  for (const TCase& c : cases) {
    TAnchorLookupFont f(4, 1);
    // Counted before the read, so that classes made during a failed load would show up afterwards.
    const int32_t classes = f.Set().GlyphClasses().Count();
    if (c.Raises)
      EXPECT_THROW(testing::ReadAnchorSubTable(f.Sub(), c.Bytes), Exception) << c.What;
    else
      EXPECT_NO_THROW(testing::ReadAnchorSubTable(f.Sub(), c.Bytes)) << c.What;
    EXPECT_EQ(f.Sub().GetItemCount(), 0) << c.What;
    EXPECT_EQ(f.Set().GlyphClasses().Count(), classes) << c.What;
  }
}

TEST(SingleAdjustmentHostile, CoveredIdsOutsideTheFontAreSkipped) {
  // Format 2, coverage format 1 of glyphs 1 and 9 (the font has 4), XAdvance 5 and 6.
  const std::vector<uint8_t> bytes = {0, 2, 0, 12, 0, 4, 0, 2, 0, 5, 0, 6, 0, 1, 0, 2, 0, 1, 0, 9};
  TAnchorLookupFont f(4, 1);
  testing::ReadAnchorSubTable(f.Sub(), bytes);
  // Glyph 9 is dropped together with its value 6, and glyph 1 keeps 5.
  EXPECT_EQ(testing::AnchorModelMap(f), (std::vector<std::string>{"s 1 0 0 5 0"}));
}

}  // namespace
}  // namespace glyphtide
