// The glyph's views of its default layer (selection, formula, characters),
// its metrics issues and its selection notices.
#include <gtest/gtest.h>

#include <functional>

#include "container/character_container.h"
#include "container/tests/layers_test_support.h"
#include "container/unicode_ranges.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::AddSquare;
using testing::SetMembers;
using testing::TLayersFont;

// Compares addresses, so MainSelection must hand out the default layer's own object and not a
// copy. A glyph whose layers were cleared has none, and the caller gets null.
TEST(GlyphContainerMembers, MainSelectionIsTheDefaultLayersOwn) {
  TLayersFont f(true);
  TGlyphContainer& glyph = f.Glyph(u"a");
  EXPECT_EQ(glyph.MainSelection(), &TLayersFont::Main(glyph).OwnSelection());
  TGlyphContainer& bare = f.Glyph(u"b");
  bare.Layers()->Clear();
  EXPECT_EQ(bare.MainSelection(), nullptr);
}

TEST(GlyphContainerMembers, ToFormulaJoinsTheMemberNames) {
  TLayersFont f;
  TGlyphContainer& a = f.Glyph(u"a");
  TGlyphContainer& acute = f.Glyph(u"acutecomb");
  TGlyphContainer& aacute = f.Glyph(u"aacute");
  EXPECT_EQ(aacute.ToFormula(), u"");
  // The formula follows the member list as it stands: the mark listed twice appears twice, in
  // order, with nothing merged.
  SetMembers(TLayersFont::Main(aacute), {&a, &acute, &acute});
  EXPECT_EQ(aacute.ToFormula(), u"a+acutecomb+acutecomb");
  AddSquare(TLayersFont::Main(a).Outline(), 0, 0, 10);
  EXPECT_EQ(a.ToFormula(), u"") << "paths are no members";
  TGlyphContainer& bare = f.Glyph(u"bare");
  bare.Layers()->Clear();
  EXPECT_EQ(bare.ToFormula(), u"");
}

TEST(GlyphContainerMembers, AddCharactersToRangeFollowsTheCodePoints) {
  TLayersFont f;
  TGlyphContainer& glyph = f.Glyph(u"a");
  f.font.AddCharacter(0x61, glyph.GlyphIndex());
  f.font.AddCharacter(0x251, glyph.GlyphIndex());
  // Goes straight into the glyph's list and past AddCharacter, so the font holds no character for
  // 0x62. The glyph then has three code points, but the range must receive only two, still in
  // ascending order.
  glyph.CodePoints().Insert(1, 0x62);  // no character of the font
  TCharacterRange range;
  glyph.AddCharactersToRange(range);
  ASSERT_EQ(range.Count(), 2);
  EXPECT_EQ(range[0]->Codepoint(), 0x61);
  EXPECT_EQ(range[1]->Codepoint(), 0x251);
  // Brings the glyph's list back in line with the font's characters before the font is destroyed.
  glyph.CodePoints().Remove(0x62);
}

// A glyph mapped to U+00A0 (used, being mapped) whose advance differs from
// the U+0020 glyph's.
TEST(GlyphContainerMembers, NoBreakSpaceAdvanceAgainstSpace) {
  struct Case {
    double nbspAdvance, spaceAdvance;
    bool mapSpace, issue;
  };
  // An advance 100 units off is an issue, one 0.4 off is not. Without a glyph mapped to U+0020
  // there is nothing to compare with, so even 600 against 500 passes.
  const Case cases[] = {
      {600, 500, true, true}, {500, 500, true, false}, {500.4, 500, true, false}, {600, 500, false, false}};
  for (const Case& c : cases) {
    TLayersFont f;
    f.font.BeginUpdate();
    TGlyphContainer& space = f.Glyph(u"space");
    TGlyphContainer& nbsp = f.Glyph(u"uni00A0");
    TLayersFont::Main(space).Metrics().InitAW(c.spaceAdvance);
    TLayersFont::Main(nbsp).Metrics().InitAW(c.nbspAdvance);
    // The glyph named space exists in every case and only its mapping varies, so the last case
    // shows that the space is looked up by code point and not by name.
    if (c.mapSpace) f.font.AddCharacter(0x20, space.GlyphIndex());
    f.font.AddCharacter(0xA0, nbsp.GlyphIndex());
    f.font.EndUpdate(false);
    ASSERT_TRUE(nbsp.IsUsed());
    EXPECT_EQ(nbsp.HasOutlineMetricsIssues(), c.issue)
        << c.nbspAdvance << " against " << c.spaceAdvance << (c.mapSpace ? "" : " (no space)");
  }
}

TEST(GlyphContainerMembers, ColorMetricsIssuesOfAnyMasterLayer) {
  TLayersFont f(true);
  TGlyphContainer& glyph = f.Glyph(u"a");
  TGlyphContainer& colour = f.Glyph(u"a.colour");
  TLayersFont::Main(glyph).Metrics().InitAW(500);
  TLayersFont::Main(colour).Metrics().InitAW(500);
  glyph.Layers()->ForceMaster(*f.bold, false).Metrics().InitAW(500);
  EXPECT_FALSE(glyph.HasColorMetricsIssues()) << "no colour layers";
  glyph.ColorGlyphs().Add(colour, 0);
  EXPECT_FALSE(glyph.HasColorMetricsIssues());
  // The default layer still agrees at 500, so a check that stopped there would miss this 700; one
  // differing master layer is enough.
  glyph.Layers()->FindByMaster(*f.bold)->Metrics().InitAW(700);
  EXPECT_TRUE(glyph.HasColorMetricsIssues()) << "the bold layer's advance differs";
}

TEST(GlyphContainerMembers, AnchorSelectionChangesMarkTheGlyph) {
  TLayersFont f;
  TGlyphContainer& glyph = f.Glyph(u"a");
  struct Case {
    const char* change;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"AddSelection", [&] { glyph.AnchorSelection().AddSelection(1, false, 0); }},
      {"RemoveSelection", [&] { glyph.AnchorSelection().RemoveSelection(1, false, 0); }},
      {"SelectionChanged", [&] { glyph.SelectionChanged(&glyph); }},
  };
  for (const Case& c : cases) {
    f.font.BeginUpdate();
    // Clears what earlier cases left on the shared glyph, so the flag seen below can come only
    // from run; it is read before EndUpdate closes the update.
    glyph.ResetStates();
    c.run();
    EXPECT_TRUE(glyph.States().Contains(gsAnchorSelectionChanged)) << c.change;
    f.font.EndUpdate(false);
  }
}

}  // namespace
}  // namespace glyphtide
