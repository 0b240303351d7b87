// The pair model: duplicates, breaking classes into glyph pairs, value
// formats, master values, and the project and undo records.
#include <gtest/gtest.h>

#include "fontdata/stream_bytes.h"
#include "layout/lookups/tests/pair_test_font.h"
#include "layout/model/feature_set.h"
#include "layout/model/glyph_class_list.h"
#include "layout/model/gpos_value_layers.h"
#include "variations/font_masters.h"

namespace glyphtide {
namespace {

using testing::TPairTestFont;

// (first primary, second primary, XAdvance) of each pair in list order.
std::vector<std::array<int32_t, 3>> Listing(const TGPOSPairLookupSub& aSub) {
  // Both classes and the default master of the first layers are used without a null check, so call
  // this only on complete pairs.
  std::vector<std::array<int32_t, 3>> out;
  for (const TGPOSPair* pair : aSub.Items())
    out.push_back({pair->ClassFirst()->PrimaryGlyphIndex(), pair->ClassSecond()->PrimaryGlyphIndex(),
                   pair->LayersFirst().DefaultMaster()->Value().XAdvance()});
  return out;
}

TEST(PairModel, OfTwoPairsWithTheSamePrimaryGlyphsTheEarlierSurvives) {
  // Pairs of primary glyphs 5 and 7 that differ in their other members and
  // values; the glyph pair 3-4 sorts before them.
  for (const bool classFirst : {true, false}) {
    TPairTestFont f(12);
    TGPOSPairLookupSub& sub = f.Sub();
    TGlyphClass* fiveSix = f.Class({5, 6});
    TGlyphClass* sevenEight = f.Class({7, 8});
    if (classFirst) {
      f.AddPair(sub, fiveSix, f.Single(7), 10);
      f.AddPair(sub, f.Single(5), sevenEight, 20);
    } else {
      f.AddPair(sub, f.Single(5), sevenEight, 20);
      f.AddPair(sub, fiveSix, f.Single(7), 10);
    }
    // Added after the pairs of 5 and 7 but expected before them: removing duplicates also leaves
    // the list in glyph order.
    f.AddPair(sub, f.Single(3), f.Single(4), 30);
    // The exact glyph pair 5-7 gets no preference over the wider classes; it comes later in the
    // list, so it goes.
    f.AddPair(sub, f.Single(5), f.Single(7), 40);
    sub.RemoveDuplicatePairs();
    const int32_t kept = classFirst ? 10 : 20;
    EXPECT_EQ(Listing(sub), (std::vector<std::array<int32_t, 3>>{{3, 4, 30}, {5, 7, kept}})) << classFirst;
  }
}

TEST(PairModel, SortingMarksEveryLaterDuplicateAndKeepsThePositionOfTheFirst) {
  TPairTestFont f(10);
  TGPOSPairLookupSub& sub = f.Sub();
  f.AddPair(sub, f.Single(9), f.Single(1), 1);
  f.AddPair(sub, f.Single(2), f.Single(1), 2);
  f.AddPair(sub, f.Single(9), f.Single(1), 3);
  f.AddPair(sub, f.Single(2), f.Single(1), 4);
  f.AddPair(sub, f.Single(9), f.Single(1), 5);
  sub.SortItems();
  // The advance serves as the name of each pair, since duplicates have the same glyphs. Pairs 1, 3
  // and 5 are all 9-1, added at positions 0, 2 and 4: after sorting, the first still reports 0 and
  // the other two report -1.
  std::vector<std::pair<int32_t, int32_t>> indexes;
  for (const TGPOSPair* pair : sub.Items())
    indexes.emplace_back(pair->LayersFirst().DefaultMaster()->Value().XAdvance(), pair->ItemIndex());
  // Ascending by glyphs; of each group the earliest keeps its position.
  EXPECT_EQ(indexes, (std::vector<std::pair<int32_t, int32_t>>{{2, 1}, {4, -1}, {1, 0}, {3, -1}, {5, -1}}));
}

TEST(PairModel, SortingAnEmptyClassRaisesBeforeAnythingMoves) {
  TPairTestFont f(6);
  TGPOSPairLookupSub& sub = f.Sub();
  f.AddPair(sub, f.Single(4), f.Single(1), 1);
  f.AddPair(sub, f.Class(std::vector<int32_t>{}), f.Single(2), 2);
  // An empty class has no primary glyph to sort by. The pair added first must still be at the head
  // of the list after the exception.
  EXPECT_THROW(sub.SortItems(), Exception);
  EXPECT_EQ(sub.Items().Items(0)->LayersFirst().DefaultMaster()->Value().XAdvance(), 1);
}

TEST(PairModel, BreakItemPutsEveryGlyphCombinationInPlaceInClassOrder) {
  TPairTestFont f(12);
  TGPOSPairLookupSub& sub = f.Sub();
  f.AddPair(sub, f.Single(1), f.Single(2), 1);
  // Neither class is in ascending order, which tells class order from glyph order in the result.
  // The 2 x 3 glyphs make six pairs in place of one, so the list grows from 3 to 8.
  TGPOSPair* classes = f.AddPair(sub, f.Class({4, 3}), f.Class({5, 7, 6}), 11, 3);
  f.AddPair(sub, f.Single(8), f.Single(9), 2);
  // The second argument is the position of the pair in the list, here 1, between the two glyph
  // pairs.
  sub.BreakItem(classes, 1);
  EXPECT_EQ(Listing(sub), (std::vector<std::array<int32_t, 3>>{{1, 2, 1},
                                                               {4, 5, 11},
                                                               {4, 7, 11},
                                                               {4, 6, 11},
                                                               {3, 5, 11},
                                                               {3, 7, 11},
                                                               {3, 6, 11},
                                                               {8, 9, 2}}));
  for (const TGPOSPair* pair : sub.Items()) {
    EXPECT_TRUE(pair->ClassFirst()->IsSingleClass() && pair->ClassSecond()->IsSingleClass());
    // The second glyph's placement of 3 must reach all six new pairs, while the glyph pairs at
    // both ends keep their 0.
    EXPECT_EQ(pair->LayersSecond().DefaultMaster()->Value().XPlacement(), pair == sub.Items().First() ||
                                                                              pair == sub.Items().Last()
                                                                              ? 0
                                                                              : 3);
  }
  // Each new pair holds its own copy of the values.
  sub.Items().Items(1)->LayersFirst().DefaultMaster()->Value().SetXAdvance(99);
  // Items 1 and 2 both come from the broken pair; values shared between them would read 99 here.
  EXPECT_EQ(sub.Items().Items(2)->LayersFirst().DefaultMaster()->Value().XAdvance(), 11);
  // A glyph pair stays as it is.
  TGPOSPair* glyphPair = sub.Items().First();
  sub.BreakItem(glyphPair, 0);
  // Compares addresses: the pair has to be the same object, not an equal one made anew.
  EXPECT_EQ(sub.Items().First(), glyphPair);
  EXPECT_EQ(sub.Items().Count(), 8);
}

// Broken where they stand, so that the first pair holding a glyph pair
// stays the first.
TEST(PairModel, BreakClassPutsTheCombinationsInPlaceOfTheirPair) {
  TPairTestFont f(8);
  TGPOSPairLookupSub& sub = f.Sub();
  // Used as a first class in one pair and as a second class in another, with an unrelated pair
  // between them, so both sides and the positions are tested.
  TGlyphClass* threeFour = f.Class({3, 4});
  f.AddPair(sub, threeFour, f.Class({5, 6}), 7);
  f.AddPair(sub, f.Single(1), f.Single(2), 1);
  f.AddPair(sub, f.Single(6), threeFour, 9);
  // A pair that holds the class is broken on both sides: {3, 4} with {5, 6} gives four glyph
  // pairs, not two pairs with the class {5, 6}. With the untouched 1-2 and the two pairs from 6
  // that makes seven.
  sub.BreakClass(threeFour);
  EXPECT_EQ(Listing(sub), (std::vector<std::array<int32_t, 3>>{
                              {3, 5, 7}, {3, 6, 7}, {4, 5, 7}, {4, 6, 7}, {1, 2, 1}, {6, 3, 9}, {6, 4, 9}}));
}

TEST(PairModel, ValueFormatsOfALookupsSubtables) {
  struct TCase {
    // XAdvance of the first glyph and XPlacement of the second, given to the same glyph pair in
    // both subtables.
    int16_t xAdvance, secondXPlacement;
    bool pairs;
    // Expected format words: the first side of subtable 0, which has another after it, the first
    // side of subtable 1, the last, and the second side of both. In these words 4 is the X advance
    // bit and 1 the X placement bit.
    uint16_t leftBefore, leftLast, right;
  } cases[] = {
      {0, 0, false, 4, 0, 0},   // empty subtables
      {0, 0, true, 4, 0, 0},    // zero values: a subtable before another writes X advances
      {-5, 0, true, 4, 4, 0},
      {0, 3, true, 0, 0, 1},    // the second glyph needs a bit: the first side needs none
      {-5, 3, true, 4, 4, 1},
  };
  for (const TCase& c : cases) {
    TPairTestFont f(4, 2);
    for (int32_t s = 0; s < 2; ++s)
      if (c.pairs) f.AddPair(f.Sub(s), f.Single(1), f.Single(2), c.xAdvance, c.secondXPlacement);
    EXPECT_EQ(ValueFormatWord(f.Sub(0).GetValueFormatsLeft()), c.leftBefore) << c.xAdvance << " " << c.pairs;
    EXPECT_EQ(ValueFormatWord(f.Sub(1).GetValueFormatsLeft()), c.leftLast) << c.xAdvance << " " << c.pairs;
    EXPECT_EQ(ValueFormatWord(f.Sub(0).GetValueFormatsRight()), c.right);
    EXPECT_EQ(ValueFormatWord(f.Sub(1).GetValueFormatsRight()), c.right);
  }
  // A lookup's only subtable is also its last, so zero values leave its first side without any
  // bit, unlike subtable 0 of the two above.
  TPairTestFont only(4);
  only.AddPair(only.Sub(), only.Single(1), only.Single(2), 0);
  EXPECT_EQ(ValueFormatWord(only.Sub().GetValueFormatsLeft()), 0);
}

TEST(PairModel, CountsInputClassesAndAutoClassRegroupsTheirGlyphPairs) {
  TPairTestFont f(8);
  TGPOSPairLookupSub& sub = f.Sub();
  TGlyphClass* first = f.Class({1, 2});
  TGlyphClass* second = f.Class({3, 4, 5});
  f.AddPair(sub, first, second, -20);
  f.AddPair(sub, f.Single(2), f.Single(6), -10);
  EXPECT_EQ(sub.GetItemCount(), 2);
  // Glyph combinations of all pairs: 2 x 3 for the class pair and 1 for the glyph pair.
  EXPECT_EQ(sub.GetFullItemCount(), 7);
  // Each class gathers the glyphs of one side over all pairs, and a glyph met twice counts once:
  // {1, 2} and {2} give 2 glyphs, {3, 4, 5} and {6} give 4. A pair has only positions 0 and 1, so
  // position 2 returns false and adds nothing.
  TGlyphClass firsts(&f.Set(), gcsAuto), seconds(&f.Set(), gcsAuto), none(&f.Set(), gcsAuto);
  EXPECT_TRUE(sub.GetInputClass(0, firsts));
  EXPECT_TRUE(sub.GetInputClass(1, seconds));
  EXPECT_FALSE(sub.GetInputClass(2, none));
  EXPECT_EQ(firsts.Glyphs().Count(), 2);
  EXPECT_EQ(seconds.Glyphs().Count(), 4);
  EXPECT_EQ(none.Glyphs().Count(), 0);
  const testing::TPairMap before = testing::ModelMap(sub);
  // Broken into glyph pairs, the 2 x 3 rectangle comes back as the pair of
  // the two equal classes.
  sub.AutoClass();
  EXPECT_EQ(sub.GetItemCount(), 2);
  // Compared by address: regrouping has to find the classes the set already holds, not make new
  // ones with the same glyphs.
  EXPECT_EQ(sub.Items().First()->ClassFirst(), first);
  EXPECT_EQ(sub.Items().First()->ClassSecond(), second);
  EXPECT_EQ(testing::ModelMap(sub), before);
}

TEST(PairModel, DeletingTheOnlyMasterDeletesThePair) {
  TPairTestFont f(4);
  TGPOSPairLookupSub& sub = f.Sub();
  f.AddPair(sub, f.Single(1), f.Single(2), -30);
  // The pair has values for this master alone, so once it is gone nothing is left to adjust and
  // the subtable ends up empty.
  sub.DeleteMaster(f.font.FontMasters().DefaultMaster());
  EXPECT_TRUE(sub.GetEmpty());
}

TEST(PairModel, ProjectStreamKeepsPairsValuesAndTheFormatFlag) {
  TPairTestFont f(10);
  TGPOSPairLookupSub& sub = f.Sub();
  sub.SetPairPosFormat1(true);
  f.AddPair(sub, f.Class({1, 2}), f.Single(3), -40, 5);
  f.AddPair(sub, f.Single(4), f.Class({5, 6, 7}), 12);
  f.Set().RebuildIds();
  TMemoryStream stream;
  sub.SaveToProjectStreamTL14(stream);
  // Made on the same feature set as the original, so that the loaded pairs can refer to the very
  // same class objects, as the last check demands.
  TGPOSPairLookupSub copy(&f.Set(), f.lookup);
  stream.Seek(0, soBeginning);
  copy.LoadFromProjectStreamTL13(stream);
  // The loader must use up exactly what was written; a field read too short or too long would
  // shift whatever follows it in a project.
  EXPECT_EQ(stream.Position(), stream.Size());
  EXPECT_TRUE(copy.PairPosFormat1());
  EXPECT_EQ(testing::ModelMap(copy), testing::ModelMap(sub));
  EXPECT_EQ(copy.Items().First()->ClassFirst(), sub.Items().First()->ClassFirst());
}

// The cast keeps the bit pattern, so -1 is written as four bytes of FF.
void WriteInt32(TStream& aStream, int32_t aValue) {
  stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(aValue));
}

TEST(PairModel, HostileProjectAndUndoCountsFailCleanly) {
  TPairTestFont f(4);
  TGPOSPairLookupSub& sub = f.Sub();
  f.AddPair(sub, f.Single(1), f.Single(2), -30);
  // A count followed by only 32 zero bytes, far fewer than the larger count would need. The stream
  // is rewound for the loader.
  const auto stream = [](int32_t aCount) {
    auto made = std::make_unique<TMemoryStream>();
    WriteInt32(*made, aCount);
    for (int i = 0; i < 8; ++i) WriteInt32(*made, 0);
    made->Seek(0, soBeginning);
    return made;
  };
  for (const int32_t count : {-1, 0x7FFFFFFF}) {
    // Undo records go into the pairs there are; a project list replaces them.
    EXPECT_THROW(sub.LoadFromUndoStream(*stream(count)), Exception) << count;
    EXPECT_THROW(sub.LoadFromUndoStreamMasters(*stream(count)), Exception) << count;
    // The pair that was there before the failed loads must still be the only one.
    EXPECT_EQ(sub.GetItemCount(), 1) << count;
    TGPOSPairList list(&f.Set(), true);
    EXPECT_THROW(list.LoadFromProjectStream(*stream(count)), Exception) << count;
    EXPECT_EQ(list.Count(), 0) << count;
  }
}

TEST(PairModel, UndoRecordsReinsertAtTheirPositionAndOnePastTheEndRaises) {
  TPairTestFont f(12);
  TGPOSPairLookupSub& sub = f.Sub();
  // Fills positions 0 to 4, so 5 is the highest position at which a record can be inserted: it
  // appends.
  for (int16_t i = 0; i < 5; ++i) f.AddPair(sub, f.Single(1 + i), f.Single(7), i);
  f.Set().RebuildIds();
  // Builds the bytes of an undo record: a count of 1, the position, then the saved pair. The pair
  // itself is a local object and never joins the subtable; only its bytes are returned.
  const auto record = [&](int32_t aPosition) {
    TMemoryStream stream;
    WriteInt32(stream, 1);
    WriteInt32(stream, aPosition);
    TGPOSPair pair(&f.Set(), f.Single(8), f.Single(9));
    pair.LayersFirst().AddMaster(*f.font.FontMasters().DefaultMaster()).Value().SetXAdvance(77);
    pair.LayersSecond().AddMaster(*f.font.FontMasters().DefaultMaster());
    // Repeated here because the classes of glyphs 8 and 9 came into use after the earlier call.
    f.Set().RebuildIds();
    pair.SaveToStreamTL14(stream);
    stream.Seek(0, soBeginning);
    return stream.Bytes();
  };
  const auto load = [&sub](const std::vector<uint8_t>& aBytes) {
    TMemoryStream stream;
    stream.WriteBuffer(aBytes.data(), int64_t(aBytes.size()));
    stream.Seek(0, soBeginning);
    sub.LoadFromUndoStream(stream);
  };
  // A try block instead of EXPECT_THROW, because the message has to name the bad position.
  try {
    load(record(6));
    ADD_FAILURE() << "position 6 of 5 was taken";
  } catch (const Exception& e) {
    EXPECT_EQ(ToUtf8(e.Message()), "Undo/Redo stream error: Pair index out of bounds (6)");
  }
  // Six pairs after this load also prove that the refused record inserted nothing.
  load(record(5));
  ASSERT_EQ(sub.GetItemCount(), 6);
  EXPECT_EQ(sub.Items().Last()->LayersFirst().DefaultMaster()->Value().XAdvance(), 77);
  // Single gives the same class object for the same glyph each time, so this shows that the record
  // found its class in the set.
  EXPECT_EQ(sub.Items().Last()->ClassFirst(), f.Single(8));
}

}  // namespace
}  // namespace glyphtide
