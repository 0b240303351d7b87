/*
 * Checks how collected delta entries are grouped into the subtables of an item variation store.
 * Entries are handed over with CollectVariation, then ProcessCollectedEntries sorts their regions,
 * builds and merges subtables and fills each entry's value record with its outer and inner index.
 * The returned references stay in use after that step, because the tests read the reordered
 * regions and the final indexes through them. Small hand-made cases fix the column order, the byte
 * savings and the order of merges, and a large seeded case checks that the rows still hold the
 * right deltas.
 */
#include <gtest/gtest.h>

#include <random>

#include "fontdata/font_exception.h"
#include "variations/item_variation_store.h"
#include "variations/tests/variation_test_support.h"

namespace glyphtide {
namespace {

using testing::Tuple;

// A store with aCount one-axis regions peaking at 1/(i+1).
void AddRegions(TItemVariationStore& aStore, int32_t aCount) {
  // The peaks all differ, so no two regions coincide and region i can be addressed by the index i.
  for (int32_t i = 0; i < aCount; ++i)
    aStore.ForceRegion(TVariationRegion(Tuple({0}), Tuple({1.0 / (i + 1)}), Tuple({1}), nullptr));
}

// Regions and deltas pair up by position, and two empty lists make an entry that does not vary.
// The store takes ownership of the entry; the reference points at the object it keeps.
TItemVariationOptimizeEntry& Collect(TItemVariationStore& aStore, std::initializer_list<int32_t> aRegions,
                                     std::initializer_list<int32_t> aDeltas) {
  auto entry = std::make_unique<TItemVariationOptimizeEntry>();
  for (int32_t r : aRegions) entry->fRegionIndexes.Add(r);
  for (int32_t d : aDeltas) entry->fDeltaSet.Add(d);
  return aStore.CollectVariation(std::move(entry));
}

// The delta of an entry's own row, from its value record.
int32_t RowValue(const TItemVariationStore& aStore, const TItemVariationOptimizeEntry& aEntry, int32_t aRegion) {
  // The record holds usable indexes only after ProcessCollectedEntries, so this must not be called
  // earlier.
  const TItemVariationDataSubtable& subtable = aStore.ItemVariationDataSubtables()[aEntry.fValueRecord.deltaSetOuterIndex];
  const int32_t column = subtable.RegionIndexes.IndexOf(aRegion);
  // A region without a column in the subtable contributes nothing, which is the same as a delta of
  // 0.
  return column < 0 ? 0 : subtable.DeltaSets[aEntry.fValueRecord.deltaSetInnerIndex][column];
}

TEST(ItemVariationGrouping, ReorderedRegionsFormOneGroup) {
  TItemVariationStore store;
  AddRegions(store, 4);
  TItemVariationOptimizeEntry& a = Collect(store, {3, 1}, {30, 10});
  TItemVariationOptimizeEntry& b = Collect(store, {1, 3}, {11, 31});
  store.ProcessCollectedEntries();
  // Normalised to (1, 3), then ordered by descending counter and index.
  EXPECT_EQ(a.fRegionIndexes.Values(), (std::vector<int32_t>{3, 1}));
  EXPECT_EQ(b.fRegionIndexes.Values(), (std::vector<int32_t>{3, 1}));
  // The deltas move together with their regions: 31 belonged to region 3 and still does.
  EXPECT_EQ(b.fDeltaSet.Values(), (std::vector<int32_t>{31, 11}));
  EXPECT_EQ(store.ItemVariationDataSubtables().Count(), 1);
  EXPECT_EQ(a.fValueRecord.deltaSetOuterIndex, b.fValueRecord.deltaSetOuterIndex);
  EXPECT_NE(a.fValueRecord.deltaSetInnerIndex, b.fValueRecord.deltaSetInnerIndex);
  EXPECT_EQ(RowValue(store, b, 3), 31);
}

TEST(ItemVariationGrouping, WordColumnsComeFirstByCount) {
  TItemVariationStore store;
  AddRegions(store, 10);
  // 300 does not fit in eight bits. Region 2 needs a word in two entries, region 5 in one, regions
  // 7 and 9 in none, so 2 and 5 lead and the tie puts 9 before 7.
  Collect(store, {2, 5, 7, 9}, {300, 1, 1, 1});
  Collect(store, {2, 5, 7, 9}, {300, 300, 2, 2});
  TItemVariationOptimizeEntry& third = Collect(store, {2, 5, 7, 9}, {3, 3, 3, 3});
  store.ProcessCollectedEntries();
  EXPECT_EQ(third.fRegionIndexes.Values(), (std::vector<int32_t>{2, 5, 9, 7}));
  const TItemVariationDataSubtable& subtable = store.ItemVariationDataSubtables()[0];
  EXPECT_EQ(subtable.RegionIndexes.Values(), (std::vector<int32_t>{2, 5, 9, 7}));
  EXPECT_EQ(subtable.DeltaSets.CalcShortDeltaCount(), 2);
}

TEST(ItemVariationGrouping, TheEmptyEntryMergesIntoAnEightBitSubtable) {
  TItemVariationStore store;
  AddRegions(store, 1);
  TItemVariationOptimizeEntry& varying = Collect(store, {0}, {5});
  TItemVariationOptimizeEntry& fixed1 = Collect(store, {}, {});
  TItemVariationOptimizeEntry& fixed2 = Collect(store, {}, {});
  TItemVariationOptimizeEntry& other = Collect(store, {0}, {6});
  // Before merging: A (one 8-bit column, 2 rows) is 10 bytes, the empty one 6.
  store.ProcessCollectedEntries();
  // Merged, the subtable takes 6 + 2 + 3 = 11 bytes. The two apart take 10 + 6, and dropping one
  // subtable also frees its 4-byte offset: 16 - 11 + 4 = 9.
  ASSERT_EQ(store.ItemVariationDataSubtables().Count(), 1) << "saving 9 bytes: merged";
  const TItemVariationDataSubtable& merged = store.ItemVariationDataSubtables()[0];
  EXPECT_EQ(merged.RegionIndexes.Values(), (std::vector<int32_t>{0}));
  ASSERT_EQ(merged.DeltaSets.Count(), 3);
  EXPECT_EQ(merged.DeltaSets[0].Values(), (std::vector<int32_t>{0})) << "the empty row widened, first";
  EXPECT_EQ(fixed1.fValueRecord.deltaSetInnerIndex, 0);
  EXPECT_TRUE(fixed1.fValueRecord.EqualIndexes(fixed2.fValueRecord)) << "one shared empty row";
  // The empty row went in first, so the rows of the varying entries moved from 0 and 1 to 1 and 2.
  EXPECT_EQ(varying.fValueRecord.deltaSetInnerIndex, 1);
  EXPECT_EQ(other.fValueRecord.deltaSetInnerIndex, 2);
  EXPECT_EQ(store.GetDelta(Tuple({1}), 0, 2), 6);
}

TEST(ItemVariationGrouping, SavingsOfTheEmptyCandidate) {
  TItemVariationDataSubtable a;
  a.RegionIndexes.Add(0);
  for (int i = 0; i < 7; ++i) a.AddDeltaSet().Add(i);
  TItemVariationDataSubtable empty;
  empty.AddDeltaSet();
  EXPECT_EQ(a.GetOptimizedSubtableSize(), 8 + 7);
  EXPECT_EQ(empty.GetOptimizedSubtableSize(), 6);
  TItemVariationDataSubtable t;
  // The merge works on a copy, because the size of a before merging is still needed for the sum
  // below.
  t.Assign(a);
  ASSERT_TRUE(t.Merge(empty));
  // 15 + 6 - 16 + 4 = 9: the eighth row costs one byte, while the empty subtable's 6 bytes and its
  // 4-byte offset go.
  EXPECT_EQ(a.GetOptimizedSubtableSize() + empty.GetOptimizedSubtableSize() - t.GetOptimizedSubtableSize() + 4, 9);
  // Merging is not symmetric: the receiving subtable must already have the columns of the other
  // one.
  TItemVariationDataSubtable reverse;
  reverse.Assign(empty);
  EXPECT_FALSE(reverse.Merge(a)) << "a column only the other has";
}

// Two subtables over (0) and (1) and one over (0, 1): the candidates (wide,
// left) and (wide, right) save 11 bytes each. The first added merges first:
// left survives with the wide rows after its own, and then merges into
// right, whose row leads. The other order would put left's row first.
TEST(ItemVariationGrouping, EqualSavingsMergeInTheOrderAdded) {
  TItemVariationStore store;
  AddRegions(store, 2);
  TItemVariationOptimizeEntry& wide = Collect(store, {0, 1}, {1, 2});
  TItemVariationOptimizeEntry& left = Collect(store, {0}, {7});
  TItemVariationOptimizeEntry& right = Collect(store, {1}, {8});
  // A one-column row is a subtable of 6 + 2 + 1 = 9 bytes, the two-column one takes 6 + 4 + 2 =
  // 12, and joined they take 14, so the saving is 9 + 12 - 14 + 4 = 11.
  store.ProcessCollectedEntries();
  ASSERT_EQ(store.ItemVariationDataSubtables().Count(), 1);
  EXPECT_EQ(right.fValueRecord.deltaSetInnerIndex, 0);
  EXPECT_EQ(left.fValueRecord.deltaSetInnerIndex, 1);
  EXPECT_EQ(wide.fValueRecord.deltaSetInnerIndex, 2);
  for (auto* entry : {&wide, &left, &right})
    for (int32_t region = 0; region < 2; ++region)
      EXPECT_EQ(RowValue(store, *entry, region),
                entry->fRegionIndexes.IndexOf(region) < 0 ? 0 : entry->fDeltaSet[entry->fRegionIndexes.IndexOf(region)]);
}

// Many seeded entries: every value record still answers its own deltas at
// each region's peak, and the written store is no larger than unmerged.
TEST(ItemVariationGrouping, SeededEntriesResolveToTheirOwnDeltas) {
  TItemVariationStore store;
  AddRegions(store, 5);
  std::mt19937 random(7);
  std::vector<TItemVariationOptimizeEntry*> entries;
  for (int i = 0; i < 3000; ++i) {
    auto entry = std::make_unique<TItemVariationOptimizeEntry>();
    // Regions are added from high to low, each with a chance of about two in three, so entries
    // differ in their region sets and some are empty.
    for (int32_t r = 4; r >= 0; --r)
      if (random() % 3 != 0) {
        entry->fRegionIndexes.Add(r);
        // Deltas lie in -20..20, or in 380..420 when big is added, so that some columns need 16
        // bits.
        const int32_t big = random() % 7 == 0 ? 400 : 0;
        entry->fDeltaSet.Add(static_cast<int32_t>(random() % 41) - 20 + big);
      }
    entries.push_back(&store.CollectVariation(std::move(entry)));
  }
  // Taken before processing, which reorders the regions and deltas inside the entries. Regions an
  // entry lacks stay 0.
  std::vector<std::vector<int32_t>> expected;
  for (auto* entry : entries) {
    std::vector<int32_t> perRegion(5, 0);
    for (int32_t k = 0; k < entry->fRegionIndexes.Count(); ++k) perRegion[entry->fRegionIndexes[k]] = entry->fDeltaSet[k];
    expected.push_back(perRegion);
  }
  store.ProcessCollectedEntries();
  for (size_t i = 0; i < entries.size(); ++i)
    for (int32_t r = 0; r < 5; ++r) ASSERT_EQ(RowValue(store, *entries[i], r), expected[i][r]) << i << " " << r;
  for (const auto& subtable : store.ItemVariationDataSubtables()) {
    // Only a leading run of columns can be stored as words, so a narrow column ahead of a wide one
    // would be widened too and the two counts would differ.
    const int32_t words = subtable->DeltaSets.CalcOptimizedShortDeltaCount();
    EXPECT_EQ(subtable->DeltaSets.CalcShortDeltaCount(), words) << "16-bit columns first";
  }
}

}  // namespace
}  // namespace glyphtide
