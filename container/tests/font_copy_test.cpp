#include <gtest/gtest.h>

#include "container/glyph_layers.h"
#include "container/tests/container_test_support.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class_list.h"

namespace glyphtide {
namespace {

using testing::AddSquare;
using testing::EnsureFontData;
using testing::GiveLayers;

// A symbol font: A (square), B using A, an unmapped glyph; two masters.
void FillSource(TFontContainer& aFont) {
  aFont.ForceDefaultInstance();
  aFont.FontMasters().DefaultMaster()->SetName(u"Regular");
  aFont.GlobalMetrics().SetUnitsPerEm(1000);
  aFont.BeginUpdate();
  for (const char16_t* name : {u"A", u"B", u"x"}) aFont.AddGlyph()->SetName(name);
  aFont.EndUpdate();
  aFont.SetIsSymbol(true);
  aFont.AddCharacter(0xF041, 0);
  aFont.AddCharacter(0xF042, 1);
  AddSquare(GiveLayers(*aFont.Glyph(0)).Outline(), 10, 0, 500);
  testing::SetMembers(GiveLayers(*aFont.Glyph(1)), {aFont.Glyph(0)});
}

TEST(FontCopy, ASymbolFontCopiesToAnIndependentSymbolFont) {
  EnsureFontData();
  TFontContainer source;
  FillSource(source);
  TFontContainer copy;
  copy.AssignTL14(source);

  EXPECT_TRUE(copy.IsSymbol());
  EXPECT_EQ(copy.FontId(), source.FontId());
  EXPECT_EQ(copy.GlobalMetrics().UnitsPerEm(), 1000);
  ASSERT_EQ(copy.Count(), 3);
  for (int64_t codepoint : {0xF041, 0xF042, 0x41}) {
    EXPECT_EQ(copy.GlyphIndexByCodepoint(codepoint), source.GlyphIndexByCodepoint(codepoint)) << codepoint;
  }
  EXPECT_EQ(copy.Glyph(1)->Name(), u"B");
  ASSERT_NE(copy.FontMasters().DefaultMaster(), nullptr);
  EXPECT_EQ(copy.FontMasters().DefaultMaster()->Name(), u"Regular");

  // The member names the copy's A, so edits of the copy stay in the copy.
  TGlyphLayerMaster* member = copy.Glyph(1)->Layers()->DefaultMaster();
  ASSERT_NE(member, nullptr);
  const auto* bound = member->Outline().Elements()[0]->AsComponent()->Component().Glyph();
  EXPECT_EQ(bound, copy.Glyph(0));
  copy.Glyph(0)->Layers()->DefaultMaster()->Outline().Clear();
  copy.Glyph(0)->SetName(u"Changed");
  EXPECT_TRUE(source.Glyph(0)->Layers()->DefaultMaster()->Outline().HasOutlines());
  EXPECT_EQ(source.Glyph(0)->Name(), u"A");
}

// Members bind to the copy's glyphs wherever they stand in the order:
// before the composite, after it, and the same glyph twice.
TEST(FontCopy, MembersOfLaterGlyphsAndRepeatedMembersAreCopied) {
  EnsureFontData();
  TFontContainer source;
  source.ForceDefaultInstance();
  source.BeginUpdate();
  for (const char16_t* name : {u"before", u"dieresis", u"dot"}) source.AddGlyph()->SetName(name);
  source.EndUpdate();
  AddSquare(GiveLayers(*source.Glyph(0)).Outline(), 0, 0, 100);
  AddSquare(GiveLayers(*source.Glyph(2)).Outline(), 0, 0, 50);
  testing::SetMembers(GiveLayers(*source.Glyph(1)), {source.Glyph(2), source.Glyph(0), source.Glyph(2)});
  TFontContainer copy;
  copy.AssignTL14(source);
  ASSERT_EQ(copy.Count(), 3);
  const TOutlineElements& elements = copy.Glyph(1)->Layers()->DefaultMaster()->Outline().Elements();
  ASSERT_EQ(elements.Count(), 3);
  const int32_t expected[] = {2, 0, 2};
  for (int32_t i = 0; i < 3; ++i) {
    const TOutlineComponent* component = elements[i]->AsComponent();
    ASSERT_NE(component, nullptr) << i;
    EXPECT_EQ(component->Component().Glyph(), copy.Glyph(expected[i])) << i;
  }
}

TEST(FontCopy, ALayoutModelIsRefusedBeforeAnythingChanges) {
  EnsureFontData();
  TFontContainer source;
  FillSource(source);
  source.FeatureSet().GlyphClasses().ForceByName(u"caps");
  ASSERT_FALSE(source.FeatureSet().IsEmpty());
  TFontContainer copy;
  copy.AddGlyph()->SetName(u"kept");
  EXPECT_THROW(copy.AssignTL14(source), FontException);
  ASSERT_EQ(copy.Count(), 1);
  EXPECT_EQ(copy.Glyph(0)->Name(), u"kept");
}

TEST(FontCopy, TheFirstImportIntoAnEmptyFontTakesTheWholeSource) {
  EnsureFontData();
  TFontContainer source;
  FillSource(source);
  TFontContainer font;
  TFontMaster& master = font.ImportMaster(source, TVarCoordinates());
  EXPECT_EQ(master.Name(), u"Regular");
  ASSERT_EQ(font.Count(), 3);
  EXPECT_TRUE(font.IsSymbol());
  EXPECT_EQ(font.GlyphIndexByCodepoint(0xF042), 1);
  const TGlyphLayerMaster* layer = font.Glyph(0)->Layers()->FindByMaster(master);
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->Outline().HasOutlines());
}

}  // namespace
}  // namespace glyphtide
