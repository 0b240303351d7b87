// The glyph states the container shows its outlines: members pending
// deletion, marked, changed, and the masters of member glyphs.
#include <gtest/gtest.h>

#include "container/tests/layers_test_support.h"
#include "outline/outline_base.h"
#include "testing/test_support.h"
#include "variations/font_master_reference_list.h"

namespace glyphtide {
namespace {

using testing::AddSquare;
using testing::SetMembers;
using testing::TLayersFont;

// A member decides by its own layer at the outline's master, else by its main
// outline; nothing is interpolated (the member glyph has no layer at "light"
// and two master layers).
TEST(FontOutlineView, HasOutlinesAsksTheMembersLayerAtTheMasterElseItsMainOutline) {
  TLayersFont f(true);
  TFontMaster& light = f.font.FontMasters().AddMaster(TVarTuple{-1.0});
  TGlyphContainer& inked = f.Glyph(u"inked");
  AddSquare(TLayersFont::Main(inked).Outline(), 0, 0, 10);
  inked.Layers()->ForceMaster(*f.bold, false);  // an empty layer at bold
  TGlyphContainer& empty = f.Glyph(u"empty");
  empty.Layers()->ForceMaster(*f.bold, false);
  struct TCase {
    const TFontMaster* master;
    TGlyphContainer* member;
    bool hasOutlines;
  };
  const TCase cases[] = {
      {f.regular, &inked, true}, {f.bold, &inked, false}, {&light, &inked, true}, {&light, &empty, false}};
  for (const TCase& c : cases) {
    TGlyphContainer& glyph = f.Glyph(u"glyph");
    TGlyphLayerMaster& layer = glyph.Layers()->ForceMaster(*c.master, false);
    SetMembers(layer, {c.member});
    EXPECT_EQ(layer.Outline().HasOutlines(), c.hasOutlines)
        << "master " << c.master->ItemIndex() << ", member " << testing::Show(c.member->Name());
  }
}

TEST(FontOutlineView, MemberGlyphStatesReachTheOutline) {
  TLayersFont f(true);
  TGlyphContainer& both = f.Glyph(u"both");
  AddSquare(TLayersFont::Main(both).Outline(), 0, 0, 10);
  both.Layers()->AddMaster(*f.bold);
  TGlyphContainer& plain = f.Glyph(u"plain");
  AddSquare(TLayersFont::Main(plain).Outline(), 0, 0, 10);
  TGlyphContainer& glyph = f.Glyph(u"glyph");
  SetMembers(TLayersFont::Main(glyph), {&plain, &both});
  TOutlineBase& outline = TLayersFont::Main(glyph).Outline();

  TFontMasterReferenceList masters;
  EXPECT_FALSE(outline.HasComponentsMarkedForDeletion());
  EXPECT_FALSE(outline.NeedsSimplification(masters, false));
  both.MarkForDeletion();
  EXPECT_TRUE(outline.HasComponentsMarkedForDeletion());
  EXPECT_TRUE(outline.NeedsSimplification(masters, false));
  ASSERT_EQ(masters.Count(), 2);
  EXPECT_EQ(masters.Items(0), f.regular);
  EXPECT_EQ(masters.Items(1), f.bold);

  EXPECT_FALSE(outline.ContainsMarkedComponent());
  plain.DoFlagChange({gfUsedBy}, {});
  EXPECT_TRUE(outline.ContainsMarkedComponent());

  plain.Layers()->ResetStates();
  both.Layers()->ResetStates();
  EXPECT_FALSE(outline.HasMemberChanges());
  AddSquare(TLayersFont::Main(plain).Outline(), 20, 0, 10);
  EXPECT_TRUE(outline.HasMemberChanges());

  outline.DecomposeComponentsMarkedForDeletion();
  ASSERT_EQ(outline.Elements().Count(), 2);
  EXPECT_NE(outline.Elements()[0]->AsComponent(), nullptr);
  EXPECT_NE(outline.Elements()[1]->AsPath(), nullptr);
}

}  // namespace
}  // namespace glyphtide
