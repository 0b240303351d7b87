// The item model shared by the simple substitution subtables: item types,
// the per-glyph expansion, deletion of glyphs with its undo record, sorting,
// splitting, range checks and the project form.
#include <gtest/gtest.h>

#include "container/glyph_container.h"
#include "fontdata/stream_bytes.h"
#include "layout/lookups/gsub_ligature_lookup.h"
#include "layout/lookups/gsub_simple_explorer.h"
#include "layout/lookups/gsub_single_lookup.h"
#include "layout/lookups/tests/gsub_test_font.h"
#include "layout/model/glyph_class.h"
#include "layout/model/glyph_class_list.h"

namespace glyphtide {
namespace {

using testing::DescribeItems;
using testing::TSubstTestFont;
using Lines = std::vector<std::string>;

// Glyph ids of the cases.
constexpr int32_t a = 1, b = 2, c = 3, x = 11, y = 12, z = 13, w = 14;

// The members are initialized in the order of their declaration: lookup is made from f and sub is
// taken from lookup, so this order must be kept. AddLookup hands over a lookup that already has
// its first subtable.
class SimpleModel : public ::testing::Test {
 protected:
  TSubstTestFont f{64};
  TGSUBSingleLookup& lookup = f.AddLookup<TGSUBSingleLookup>(u"TGSUBSingleLookup");
  TGSUBSingleLookupSub& sub = *lookup.SubTable(0);

  // Marks the glyphs, then brings the class flags up to date, since these are worked out from the
  // glyphs. Without the second step the classes would still carry the state from before.
  void MarkForDeletion(std::initializer_list<int32_t> aGlyphs) {
    for (const int32_t id : aGlyphs) f.Glyph(id)->MarkForDeletion();
    f.Set().GlyphClasses().CalculateClassDeletionFlags();
  }
  // Clears the states of all glyphs and then recalculates the class flags, so that both levels
  // agree again.
  void Unmark() {
    for (int32_t i = 0; i < f.font.Count(); ++i) f.Glyph(i)->ResetStates();
    f.Set().GlyphClasses().CalculateClassDeletionFlags();
  }
  // What an undo stream holds: ids are class positions.
  TMemoryStream Undo() {
    // Class ids must be rebuilt before anything is saved by id. The tests call this after marking
    // and before DeleteMarkedGlyphs, because the record describes the coming replacement while the
    // old items are still there. The stream is rewound for the caller.
    f.Set().GlyphClasses().RebuildIds();
    TMemoryStream stream;
    sub.SaveToUndoStream(stream);
    stream.Seek(0, soBeginning);
    return stream;
  }
};

TEST_F(SimpleModel, ItemTypesCombineAlongTheList) {
  f.AddItem(sub, {f.Single(a)}, {f.Single(x)});
  EXPECT_EQ(sub.Items().ItemType(), sitSingle);
  // A multiple item next to a single one turns the whole list into multiple.
  f.AddItem(sub, {f.Single(b)}, {f.Single(x), f.Single(y)});
  EXPECT_EQ(sub.Items().ItemType(), sitMultiple);
  // Alternates and sequences cannot share one list, so the flag on this third item makes the
  // combined type invalid.
  f.AddItem(sub, {f.Single(c)}, {f.Single(x), f.Single(z)})->Flags() += {sifMarkedAsAlternate};
  EXPECT_EQ(sub.Items().ItemType(), sitInvalid);

  // An empty list has no type to combine and reports invalid as well.
  TGSUBSimpleList ligatures(&f.Set(), true);
  EXPECT_EQ(ligatures.ItemType(), sitInvalid);
  EXPECT_EQ(CombineItemTypes(sitSingle, sitLigature), sitLigature);
  EXPECT_EQ(CombineItemTypes(sitLigature, sitMultiple), sitInvalid);
  EXPECT_EQ(CombineItemTypes(sitAlternate, sitAlternate), sitAlternate);
}

TEST_F(SimpleModel, ExpansionGivesEachInputGlyphWhatShapingGivesIt) {
  // Input is one class, whereas Output is a list of classes, one for each output position.
  struct TCase {
    std::vector<std::vector<int32_t>> Output;
    std::vector<int32_t> Input;
    Lines Expected;
  };
  // An output class gives input glyph k its glyph k. For {x} {y z} with inputs a and b, a gets x
  // y; b gets x z, because position 1 is beyond the first class and falls back to its first glyph.
  // Likewise {x y} with three inputs gives c the x. The last row, one glyph for one glyph, has
  // nothing to expand and yields an empty list.
  const TCase cases[] = {
      {{{x}, {y, z}}, {a, b}, {"[1] > [11] [12]", "[2] > [11] [13]"}},
      // Three glyphs beside two inputs: b takes the second, not the first.
      {{{x}, {y, z, w}}, {a, b}, {"[1] > [11] [12]", "[2] > [11] [13]"}},
      {{{x, y, z}}, {a, b, c}, {"[1] > [11]", "[2] > [12]", "[3] > [13]"}},
      {{{x}}, {a, b, c}, {"[1] > [11]", "[2] > [11]", "[3] > [11]"}},
      {{{x, y}}, {a, b, c}, {"[1] > [11]", "[2] > [12]", "[3] > [11]"}},
      // Two multi-glyph output classes: b keeps its alternates.
      {{{x, y}, {z, w}}, {a, b}, {"[1] > [11] [13]", "[2] > [12] [14]"}},
      {{{x}}, {a}, {}},
  };
  for (const TCase& test : cases) {
    auto item = std::make_unique<TGSUBSimpleItem>(&f.Set());
    // The class list takes ownership of a new class, and the raw pointer stays valid because
    // moving the unique_ptr doesn't move the class. One id uses the glyph's own single class
    // instead.
    auto classOf = [&](const std::vector<int32_t>& aIds) {
      if (aIds.size() == 1) return f.Single(aIds[0]);
      auto made = std::make_unique<TGlyphClass>(&f.Set(), gcsUser);
      for (const int32_t id : aIds) made->AddGlyphByID(id);
      TGlyphClass* result = made.get();
      f.Set().GlyphClasses().Add(std::move(made));
      return result;
    };
    item->Input().AddRef(classOf(test.Input));
    for (const auto& output : test.Output) item->Output().AddRef(classOf(output));
    TGSUBSimpleList flat(&f.Set(), true);
    flat.BuildFlattened(*item, ogrPositional);
    Lines got;
    for (const TGSUBSimpleItem* made : flat)
      got.push_back(testing::Describe(made->Input()) + " > " + testing::Describe(made->Output()));
    EXPECT_EQ(got, test.Expected) << testing::Describe(item->Output());
  }
}

// The class item stands between two others, so the result also shows that its replacements land at
// its old index and not at the end. Since b goes, its partner y goes from the mapping too, which
// leaves a > x and c > z.
TEST_F(SimpleModel, DeletingAGlyphOfAClassItemLeavesTheOthersInPlaceAndUndoRestoresIt) {
  f.AddItem(sub, {f.Single(4)}, {f.Single(5)});
  f.AddItem(sub, {f.Class({a, b, c})}, {f.Class({x, y, z})});
  f.AddItem(sub, {f.Single(6)}, {f.Single(7)});
  const Lines before = DescribeItems(sub);
  MarkForDeletion({b});
  TMemoryStream undo = Undo();
  sub.DeleteMarkedGlyphs();
  EXPECT_EQ(DescribeItems(sub), (Lines{"[4] > [5]", "[1] > [11]", "[3] > [13]", "[6] > [7]"}));

  // One record: index 1, replaced by 2 items.
  EXPECT_EQ(stream_bytes::ReadLittleEndian<4>(undo), 1u);
  EXPECT_EQ(stream_bytes::ReadLittleEndian<4>(undo), 1u);
  EXPECT_EQ(stream_bytes::ReadLittleEndian<4>(undo), 2u);
  // The three reads above moved the position by 12 bytes; loading has to start at the record count
  // again.
  undo.Seek(0, soBeginning);
  sub.LoadFromUndoStream(undo);
  EXPECT_EQ(DescribeItems(sub), before);
}

TEST_F(SimpleModel, AnUndoneDeletionLeavesNoStaleFlagsForTheNextOne) {
  f.AddItem(sub, {f.Class({a, b, c})}, {f.Class({x, y, z})});
  MarkForDeletion({b});
  TMemoryStream undo = Undo();
  sub.DeleteMarkedGlyphs();
  sub.LoadFromUndoStream(undo);
  // The undo brings the items back but the marks are reset here. If they stayed, b would still
  // count as being deleted in the second round.
  Unmark();
  EXPECT_FALSE(f.Single(b)->Flags().Contains(kgfHasGlyphsDeleting));
  // Deleting a now expands to b > y again, through b's single-glyph class.
  MarkForDeletion({a});
  sub.DeleteMarkedGlyphs();
  EXPECT_EQ(DescribeItems(sub), (Lines{"[2] > [12]", "[3] > [13]"}));
}

TEST_F(SimpleModel, DeletingTheGlyphOfASingleItemRemovesItWithAnEmptyReplacement) {
  f.AddItem(sub, {f.Single(a)}, {f.Single(x)});
  MarkForDeletion({a});
  TMemoryStream undo = Undo();
  sub.DeleteMarkedGlyphs();
  EXPECT_TRUE(sub.Items().Empty());
  // The three words are one record, index 0 and zero replacement items, so undoing it would insert
  // the old item without removing any.
  EXPECT_EQ(stream_bytes::ReadLittleEndian<4>(undo), 1u);
  EXPECT_EQ(stream_bytes::ReadLittleEndian<4>(undo), 0u);
  EXPECT_EQ(stream_bytes::ReadLittleEndian<4>(undo), 0u) << "no replacement";
}

// The font moves a deleted glyph behind the others before the lookups drop
// it and renumbers the glyphs afterwards: the expansion must take the
// item's own glyphs, not the ones now at their old indexes (glyph 63's is
// the deleted glyph's; y's is z's).
TEST_F(SimpleModel, DeletingAnEarlierGlyphFromTheFontKeepsAClassItemWhole) {
  // Glyph 63 is the last of the 64, so its index is the one the deleted glyph takes when it is
  // moved behind the others.
  f.AddItem(sub, {f.Class({a, b})}, {f.Class({y, 63})});
  f.font.BeginUpdate();
  f.Glyph(5)->MarkForDeletion();
  // The deletion runs in stages inside the update: preparing, reporting that the undo data is
  // stored, then ending the update. The glyph count is only checked after the last one.
  f.font.PrepareForGlyphDeletion();
  f.font.DataForUndoStored();
  f.font.EndUpdate();
  ASSERT_EQ(f.font.Count(), 63);
  // Glyph 5 stood behind a and b but before both outputs. So 1 and 2 keep their numbers, while 12
  // becomes 11 and 63 becomes 62.
  EXPECT_EQ(DescribeItems(sub), (Lines{"[1 2] > [11 62]"}));
}

// An undo stream of one record: index, replacement count, item a > x.
TMemoryStream UndoRecord(TSubstTestFont& aFont, int32_t aIndex, int32_t aReplaced, int32_t aClassIndex) {
  // Ids are renumbered before one is read. Glyph 11's class should exist by then, or this call
  // cannot number it.
  aFont.Set().GlyphClasses().RebuildIds();
  TMemoryStream stream;
  const int32_t output = aFont.Single(11)->Id234();
  // The words are the record count, the index, the number of items to replace, and then the item.
  // Its last four words are input and output, each a count of 1 and a class id. Negative arguments
  // wrap in the cast, so -1 is stored as 0xFFFFFFFF.
  for (const int32_t value : {1, aIndex, aReplaced, 0, 0, 1, aClassIndex, 1, output})
    stream_bytes::WriteLittleEndian<4>(stream, static_cast<uint32_t>(value));
  stream.Seek(0, soBeginning);
  return stream;
}

TEST_F(SimpleModel, UndoRecordsAtTheEndAppendAndBadOnesRaise) {
  f.AddItem(sub, {f.Single(b)}, {f.Single(y)});
  // Both classes are created before the ids are rebuilt. UndoRecord then adds no class of its own,
  // and aClass stays right for all the records below.
  f.Single(a);
  f.Single(11);
  f.Set().GlyphClasses().RebuildIds();
  const int32_t aClass = f.Single(a)->Id234();
  // Index 1 equals the item count and nothing is replaced, which is the one position past the last
  // item that is allowed.
  TMemoryStream append = UndoRecord(f, 1, 0, aClass);
  sub.LoadFromUndoStream(append);
  EXPECT_EQ(DescribeItems(sub), (Lines{"[2] > [12]", "[1] > [11]"}));

  struct TBad {
    int32_t Index, Replaced, ClassIndex;
  };
  // The list now holds two items. In turn the cases are an index beyond the end, a negative index,
  // three items to replace where two exist, and a class id that belongs to no class.
  for (const TBad bad : {TBad{3, 0, aClass}, TBad{-1, 0, aClass}, TBad{0, 3, aClass}, TBad{0, 0, -2}}) {
    TMemoryStream stream = UndoRecord(f, bad.Index, bad.Replaced, bad.ClassIndex);
    EXPECT_THROW(sub.LoadFromUndoStream(stream), Exception) << bad.Index << " " << bad.Replaced;
  }
  // The four failed loads must leave the list as it was.
  EXPECT_EQ(sub.Items().Count(), 2);
  // As signed numbers these counts are -1 and the largest 32-bit value. The stream ends right
  // after the count, so both loaders have to raise instead of believing it.
  for (const uint32_t count : {0xFFFFFFFFu, 0x7FFFFFFFu}) {
    TMemoryStream stream;
    stream_bytes::WriteLittleEndian<4>(stream, count);
    stream.Seek(0, soBeginning);
    EXPECT_THROW(sub.LoadFromUndoStream(stream), Exception);
    stream.Seek(0, soBeginning);
    TGSUBSimpleList list(&f.Set(), true);
    EXPECT_THROW(list.LoadFromProjectStream(stream), Exception);
  }
}

TEST_F(SimpleModel, TheProjectFormKeepsItemsInOrder) {
  f.AddItem(sub, {f.Class({a, b})}, {f.Single(x), f.Class({y, z})});
  f.AddItem(sub, {f.Single(c)}, {f.Single(w)});
  // The project form refers to classes by id, so the ids have to be current before saving.
  f.Set().GlyphClasses().RebuildIds();
  TMemoryStream stream;
  sub.Items().SaveToProjectStream(stream);
  stream.Seek(0, soBeginning);
  TGSUBSimpleList loaded(&f.Set(), true);
  loaded.LoadFromProjectStream(stream);
  ASSERT_EQ(loaded.Count(), 2);
  EXPECT_TRUE(loaded.Items(0)->Matches(*sub.Items().Items(0)));
  EXPECT_TRUE(loaded.Items(1)->Matches(*sub.Items().Items(1)));
  // Loading must consume exactly what was saved; a leftover or an overrun would upset whatever
  // follows in a larger stream.
  EXPECT_EQ(stream.Position(), stream.Size());
}

// PrepareForFontSave orders the items by input and keeps one for each input. Of a > x and a > z
// the first added remains, and b > y moves behind it although it was added first.
TEST_F(SimpleModel, OfEqualInputsTheEarlierItemSurvivesAndLongerLigaturesSortFirst) {
  f.AddItem(sub, {f.Single(b)}, {f.Single(y)});
  f.AddItem(sub, {f.Single(a)}, {f.Single(x)});
  f.AddItem(sub, {f.Single(a)}, {f.Single(z)});
  sub.PrepareForFontSave();
  EXPECT_EQ(DescribeItems(sub), (Lines{"[1] > [11]", "[2] > [12]"}));

  auto& ligatures = f.AddLookup<TGSUBLigatureLookup>(u"TGSUBLigatureLookup");
  TGSUBLigatureLookupSub& ligature = *ligatures.SubTable(0);
  f.AddItem(ligature, {f.Single(a), f.Single(c)}, {f.Single(x)});
  f.AddItem(ligature, {f.Single(a), f.Single(a), f.Single(c)}, {f.Single(y)});
  f.AddItem(ligature, {f.Single(a), f.Single(c)}, {f.Single(z)});
  ligature.PrepareForFontSave();
  EXPECT_EQ(DescribeItems(ligature), (Lines{"[1] [1] [3] > [12]", "[1] [3] > [11]"}));
  // Without input the sort cannot order the items.
  f.AddItem(ligature, {}, {f.Single(w)});
  EXPECT_THROW(ligature.Items().SortByGlyphIndex(), Exception);
}

// The limit is tested from both sides: 8125 items stay in one subtable, and one more causes a
// split. The font needs 8200 glyphs because the ids run up to 8126.
TEST_F(SimpleModel, ASubtableOfMoreThan8125SingleItemsSplitsBehindItself) {
  TSubstTestFont big(8200);
  auto& split = big.AddLookup<TGSUBSingleLookup>(u"TGSUBSingleLookup");
  big.Set().GlyphClasses().BeginFastGlyphId();
  for (int32_t i = 0; i < 8125; ++i) big.AddItem(*split.SubTable(0), {big.Single(i)}, {big.Single(i + 1)});
  big.Set().GlyphClasses().EndFastGlyphId();
  split.PrepareForSave();
  EXPECT_EQ(split.SubTables().Count(), 1);
  big.AddItem(*split.SubTable(0), {big.Single(8125)}, {big.Single(8126)});
  // The empty subtable at the end shows where the split part goes: directly behind its origin at
  // index 1, which pushes the empty one to index 2.
  split.AddSubTable();
  split.PrepareForSave();
  ASSERT_EQ(split.SubTables().Count(), 3);
  EXPECT_EQ(split.SubTable(0)->Items().Count(), 8125);
  EXPECT_EQ(DescribeItems(*split.SubTable(1)), (Lines{"[8125] > [8126]"}));
  EXPECT_TRUE(split.SubTable(2)->Items().Empty());
}

// An input of two classes with 300 glyphs each stands for 300 x 300 = 90000 glyph pairs. The check
// must count these by multiplying, before expansion, so that the one class item is still there
// after the error.
TEST_F(SimpleModel, TooManyGlyphLevelItemsRaiseBeforeAnythingChanges) {
  TSubstTestFont big(400);
  auto& ligatures = big.AddLookup<TGSUBLigatureLookup>(u"TGSUBLigatureLookup");
  TGSUBLigatureLookupSub& ligature = *ligatures.SubTable(0);
  ligatures.SetName(u"liga1");
  ligature.SetName(u"sub1");
  auto wide = std::make_unique<TGlyphClass>(&big.Set(), gcsUser);
  for (int32_t i = 0; i < 300; ++i) wide->AddGlyphByID(i);
  TGlyphClass* first = wide.get();
  big.Set().GlyphClasses().Add(std::move(wide));
  big.AddItem(ligature, {first, first}, {big.Single(399)});
  try {
    ligature.CheckRanges();
    ADD_FAILURE() << "no range error";
  } catch (const Exception& e) {
    // The pair 1/90000 sets the number of items as stored against the number at glyph level. The
    // lookup and subtable names set above appear in the text.
    EXPECT_EQ(e.Message(), u"Lookup liga1 subtable sub1 (1/90000) has too many input items (90000)");
  }
  EXPECT_THROW(ligature.PrepareForFontSave(), Exception);
  EXPECT_EQ(DescribeItems(ligature).size(), 1u);
  EXPECT_EQ(ligature.Items().First()->Input().Count(), 2);
}

TEST_F(SimpleModel, ASubtableDoesNotMatchItselfButMatchesAnEqualOne) {
  f.AddItem(sub, {f.Single(a)}, {f.Single(x)});
  // Matches is about another subtable with equal content, so comparing with itself gives false.
  EXPECT_FALSE(sub.Matches(sub));
  // The reference sub is used again after this call, so adding a subtable must not move the
  // existing ones.
  lookup.AddSubTable();
  f.AddItem(*lookup.SubTable(1), {f.Single(a)}, {f.Single(x)});
  EXPECT_TRUE(sub.Matches(*lookup.SubTable(1)));
  EXPECT_EQ(sub.GetContextInputCount(), 1);
  TGSUBSingleLookupSub empty(&f.Set(), &lookup);
  EXPECT_THROW(empty.GetContextInputCount(), EGSUBSimpleLookupSubError);
}

TEST_F(SimpleModel, ExplorerEntriesNameTheItemsOfAGlyphAndOfAClass) {
  TGlyphClass* inputs = f.Class({a, b});
  TGSUBSimpleItem* byClass = f.AddItem(sub, {inputs}, {f.Single(x)});
  TGSUBSimpleItem* byOutput = f.AddItem(sub, {f.Single(c)}, {f.Single(a)});
  f.AddItem(sub, {f.Single(c)}, {f.Single(y)});
  // The class item is listed twice, once because its input holds the glyph and once because it
  // uses the class. The last entry comes from the output side, where a is the substitute for c.
  EXPECT_EQ(sub.ExplorerItems(f.Glyph(a), inputs), (std::vector<TGSUBSimpleItem*>{byClass, byClass, byOutput}));
  EXPECT_EQ(sub.ExplorerItems(nullptr, inputs), (std::vector<TGSUBSimpleItem*>{byClass}));
  EXPECT_TRUE(sub.ExplorerItems(f.Glyph(w), nullptr).empty());
  TOTLFExplorerGroup group(u"g");
  sub.BuildExplorer(group, f.Glyph(a), inputs);
  ASSERT_EQ(group.Count(), 3);
  // A cast to a reference throws if the entry has another type, so a wrong kind of entry fails the
  // test here.
  const auto& first = dynamic_cast<const TOTLFExplorerGSUBSimple&>(group.Items(0));
  EXPECT_EQ(first.GSUBSimple(), byClass);
  EXPECT_EQ(dynamic_cast<const TOTLFExplorerGSUBSimple&>(group.Items(2)).GSUBSimple(), byOutput);
  EXPECT_EQ(first.DisplayName(), byClass->Input().Description() + u" -> " + byClass->Output().Description());
  EXPECT_NE(first.DisplayName().find(u" -> "), TText::npos);
  EXPECT_EQ(first.GetIcon(), -1);
  EXPECT_TRUE(sub.IncludesGlyph(f.Glyph(b)));
  // Only the input side counts: b is found through its class, while x is merely an output.
  EXPECT_FALSE(sub.IncludesGlyph(f.Glyph(x)));
}

TEST_F(SimpleModel, ACopiedSubtableRefersToTheSameClassesAndMovedItemsLeaveTheirList) {
  f.AddItem(sub, {f.Class({a, b})}, {f.Single(x), f.Class({y, z})});
  lookup.AddSubTable();
  TGSUBSingleLookupSub& copy = *lookup.SubTable(1);
  // AssignTL14 is meant to find the same classes again, so their ids are brought up to date first.
  f.Set().GlyphClasses().RebuildIds();
  copy.AssignTL14(sub);
  ASSERT_EQ(copy.Items().Count(), 1);
  EXPECT_TRUE(copy.Items().First()->Matches(*sub.Items().First()));
  EXPECT_TRUE(copy.Items().InputExists(*sub.Items().First()));

  TGSUBSimpleList moved(&f.Set(), true);
  // Moving takes the items out of the source list, so an item never belongs to two lists.
  moved.AssignMove(copy.Items());
  EXPECT_TRUE(copy.Items().Empty());
  EXPECT_EQ(moved.Count(), 1);
}

TEST_F(SimpleModel, ACloneThroughTheProjectFormMatchesAndInputClassesGatherGlyphs) {
  f.AddItem(sub, {f.Class({a, b})}, {f.Single(x)});
  f.AddItem(sub, {f.Single(c), f.Single(a)}, {f.Single(y)});
  f.Set().RebuildIds();
  auto& clone = f.AddLookup<TGSUBSingleLookup>(u"TGSUBSingleLookup");
  clone.Clone(lookup);
  // The new lookup had a subtable before the call, so a count of 1 shows that cloning replaced it
  // and didn't append.
  ASSERT_EQ(clone.SubTables().Count(), 1);
  EXPECT_EQ(DescribeItems(*clone.SubTable(0)), DescribeItems(sub));
  EXPECT_TRUE(clone.Matches(lookup));

  TGlyphClass gathered(&f.Set(), gcsUser);
  // Position 1 exists only in the second item and adds a. GetInputClass adds to the class it is
  // given and doesn't clear it, which the second call relies on.
  EXPECT_TRUE(sub.GetInputClass(1, gathered));
  EXPECT_EQ(gathered.Glyphs().Count(), 1);
  EXPECT_TRUE(sub.GetInputClass(0, gathered));
  EXPECT_EQ(gathered.Glyphs().Count(), 3) << "a is there already; b and c join";
}

}  // namespace
}  // namespace glyphtide
