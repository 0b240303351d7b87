/*
 * Builds small fonts in memory and checks that a font container keeps glyph order, stored glyph
 * indexes, character mappings and change reports in step. Many cases open a bracket with
 * BeginUpdate, then mark, add or move glyphs, and rely on the outermost EndUpdate to remove the
 * marked ones, renumber the rest and tell the listener. The listener from the test support records
 * its reports as text in fCalls, so their order can be compared too. A glyph's place in the list
 * and its stored index can differ while a bracket is open, which is why the helpers read names and
 * indexes separately.
 */
#include <gtest/gtest.h>

#include "container/font_container.h"
#include "container/glyph_index_lookup.h"
#include "container/tests/container_test_support.h"
#include "outline/outline_metrics.h"

namespace glyphtide {
namespace {

std::vector<TText> Names(const TGlyphListEx& aList) {
  std::vector<TText> names;
  for (const TGlyphContainer* glyph : aList) names.push_back(glyph->Name());
  return names;
}

// Reads the index stored in each glyph, not its place in the list, so a result of 0, 1, 2 proves
// that renumbering has run.
std::vector<int32_t> ContainerIndexes(const TGlyphListEx& aList) {
  std::vector<int32_t> indexes;
  for (const TGlyphContainer* glyph : aList) indexes.push_back(glyph->GlyphIndex());
  return indexes;
}

// Names each glyph after its starting position, so a later list of names shows where every glyph
// came from. The bracket is closed before the caller attaches a listener, so none of these
// additions turn up in the reports it checks.
void AddNamedGlyphs(TFontContainer& aFont, int aCount) {
  aFont.BeginUpdate();
  for (int i = 0; i < aCount; ++i) aFont.AddGlyph()->SetName(IntToText(i));
  aFont.EndUpdate();
}

TEST(FontContainer, StagedDeletionMovesThenRemovesTheMarkedGlyphs) {
  TFontContainer font;
  AddNamedGlyphs(font, 7);
  font.AddCharacter(0x41, 2);
  font.AddCharacter(0x42, 3);
  auto listener = testing::Listen(font);

  font.BeginUpdate();
  font.Items(2)->MarkForDeletion();
  font.Items(5)->MarkForDeletion();
  // Both calls run inside the open bracket and leave the marked glyphs in the list, but at its end
  // and last one first. With 2 and 5 marked, 0 to 6 becomes 0, 1, 3, 4, 6, 5, 2. Glyph 3 thereby
  // drops to position 2, and the mapping of 0x42 has to follow it.
  font.PrepareForGlyphDeletion();
  font.DataForUndoStored();
  EXPECT_EQ(Names(font), (std::vector<TText>{u"0", u"1", u"3", u"4", u"6", u"5", u"2"}));
  // Position 6 now holds the glyph named 2, whose request to store undo data must be over once
  // DataForUndoStored has returned.
  EXPECT_FALSE(font.Items(6)->States().Contains(gsStoreDataForUndo));
  EXPECT_EQ(font.Characters().Count(), 1);  // the deleted glyph's character is gone
  EXPECT_EQ(font.GlyphIndexByCodepoint(0x42), 2);
  font.BeginUpdate();
  font.EndUpdate();  // inner: nothing leaves
  EXPECT_EQ(font.Count(), 7);
  font.EndUpdate();

  EXPECT_EQ(Names(font), (std::vector<TText>{u"0", u"1", u"3", u"4", u"6"}));
  EXPECT_EQ(ContainerIndexes(font), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  // The report gives the positions held before the move, in ascending order: 2 and 5, not the 6
  // and 5 where the glyphs stood when they were removed.
  EXPECT_EQ(listener->fCalls.at(1), "Deleted 2,5");
  EXPECT_FALSE(font.IsUpdating());
  font.RemoveListener(listener.get());
}

TEST(FontContainer, AGlyphDeletedWithoutTheUndoStepTakesItsCharactersAlong) {
  TFontContainer font;
  AddNamedGlyphs(font, 3);
  font.AddCharacter(0x41, 1);
  font.AddCharacter(0x42, 2);
  font.BeginUpdate();
  font.Items(1)->MarkForDeletion();
  // Marking alone is enough: EndUpdate drops glyph 1 together with its mapping of 0x41, and the
  // mapping of 0x42 moves from index 2 to 1.
  font.EndUpdate();

  EXPECT_EQ(Names(font), (std::vector<TText>{u"0", u"2"}));
  ASSERT_EQ(font.Characters().Count(), 1);
  EXPECT_EQ(font.Characters().Items(0)->Codepoint(), 0x42);
  EXPECT_EQ(font.GlyphIndexByCodepoint(0x41), -1);
  EXPECT_EQ(font.GlyphIndexByCodepoint(0x42), 1);
}

TEST(FontContainer, AddGlyphIndexesAtOnceInsertAtFrontRenumbersAll) {
  TFontContainer font;
  auto listener = testing::Listen(font);
  font.SetGlyphCount(2);
  TGlyphContainer* added = font.AddGlyph();
  // Appending shifts no other glyph, so the new index is right at once and, outside a bracket,
  // nothing is reported.
  EXPECT_EQ(added->GlyphIndex(), 2);
  EXPECT_FALSE(font.DirtyGlyphIndexes());
  EXPECT_TRUE(listener->fCalls.empty());

  // Inserting at the front shifts every glyph behind it, so the call renumbers and reports by
  // itself. The inserted part of the report covers four unnamed glyphs, which leaves just the
  // three commas between them.
  TGlyphContainer* first = font.InsertGlyph(0);
  EXPECT_EQ(ContainerIndexes(font), (std::vector<int32_t>{0, 1, 2, 3}));
  EXPECT_EQ(font.Items(0), first);
  EXPECT_FALSE(font.HaveGlyphIndexesChanged());  // reported at once
  // The glyphs made outside a bracket are still new.
  EXPECT_EQ(listener->fCalls, (std::vector<std::string>{"Begin", "Font 1", "Inserted ,,,", "End"}));
  // A position past the end is refused before the list changes, so the count stays at 4.
  EXPECT_THROW(font.InsertGlyph(9), Exception);
  EXPECT_EQ(font.Count(), 4);
  font.RemoveListener(listener.get());
}

TEST(FontContainer, InsertGlyphExIsNamedAndGetsTheDefaultAdvance) {
  // The default advance is six tenths of the units per em, rounded instead of cut off: 2048 gives
  // 1228.8 and so 1229, 1001 gives 600.6 and so 601.
  for (auto [unitsPerEm, advance] : {std::pair{1000, 600}, std::pair{2048, 1229}, std::pair{1001, 601}}) {
    testing::EnsureFontData();
    TFontContainer font;
    font.GlobalMetrics().SetUnitsPerEm(unitsPerEm);
    testing::EnsureDefaultMaster(font);
    font.SetGlyphCount(2);
    TGlyphContainer* glyph = font.InsertGlyphEx(1);
    EXPECT_EQ(glyph->Name(), u"_1");
    EXPECT_EQ(glyph->GlyphIndex(), 1);
    EXPECT_EQ(font.Items(2)->GlyphIndex(), 2);
    ASSERT_NE(glyph->DefaultMetrics(), nullptr);
    EXPECT_EQ(glyph->DefaultMetrics()->IntValueAW(), advance) << unitsPerEm;
  }
  // With no master there is no layer to carry an advance, yet the glyph is still inserted and
  // named after its position.
  TFontContainer withoutMaster;
  TGlyphContainer* glyph = withoutMaster.InsertGlyphEx(0);
  EXPECT_EQ(glyph->Name(), u"_0");
  EXPECT_EQ(glyph->DefaultMetrics(), nullptr);
}

TEST(FontContainer, AddCharacterExClassAndAdvanceFromTheCharacterData) {
  struct Case {
    bool symbol;
    int32_t codepoint;
    const char16_t* name;
    TGlyphOpenTypeType otType;
    int32_t advance;
  };
  // A base character gets the default advance (0.6 * 2048, rounded to 1229), a combining mark gets
  // 0. Without character data the class stays gotAuto, the advance is 0 and the name is built from
  // the hexadecimal codepoint.
  const Case cases[] = {
      {false, 0x41, u"A", gotBase, 1229},
      {false, 0x20, u"space", gotBase, 1229},
      {false, 0x301, u"acutecomb", gotMark, 0},
      {false, 0x378, u"u0378", gotAuto, 0},  // no character data
      {true, 0xF041, u"uf041", gotAuto, 0},
  };
  testing::EnsureFontData();
  for (const Case& c : cases) {
    TFontContainer font;
    font.GlobalMetrics().SetUnitsPerEm(2048);
    testing::EnsureDefaultMaster(font);
    font.SetIsSymbol(c.symbol);
    // Occupies index 0, so that the 1 expected below cannot be mistaken for an index that was
    // never set.
    font.AddGlyph();
    font.BeginUpdate();
    TGlyphContainer* glyph = font.AddCharacterEx(c.codepoint);
    font.EndUpdate(false);
    EXPECT_EQ(glyph->GlyphIndex(), 1);
    EXPECT_EQ(font.GlyphIndexByCodepoint(c.codepoint), 1) << std::hex << c.codepoint;
    EXPECT_EQ(glyph->Name(), c.name);
    EXPECT_EQ(glyph->OTType(), c.otType) << std::hex << c.codepoint;
    EXPECT_EQ(glyph->DefaultMetrics()->IntValueAW(), c.advance) << std::hex << c.codepoint;
  }
}

TEST(FontContainer, SetGlyphCountGivesNewUnnamedGlyphs) {
  TFontContainer font;
  font.SetGlyphCount(3);
  ASSERT_EQ(font.Count(), 3);
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(font.Items(i)->GlyphIndex(), i);
    EXPECT_TRUE(font.Items(i)->Name().empty());
    // No bracket has been closed since the glyphs were made, so gsNew is still set.
    EXPECT_TRUE(font.Items(i)->States().Contains(gsNew));
    EXPECT_TRUE(font.Items(i)->Layers()->Empty());
  }
  EXPECT_FALSE(font.ValidGlyphId(-1));
  EXPECT_FALSE(font.ValidGlyphId(3));
  EXPECT_TRUE(font.ValidGlyphId(2));
}

TEST(FontContainer, DisplayNameOfStaticFonts) {
  struct TCase {
    const char16_t* family;
    const char16_t* style;
    const char16_t* expected;
  };
  // The two parts are trimmed before they are joined, the joined text is not, so one expected name
  // keeps its trailing blank. The style Regular is left out, and Font is the fallback when nothing
  // remains.
  const TCase cases[] = {
      {u"Alpha", u"Bold", u"Alpha Bold"}, {u"Alpha", u"Regular", u"Alpha"}, {u"Alpha", u"", u"Alpha "},
      {u"", u"Bold", u" Bold"},           {u"", u"Regular", u"Font"},       {u" Alpha ", u" Bold ", u"Alpha Bold"},
  };
  for (const TCase& c : cases) {
    TFontContainer font;
    font.FontMasters().AddDefault();
    TVarInstance& instance = font.VarInstances().AddInstance();
    // The default instance is the one found at the default master's coordinates; without this copy
    // the lookup below might not return it.
    instance.Coordinates() = font.FontMasters().DefaultMaster()->Coordinates();
    font.GlobalMetrics().FontName().SetDefaultName(c.family);
    instance.StyleName().SetDefaultName(c.style);
    EXPECT_EQ(&font.GetDefaultVarInstance(), &instance);
    EXPECT_EQ(font.DisplayName(), c.expected) << ToUtf8(c.family) << "/" << ToUtf8(c.style);
  }
}

TEST(FontContainer, WithoutAnInstanceTheDummyStandsIn) {
  TFontContainer font;
  EXPECT_EQ(&font.GetDefaultVarInstance(), &font.VarInstances().Dummy());
  EXPECT_FALSE(font.IsVariable());
  font.GlobalMetrics().FontName().SetDefaultName(u"Alpha");
  font.VarInstances().Dummy().StyleName().SetDefaultName(u"Italic");
  EXPECT_EQ(font.DisplayName(), u"Alpha Italic");
  // A used axis makes the font variable, and its display name is then the family alone, without
  // the style of the default instance.
  font.VariationAxes().AddVariationAxis(-1).axisUsed = true;
  EXPECT_TRUE(font.IsVariable());
  EXPECT_EQ(font.DisplayName(), u"Alpha");
}

TEST(FontContainer, ARaisingReportStillResetsAndReleases) {
  TFontContainer font;
  AddNamedGlyphs(font, 3);
  TGlyphLayerMaster& layer = testing::GiveLayers(*font.Items(0));
  // The first set is added to the layer's states and the second is taken away. The change is made
  // ahead of the bracket, so the test also shows that EndUpdate resets layers.
  layer.DoStateChange({lsOutlineChanged}, {});
  auto listener = testing::Listen(font);
  listener->OnDeleted = [] { throw Exception(u"listener failed"); };
  font.BeginUpdate();
  font.Items(1)->MarkForDeletion();
  font.Items(0)->SetName(u"renamed");
  // The exception reaches the caller only after the cleanup: the marked glyph is gone, the states
  // are reset and both update counters are back at zero, so the font can be used again.
  EXPECT_THROW(font.EndUpdate(), Exception);
  EXPECT_FALSE(font.IsUpdating());
  EXPECT_EQ(font.UpdateCount(), 0u);
  EXPECT_EQ(font.Count(), 2);
  EXPECT_TRUE(font.Items(0)->States().Empty());
  EXPECT_TRUE(layer.States().Empty());
  EXPECT_EQ(listener->fCalls.back(), "End");  // the dispatch bracket closed
  EXPECT_EQ(font.Events().UpdateCount(), 0);
  // A new bracket starts with fresh holders.
  font.RemoveListener(listener.get());
  font.BeginUpdate();
  font.Items(1)->MarkForDeletion();
  font.EndUpdate();
  EXPECT_EQ(font.Count(), 1);
}

TEST(FontContainer, EndUpdateWithoutDispatchStillResetsStates) {
  TFontContainer font;
  auto listener = testing::Listen(font);
  font.BeginUpdate();
  font.AddGlyph();
  font.EncodingChanged();
  font.EndUpdate(false);
  EXPECT_TRUE(listener->fCalls.empty());
  // Passing false drops the reports, not the bookkeeping. The new glyph loses its state and is not
  // reported later, while the encoding change stays pending until the next EndUpdate that
  // dispatches.
  EXPECT_TRUE(font.Items(0)->States().Empty());
  font.EndUpdate();  // no bracket open: empty holders, the flag reported now
  EXPECT_EQ(listener->fCalls, (std::vector<std::string>{"Begin", "Font 2", "End"}));
  font.RemoveListener(listener.get());
}

TEST(FontContainer, GlyphSetsTestMembershipByIdentity) {
  TFontContainer font;
  font.SetGlyphCount(4);
  TGlyphListEx set(false);
  EXPECT_TRUE(set.AddUnique(font.Items(2)));
  EXPECT_TRUE(set.AddUnique(font.Items(0)));
  EXPECT_TRUE(set.AddUnique(font.Items(3)));
  EXPECT_FALSE(set.AddUnique(font.Items(0)));
  EXPECT_EQ(set.Count(), 3);
  EXPECT_TRUE(set.ExistsEx(font.Items(3)));
  EXPECT_FALSE(set.ExistsEx(font.Items(1)));
  // The list is kept in ascending address order, whatever the order of adding. The strict
  // comparison also rules out duplicates.
  for (int32_t i = 1; i < set.Count(); ++i)
    EXPECT_LT(reinterpret_cast<intptr_t>(set[i - 1]), reinterpret_cast<intptr_t>(set[i]));
}

TEST(FontContainer, MoveGlyphsMarkedForDeletionKeepsTheRestInOrder) {
  TFontContainer font;
  AddNamedGlyphs(font, 5);
  font.BeginUpdate();
  font.Items(1)->MarkForDeletion();
  font.Items(3)->MarkForDeletion();
  font.MoveGlyphsMarkedForDeletion();
  EXPECT_EQ(Names(font), (std::vector<TText>{u"0", u"2", u"4", u"3", u"1"}));
  // Positions 3 and 4 now hold the glyphs named 3 and 1. Taking their marks away before the
  // bracket closes keeps them in the font, so all five are renumbered in the new order.
  font.Items(3)->DoStateChange({}, {gsDeletePending});
  font.Items(4)->DoStateChange({}, {gsDeletePending});
  font.EndUpdate();
  EXPECT_EQ(ContainerIndexes(font), (std::vector<int32_t>{0, 1, 2, 3, 4}));
}

TEST(FontContainer, IndexOfGlyphFindsMovedGlyphsAndRefusesOtherFonts) {
  TFontContainer font;
  AddNamedGlyphs(font, 5);
  font.BeginUpdate();
  // The glyph named 0 now stands at position 4 while its stored index still says 0, so a lookup
  // that trusted the stored index would answer wrongly here.
  font.MoveGlyph(0, 4);  // the stored indexes stay stale until the bracket ends
  for (int32_t i = 0; i < font.Count(); ++i) EXPECT_EQ(IndexOfGlyph(font, font.Items(i)), i) << i;
  font.EndUpdate();
  for (int32_t i = 0; i < font.Count(); ++i) EXPECT_EQ(IndexOfGlyph(font, font.Items(i)), i) << i;
  TFontContainer other;
  AddNamedGlyphs(other, 5);
  // This glyph's stored index 2 is also valid in the first font, but another glyph stands there,
  // so the identity has to be compared as well.
  EXPECT_EQ(IndexOfGlyph(font, other.Items(2)), -1);
  EXPECT_EQ(IndexOfGlyph(font, nullptr), -1);
}

TEST(FontContainer, GlyphByNameIsExact) {
  TFontContainer font;
  AddNamedGlyphs(font, 3);
  TGlyphContainer* glyph = nullptr;
  EXPECT_TRUE(font.GlyphByName(u"2", glyph));
  EXPECT_EQ(glyph, font.Items(2));
  // A failed lookup also clears the result, so the glyph found before does not linger in the
  // caller's variable.
  EXPECT_FALSE(font.GlyphByName(u"x", glyph));
  EXPECT_EQ(glyph, nullptr);
}

}  // namespace
}  // namespace glyphtide
