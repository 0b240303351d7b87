// What an outline learns from and does through its member glyphs in a real
// font: changed and changing dependencies, nested positioning, pending
// horizontal differences, the generated name, the members' masters, and the
// layer's selection counts, decomposition of members pending deletion and
// repairs.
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

// The reference points into the glyph's live layer, so what a test adds or moves through it is
// what later queries see.
TOutlineBase& MainOutline(TGlyphContainer& aGlyph) { return TLayersFont::Main(aGlyph).Outline(); }

// Gives write access to one member, so a test can plant an offset before a call and read it back
// afterwards. The index is used unchecked, so the layer must already hold that many members.
TCompositeMember& LinkedMember(TGlyphLayerMaster& aLayer, int32_t aIndex) {
  return *aLayer.Outline().Elements().OutlineComponents().Items(aIndex);
}

// The question is asked of outlines that use the changed glyph directly (b) and through another
// glyph (c). The answer has to come from walking down through members, because only a is marked.
TEST(OutlineMemberLinks, ChangedDependencyReachesEveryUser) {
  TLayersFont f;
  TGlyphContainer& a = f.Glyph(u"a");
  AddSquare(MainOutline(a), 0, 0, 10);
  TGlyphContainer& b = f.Glyph(u"b");  // uses a
  TGlyphContainer& c = f.Glyph(u"c");  // uses b
  TGlyphContainer& other = f.Glyph(u"other");
  TGlyphContainer& loop = f.Glyph(u"loop");
  SetMembers(TLayersFont::Main(b), {&a});
  SetMembers(TLayersFont::Main(c), {&b});
  SetMembers(TLayersFont::Main(other), {&loop});
  SetMembers(TLayersFont::Main(loop), {&loop});
  // An empty bracket settles what the setup itself changed. Without it the first expectation in
  // the next bracket could see leftovers from building the glyphs.
  f.font.BeginUpdate();
  f.font.EndUpdate(false);

  f.font.BeginUpdate();
  EXPECT_FALSE(MainOutline(c).HasChangedDependancy());
  f.font.EndUpdate(false);

  f.font.BeginUpdate();
  // Only a is marked. c holds b and b holds a, so a true answer for c proves that the search goes
  // deeper than the direct members.
  a.MarkChanged();
  EXPECT_TRUE(MainOutline(c).HasChangedDependancy());
  EXPECT_TRUE(MainOutline(b).HasChangedDependancy());
  EXPECT_TRUE(c.Layers()->HasChangedDependancy());
  EXPECT_FALSE(MainOutline(other).HasChangedDependancy());  // the cycle ends
  EXPECT_FALSE(MainOutline(a).HasChangedDependancy());      // no members
  f.font.EndUpdate(false);
}

// The outline query looks at the members of that one outline, while the glyph query covers the
// glyph's layers. Below the first level both look into the other layers of a member too, which is
// what d and x are built to show.
TEST(OutlineMemberLinks, ChangingDependencyCollectsStatesAtAnyDepthAndLayer) {
  TLayersFont f(true);
  TGlyphContainer& a = f.Glyph(u"a");
  AddSquare(MainOutline(a), 0, 0, 10);
  TGlyphContainer& b = f.Glyph(u"b");  // uses a
  TGlyphContainer& c = f.Glyph(u"c");  // uses b
  TGlyphContainer& e = f.Glyph(u"e");
  AddSquare(MainOutline(e), 0, 0, 10);
  TGlyphContainer& d = f.Glyph(u"d");  // its bold layer alone uses e
  TGlyphContainer& x = f.Glyph(u"x");  // uses d
  TGlyphContainer& loop = f.Glyph(u"loop");
  SetMembers(TLayersFont::Main(b), {&a});
  SetMembers(TLayersFont::Main(c), {&b});
  AddSquare(MainOutline(d), 0, 0, 10);
  // d's regular layer holds just a square, so e can be reached solely through the bold layer. This
  // separates the outline answer for d (no) from the glyph answer for d (yes).
  SetMembers(d.Layers()->ForceMaster(*f.bold, false), {&e});
  SetMembers(TLayersFont::Main(x), {&d});
  SetMembers(TLayersFont::Main(loop), {&loop});
  f.font.BeginUpdate();
  f.font.EndUpdate(false);

  f.font.BeginUpdate();
  EXPECT_FALSE(MainOutline(c).HasChangingDependancy().Contains(gsChanging));
  EXPECT_FALSE(c.HasChangingDependancy());
  a.MarkChanging();
  e.MarkChanging();
  loop.MarkChanging();
  EXPECT_TRUE(MainOutline(c).HasChangingDependancy().Contains(gsChanging));  // through b, which is not changing
  EXPECT_TRUE(c.HasChangingDependancy());
  EXPECT_TRUE(b.HasChangingDependancy());
  // A glyph's own state does not count as a dependency: a is changing but has no members. loop
  // differs because it is its own member.
  EXPECT_FALSE(a.HasChangingDependancy());
  EXPECT_TRUE(MainOutline(x).HasChangingDependancy().Contains(gsChanging));  // through d's bold layer
  EXPECT_FALSE(MainOutline(d).HasChangingDependancy().Contains(gsChanging));
  EXPECT_TRUE(d.HasChangingDependancy());
  EXPECT_TRUE(loop.HasChangingDependancy());  // a cycle ends
  f.font.EndUpdate(false);
}

// Two masters; glyphs with a square and an advance in each.
struct TLinkedFont : TLayersFont {
  TLinkedFont() : TLayersFont(true) {}

  // Both layers get the same square and the same advance, so a position computed from the advance
  // is the same in either master.
  TGlyphContainer& Base(TTextView aName, int32_t aAdvance) {
    TGlyphContainer& glyph = Glyph(aName);
    for (TFontMaster* master : {regular, bold}) {
      TGlyphLayerMaster& layer = glyph.Layers()->ForceMaster(*master, false);
      AddSquare(layer.Outline(), 0, 0, 100);
      layer.Metrics().InitAW(aAdvance);
    }
    return glyph;
  }
};

// The call starts at outer, yet the glyph that gets positioned is its member ab, and only when ab
// has auto attach set. Both settings run against a fresh font.
TEST(OutlineMemberLinks, AutoAttachPositionsOnlyMembersThatAskForIt) {
  for (const bool autoAttach : {true, false}) {
    TLinkedFont f;
    TGlyphContainer& a = f.Base(u"a", 500);
    TGlyphContainer& b = f.Base(u"b", 600);
    TGlyphContainer& ab = f.Glyph(u"a_b");
    // Just the regular layer gets members, so ab starts with one layer. The count of 2 below
    // therefore comes from the call itself.
    SetMembers(TLayersFont::Main(ab), {&a, &b});
    ab.SetAutoAttach(autoAttach);
    TGlyphContainer& outer = f.Glyph(u"outer");
    SetMembers(TLayersFont::Main(outer), {&ab, &a});
    // The 7 is a marker: attaching outer's own members would replace it with a position taken from
    // the advances.
    LinkedMember(TLayersFont::Main(outer), 1).offsetX = 7;

    f.font.BeginUpdate();
    MainOutline(outer).Elements().ComponentsAutoAttach();
    // With auto attach, b is placed where a's advance ends, at 500. Without it the offset stays at
    // its initial 0.
    EXPECT_EQ(LinkedMember(TLayersFont::Main(ab), 1).offsetX, autoAttach ? 500 : 0) << autoAttach;
    EXPECT_EQ(ab.Layers()->Count(), autoAttach ? 2 : 1) << autoAttach;  // the members' bold master joined
    EXPECT_EQ(ab.States().Contains(gsAutoAttachProcessed), autoAttach);
    EXPECT_EQ(LinkedMember(TLayersFont::Main(outer), 1).offsetX, 7);  // its own members stay
    f.font.EndUpdate(false);
  }
}

// A member whose glyph stores a left bearing different from its ink is moved back by that
// difference, and a member whose glyph has none is left alone.
TEST(OutlineMemberLinks, MembersMoveBackByTheirGlyphsPendingDifference) {
  TLayersFont f;
  TGlyphContainer& shifted = f.Glyph(u"shifted");
  AddSquare(MainOutline(shifted), 0, 0, 100);
  // The ink starts at 0 but the stored left bearing is 30, which leaves a difference of 30 waiting
  // to be applied to the glyph shifted.
  TLayersFont::Main(shifted).Metrics().InitHmtxMetrics(30, 500);
  TGlyphContainer& still = f.Glyph(u"still");
  AddSquare(MainOutline(still), 0, 0, 100);
  TGlyphContainer& composite = f.Glyph(u"composite");
  SetMembers(TLayersFont::Main(composite), {&shifted, &still});
  // At offset 100 the shifted square spans 100 to 200 while still spans 0 to 100, so the left edge
  // is 0. Asking for the box before the move means the later check would catch a stale cached one.
  LinkedMember(TLayersFont::Main(composite), 0).offsetX = 100;
  ASSERT_EQ(MainOutline(composite).BoundingBox().Left, 0);

  TLayersFont::Main(composite).ProcessHorDiff();
  // 100 - 30 = 70, so the square then spans 70 to 170 and sets the right edge checked below.
  EXPECT_EQ(LinkedMember(TLayersFont::Main(composite), 0).offsetX, 70);
  EXPECT_EQ(LinkedMember(TLayersFont::Main(composite), 1).offsetX, 0);
  // The list told the outline, so the boxes follow the move.
  EXPECT_EQ(MainOutline(composite).BoundingBox().Right, 170);
}

// Member names are joined with underscores. A suffix such as .sc moves to the end, a shared script
// tag such as -ar is written once, and an empty result stands for no usable name.
TEST(OutlineMemberLinks, GeneratedNameJoinsTheMembersAsLigatureComponents) {
  struct TMemberGlyph {
    const char16_t* name;
    // A negative value leaves the glyph without a character; zero or more maps that character to
    // it.
    int32_t codepoint;
  };
  struct Case {
    std::vector<TMemberGlyph> members;
    const char16_t* expected;
  };
  const Case cases[] = {
      {{{u"f", -1}, {u"i", -1}}, u"f_i"},
      {{{u"uni0066", 0x66}, {u"i", -1}}, u"f_i"},  // the standard name of the code point
      {{{u"a.sc", -1}, {u"b", -1}}, u"a_b.sc"},
      {{{u"beh-ar", -1}, {u"alef-ar.fina", -1}}, u"beh_alef-ar.fina"},
      {{{u"beh-ar", -1}, {u"a-latn", -1}}, u""},  // different scripts
      {{}, u""},
  };
  for (const Case& c : cases) {
    // Cases reuse names such as i and beh-ar, so a new font for each keeps glyphs and character
    // mappings from carrying over.
    TLayersFont f;
    std::vector<TGlyphContainer*> members;
    for (const TMemberGlyph& m : c.members) {
      TGlyphContainer& glyph = f.Glyph(m.name);
      AddSquare(MainOutline(glyph), 0, 0, 10);
      if (m.codepoint >= 0) f.font.AddCharacter(m.codepoint, glyph.GlyphIndex());
      members.push_back(&glyph);
    }
    TGlyphContainer& composite = f.Glyph(u"");
    SetMembers(TLayersFont::Main(composite), members);
    // The name is asked for twice, from the element list and from the font by glyph index, and
    // both routes must agree.
    EXPECT_EQ(MainOutline(composite).Elements().GenerateGlyphName(), TText(c.expected)) << ToUtf8(c.expected);
    EXPECT_EQ(f.font.GenerateGlyphNameBasicCo(composite.GlyphIndex()), TText(c.expected)) << ToUtf8(c.expected);
  }
}

TEST(OutlineMemberLinks, CollectMastersOfTheMemberGlyphsOnce) {
  TLayersFont f(true);
  TGlyphContainer& regularOnly = f.Glyph(u"r");
  AddSquare(MainOutline(regularOnly), 0, 0, 10);
  TGlyphContainer& both = f.Glyph(u"both");
  AddSquare(MainOutline(both), 0, 0, 10);
  AddSquare(both.Layers()->ForceMaster(*f.bold, false).Outline(), 0, 0, 20);
  TGlyphContainer& composite = f.Glyph(u"composite");
  AddSquare(MainOutline(composite), 0, 0, 5);  // paths add nothing

  TFontMasterReferenceList masters;
  MainOutline(composite).CollectMasters(masters);
  EXPECT_EQ(masters.Count(), 0);
  // The regular master is offered three times, by regularOnly twice and by both once, yet it is
  // listed once. It comes first because the first member brings it.
  SetMembers(TLayersFont::Main(composite), {&regularOnly, &both, &regularOnly});
  MainOutline(composite).CollectMasters(masters);
  ASSERT_EQ(masters.Count(), 2);
  EXPECT_EQ(masters.Items(0), f.regular);
  EXPECT_EQ(masters.Items(1), f.bold);
}

// Selected indexes are resolved against the elements, so the counts reflect what is really there
// and not how many indexes were stored.
TEST(OutlineMemberLinks, LayerSelectionInfoCountsValidElementsByKind) {
  TLayersFont f;
  TGlyphContainer& member = f.Glyph(u"m");
  AddSquare(MainOutline(member), 0, 0, 10);
  TGlyphContainer& glyph = f.Glyph(u"g");
  TGlyphLayerMaster& layer = TLayersFont::Main(glyph);
  AddSquare(layer.Outline(), 0, 0, 10);
  SetMembers(layer, {&member});
  AddSquare(layer.Outline(), 20, 0, 10);
  TGlyphLayerSelection& selection = *layer.Selection();
  // Elements 0 and 2 are the squares and 1 is the member, which gives two contours and one
  // component. Index 9 has no element behind it and must be skipped.
  for (const int32_t index : {0, 1, 2, 9}) selection.ElementSelection().AddSelection(index);
  selection.PointSelection().AddSelection(0, 1);

  TOutlineSelectionInfo info = layer.GetSelectionInfo();
  EXPECT_EQ(info.NumberOfComponents, 1);
  EXPECT_EQ(info.NumberOfConctours, 2);
  EXPECT_EQ(info.NumberOfPoints, 1);
  EXPECT_EQ(info.NumberOfColorGlyphs, 0);
}

TEST(OutlineMemberLinks, LayerDecomposesMembersPendingDeletionInOutlineAndMask) {
  TLayersFont f;
  TGlyphContainer& gone = f.Glyph(u"gone");
  AddSquare(MainOutline(gone), 0, 0, 10);
  TGlyphContainer& kept = f.Glyph(u"kept");
  AddSquare(MainOutline(kept), 0, 0, 10);
  TGlyphContainer& glyph = f.Glyph(u"g");
  TGlyphLayerMaster& layer = TLayersFont::Main(glyph);
  SetMembers(layer, {&gone, &kept});
  // The mask is copied after the members are set, so it also refers to gone and has to be
  // decomposed along with the outline.
  layer.CopyToMask(false);
  // The selected element is the member that survives. An empty selection at the end thus shows
  // that the selection is dropped as a whole, not just for the element that was replaced.
  layer.Selection()->ElementSelection().AddSelection(1);
  gone.MarkForDeletion();  // no bracket ends: the glyph stays in the font

  layer.DecomposeComponentsMarkedForDeletion();
  for (TOutlineBase* outline : {&layer.Outline(), &layer.MaskOutline()}) {
    ASSERT_EQ(outline->Elements().Count(), 2);
    // In place: gone's square where its member stood.
    EXPECT_NE(outline->Elements()[0]->AsPath(), nullptr);
    EXPECT_NE(outline->Elements()[1]->AsComponent(), nullptr);  // kept
  }
  EXPECT_TRUE(layer.Selection()->ElementSelection().Empty());
}

// Decomposing in the regular layer alone would lose the bold shape of gone, so the glyph first has
// to gain a bold layer.
TEST(OutlineMemberLinks, GlyphLayersGainTheMastersOfMembersPendingDeletion) {
  TLayersFont f(true);
  TGlyphContainer& gone = f.Glyph(u"gone");
  AddSquare(MainOutline(gone), 0, 0, 10);
  AddSquare(gone.Layers()->ForceMaster(*f.bold, false).Outline(), 0, 0, 30);
  TGlyphContainer& glyph = f.Glyph(u"g");
  SetMembers(TLayersFont::Main(glyph), {&gone});

  glyph.Layers()->DecomposedComponentsMarkedForDeletion();  // nothing pending: nothing happens
  EXPECT_EQ(glyph.Layers()->Count(), 1);
  EXPECT_EQ(MainOutline(glyph).GlyphType(), gtComposite);

  gone.MarkForDeletion();  // no bracket ends: the glyph stays in the font
  glyph.Layers()->DecomposedComponentsMarkedForDeletion();
  ASSERT_EQ(glyph.Layers()->Count(), 2);
  // The sizes differ by master, so a right edge of 30 in bold proves that the shape came from
  // gone's bold layer and is no copy of the regular one.
  for (auto [master, size] : {std::pair{f.regular, 10.0}, std::pair{f.bold, 30.0}}) {
    TOutlineBase& outline = glyph.Layers()->FindByMaster(*master)->Outline();
    EXPECT_EQ(outline.GlyphType(), gtSimple);
    EXPECT_EQ(outline.BoundingBox().Right, size);
  }
}

// The repairs run one after another on the same outline, and each expected count builds on the one
// before: 4 contours, then 3, 2 and 1.
TEST(OutlineMemberLinks, LayerRepairsReachTheOutline) {
  TLayersFont f;
  TGlyphContainer& glyph = f.Glyph(u"g");
  TGlyphLayerMaster& layer = TLayersFont::Main(glyph);
  AddSquare(layer.Outline(), 0, 0, 100);
  AddSquare(layer.Outline(), 0, 0, 100);
  // The square runs from 32760 to 32860 and so passes 32767, the largest signed 16-bit coordinate.
  AddSquare(layer.Outline(), 32760, 0, 100);
  // The lone point lies within bounds and duplicates nothing, so it survives the first two repairs
  // and is left for the third.
  layer.Outline().Elements().AddPath(bcQuadraticTTF)->Contour().AddNewPointDouble(5, 5, true);
  layer.Selection()->ElementSelection().AddSelection(1);

  EXPECT_TRUE(layer.RemoveDuplicateElements());
  EXPECT_EQ(layer.Outline().NumberOfContours(), 3);
  EXPECT_FALSE(layer.Selection()->ElementSelection().Empty());  // kept by the plain forwards
  layer.ProcessElementsOutOfBounds();
  EXPECT_EQ(layer.Outline().NumberOfContours(), 2);
  EXPECT_TRUE(layer.Selection()->ElementSelection().Empty());
  layer.DeleteSinglePointContours();
  EXPECT_EQ(layer.Outline().NumberOfContours(), 1);
  // One square remains, and it has more than two points, so there is nothing to remove and the
  // result is false.
  EXPECT_FALSE(layer.RemoveContoursWithOneAndTwoPoints());
}

}  // namespace
}  // namespace glyphtide
