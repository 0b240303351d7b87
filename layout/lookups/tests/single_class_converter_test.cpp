// Single-to-class conversion: four or more one-glyph items of one value
// become one class item, the digits take "FIGS", equal classes are reused
// and every master's value decides and is kept.
#include <gtest/gtest.h>

#include <map>

#include "layout/lookups/gpos_single_lookup.h"
#include "layout/lookups/kern_converter.h"
#include "layout/lookups/single_class_converter.h"
#include "layout/lookups/tests/anchor_lookup_test_font.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/gpos_value_layers.h"
#include "variations/font_masters.h"

namespace glyphtide {
namespace {

using testing::TAnchorLookupFont;

// Tests fill the one subtable with one-glyph items, convert it and inspect the result. Conversion
// edits the subtable in place, so anything needed from the earlier state, such as Map(), must be
// taken first.
class SingleClassConverter : public ::testing::Test {
 protected:
  SingleClassConverter() : fFont(40, 1) {}

  TGPOSSingleLookupSub& Sub() { return dynamic_cast<TGPOSSingleLookupSub&>(fFont.Sub()); }
  TGlyphClass* Single(int32_t aGlyph) { return fFont.Set().GlyphClasses().ForceByGlyphId(aGlyph); }
  // The returned pointer is for adding further masters before the conversion. It should not be
  // kept beyond that, since AutoClass takes merged items out of the list that owns them.
  TGPOSSingleItem* Add(int32_t aGlyph, int16_t aXAdvance) {
    auto item = std::make_unique<TGPOSSingleItem>(&fFont.Set(), Single(aGlyph));
    item->Layers().AddMaster(*fFont.font.FontMasters().DefaultMaster()).Value().SetXAdvance(aXAdvance);
    TGPOSSingleItem* result = item.get();
    Sub().Items().Add(std::move(item));
    return result;
  }
  // Glyph id to the default master's x advance, the first item deciding.
  std::map<int32_t, int32_t> Map() {
    // The result does not depend on how glyphs are grouped into items, so it can be compared
    // before and after a conversion.
    std::map<int32_t, int32_t> map;
    for (const TGPOSSingleItem* item : Sub().Items())
      for (const TGlyphContainer* glyph : item->GlyphClass()->Glyphs())
        map.emplace(glyph->GlyphIndex(), item->Layers().DefaultMaster()->Value().XAdvance());
    return map;
  }
  std::vector<const TGPOSSingleItem*> ClassItems() {
    // The pointers are borrowed and stay in list order, which is why tests can name a group by its
    // index.
    std::vector<const TGPOSSingleItem*> items;
    for (const TGPOSSingleItem* item : Sub().Items())
      if (!item->GlyphClass()->IsSingleClass()) items.push_back(item);
    return items;
  }

  TAnchorLookupFont fFont;
};

TEST_F(SingleClassConverter, FourEqualItemsBecomeOneClassItem) {
  for (const int32_t glyph : {5, 2, 7, 3}) Add(glyph, -20);
  // Three items of one value are one short of a class, so they have to stay single. The expected
  // total of 4 is one class and these three.
  for (const int32_t glyph : {1, 4, 6}) Add(glyph, -10);
  const std::map<int32_t, int32_t> before = Map();
  Sub().AutoClass();
  ASSERT_EQ(Sub().Items().Count(), 4);
  const std::vector<const TGPOSSingleItem*> classes = ClassItems();
  ASSERT_EQ(classes.size(), 1u);
  EXPECT_EQ(classes[0]->GlyphClass()->Glyphs().Count(), 4);
  // Glyph 5 was added first, but the primary glyph of the new class is the lowest one, 2.
  EXPECT_EQ(classes[0]->GlyphClass()->PrimaryGlyphIndex(), 2);
  EXPECT_TRUE(StartsWith(classes[0]->GlyphClass()->Name(), u"SingleClass"));
  EXPECT_EQ(Map(), before);
}

TEST_F(SingleClassConverter, TwoGroupsGetTwoNamesAndAnEqualClassIsReused) {
  // The owning pointer is released so that the raw one can be filled here and compared later.
  // Ownership passes to the set's list in the Add below, and the class has to be there before
  // AutoClass can find it.
  TGlyphClass* existing = fFont.Set().GlyphClasses().AddGlyphClass(gcsUser, u"Existing").release();
  for (const int32_t glyph : {11, 12, 13, 14}) existing->AddGlyphByID(glyph);
  fFont.Set().GlyphClasses().Add(std::unique_ptr<TGlyphClass>(existing));
  for (const int32_t glyph : {1, 2, 3, 4}) Add(glyph, -20);
  for (const int32_t glyph : {11, 12, 13, 14}) Add(glyph, 15);
  for (const int32_t glyph : {21, 22, 23, 24}) Add(glyph, 30);
  Sub().AutoClass();
  const std::vector<const TGPOSSingleItem*> classes = ClassItems();
  ASSERT_EQ(classes.size(), 3u);
  // Compared by address: the middle group has to use the existing object, not a new class with the
  // same glyphs. The three groups come out in the order in which they were added.
  EXPECT_EQ(classes[1]->GlyphClass(), existing);
  EXPECT_NE(classes[0]->GlyphClass()->Name(), classes[2]->GlyphClass()->Name());
  EXPECT_TRUE(StartsWith(classes[2]->GlyphClass()->Name(), u"SingleClass"));
}

TEST_F(SingleClassConverter, TheTenDigitsAreNamedFigs) {
  for (int32_t i = 0; i < 10; ++i) {
    // Maps the characters 0 to 9 to glyphs 20 to 29. Without this step nothing in the test would
    // mark the ten glyphs as digits.
    fFont.font.AddCharacter(u'0' + i, 20 + i);
    Add(20 + i, 50);
  }
  Sub().AutoClass();
  ASSERT_EQ(Sub().Items().Count(), 1);
  EXPECT_TRUE(StartsWith(Sub().Items().First()->GlyphClass()->Name(), u"FIGS"));
}

TEST_F(SingleClassConverter, EveryMasterDecidesAndIsKept) {
  TFontMaster& bold = fFont.font.FontMasters().AddMaster(TVarTuple{1.0});
  // Glyphs 1 to 4: -20 and -30 in bold. Glyphs 5 to 8: -20 and differing.
  for (int32_t glyph = 1; glyph <= 8; ++glyph) {
    TGPOSSingleItem* item = Add(glyph, -20);
    // Glyphs 1 to 4 share -30 in bold, while 5 to 8 get -35, -36, -37 and -38.
    item->Layers().AddMaster(bold).Value().SetXAdvance(glyph <= 4 ? -30 : int16_t(-30 - glyph));
  }
  Sub().AutoClass();
  const std::vector<const TGPOSSingleItem*> classes = ClassItems();
  // Judged by the default master alone, the eight glyphs would form one class. With bold included,
  // 1 to 4 are joined and the other four stay single, which makes the 5 items expected at the end.
  ASSERT_EQ(classes.size(), 1u);
  EXPECT_EQ(classes[0]->GlyphClass()->Glyphs().Count(), 4);
  // Fatal on failure, because the next line dereferences the layer.
  ASSERT_NE(classes[0]->Layers().FindByLayer(&bold), nullptr);
  EXPECT_EQ(classes[0]->Layers().FindByLayer(&bold)->Value().XAdvance(), -30);
  EXPECT_EQ(Sub().Items().Count(), 5);
}

TEST_F(SingleClassConverter, ConvertReachesEverySingleLookupOfTheSet) {
  for (int32_t glyph = 1; glyph <= 6; ++glyph) Add(glyph, 8);
  // The converter is given the feature set and not the subtable, so it has to find the subtable
  // through the set's lookups. Six equal items then become one class of six.
  TAdvancedSingleToClassKernConverter converter(fFont.Set());
  converter.Convert();
  ASSERT_EQ(Sub().Items().Count(), 1);
  EXPECT_EQ(Sub().Items().First()->GlyphClass()->Glyphs().Count(), 6);
}

}  // namespace
}  // namespace glyphtide
