/*
 * Copies whole fonts with AssignTL14 and checks that the result equals the source but refers only
 * to its own objects. Glyph members, axis references and layout classes are compared by address or
 * by index in the copy, because a pointer left over from the source would still look right by
 * content. Composite members are bound again by glyph name, so the glyphs of the target need their
 * names before members are bound. One table of cases runs the whole-font copy against copies made
 * glyph by glyph and expects identical results.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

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
  // Has to come first: it provides the default master that is named on the next line and that the
  // layers below belong to.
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
  // B is built after A has its outline and refers to the glyph A itself, which gives the copy a
  // reference to rebind.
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
  // No mapping for 0x41 is added by FillSource. The copy is only required to give the same answer
  // for it as the source does.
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
  // Clears A in the copy alone. If the two fonts shared a layer or an outline, the source checks
  // below would see the square vanish.
  copy.Glyph(0)->Layers()->DefaultMaster()->Outline().Clear();
  copy.Glyph(0)->SetName(u"Changed");
  EXPECT_TRUE(source.Glyph(0)->Layers()->DefaultMaster()->Outline().HasOutlines());
  EXPECT_EQ(source.Glyph(0)->Name(), u"A");
}

// The copy's STAT values name the copy's axes; ClearAll empties the values
// and the item variation store but keeps the fallback names.
TEST(FontCopy, StyleAttributesAreCopiedAndClearedWithTheFont) {
  EnsureFontData();
  TFontContainer source;
  TVariationAxis& weight = source.AddVariationAxis(-1, false);
  weight.InitByTag(TTag("wght"));
  FillSource(source);
  TStatAxisValue& bold = source.StyleAttributes().StatAxisValues.AddStatAxisValue();
  bold.format = 1;
  // The value holds a pointer to the source's axis. The copy has to translate it to its own axis,
  // as the address comparison below demands.
  bold.AddAxisValue(&weight, 700);
  bold.ValueNames.SetDefaultName(u"Bold");
  source.StyleAttributes().ElidedFallbackNames.SetDefaultName(u"Book");
  source.ItemVariationStore().AddDataSubtable();
  TFontContainer copy;
  copy.AssignTL14(source);
  ASSERT_EQ(copy.StyleAttributes().StatAxisValues.Count(), 1);
  EXPECT_EQ(copy.StyleAttributes().StatAxisValues[0].axisCombinations.Items(0).axis, &copy.VariationAxes().Items(0));
  EXPECT_EQ(copy.StyleAttributes().ElidedFallbackNames.DefaultName(), u"Book");
  EXPECT_TRUE(copy.ItemVariationStore().IsEmpty()) << "the store is not copied";
  source.ClearAll();
  EXPECT_EQ(source.StyleAttributes().StatAxisValues.Count(), 0);
  EXPECT_EQ(source.StyleAttributes().ElidedFallbackNames.DefaultName(), u"Book");
  EXPECT_TRUE(source.ItemVariationStore().IsEmpty());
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
  // The composite at index 1 uses glyph 2, which stands behind it, so binding in the copy cannot
  // depend on members having been copied earlier in the order.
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

// Every glyph's layers as text: states, the box, then each element (a path's
// points, a member's bound glyph index in aFont, flags and offsets).
std::vector<std::string> DescribeGlyphs(const TFontContainer& aFont) {
  std::vector<std::string> result;
  for (int32_t i = 0; i < aFont.Count(); ++i) {
    const TGlyphContainer& glyph = *aFont.Glyph(i);
    for (const auto& layer : *glyph.Layers()) {
      // State bits are part of the text, so two copies that agree in outlines but leave different
      // change flags behind do not compare equal.
      std::string line = "glyph " + std::to_string(i) + " states " + std::to_string(glyph.States().Bits()) +
                         " layer states " + std::to_string(layer->States().Bits());
      const TDoubleRect box = layer->Outline().BoundingBox();
      line += " box " + std::to_string(box.Left) + "," + std::to_string(box.Bottom) + "," + std::to_string(box.Right) +
              "," + std::to_string(box.Top);
      const TOutlineElements& elements = layer->Outline().Elements();
      for (int32_t e = 0; e < elements.Count(); ++e) {
        line += " |";
        if (const TOutlinePath* path = elements[e]->AsPath()) {
          for (const TTrueTypePoint* point : path->Contour())
            line += " " + std::to_string(point->Coordinate.X) + "," + std::to_string(point->Coordinate.Y);
          continue;
        }
        // Whatever is not a path is taken to be a component and dereferenced without a check, so
        // these are the only two kinds of element this helper can describe.
        const TCompositeMember& member = elements[e]->AsComponent()->Component();
        const auto* bound = dynamic_cast<const TGlyphContainer*>(member.Glyph());
        // The value -2 marks a member without a glyph container, apart from any answer that
        // IndexOf gives for a glyph it is asked about.
        line += " member " + std::to_string(bound != nullptr ? aFont.IndexOf(bound) : -2) + " org " +
                std::to_string(member.GlyphIndexOrg) + " flags " + std::to_string(elements[e]->Flags.Bits()) +
                " at " + std::to_string(member.offsetX);
      }
      result.push_back(line);
    }
  }
  return result;
}

// A whole-font copy looks each member glyph's name up once; glyph by glyph
// copies (a copy of one glyph into a new font) look it up for every member.
// Both bind by name, first glyph of the name first, and refuse members that
// would close a cycle in the copy.
TEST(FontCopy, AWholeFontCopyBindsMembersAsGlyphByGlyphCopiesDo) {
  EnsureFontData();
  struct TCase {
    const char* Label;
    std::vector<TText> Names;
    std::vector<std::pair<int32_t, std::vector<int32_t>>> Members;  // composite, member glyphs (-1: another font's "a")
    int32_t Composite;
    std::vector<int32_t> Expected;  // the composite's members in the copy
  };
  // In the first case the members 1, 0, 1 are all named a, so each binds to glyph 0. In the
  // second, the member with the trailing blank binds to glyph 1, whose name has none. For p and q
  // using each other, p binds q first; q is then refused p, which would close the cycle, and ends
  // without members. A glyph using itself loses only that member and keeps the others.
  const TCase cases[] = {
      {"a name twice", {u"a", u"a", u"c"}, {{2, {1, 0, 1}}}, 2, {0, 0, 0}},
      {"blanks around a name", {u"dot ", u"dot", u"c"}, {{2, {0, 1}}}, 2, {1, 1}},
      {"no name", {u"", u"c"}, {{1, {0}}}, 1, {}},
      {"a cycle", {u"p", u"q"}, {{0, {1}}, {1, {0}}}, 1, {}},
      {"a cycle, the first part kept", {u"p", u"q"}, {{0, {1}}, {1, {0}}}, 0, {1}},
      {"a member of itself", {u"s", u"t"}, {{0, {0, 1}}}, 0, {1}},
      {"shared members after a cycle", {u"m", u"n", u"o"}, {{0, {1}}, {1, {0}}, {2, {0, 1, 0}}}, 2, {0, 1, 0}},
      {"another font's glyph", {u"a", u"c"}, {{1, {-1, 0}}}, 1, {0, 0}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Label);
    TFontContainer other;
    other.AddGlyph()->SetName(u"a");
    TFontContainer source;
    source.ForceDefaultInstance();
    source.BeginUpdate();
    for (const TText& name : c.Names) source.AddGlyph()->SetName(name);
    source.EndUpdate();
    for (int32_t i = 0; i < source.Count(); ++i) AddSquare(GiveLayers(*source.Glyph(i)).Outline(), i, 0, 10);
    for (const auto& [composite, members] : c.Members) {
      std::vector<TGlyphContainer*> glyphs;
      // A negative entry takes a glyph from a third font. It has the same name as source glyph 0,
      // so binding by name must lead to glyph 0 of the copy.
      for (int32_t member : members) glyphs.push_back(member < 0 ? other.Glyph(0) : source.Glyph(member));
      testing::SetMembers(GiveLayers(*source.Glyph(composite)), glyphs);
      TOutlineElements& elements = GiveLayers(*source.Glyph(composite)).Outline().Elements();
      // Gives each member an offset that depends on its place, such as 14 for element 2. Repeated
      // members of one glyph would otherwise look alike, and a dropped or swapped one could go
      // unnoticed.
      for (int32_t e = 0; e < elements.Count(); ++e)
        if (TOutlineComponent* component = elements[e]->AsComponent()) component->Component().offsetX = 7 * e;
    }

    TFontContainer whole;
    whole.AssignTL14(source);
    TFontContainer oneByOne;
    oneByOne.ForceDefaultInstance();
    oneByOne.BeginUpdate();
    // All glyphs are created and named before the first one is assigned, since a member may refer
    // to a glyph further on. The order of the assignments also matters for cycles: the earlier
    // composite keeps its member.
    for (const TText& name : c.Names) oneByOne.AddGlyph()->SetName(name);
    for (int32_t i = 0; i < source.Count(); ++i) oneByOne.Glyph(i)->AssignTL14(*source.Glyph(i));
    // Closing the bracket resets the change states, which DescribeGlyphs includes, so it must
    // happen before the comparison.
    oneByOne.EndUpdate(false);

    EXPECT_EQ(DescribeGlyphs(whole), DescribeGlyphs(oneByOne));
    std::vector<int32_t> bound;
    const TOutlineElements& elements = whole.Glyph(c.Composite)->Layers()->DefaultMaster()->Outline().Elements();
    // Skips elements that are not components, so only bound members are compared with the expected
    // list.
    for (int32_t e = 0; e < elements.Count(); ++e)
      if (const TOutlineComponent* component = elements[e]->AsComponent())
        bound.push_back(whole.IndexOf(AsGlyphContainer(component->Component().Glyph())));
    EXPECT_EQ(bound, c.Expected);
  }
}

TEST(FontCopy, TheLayoutModelIsCopiedWithTheFont) {
  EnsureFontData();
  TFontContainer source;
  FillSource(source);
  TGlyphClass* caps = source.FeatureSet().GlyphClasses().ForceByName(u"caps");
  // Refers to the glyph at index 2, so the copied class must hold glyph 2 of the copy, not the
  // source's glyph.
  caps->AddGlyphByID(2);
  ASSERT_FALSE(source.FeatureSet().IsEmpty());
  TFontContainer copy;
  // Gives the target content of its own. The count of 3 below shows that the assignment replaces
  // this glyph and does not add to it.
  copy.AddGlyph()->SetName(u"kept");
  copy.AssignTL14(source);
  ASSERT_EQ(copy.Count(), 3);
  TGlyphClass* copied = copy.FeatureSet().GlyphClasses().GetClassByName(u"caps");
  ASSERT_NE(copied, nullptr);
  EXPECT_NE(copied, caps);
  // The class also points back to the set that owns it, and that link has to be moved to the copy
  // as well.
  EXPECT_EQ(copied->FeatureSet(), &copy.FeatureSet());
  ASSERT_EQ(copied->Glyphs().Count(), 1);
  EXPECT_EQ(copied->Glyphs()[0], copy.Glyph(2));
  EXPECT_TRUE(copy.FeatureSet().EqualContent(source.FeatureSet()));
}

TEST(FontCopy, TheFirstImportIntoAnEmptyFontTakesTheWholeSource) {
  EnsureFontData();
  TFontContainer source;
  FillSource(source);
  TFontContainer font;
  // The font has no glyphs yet, so the import brings names, mappings and the symbol setting along
  // with the outlines. No coordinates are given, and the master returned is the source's default
  // one by name.
  TFontMaster& master = font.ImportMaster(source, TVarCoordinates());
  EXPECT_EQ(master.Name(), u"Regular");
  ASSERT_EQ(font.Count(), 3);
  EXPECT_TRUE(font.IsSymbol());
  EXPECT_EQ(font.GlyphIndexByCodepoint(0xF042), 1);
  // Finding the layer through the returned master shows that this master is the one the imported
  // layers are attached to.
  const TGlyphLayerMaster* layer = font.Glyph(0)->Layers()->FindByMaster(master);
  ASSERT_NE(layer, nullptr);
  EXPECT_TRUE(layer->Outline().HasOutlines());
}

}  // namespace
}  // namespace glyphtide
