// Automatic member positioning, the auto-attach and linked-metrics passes,
// the dependency caches and the member flags.
#include <gtest/gtest.h>

#include <vector>

#include "container/tests/layers_test_support.h"
#include "outline/outline_base.h"
#include "variations/font_master_reference_list.h"

namespace glyphtide {
namespace {

using testing::AddSquare;
using testing::SetMembers;
using testing::TLayersFont;

TCompositeMember& Member(TGlyphLayerMaster& aLayer, int32_t aIndex) {
  return *aLayer.Outline().Elements().OutlineComponents().Items(aIndex);
}

// Two masters; glyphs with a square and an advance in each.
struct TPositioningFont : TLayersFont {
  TPositioningFont() : TLayersFont(true) {}

  TGlyphContainer& Base(TTextView aName, int32_t aCodepoint, int32_t aAdvance, int32_t aBoldAdvance) {
    TGlyphContainer& glyph = Glyph(aName);
    if (aCodepoint >= 0) font.AddCharacter(aCodepoint, glyph.GlyphIndex());
    for (auto [master, advance] : {std::pair{regular, aAdvance}, std::pair{bold, aBoldAdvance}}) {
      TGlyphLayerMaster& layer = glyph.Layers()->ForceMaster(*master, false);
      AddSquare(layer.Outline(), 0, 0, 100);
      layer.Metrics().InitAW(advance);
    }
    return glyph;
  }

  TGlyphContainer& Composite(TTextView aName, const std::vector<TGlyphContainer*>& aMembers) {
    TGlyphContainer& glyph = Glyph(aName);
    SetMembers(Main(glyph), aMembers);
    glyph.SetAutoAttach(true);
    return glyph;
  }

  void Position(TGlyphContainer& aGlyph) {
    font.BeginUpdate();
    aGlyph.DoPositionGlyphMembers();
    font.EndUpdate(false);
  }
};

TEST(MemberPositioning, BasesFollowThePenInEveryMaster) {
  TPositioningFont f;
  TGlyphContainer& a = f.Base(u"a", 0x61, 500, 550);
  TGlyphContainer& b = f.Base(u"b", 0x62, 600, 650);
  TGlyphContainer& ab = f.Composite(u"a_b", {&a, &b});
  Member(TLayersFont::Main(ab), 1).offsetX = 77;
  f.Position(ab);
  ASSERT_EQ(ab.Layers()->Count(), 2);  // the members' bold master joined
  struct Expected {
    TFontMaster* master;
    double second;
    int32_t advance;
  };
  for (const Expected e : {Expected{f.regular, 500, 1100}, Expected{f.bold, 550, 1200}}) {
    TGlyphLayerMaster& layer = *ab.Layers()->FindByMaster(*e.master);
    EXPECT_EQ(Member(layer, 0).offsetX, 0);
    EXPECT_EQ(Member(layer, 1).offsetX, e.second);
    EXPECT_EQ(Member(layer, 1).offsetY, 0);
    EXPECT_EQ(layer.Metrics().IntValueAW(), e.advance);
  }
}

TEST(MemberPositioning, KerningMovesTheSecondBase) {
  struct Case {
    bool kerned, failing;
    double second;
    int32_t advance;
  };
  for (const Case c : {Case{true, false, 450, 1050}, Case{false, false, 500, 1100}, Case{true, true, 500, 1100}}) {
    TPositioningFont f;
    TGlyphContainer& a = f.Base(u"a", 0x61, 500, 500);
    TGlyphContainer& b = f.Base(u"b", 0x62, 600, 600);
    TGlyphContainer& ab = f.Composite(u"a_b", {&a, &b});
    std::vector<TText> asked;
    f.font.MemberKerning = [&](TGlyphContainer& aFirst, TGlyphContainer& aSecond,
                               const TFontMaster&) -> std::optional<TFontContainer::TMemberKerning> {
      asked.push_back(aFirst.Name() + u"," + aSecond.Name());
      if (c.failing) throw Exception(u"shaping failed");
      if (!c.kerned) return std::nullopt;
      return TFontContainer::TMemberKerning{-50, 0};
    };
    f.Position(ab);
    TGlyphLayerMaster& layer = TLayersFont::Main(ab);
    EXPECT_EQ(Member(layer, 1).offsetX, c.second) << c.kerned << c.failing;
    EXPECT_EQ(layer.Metrics().IntValueAW(), c.advance);
    EXPECT_EQ(asked, (std::vector<TText>{u"a,b", u"a,b"}));  // the second base, once per master
  }
}

TEST(MemberPositioning, RightToLeftRunStartsAtTheOrigin) {
  TPositioningFont f;
  TGlyphContainer& alef = f.Base(u"alef", 0x0627, 500, 500);
  TGlyphContainer& beh = f.Base(u"beh", 0x0628, 600, 600);
  TGlyphContainer& word = f.Composite(u"alef_beh", {&alef, &beh});
  f.Position(word);
  TGlyphLayerMaster& layer = TLayersFont::Main(word);
  EXPECT_EQ(Member(layer, 0).offsetX, 600);  // -500 moved right by 1100
  EXPECT_EQ(Member(layer, 1).offsetX, 0);    // -1100 moved right by 1100
  EXPECT_EQ(layer.Metrics().IntValueAW(), 1100);
}

TEST(MemberPositioning, MarksWithoutACommonAnchorClassAreReset) {
  TPositioningFont f;
  TGlyphContainer& a = f.Base(u"a", 0x61, 500, 500);
  TGlyphContainer& acute = f.Base(u"acutecomb", 0x0301, 0, 0);
  f.font.BeginUpdate();
  acute.SetOTType(gotMark);
  f.font.EndUpdate(false);
  TGlyphContainer& aacute = f.Composite(u"aacute", {&a, &acute});
  TGlyphContainer& leading = f.Composite(u"acute_a", {&acute, &a});
  Member(TLayersFont::Main(aacute), 1).offsetY = 300;
  f.Position(aacute);
  f.Position(leading);
  EXPECT_EQ(Member(TLayersFont::Main(aacute), 1).offsetX, 0);
  EXPECT_EQ(Member(TLayersFont::Main(aacute), 1).offsetY, 0);
  EXPECT_TRUE(Member(TLayersFont::Main(aacute), 1).IdentityMatrix());
  EXPECT_EQ(TLayersFont::Main(aacute).Metrics().IntValueAW(), 500);  // the mark adds no advance
  // A leading mark is placed as a base: a follows its zero advance.
  EXPECT_EQ(Member(TLayersFont::Main(leading), 1).offsetX, 0);
  EXPECT_EQ(TLayersFont::Main(leading).Metrics().IntValueAW(), 500);
}

TEST(MemberPositioning, NestedCompositesFirstAndOncePerBracket) {
  TPositioningFont f;
  TGlyphContainer& a = f.Base(u"a", 0x61, 500, 500);
  TGlyphContainer& b = f.Base(u"b", 0x62, 600, 600);
  TGlyphContainer& ab = f.Composite(u"a_b", {&a, &b});
  TGlyphContainer& aba = f.Composite(u"a_b_a", {&ab, &a});
  f.font.BeginUpdate();
  aba.DoPositionGlyphMembers();
  EXPECT_TRUE(ab.States().Contains(gsAutoAttachProcessed));
  EXPECT_TRUE(aba.States().Contains(gsPropertyChanged));
  EXPECT_EQ(Member(TLayersFont::Main(aba), 1).offsetX, 1100);
  // Positioned once per bracket: a second call leaves a hand-made change.
  Member(TLayersFont::Main(aba), 1).offsetX = 5;
  aba.DoPositionGlyphMembers();
  EXPECT_EQ(Member(TLayersFont::Main(aba), 1).offsetX, 5);
  f.font.EndUpdate(false);
  EXPECT_EQ(TLayersFont::Main(aba).Metrics().IntValueAW(), 1600);
}

TEST(MemberPositioning, OnlyCompositesAndOnlyNeededLayers) {
  TPositioningFont f;
  TGlyphContainer& a = f.Base(u"a", 0x61, 500, 550);
  TGlyphContainer& regularOnly = f.Glyph(u"r");
  AddSquare(TLayersFont::Main(regularOnly).Outline(), 0, 0, 50);
  TLayersFont::Main(regularOnly).Metrics().InitAW(300);
  TGlyphContainer& composite = f.Composite(u"r_r", {&regularOnly, &regularOnly});
  composite.Layers()->ForceMaster(*f.bold, false);  // no member has a bold layer
  TGlyphContainer& hybrid = f.Composite(u"hybrid", {&a});
  AddSquare(TLayersFont::Main(hybrid).Outline(), 0, 0, 10);
  TLayersFont::Main(hybrid).Metrics().InitAW(900);
  f.Position(composite);
  f.Position(hybrid);
  EXPECT_EQ(composite.Layers()->Count(), 1);
  EXPECT_EQ(Member(TLayersFont::Main(composite), 1).offsetX, 300);
  EXPECT_EQ(hybrid.Layers()->Count(), 1);
  EXPECT_EQ(TLayersFont::Main(hybrid).Metrics().IntValueAW(), 900);  // not a composite: untouched
}

TEST(AutoAttach, ChangeReportRepositionsTheUsersOfAChangedGlyph) {
  TPositioningFont f;
  TGlyphContainer& a = f.Base(u"a", 0x61, 500, 500);
  TGlyphContainer& b = f.Base(u"b", 0x62, 600, 600);
  TGlyphContainer& ab = f.Composite(u"a_b", {&a, &b});
  std::vector<TText> updated;
  f.font.OnUpdateLinkedMetrics = [&](TGlyphContainer& aGlyph, bool) { updated.push_back(aGlyph.Name()); };
  f.font.BeginUpdate();
  TLayersFont::Main(a).Metrics().InitAW(700);
  a.TypePropertyChanged();
  f.font.EndUpdate();
  EXPECT_EQ(Member(TLayersFont::Main(ab), 1).offsetX, 700);
  EXPECT_EQ(TLayersFont::Main(ab).Metrics().IntValueAW(), 1300);
  // Each glyph's linked metrics once, the composite's inside its positioning.
  EXPECT_EQ(updated, (std::vector<TText>{u"a_b", u"a", u"b"}));

  updated.clear();
  f.font.SetAutoUpdateLinkedMetrics(false);
  f.font.BeginUpdate();
  a.TypePropertyChanged();
  f.font.EndUpdate();
  EXPECT_EQ(updated, (std::vector<TText>{u"a_b"}));
}

TEST(LinkedMetrics, UpdateOncePerBracketAndDropBoxesWhenAsked) {
  TLayersFont f;
  TGlyphContainer& a = f.Glyph(u"a");
  AddSquare(TLayersFont::Main(a).Outline(), 0, 0, 100);
  int32_t calls = 0;
  f.font.OnUpdateLinkedMetrics = [&](TGlyphContainer&, bool) { ++calls; };
  TOutlineBase& outline = TLayersFont::Main(a).Outline();
  EXPECT_EQ(outline.BoundingBox().Right, 100);
  f.font.BeginUpdate();
  a.MarkChanging();
  (*outline.Elements().OutlineContours()[0])[2]->Coordinate.X = 250;  // behind the outline's back
  a.UpdateLinkedMetrics(true);
  EXPECT_FALSE(a.States().Contains(gsChanging));
  EXPECT_TRUE(a.States().Contains(gsProcessedLinkedMetrics));
  EXPECT_EQ(outline.BoundingBox().Right, 250);
  a.UpdateLinkedMetrics(true);
  f.font.EndUpdate(false);
  EXPECT_EQ(calls, 1);
}

TEST(DependencyCaches, MemberChangesReachTheUsersOnce) {
  TLayersFont f;
  TGlyphContainer& a = f.Glyph(u"a");
  TGlyphContainer& b = f.Glyph(u"b");  // uses a
  TGlyphContainer& c = f.Glyph(u"c");  // uses b
  TGlyphContainer& other = f.Glyph(u"other");
  TGlyphContainer& loop1 = f.Glyph(u"loop1");
  TGlyphContainer& loop2 = f.Glyph(u"loop2");
  SetMembers(TLayersFont::Main(b), {&a});
  SetMembers(TLayersFont::Main(c), {&b});
  SetMembers(TLayersFont::Main(loop1), {&loop2});
  SetMembers(TLayersFont::Main(loop2), {&loop1});
  AddSquare(TLayersFont::Main(other).Outline(), 0, 0, 10);
  f.font.BeginUpdate();
  f.font.EndUpdate(false);  // every layer state reset

  f.font.BeginUpdate();
  AddSquare(TLayersFont::Main(a).Outline(), 0, 0, 100);
  EXPECT_TRUE(c.HasMemberChanges());
  EXPECT_TRUE(c.States().Contains(gsOutlineChanged));
  EXPECT_TRUE(b.States().Contains(gsOutlineChanged));
  EXPECT_TRUE(TLayersFont::Main(c).States().Contains(lsOutlineChanged));  // marked changed on the way
  EXPECT_FALSE(other.HasMemberChanges());
  EXPECT_TRUE(other.States().Contains(gsProcessedOutlineChanged));
  EXPECT_FALSE(loop1.HasMemberChanges());  // a cycle ends

  EXPECT_FALSE(c.HasChangedDependancy());
  EXPECT_TRUE(c.States().Contains(gsProcessedChanged));
  f.font.EndUpdate(false);

  f.font.BeginUpdate();
  a.MarkChanged();
  EXPECT_TRUE(c.HasChangedDependancy());
  EXPECT_TRUE(b.States().Contains(gsChanged));
  EXPECT_FALSE(loop2.HasChangedDependancy());
  f.font.EndUpdate(false);
}

TEST(DependencyCaches, TheReportCountsAGlyphWhoseMemberChangedAsChanged) {
  TLayersFont f;
  TGlyphContainer& a = f.Glyph(u"a");
  TGlyphContainer& b = f.Glyph(u"b");
  TGlyphContainer& c = f.Glyph(u"c");
  SetMembers(TLayersFont::Main(b), {&a});
  AddSquare(TLayersFont::Main(c).Outline(), 0, 0, 10);
  f.font.BeginUpdate();
  f.font.EndUpdate(false);
  auto listener = testing::Listen(f.font);
  f.font.BeginUpdate();
  AddSquare(TLayersFont::Main(a).Outline(), 0, 0, 100);
  f.font.EndUpdate();
  f.font.RemoveListener(listener.get());
  EXPECT_EQ(listener->fCalls, (std::vector<std::string>{"Begin", "Changed a,b", "End"}));
}

TEST(MemberFlags, CompositeAndColourMembersAreFlaggedAfresh) {
  TLayersFont f;
  TGlyphContainer& a = f.Glyph(u"a");
  TGlyphContainer& b = f.Glyph(u"b");
  TGlyphContainer& layer = f.Glyph(u"a.color0");
  TGlyphContainer& ab = f.Glyph(u"a_b");
  AddSquare(TLayersFont::Main(a).Outline(), 0, 0, 10);
  AddSquare(TLayersFont::Main(b).Outline(), 0, 0, 10);
  SetMembers(TLayersFont::Main(ab), {&a, &b});
  a.ColorGlyphs().Add(layer, 0);
  b.DoFlagChange({gfIsColorGlyphMember}, {});  // stale
  layer.DoFlagChange({gfUVS}, {});             // stale
  f.font.UniVarSequences().AddSequence(0x61, 0xFE00, &ab);
  f.font.UpdateGlyphMemberFlags();
  EXPECT_EQ(a.Flags(), TGlyphContainerFlags{gfIsCompositeGlyphMember});
  EXPECT_EQ(b.Flags(), TGlyphContainerFlags{gfIsCompositeGlyphMember});
  EXPECT_EQ(layer.Flags(), TGlyphContainerFlags{gfIsColorGlyphMember});
  EXPECT_EQ(ab.Flags(), TGlyphContainerFlags{gfUVS});
  EXPECT_TRUE(b.IsUsed());  // unmapped, used as a member

  // Through the change report: a member taken out loses its flag.
  f.font.BeginUpdate();
  TLayersFont::Main(ab).Outline().Elements().Delete(1);
  TLayersFont::Main(ab).Outline().Changed();
  f.font.EndUpdate();
  EXPECT_FALSE(b.Flags().Contains(gfIsCompositeGlyphMember));
  EXPECT_FALSE(b.IsUsed());
}

TEST(LayoutGlyphFlags, ASetWithoutScriptsFlagsNothingAndStartsTheClasses) {
  TLayersFont f;
  TGlyphContainer& a = f.Glyph(u"A");
  f.font.AddCharacter(0x41, a.GlyphIndex());
  a.DoFlagChange({gfOTLFGSUB, gfOTLFGPOS, gfIsCompositeGlyphMember}, {});
  a.SetLigaCompCountCalc(2);
  f.font.MarkLayoutGlyphFlags(true);
  EXPECT_EQ(a.Flags(), TGlyphContainerFlags{gfIsCompositeGlyphMember});
  EXPECT_EQ(a.OTTypeCalc(), gotBase);
  EXPECT_EQ(a.LigaCompCountCalc(), 0);
}

TEST(GlyphMasters, CollectMastersAndInkBoxAtALayer) {
  TLayersFont f(true);
  TGlyphContainer& a = f.Glyph(u"a");
  AddSquare(TLayersFont::Main(a).Outline(), 10, 20, 100);
  TFontMasterReferenceList masters;
  a.CollectMasters(masters);
  EXPECT_EQ(masters.Count(), 1);
  AddSquare(a.Layers()->ForceMaster(*f.bold, false).Outline(), 0, 0, 300);
  a.CollectMasters(masters);
  a.CollectMasters(masters);
  ASSERT_EQ(masters.Count(), 2);
  EXPECT_EQ(masters.Items(0), f.regular);
  EXPECT_EQ(masters.Items(1), f.bold);
  EXPECT_EQ(a.BoundingBoxInk(*f.regular), (TDoubleRect{10, 20, 110, 120}));
  EXPECT_EQ(a.BoundingBoxInk(*f.bold).Right, 300);
  TGlyphContainer& empty = f.Glyph(u"empty");
  EXPECT_EQ(empty.BoundingBoxInk(*f.regular), TDoubleRect{});
}

}  // namespace
}  // namespace glyphtide
