// The explorer's items: the class list's producer, the attachment item's
// text, and the group that owns what is appended to it.
#include <gtest/gtest.h>

#include "container/font_container.h"
#include "layout/model/explorer_items.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class_list.h"

namespace glyphtide {
namespace {

// Holds a font of four glyphs named g0 to g3; the tests put classes of these glyphs into its class
// list.
class ExplorerItems : public ::testing::Test {
 protected:
  void SetUp() override {
    fFont.SetGlyphCount(4);
    for (int32_t i = 0; i < 4; ++i) fFont.Items(i)->SetName(u"g" + IntToText(i));
  }
  TGlyphClassList& Classes() { return fFont.FeatureSet().GlyphClasses(); }
  // The pointer is taken before the move, because the list owns the class from then on. The result
  // is valid while the list keeps the class.
  TGlyphClass* Add(TGlyphClassSource aSource, std::initializer_list<int32_t> aIds, const char16_t* aName) {
    std::unique_ptr<TGlyphClass> glyphClass = Classes().AddGlyphClass(aSource, aName);
    for (const int32_t id : aIds) glyphClass->AddGlyphByID(id);
    TGlyphClass* result = glyphClass.get();
    Classes().Add(std::move(glyphClass));
    return result;
  }
  TFontContainer fFont;
};

TEST_F(ExplorerItems, ClassListListsTheClassesHoldingTheGlyphButNoSingleGlyphClass) {
  TGlyphClass* ab = Add(gcsUser, {1, 2}, u"ab");
  // Puts the single-glyph class of glyph 1 into the list between ab and bc; it holds the glyph and
  // still must not be listed.
  Classes().ForceByGlyphId(1);
  Add(gcsFont, {2, 3}, u"bc");
  // This class also holds just one glyph but is listed, so the number of glyphs is not what leaves
  // a class out.
  TGlyphClass* a = Add(gcsAuto, {1}, u"a");
  TOTLFExplorerGroup group(u"classes");
  Classes().BuildExplorer(group, fFont.Items(1));
  ASSERT_EQ(group.Count(), 2);
  std::vector<TGlyphClass*> found;
  std::vector<TText> texts;
  for (int32_t i = 0; i < group.Count(); ++i) {
    auto& item = dynamic_cast<TOTLFExplorerClass&>(group.Items(i));
    EXPECT_EQ(item.Parent(), &group);
    EXPECT_EQ(item.GetIcon(), -1);
    EXPECT_FALSE(item.IsEmpty());
    found.push_back(item.GlyphClass());
    texts.push_back(item.DisplayName());
  }
  // Items come in the order of the class list; bc is absent because it holds glyphs 2 and 3 only.
  EXPECT_EQ(found, (std::vector<TGlyphClass*>{ab, a}));
  EXPECT_EQ(texts, (std::vector<TText>{u"@ab", u"@a"}));
  // Glyph 0 is in none of the classes, and a null glyph matches none either, so neither call adds
  // an item.
  TOTLFExplorerGroup none(u"none");
  Classes().BuildExplorer(none, fFont.Items(0));
  Classes().BuildExplorer(none, nullptr);
  EXPECT_EQ(none.Count(), 0);
}

TEST_F(ExplorerItems, AttachmentItemShowsTheSideItWasMadeFor) {
  TGlyphClass* bases = Add(gcsUser, {1}, u"bases");
  TGlyphClass* marks = Add(gcsUser, {2}, u"marks");
  TOTLFExplorerGroup group(u"g");
  auto& empty = group.AddItem<TOTLFExplorerGPOSXXX>();
  auto& base = group.AddItem<TOTLFExplorerGPOSXXX>();
  base.SetFirst(bases, fFont.Items(1));
  auto& mark = group.AddItem<TOTLFExplorerGPOSXXX>();
  mark.SetSecond(marks, nullptr);
  auto& both = group.AddItem<TOTLFExplorerGPOSXXX>();
  both.SetFirst(bases, nullptr);
  // The side set last decides the text, so the first class no longer shows.
  both.SetSecond(marks, nullptr);
  EXPECT_EQ(empty.DisplayName(), u"");
  EXPECT_EQ(base.DisplayName(), u"@bases - ...");
  EXPECT_EQ(base.GlyphFirst(), fFont.Items(1));
  EXPECT_EQ(mark.DisplayName(), u"... - @marks");
  EXPECT_EQ(both.DisplayName(), u"... - @marks");
}

TEST_F(ExplorerItems, GroupFreesEmptyChildGroupsAndRaisesOutOfRange) {
  TOTLFExplorerGroup root(u"root");
  auto& emptyChild = root.AddItem<TOTLFExplorerGroup>(u"empty");
  auto& child = root.AddItem<TOTLFExplorerGroup>(u"child");
  // The nested group makes its parent count as not empty, yet RemoveUnused must still free both,
  // so emptiness has to be judged from the innermost groups outward.
  emptyChild.AddItem<TOTLFExplorerGroup>(u"nested empty");
  child.AddItem<TOTLFExplorerClass>(Add(gcsUser, {1}, u"x"));
  EXPECT_EQ(child.Parent(), &root);
  EXPECT_FALSE(emptyChild.IsEmpty());
  root.RemoveUnused();
  ASSERT_EQ(root.Count(), 1);
  EXPECT_EQ(root.Items(0).DisplayName(), u"child");
  // Index 1 was valid until the removal moved child to index 0.
  EXPECT_THROW(root.Items(1), Exception);
  EXPECT_THROW(root.Items(-1), Exception);
}

}  // namespace
}  // namespace glyphtide
