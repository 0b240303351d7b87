// Automatic member positioning, the auto-attach and linked-metrics passes,
// the dependency caches and the member flags.
#include <gtest/gtest.h>

#include <vector>

#include "container/tests/layers_test_support.h"
#include "layout/anchors/anchor_class_list.h"
#include "layout/anchors/glyph_anchors.h"
#include "layout/model/feature_set.h"
#include "layout/model/gpos_anchor.h"
#include "outline/outline_base.h"
#include "variations/font_master_reference_list.h"

namespace glyphtide {
namespace {

using testing::AddSquare;
using testing::LinkedMetricsRan;
using testing::MarkLinkedMetricsUnrun;
using testing::SetLayerExpression;
using testing::SetMembers;
using testing::TLayersFont;

// Refers to the live member, so tests use it both to plant an offset before positioning and to
// read the result.
TCompositeMember& PositionedMember(TGlyphLayerMaster& aLayer, int32_t aIndex) {
  return *aLayer.Outline().Elements().OutlineComponents().Items(aIndex);
}

// Two masters; glyphs with a square and an advance in each.
struct TPositioningFont : TLayersFont {
  // Asks for the second master; without it bold would stay null, and the loops over both masters
  // dereference it.
  TPositioningFont() : TLayersFont(true) {}

  // Both masters get the same square and differ in the advance alone, so a difference between
  // their results comes from the advances. A negative codepoint leaves the glyph unmapped.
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

  // Members go into the default layer only. A bold layer of the composite, where a test finds one,
  // was added by positioning.
  TGlyphContainer& Composite(TTextView aName, const std::vector<TGlyphContainer*>& aMembers) {
    TGlyphContainer& glyph = Glyph(aName);
    SetMembers(Main(glyph), aMembers);
    glyph.SetAutoAttach(true);
    return glyph;
  }

  // Each call opens a bracket of its own, because a glyph is positioned once per bracket and a
  // second call inside the same one would do nothing. Tests of the change report call EndUpdate()
  // without the false instead.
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
  // A leftover offset, planted to show that positioning replaces what was there and does not add
  // to it.
  PositionedMember(TLayersFont::Main(ab), 1).offsetX = 77;
  f.Position(ab);
  ASSERT_EQ(ab.Layers()->Count(), 2);  // the members' bold master joined
  struct Expected {
    TFontMaster* master;
    double second;
    int32_t advance;
  };
  // In each master b starts at the advance of a, and the composite's advance is the sum: 500 + 600
  // = 1100 in regular, 550 + 650 = 1200 in bold.
  for (const Expected e : {Expected{f.regular, 500, 1100}, Expected{f.bold, 550, 1200}}) {
    TGlyphLayerMaster& layer = *ab.Layers()->FindByMaster(*e.master);
    EXPECT_EQ(PositionedMember(layer, 0).offsetX, 0);
    EXPECT_EQ(PositionedMember(layer, 1).offsetX, e.second);
    EXPECT_EQ(PositionedMember(layer, 1).offsetY, 0);
    EXPECT_EQ(layer.Metrics().IntValueAW(), e.advance);
  }
}

TEST(MemberPositioning, KerningMovesTheSecondBase) {
  struct Case {
    bool kerned, failing;
    double second;
    int32_t advance;
  };
  // A kern of -50 puts b at 450 and the advance at 450 + 600 = 1050. No answer and a throwing hook
  // both give the unkerned 500 and 1100.
  for (const Case c : {Case{true, false, 450, 1050}, Case{false, false, 500, 1100}, Case{true, true, 500, 1100}}) {
    TPositioningFont f;
    TGlyphContainer& a = f.Base(u"a", 0x61, 500, 500);
    TGlyphContainer& b = f.Base(u"b", 0x62, 600, 600);
    TGlyphContainer& ab = f.Composite(u"a_b", {&a, &b});
    std::vector<TText> asked;
    // Stands in for the font's own shaping, so the test needs no lookup and can record which pairs
    // are asked for, in which order.
    f.font.MemberKerning = [&](TGlyphContainer& aFirst, TGlyphContainer& aSecond,
                               const TFontMaster&) -> std::optional<TFontContainer::TMemberKerning> {
      asked.push_back(aFirst.Name() + u"," + aSecond.Name());
      if (c.failing) throw Exception(u"shaping failed");
      if (!c.kerned) return std::nullopt;
      return TFontContainer::TMemberKerning{-50, 0};
    };
    f.Position(ab);
    TGlyphLayerMaster& layer = TLayersFont::Main(ab);
    EXPECT_EQ(PositionedMember(layer, 1).offsetX, c.second) << c.kerned << c.failing;
    EXPECT_EQ(layer.Metrics().IntValueAW(), c.advance);
    // The first base has no predecessor and is not asked about. The failing case also asks twice:
    // an exception in one master does not stop the other.
    EXPECT_EQ(asked, (std::vector<TText>{u"a,b", u"a,b"}));  // the second base, once per master
  }
}

// Right to left the pen runs to the left, and each base is placed after its advance is taken off:
// alef at -500, beh at -500 - 600 = -1100. The whole run is then shifted by the total advance so
// that it starts at 0, with the first member rightmost.
TEST(MemberPositioning, RightToLeftRunStartsAtTheOrigin) {
  TPositioningFont f;
  TGlyphContainer& alef = f.Base(u"alef", 0x0627, 500, 500);
  TGlyphContainer& beh = f.Base(u"beh", 0x0628, 600, 600);
  TGlyphContainer& word = f.Composite(u"alef_beh", {&alef, &beh});
  f.Position(word);
  TGlyphLayerMaster& layer = TLayersFont::Main(word);
  EXPECT_EQ(PositionedMember(layer, 0).offsetX, 600);  // -500 moved right by 1100
  EXPECT_EQ(PositionedMember(layer, 1).offsetX, 0);    // -1100 moved right by 1100
  EXPECT_EQ(layer.Metrics().IntValueAW(), 1100);
}

// Neither glyph has an anchor here. The mark is expected back at its base's origin with an
// identity matrix, rather than left where it was or treated as a base.
TEST(MemberPositioning, MarksWithoutACommonAnchorClassAreReset) {
  TPositioningFont f;
  TGlyphContainer& a = f.Base(u"a", 0x61, 500, 500);
  TGlyphContainer& acute = f.Base(u"acutecomb", 0x0301, 0, 0);
  f.font.BeginUpdate();
  acute.SetOTType(gotMark);
  f.font.EndUpdate(false);
  TGlyphContainer& aacute = f.Composite(u"aacute", {&a, &acute});
  TGlyphContainer& leading = f.Composite(u"acute_a", {&acute, &a});
  // Planted so that the zero expected below proves a reset and not an offset that was never
  // touched.
  PositionedMember(TLayersFont::Main(aacute), 1).offsetY = 300;
  f.Position(aacute);
  f.Position(leading);
  EXPECT_EQ(PositionedMember(TLayersFont::Main(aacute), 1).offsetX, 0);
  EXPECT_EQ(PositionedMember(TLayersFont::Main(aacute), 1).offsetY, 0);
  EXPECT_TRUE(PositionedMember(TLayersFont::Main(aacute), 1).IdentityMatrix());
  EXPECT_EQ(TLayersFont::Main(aacute).Metrics().IntValueAW(), 500);  // the mark adds no advance
  // A leading mark is placed as a base: a follows its zero advance.
  EXPECT_EQ(PositionedMember(TLayersFont::Main(leading), 1).offsetX, 0);
  EXPECT_EQ(TLayersFont::Main(leading).Metrics().IntValueAW(), 500);
}

// Anchors of the font: a class "top" and real anchors on the default master.
struct TAnchorPositioningFont : TPositioningFont {
  // Both members reach into the font of the base class, which C++ constructs before them. Their
  // order also counts: top is created after the anchors reference is bound.
  TGlyphAnchors& anchors = font.FeatureSet().Anchors();
  TAnchorClass* top = font.FeatureSet().AnchorClasses().CreateClass(u"top");

  // Clearing the null flag is what makes the anchor present. Coordinates cannot tell, since 0, 0
  // is a real position, as the dot of the ligature test uses it.
  void Set(TOTGPOSAnchor& aAnchor, int16_t aX, int16_t aY) {
    aAnchor.SetIsNULL(false);
    aAnchor.SetXCoord(aX);
    aAnchor.SetYCoord(aY);
  }
  // The type is set as well as the anchor: a glyph that is not of type gotMark would be placed as
  // a base. The true passed to ForceAnchor selects the mark's side of the class; bases pass false.
  TGlyphContainer& Mark(TTextView aName, int32_t aCodepoint, int16_t aX, int16_t aY) {
    TGlyphContainer& mark = Base(aName, aCodepoint, 0, 0);
    font.BeginUpdate();
    mark.SetOTType(gotMark);
    font.EndUpdate(false);
    for (TFontMaster* master : {regular, bold}) Set(anchors.ForceAnchor(mark, top, true, 0, master), aX, aY);
    return mark;
  }
};

TEST(MemberPositioning, MarksMeetTheirBaseAnchors) {
  TAnchorPositioningFont f;
  TGlyphContainer& a = f.Base(u"a", 0x61, 500, 500);
  // The base's anchor at 250, 700 and the mark's at 50, 10 must coincide, so the mark moves by 250
  // - 50 = 200 and 700 - 10 = 690. Its advance is zero and the composite keeps the 500 of its
  // base.
  for (TFontMaster* master : {f.regular, f.bold}) f.Set(f.anchors.ForceAnchor(a, f.top, false, 0, master), 250, 700);
  TGlyphContainer& acute = f.Mark(u"acutecomb", 0x0301, 50, 10);
  TGlyphContainer& aacute = f.Composite(u"aacute", {&a, &acute});
  f.Position(aacute);
  for (TFontMaster* master : {f.regular, f.bold}) {
    TGlyphLayerMaster& layer = *aacute.Layers()->FindByMaster(*master);
    EXPECT_EQ(PositionedMember(layer, 1).offsetX, 200);
    EXPECT_EQ(PositionedMember(layer, 1).offsetY, 690);
    EXPECT_EQ(layer.Metrics().IntValueAW(), 500);
  }
  // The base's anchor came over to the composite.
  const TOTGPOSAnchor* carried = f.anchors.FindAnchor(&aacute, f.top, false, 0, f.regular);
  // Composites are given the anchors of their bases so that further marks can attach to them. The
  // base stands at the origin, so x stays 250.
  ASSERT_TRUE(TOTGPOSAnchor::IsValid(carried));
  EXPECT_EQ(carried->XCoord(), 250);
}

TEST(MemberPositioning, MarksOnALigatureTakeItsComponentsInTurn) {
  TAnchorPositioningFont f;
  // Passes -1 for the codepoint: a ligature reached through its components needs no character of
  // its own.
  TGlyphContainer& lig = f.Base(u"f_f_i", -1, 900, 900);
  f.font.BeginUpdate();
  lig.SetOTType(gotLigature);
  // The component count is set before the anchors, which are then made for the indexes 0 to 2.
  lig.SetLigaCompCount(3);
  f.font.EndUpdate(false);
  for (int32_t c = 0; c < 3; ++c)
    for (TFontMaster* master : {f.regular, f.bold})
      f.Set(f.anchors.ForceAnchor(lig, f.top, false, c, master), static_cast<int16_t>(100 + 300 * c), 700);
  TGlyphContainer& dot = f.Mark(u"dotaccentcomb", 0x0307, 0, 0);
  TGlyphContainer& composite = f.Composite(u"f_f_i.dots", {&lig, &dot, &dot, &dot, &dot});
  f.Position(composite);
  std::vector<double> offsets;
  for (int32_t j = 1; j <= 4; ++j) offsets.push_back(PositionedMember(TLayersFont::Main(composite), j).offsetX);
  // The components' anchors lie at 100, 400 and 700 and the dot's own at 0, so the offsets are the
  // anchors themselves. The fourth dot finds no component left and stays on the last one, at 700.
  EXPECT_EQ(offsets, (std::vector<double>{100, 400, 700, 700}));
}

TEST(MemberPositioning, CursiveBasesJoinExitToEntry) {
  TAnchorPositioningFont f;
  TGlyphContainer& x = f.Base(u"x", 0x78, 500, 500);
  TGlyphContainer& y = f.Base(u"y", 0x79, 600, 600);
  for (TFontMaster* master : {f.regular, f.bold}) {
    // The exit of x at 400, 100 must meet the entry of y at 50, 20, which puts y at 400 - 50 = 350
    // and 100 - 20 = 80. The entry of x and the exit of y take no part in the join; they become
    // the outer ends of the composite.
    f.Set(f.anchors.ForceEntry(x, master), 0, 5);
    f.Set(f.anchors.ForceExit(x, master), 400, 100);
    f.Set(f.anchors.ForceEntry(y, master), 50, 20);
    f.Set(f.anchors.ForceExit(y, master), 550, 30);
  }
  TGlyphContainer& xy = f.Composite(u"x_y", {&x, &y});
  f.Position(xy);
  TGlyphLayerMaster& layer = TLayersFont::Main(xy);
  EXPECT_EQ(PositionedMember(layer, 1).offsetX, 350);
  EXPECT_EQ(PositionedMember(layer, 1).offsetY, 80);
  // Left to right the pen stands after the joined base, as HarfBuzz has it.
  EXPECT_EQ(layer.Metrics().IntValueAW(), 950);
  const TOTGPOSAnchor* entry = f.anchors.FindEntry(&xy, f.regular);
  const TOTGPOSAnchor* exit = f.anchors.FindExit(&xy, f.regular);
  ASSERT_TRUE(TOTGPOSAnchor::IsValid(entry));
  ASSERT_TRUE(TOTGPOSAnchor::IsValid(exit));
  // The composite's entry is that of its first base, unmoved. Its exit is that of the last base,
  // moved with it: 550 + 350 = 900 and 30 + 80 = 110.
  EXPECT_EQ(entry->XCoord(), 0);
  EXPECT_EQ(entry->YCoord(), 5);
  EXPECT_EQ(exit->XCoord(), 900);
  EXPECT_EQ(exit->YCoord(), 110);
}

// The outer composite needs the advance of the inner one, so a_b has to be positioned before a_b_a
// can place its second member. Asking for the outer glyph alone must therefore reach the inner
// one.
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
  // The advance of a_b after its own positioning, 500 + 600. Had the outer glyph been placed
  // first, the offset would come from an advance not yet worked out.
  EXPECT_EQ(PositionedMember(TLayersFont::Main(aba), 1).offsetX, 1100);
  // Positioned once per bracket: a second call leaves a hand-made change.
  PositionedMember(TLayersFont::Main(aba), 1).offsetX = 5;
  // The processed flag set by the first call turns this one into a no-op, so the 5 survives.
  // Whoever edits members inside a bracket cannot count on a second call to correct them.
  aba.DoPositionGlyphMembers();
  EXPECT_EQ(PositionedMember(TLayersFont::Main(aba), 1).offsetX, 5);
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
  // This layer is expected to go away: the layers of a positioned composite follow the masters its
  // members have, in both directions.
  composite.Layers()->ForceMaster(*f.bold, false);  // no member has a bold layer
  TGlyphContainer& hybrid = f.Composite(u"hybrid", {&a});
  // A contour of its own beside the member makes the glyph no pure composite. Its member a has a
  // bold layer, so the layer count of 1 below also shows that none was added.
  AddSquare(TLayersFont::Main(hybrid).Outline(), 0, 0, 10);
  TLayersFont::Main(hybrid).Metrics().InitAW(900);
  f.Position(composite);
  f.Position(hybrid);
  EXPECT_EQ(composite.Layers()->Count(), 1);
  EXPECT_EQ(PositionedMember(TLayersFont::Main(composite), 1).offsetX, 300);
  EXPECT_EQ(hybrid.Layers()->Count(), 1);
  EXPECT_EQ(TLayersFont::Main(hybrid).Metrics().IntValueAW(), 900);  // not a composite: untouched
}

TEST(AutoAttach, ChangeReportRepositionsTheUsersOfAChangedGlyph) {
  TPositioningFont f;
  TGlyphContainer& a = f.Base(u"a", 0x61, 500, 500);
  TGlyphContainer& b = f.Base(u"b", 0x62, 600, 600);
  TGlyphContainer& ab = f.Composite(u"a_b", {&a, &b});
  f.font.BeginUpdate();
  // Clears a flag that linked metrics set again, so that finding it set afterwards proves that
  // they ran for the glyph.
  for (TGlyphContainer* glyph : {&a, &b, &ab}) MarkLinkedMetricsUnrun(*glyph);
  TLayersFont::Main(a).Metrics().InitAW(700);
  // Reports a as changed; nothing is called on a_b itself. Closing the bracket has to find it as a
  // user of a and place b at 700, with an advance of 700 + 600 = 1300.
  a.TypePropertyChanged();
  f.font.EndUpdate();
  EXPECT_EQ(PositionedMember(TLayersFont::Main(ab), 1).offsetX, 700);
  EXPECT_EQ(TLayersFont::Main(ab).Metrics().IntValueAW(), 1300);
  // Each glyph's linked metrics ran, the composite's inside its positioning.
  for (TGlyphContainer* glyph : {&a, &b, &ab}) EXPECT_TRUE(LinkedMetricsRan(*glyph)) << ToUtf8(glyph->Name());

  // Switches off the separate pass over changed glyphs. The composite's metrics still run, because
  // they belong to its positioning; a and b, which are not positioned, stay unrun.
  f.font.SetAutoUpdateLinkedMetrics(false);
  f.font.BeginUpdate();
  for (TGlyphContainer* glyph : {&a, &b, &ab}) MarkLinkedMetricsUnrun(*glyph);
  a.TypePropertyChanged();
  f.font.EndUpdate();
  EXPECT_TRUE(LinkedMetricsRan(ab));
  EXPECT_FALSE(LinkedMetricsRan(a));
  EXPECT_FALSE(LinkedMetricsRan(b));
}

TEST(LinkedMetrics, UpdateOncePerBracketAndDropBoxesWhenAsked) {
  TLayersFont f;
  TGlyphContainer& a = f.Glyph(u"a");
  AddSquare(TLayersFont::Main(a).Outline(), 0, 0, 100);
  TOutlineBase& outline = TLayersFont::Main(a).Outline();
  // Reading the box first fills the outline's cache, without which the edit below could not show
  // that the cached box is dropped.
  EXPECT_EQ(outline.BoundingBox().Right, 100);
  f.font.BeginUpdate();
  a.MarkChanging();
  MarkLinkedMetricsUnrun(a);
  (*outline.Elements().OutlineContours()[0])[2]->Coordinate.X = 250;  // behind the outline's back
  // Passing true drops the cached boxes, so the moved point counts and the right edge becomes 250.
  // The call also ends the changing state and leaves the mark that makes a second call in this
  // bracket do nothing.
  a.UpdateLinkedMetrics(true);
  EXPECT_FALSE(a.States().Contains(gsChanging));
  EXPECT_TRUE(a.States().Contains(gsProcessedLinkedMetrics));
  EXPECT_EQ(outline.BoundingBox().Right, 250);
  EXPECT_TRUE(LinkedMetricsRan(a));
  MarkLinkedMetricsUnrun(a);
  a.UpdateLinkedMetrics(true);
  f.font.EndUpdate(false);
  EXPECT_FALSE(LinkedMetricsRan(a));  // once per bracket
}

TEST(LinkedMetrics, ExpressionsOfTheGlyphFollowTheirReferences) {
  TPositioningFont f;
  TGlyphContainer& o = f.Base(u"o", 0x6F, 500, 560);
  TGlyphContainer& n = f.Base(u"n", 0x6E, 400, 400);
  // The value follows the advance of o in the same master: 500 + 10 = 510, in place of the 400
  // that n was given.
  SetLayerExpression(n, edAW, u"aw(o)+10");
  f.font.ProcessAutoAttach();
  EXPECT_EQ(TLayersFont::Main(n).Metrics().IntValueAW(), 510);
  // The expression below looks the master up by name, so the name has to be there before it is
  // evaluated. It then reads 560 from the bold layer of o, although the expression sits in the
  // default layer of n.
  f.bold->SetName(u"Bold");
  SetLayerExpression(n, edAW, u"aw(o,Bold)");
  f.font.ProcessAutoAttach();
  EXPECT_EQ(TLayersFont::Main(n).Metrics().IntValueAW(), 560);
  EXPECT_TRUE(TLayersFont::Main(n).Metrics().ExpressionValidAW());
  (void)o;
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
  // An empty bracket clears the states left by building the glyphs; otherwise the setup itself
  // would count as changes in the checks below.
  f.font.BeginUpdate();
  f.font.EndUpdate(false);  // every layer state reset

  f.font.BeginUpdate();
  AddSquare(TLayersFont::Main(a).Outline(), 0, 0, 100);
  // Asking c walks down through b to a and marks each glyph on the way that depends on the change.
  // That is why b carries the flag below without having been asked.
  EXPECT_TRUE(c.HasMemberChanges());
  EXPECT_TRUE(c.States().Contains(gsOutlineChanged));
  EXPECT_TRUE(b.States().Contains(gsOutlineChanged));
  EXPECT_TRUE(TLayersFont::Main(c).States().Contains(lsOutlineChanged));  // marked changed on the way
  EXPECT_FALSE(other.HasMemberChanges());
  // A negative answer is remembered as well, so a glyph without changes is not walked again within
  // the bracket.
  EXPECT_TRUE(other.States().Contains(gsProcessedOutlineChanged));
  EXPECT_FALSE(loop1.HasMemberChanges());  // a cycle ends

  // Changed outlines and changed glyphs are tracked apart: the square added to a is a member
  // change for c but not a changed dependency.
  EXPECT_FALSE(c.HasChangedDependancy());
  EXPECT_TRUE(c.States().Contains(gsProcessedChanged));
  f.font.EndUpdate(false);

  // The new bracket is needed: c has a remembered "no" from the previous one, which would hide the
  // change made to a here.
  f.font.BeginUpdate();
  a.MarkChanged();
  EXPECT_TRUE(c.HasChangedDependancy());
  EXPECT_TRUE(b.States().Contains(gsChanged));
  // The glyphs of the loop use each other and not a, so the walk has to end and answer no.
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
  // Attached after the setup brackets, so the log holds the calls of the one bracket under test.
  auto listener = testing::Listen(f.font);
  f.font.BeginUpdate();
  AddSquare(TLayersFont::Main(a).Outline(), 0, 0, 100);
  f.font.EndUpdate();
  f.font.RemoveListener(listener.get());
  // Only a was edited; b is reported because it uses a, and c, which uses neither, is left out.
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
  // This flag and the next have no ground in the font. The update has to take them away as well as
  // set the right ones, which is why the tests below compare whole flag sets.
  b.DoFlagChange({gfIsColorGlyphMember}, {});  // stale
  layer.DoFlagChange({gfUVS}, {});             // stale
  f.font.UniVarSequences().AddSequence(0x61, 0xFE00, &ab);
  f.font.UpdateGlyphMemberFlags();
  // Having a colour layer does not flag a itself; the flag goes to the glyph used as the layer.
  // What a gets comes from its use in a_b.
  EXPECT_EQ(a.Flags(), TGlyphContainerFlags{gfIsCompositeGlyphMember});
  EXPECT_EQ(b.Flags(), TGlyphContainerFlags{gfIsCompositeGlyphMember});
  EXPECT_EQ(layer.Flags(), TGlyphContainerFlags{gfIsColorGlyphMember});
  EXPECT_EQ(ab.Flags(), TGlyphContainerFlags{gfUVS});
  EXPECT_TRUE(b.IsUsed());  // unmapped, used as a member

  // Through the change report: a member taken out loses its flag.
  f.font.BeginUpdate();
  // Element 1 is b, its last use in the font. As it has no character either, it ends up both
  // unflagged and unused.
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
  // Sets layout flags that nothing in the font supports, together with a member flag that belongs
  // to another pass. The first two must go and the member flag must stay, although no composite
  // uses the glyph.
  a.DoFlagChange({gfOTLFGSUB, gfOTLFGPOS, gfIsCompositeGlyphMember}, {});
  a.SetLigaCompCountCalc(2);
  f.font.MarkLayoutGlyphFlags(true);
  EXPECT_EQ(a.Flags(), TGlyphContainerFlags{gfIsCompositeGlyphMember});
  EXPECT_EQ(a.OTTypeCalc(), gotBase);
  // The calculated component count starts again from 0, so the 2 set above does not outlive the
  // pass.
  EXPECT_EQ(a.LigaCompCountCalc(), 0);
}

TEST(GlyphMasters, CollectMastersAndInkBoxAtALayer) {
  TLayersFont f(true);
  TGlyphContainer& a = f.Glyph(u"a");
  AddSquare(TLayersFont::Main(a).Outline(), 10, 20, 100);
  TFontMasterReferenceList masters;
  a.CollectMasters(masters);
  // The font has two masters, but a master is collected only when the glyph has a layer for it,
  // and a has no bold layer yet.
  EXPECT_EQ(masters.Count(), 1);
  AddSquare(a.Layers()->ForceMaster(*f.bold, false).Outline(), 0, 0, 300);
  a.CollectMasters(masters);
  // Collecting into a list that already holds the masters adds no duplicates, so one list can
  // gather the masters of several glyphs.
  a.CollectMasters(masters);
  ASSERT_EQ(masters.Count(), 2);
  EXPECT_EQ(masters.Items(0), f.regular);
  EXPECT_EQ(masters.Items(1), f.bold);
  // The square of 100 units placed at 10, 20 reaches to 110, 120. Each master answers from its own
  // layer, so the larger bold square does not show here.
  EXPECT_EQ(a.BoundingBoxInk(*f.regular), (TDoubleRect{10, 20, 110, 120}));
  EXPECT_EQ(a.BoundingBoxInk(*f.bold).Right, 300);
  TGlyphContainer& empty = f.Glyph(u"empty");
  // A glyph without contours gives the zero rectangle, which a caller cannot tell from a box at
  // the origin with no size.
  EXPECT_EQ(empty.BoundingBoxInk(*f.regular), TDoubleRect{});
}

}  // namespace
}  // namespace glyphtide
