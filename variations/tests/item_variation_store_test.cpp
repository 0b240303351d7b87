/*
 * Checks how rows of deltas become a font's item variation store and come back from its bytes.
 * Deltas enter through MergeVariation or straight into a data subtable, and are then addressed by
 * an outer index, the subtable, and an inner index, the row. GetDelta scales the columns of that
 * row by how far the coordinates lie inside the columns' regions and rounds the sum. The byte
 * tests save a store, reread or patch the bytes and load them into a fresh one. A refused merge or
 * load has to leave the store as it was.
 */
#include <gtest/gtest.h>

#include "fontdata/font_exception.h"
#include "fontdata/font_reader.h"
#include "fontdata/warning_collector.h"
#include "variations/delta_sets.h"
#include "variations/item_variation_store.h"
#include "variations/tests/variation_test_support.h"
#include "variations/var_number_headers.h"

namespace glyphtide {
namespace {

using testing::FillAxes;
using testing::Tuple;

TDeltaSet Row(std::initializer_list<int32_t> aValues) { return TDeltaSet(aValues); }

// A one-row subtable over the regions, as the writers build it.
struct TOneRow {
  TItemVariationDataSubtable subtable;
  TOneRow(std::initializer_list<int32_t> aRegions, std::initializer_list<int32_t> aDeltas) {
    // Column i of the row is the delta for aRegions[i], so both lists need the same length and
    // order.
    for (int32_t r : aRegions) subtable.RegionIndexes.Add(r);
    subtable.AddDeltaSet().Assign(Row(aDeltas));
  }
};

// A store over a single axis with two regions, which the tests name by index. Region 0 rises from
// 0 to its peak at 1, region 1 from 0 down to its peak at -1, so at any coordinate at most one of
// them contributes. The regions are added in this order because the rows refer to them by number.
struct TOneAxisStore {
  TVariationAxes axes;
  TItemVariationStore store;
  TOneAxisStore() {
    FillAxes(axes, {{"wght", 100, 400, 900, {}}});
    store.ForceRegion(TVariationRegion(Tuple({0}), Tuple({1}), Tuple({1}), nullptr));
    store.ForceRegion(TVariationRegion(Tuple({-1}), Tuple({-1}), Tuple({0}), nullptr));
  }
  std::vector<uint8_t> Save() {
    TMemoryStream stream;
    store.SaveToStream(stream, axes, u"GDEF");
    return stream.Bytes();
  }
};

std::vector<uint8_t> SaveMap(TDeltaSetIndexMap& aMap) {
  TMemoryStream stream;
  aMap.SaveToStream(stream);
  return stream.Bytes();
}

TEST(DeltaSets, ShortCountsAndFitChecks) {
  TDeltaSets rows;
  rows.AddNew().Assign(Row({1, 200, 3}));
  rows.AddNew().Assign(Row({0, 0, 0}));
  // The plain count runs up to the last column with a value outside int8: 200 sits in column 1, so
  // columns 0 and 1 count as words. The optimized count takes only the wide columns themselves,
  // here one, as if they were moved to the front.
  EXPECT_EQ(rows.CalcShortDeltaCount(), 2);
  EXPECT_EQ(rows.CalcOptimizedShortDeltaCount(), 1);
  EXPECT_EQ(Row({1, 200, 3}).CalcShortDeltaCount(), 2);
  // -129 is the first negative value that int8 cannot hold, and in the last column it makes all
  // three columns words.
  EXPECT_EQ(Row({1, 2, -129}).CalcShortDeltaCount(), 3);
  // The zero column has to reach both rows, or their columns would no longer line up with the
  // regions.
  rows.InsertZero(3);
  EXPECT_EQ(rows[0].Count(), 4);
  EXPECT_EQ(rows[1][3], 0);

  TDeltaSets other;
  EXPECT_TRUE(other.AddDeltaSetMaintainsOptimizedShortDeltaCount(Row({500, 3})));
  // This row makes column 1 the one wide column. {5, 300} is wide in the same column and keeps the
  // optimized count at 1, while {500, 3} would widen column 0 as well and raise it to 2.
  other.AddNew().Assign(Row({-7, -1000}));
  EXPECT_TRUE(other.AddDeltaSetMaintainsOptimizedShortDeltaCount(Row({5, 300})));
  EXPECT_FALSE(other.AddDeltaSetMaintainsOptimizedShortDeltaCount(Row({500, 3})));
}

TEST(DeltaSetIndexMap, EntryFormatsAndTrimming) {
  struct TCase {
    std::vector<std::pair<uint16_t, uint16_t>> entries;
    std::vector<uint8_t> expected;
  };
  // The bytes are a format byte, the entry format, a 16-bit entry count and the entries. Trailing
  // entries equal to the one before them are dropped, so three equal entries are written as one.
  // In the third case inner index 300 needs 9 bits and outer index 2 goes above them: 2 * 512 +
  // 300 = 1324, or 0x052C, in two bytes. In the last case the final entry differs from its
  // neighbour and stays.
  const std::vector<TCase> cases = {
      {{{0, 0}, {0, 0}, {0, 0}}, {0x00, 0x00, 0x00, 0x01, 0x00}},
      {{{0, 0}, {0, 5}, {0, 5}, {0, 5}}, {0x00, 0x02, 0x00, 0x02, 0x00, 0x05}},
      {{{2, 300}, {0, 1}}, {0x00, 0x18, 0x00, 0x02, 0x05, 0x2C, 0x00, 0x01}},
      {{{1, 0}, {0, 0}}, {0x00, 0x00, 0x00, 0x02, 0x02, 0x00}},
  };
  for (const TCase& c : cases) {
    std::vector<TVarValueRecord> records(c.entries.size());
    TDeltaSetIndexMap map;
    for (size_t i = 0; i < c.entries.size(); ++i) {
      records[i].deltaSetOuterIndex = c.entries[i].first;
      records[i].deltaSetInnerIndex = c.entries[i].second;
      // The vector has its full size before the loop, so the addresses handed to the map stay
      // valid until it is saved.
      map.Add(&records[i]);
    }
    EXPECT_EQ(SaveMap(map), c.expected) << c.entries.size();
  }
  // The low four bits hold the inner bit count less one, 9 - 1 = 8, and the next two bits the
  // entry size less one, 2 - 1 = 1, which gives 0x18.
  EXPECT_EQ(DeltaSetIndexMapEntryFormat(2, 300), 0x18);
}

TEST(DeltaSetIndexMap, MoreThan65535EntriesRaise) {
  std::vector<TVarValueRecord> records(70000);
  TDeltaSetIndexMap map;
  for (size_t i = 0; i < records.size(); ++i) {
    // Neighbouring entries differ, up to the last two (4462 and 4463), so trimming cannot bring
    // the 70,000 entries down to what the 16-bit count holds.
    records[i].deltaSetInnerIndex = static_cast<uint16_t>(i & 0xFFFF);
    map.Add(&records[i]);
  }
  EXPECT_THROW(SaveMap(map), FontException);
}

TEST(ItemVariationStore, MergeVariationSharesRowsAndSubtables) {
  TOneAxisStore s;
  TVarValueRecord zero, a, b, c, d, e;
  // A row of zeros needs no storage. The record gets 0xFFFF for both indexes, the pair that means
  // no variation.
  s.store.MergeVariation(TOneRow({0, 1}, {0, 0}).subtable, zero);
  EXPECT_EQ(zero.deltaSetOuterIndex, 0xFFFF);
  EXPECT_EQ(zero.deltaSetInnerIndex, 0xFFFF);
  EXPECT_TRUE(s.store.IsEmpty()) << "all zeros store nothing";

  s.store.MergeVariation(TOneRow({0, 1}, {10, 20}).subtable, a);
  s.store.MergeVariation(TOneRow({0, 1}, {10, 20}).subtable, b);
  EXPECT_TRUE(a.EqualIndexes(b)) << "equal rows are shared";
  EXPECT_EQ(s.store.ItemVariationDataSubtables()[0].DeltaSets.Count(), 1);

  // Word counts 2 and 3 halve to 1: one subtable; 1 and 2 do not.
  TOneAxisStore t;
  // The third region gives the rows three columns, enough to produce word counts of 1, 2 and 3.
  t.store.ForceRegion(TVariationRegion(Tuple({0}), Tuple({0.5}), Tuple({1}), nullptr));
  t.store.MergeVariation(TOneRow({0, 1, 2}, {300, 300, 1}).subtable, c);
  t.store.MergeVariation(TOneRow({0, 1, 2}, {300, 300, 300}).subtable, d);
  EXPECT_EQ(c.deltaSetOuterIndex, d.deltaSetOuterIndex);
  EXPECT_EQ(d.deltaSetInnerIndex, 1);
  t.store.MergeVariation(TOneRow({0, 1, 2}, {300, 1, 1}).subtable, e);
  EXPECT_NE(e.deltaSetOuterIndex, c.deltaSetOuterIndex) << "word count 1 against 2 and 3";
}

TEST(ItemVariationStore, MergeVariationRefusesRowsPastTheLimitsNamingTheTable) {
  // 65,535 rows in the subtable the row would join; 65,535 subtables when
  // it needs a new one.
  TOneAxisStore rows;
  TItemVariationDataSubtable& full = rows.store.AddDataSubtable();
  full.RegionIndexes.Add(0);
  // Row i holds i - 0x8000, so the rows are all different and the inner index of a value is that
  // value plus 0x8000. The lookup at the end of the test relies on this.
  for (int32_t i = 0; i < 0xFFFF; ++i) full.AppendCopy(Row({i - 0x8000}));
  TOneAxisStore subtables;
  // These subtables have no regions, so none of them can take a row for region 0 and the merge has
  // to ask for a new one.
  for (int32_t i = 0; i < 0xFFFF; ++i) subtables.store.AddDataSubtable();
  struct TCase {
    TItemVariationStore* store;
    const char* message;
  };
  for (const TCase& c : {TCase{&rows.store, "GPOS: a data subtable of the item variation store cannot hold more "
                                            "than 65,535 rows"},
                         TCase{&subtables.store, "GPOS: the item variation store cannot hold more than 65,535 data "
                                                 "subtables"}}) {
    TVarValueRecord record;
    try {
      // 40000 is not among the rows of the full subtable, so it cannot be shared and has to be
      // added, which is where the limit applies.
      c.store->MergeVariation(TOneRow({0}, {40000}).subtable, record, u"GPOS");
      ADD_FAILURE() << "no exception: " << c.message;
    } catch (const FontException& e) {
      EXPECT_EQ(ToUtf8(e.Message()), c.message);
    }
    // The counts after the exception show that the limit is checked before a subtable or row is
    // added.
    EXPECT_EQ(c.store->ItemVariationDataSubtables().Count(), c.store == &rows.store ? 1 : 0xFFFF);
  }
  EXPECT_EQ(full.DeltaSets.Count(), 0xFFFF);
  // A row the full subtable holds is still found.
  TVarValueRecord found;
  rows.store.MergeVariation(TOneRow({0}, {-5}).subtable, found, u"GPOS");
  EXPECT_EQ(found.deltaSetOuterIndex, 0);
  EXPECT_EQ(found.deltaSetInnerIndex, 0x8000 - 5);
}

TEST(ItemVariationStore, GetDeltaRoundsHalfToEven) {
  TOneAxisStore s;
  TVarValueRecord record;
  s.store.MergeVariation(TOneRow({0}, {1}).subtable, record);
  // The record is overwritten here because the indexes are known from the order: both rows for
  // region 0 share subtable 0, and the row for region 1 opens subtable 1.
  s.store.MergeVariation(TOneRow({0}, {3}).subtable, record);
  s.store.MergeVariation(TOneRow({1}, {-5}).subtable, record);
  // At 0.5 region 0 applies by half, so the stored 1 and 3 give 0.5 and 1.5. Ties go to the even
  // neighbour, 0 and 2, and -2.5 below goes to -2.
  EXPECT_EQ(s.store.GetDelta(Tuple({0.5}), 0, 0), 0) << "0.5";
  EXPECT_EQ(s.store.GetDelta(Tuple({0.5}), 0, 1), 2) << "1.5";
  EXPECT_EQ(s.store.GetDelta(Tuple({-0.5}), 1, 0), -2) << "-2.5";
  EXPECT_EQ(s.store.GetDelta(Tuple({1}), 0, 1), 3);
  // Indexes that lead nowhere give 0 and raise nothing: the no-variation pair, a subtable that
  // does not exist and a row past the end.
  EXPECT_EQ(s.store.GetDelta(Tuple({1}), 0xFFFF, 0xFFFF), 0);
  EXPECT_EQ(s.store.GetDelta(Tuple({1}), 7, 0), 0);
  EXPECT_EQ(s.store.GetDelta(Tuple({1}), 0, 9), 0);
}

TEST(ItemVariationStore, RoundTripSharesIdenticalSubtablesAndKeepsEmptyOnes) {
  TOneAxisStore s;
  for (int i = 0; i < 2; ++i) {
    TItemVariationDataSubtable& subtable = s.store.AddDataSubtable();
    subtable.RegionIndexes.Add(0);
    subtable.AddDeltaSet().Assign(Row({7}));
  }
  s.store.AddDataSubtable();
  const std::vector<uint8_t> bytes = s.Save();
  TFontReader header(bytes);
  // The header is a 16-bit version, a 32-bit region list offset and a 16-bit subtable count, 8
  // bytes in all. One 32-bit offset per subtable follows.
  header.Skip(8);
  const uint32_t first = header.ReadUInt32();
  EXPECT_EQ(first, header.ReadUInt32()) << "byte-identical subtables written once";
  const uint32_t empty = header.ReadUInt32();
  EXPECT_EQ(bytes.size(), empty + 6) << "the empty subtable: three zero counts";

  // Offset 0 loads an empty subtable and keeps the outer indexes.
  std::vector<uint8_t> patched = bytes;
  // Bytes 8 to 11 are the offset of the first subtable. The second offset still leads to the
  // shared bytes, so outer index 1 keeps its delta of 7.
  patched[8] = patched[9] = patched[10] = patched[11] = 0;
  TItemVariationStore loaded;
  TFontReader reader(patched);
  ASSERT_TRUE(loaded.LoadFromStream(reader, 1, u"GDEF"));
  ASSERT_EQ(loaded.ItemVariationDataSubtables().Count(), 3);
  EXPECT_EQ(loaded.ItemVariationDataSubtables()[0].DeltaSets.Count(), 0);
  EXPECT_EQ(loaded.GetDelta(Tuple({1}), 1, 0), 7);
  EXPECT_EQ(loaded.VariationRegionList().Count(), 2);

  TItemVariationStore again;
  TFontReader whole(bytes);
  ASSERT_TRUE(again.LoadFromStream(whole, 1, u"GDEF"));
  TMemoryStream resaved;
  // Saving what was loaded has to find the sharing again and keep the empty subtable, or the bytes
  // would differ.
  again.SaveToStream(resaved, s.axes, u"GDEF");
  EXPECT_EQ(resaved.Bytes(), bytes);
}

TEST(ItemVariationStore, WordCountsAsWritten) {
  TOneAxisStore s;
  TItemVariationDataSubtable& small = s.store.AddDataSubtable();
  small.RegionIndexes.Add(0);
  small.RegionIndexes.Add(1);
  // 127 and -128 are the ends of the int8 range, so no column needs a word.
  small.AddDeltaSet().Assign(Row({127, -128}));
  TItemVariationDataSubtable& large = s.store.AddDataSubtable();
  large.RegionIndexes.Add(0);
  large.RegionIndexes.Add(1);
  large.AddDeltaSet().Assign(Row({1, 128}));
  const std::vector<uint8_t> bytes = s.Save();
  TFontReader reader(bytes);
  reader.Skip(8);
  const uint32_t smallOffset = reader.ReadUInt32();
  const uint32_t largeOffset = reader.ReadUInt32();
  // The word count is the second 16-bit field of a subtable, two bytes past its offset.
  EXPECT_EQ(TFontReader(bytes).PeekUInt16(smallOffset + 2), 0);
  EXPECT_EQ(TFontReader(bytes).PeekUInt16(largeOffset + 2), 2) << "a large last column makes every column int16";
}

TEST(ItemVariationStore, UnrepresentableValuesRaiseNamingTheTable) {
  TOneAxisStore s;
  TItemVariationDataSubtable& subtable = s.store.AddDataSubtable();
  subtable.RegionIndexes.Add(0);
  subtable.AddDeltaSet().Assign(Row({40000}));
  try {
    s.Save();
    FAIL() << "no error";
  } catch (const FontException& e) {
    // The message has to carry both the table tag given to SaveToStream and the offending value,
    // so a user can find the cause.
    EXPECT_NE(e.Message().find(u"GDEF"), TText::npos);
    EXPECT_NE(e.Message().find(u"40000"), TText::npos);
  }
  TOneAxisStore many;
  TItemVariationDataSubtable& rows = many.store.AddDataSubtable();
  rows.RegionIndexes.Add(0);
  // The deltas stay below 100, so only the number of rows can fail: 65,536 is one more than a
  // 16-bit count holds.
  for (int i = 0; i < 65536; ++i) rows.AddDeltaSet().Add(i % 100);
  EXPECT_THROW(many.Save(), FontException);

  TVarValueRecord record;
  // An outer index of 70000 does not fit the 16-bit field and has to raise, since truncation would
  // point to another subtable.
  EXPECT_THROW(SetValueRecordIndexes(record, 70000, 0, u"HVAR"), FontException);
}

TEST(ItemVariationStore, ApplicableTuplesAreDistinct) {
  TOneAxisStore s;
  TVarValueRecord record;
  s.store.MergeVariation(TOneRow({0, 1}, {1, 1}).subtable, record);
  TVarTupleRefs tuples;
  s.store.ApplicableTuples(0, tuples);
  // The starts, peaks and ends of the two regions repeat the values 0, 1 and -1, and each value is
  // listed once.
  EXPECT_EQ(tuples.Count(), 3) << "(0), (1), (-1)";
  TVarTupleRefs none;
  s.store.ApplicableTuples(4, none);
  EXPECT_EQ(none.Count(), 0);
}

TEST(ItemVariationStore, StoreAnchorVarTakesRoundedCoordinates) {
  TOneAxisStore s;
  TAnchorVariationHeadersEx headers(nullptr);
  auto header = std::make_unique<TAnchorVariationHeaderEx>(Tuple({0}), Tuple({1}), Tuple({1}), nullptr);
  // One pair per point, x before y. The second argument of StoreAnchorVar picks the point, and
  // true as the third picks x. At full scale -3.5 gives -4 and 2.5 gives 2, since ties go to the
  // even number.
  header->fDeltas = {{2.5, 0.4}, {-3.5, 8}};
  headers.Add(std::move(header));
  const auto x = s.store.StoreAnchorVar(headers, 1, true);
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(s.store.GetDelta(Tuple({1}), x->deltaSetOuterIndex, x->deltaSetInnerIndex), -4);
  EXPECT_EQ(s.store.StoreAnchorVar(headers, 0, false), nullptr) << "0.4 rounds to 0";
  const auto first = s.store.StoreAnchorVar(headers, 0, true);
  EXPECT_EQ(s.store.GetDelta(Tuple({1}), first->deltaSetOuterIndex, first->deltaSetInnerIndex), 2);
}

// Hostile stores: each fails cleanly, leaving the store as it was.
TEST(ItemVariationStore, HostileStoresFailCleanly) {
  TOneAxisStore s;
  TVarValueRecord record;
  s.store.MergeVariation(TOneRow({0, 1}, {1, -300}).subtable, record);
  const std::vector<uint8_t> good = s.Save();
  const uint32_t dataOffset = TFontReader(good).PeekUInt32(8);
  // Works on a copy of the good bytes, so a case differs from a loadable store only in the bytes
  // it names.
  auto patched = [&](size_t aAt, std::initializer_list<uint8_t> aBytes) {
    std::vector<uint8_t> bytes = good;
    size_t i = aAt;
    for (uint8_t b : aBytes) bytes[i++] = b;
    return bytes;
  };
  struct TCase {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // Counts and offsets have to be checked against the bytes present before they are used. In the
  // first case 65,535 offsets would need 262,140 bytes; in the fourth, 0x8002 makes both columns
  // 32 bits wide, so the row needs 8 bytes, more than were written.
  std::vector<TCase> cases = {
      {"itemVariationDataCount 0xFFFF in 10 bytes", {0, 1, 0, 0, 0, 10, 0xFF, 0xFF, 0, 0}},
      {"itemCount past the end", patched(dataOffset, {0xFF, 0xFF})},
      {"wordDeltaCount above regionIndexCount", patched(dataOffset + 2, {0, 3})},
      {"long words past the end", patched(dataOffset + 2, {0x80, 2})},
      {"data offset inside the header", patched(8, {0, 0, 0, 4})},
      {"region list offset inside the header", patched(2, {0, 0, 0, 2})},
      {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 1)},
  };
  // regionCount 0xFFFF with 64 axes in a short store.
  std::vector<uint8_t> regions = {0, 1, 0, 0, 0, 8, 0, 0, 0, 64, 0xFF, 0xFF, 0, 0, 0, 0};
  // A region takes 64 axes * 3 coordinates * 2 bytes = 384 bytes, so this count asks for about 25
  // MB while 4 bytes remain.
  cases.push_back({"regionCount 0xFFFF with 64 axes", regions});
  for (const TCase& c : cases) {
    TItemVariationStore store;
    TFontReader reader(c.bytes);
    // The axis count has to match the 64 in the bytes, because a differing count alone only warns
    // and the load succeeds. The case is recognised by its text, so renaming it changes the count
    // passed.
    const int32_t axes = std::string(c.what).find("64 axes") != std::string::npos ? 64 : 1;
    EXPECT_FALSE(store.LoadFromStream(reader, axes, u"GDEF")) << c.what;
    EXPECT_TRUE(store.IsEmpty()) << c.what;
    EXPECT_EQ(store.VariationRegionList().Count(), 0) << c.what;
  }
}

TEST(ItemVariationStore, LongWordsReadThirtyTwoBitColumns) {
  // One subtable, one row, two columns: LONG_WORDS with one word column.
  std::vector<uint8_t> bytes = {0, 1, 0, 0, 0, 12, 0, 1, 0, 0, 0, 22,  // header, region list at 12
                                0, 1, 0, 1, 0, 0, 0x40, 0, 0x40, 0,       // one axis, one region (0, 1, 1)
                                0, 1, 0x80, 1, 0, 2, 0, 0, 0, 0,          // subtable: 1 row, long words 1, 2 cols
                                0x00, 0x01, 0x00, 0x00, 0xFF, 0xFE};      // 65536, -2
  TItemVariationStore store;
  TFontReader reader(bytes);
  ASSERT_TRUE(store.LoadFromStream(reader, 1, u"GDEF"));
  ASSERT_EQ(store.ItemVariationDataSubtables().Count(), 1);
  const TDeltaSet& row = store.ItemVariationDataSubtables()[0].DeltaSets[0];
  ASSERT_EQ(row.Count(), 2);
  // The top bit of the word count 0x8001 widens the word columns to 32 bits and the remaining
  // columns to int16. That is why 65536 fits the first column and FF FE reads as -2 in the second.
  EXPECT_EQ(row[0], 65536);
  EXPECT_EQ(row[1], -2);
  EXPECT_EQ(store.GetDelta(Tuple({1}), 0, 0), 65534) << "the second column's region 0 is the same region";
}

TEST(ItemVariationStore, ForeignAxisCountWarnsAndInvalidRegionsAreSkipped) {
  TOneAxisStore s;
  TItemVariationDataSubtable& subtable = s.store.AddDataSubtable();
  subtable.RegionIndexes.Add(0);
  // The store has only regions 0 and 1. Region 9 is still written and loaded, and its column with
  // the delta 100 adds nothing in GetDelta.
  subtable.RegionIndexes.Add(9);
  subtable.AddDeltaSet().Assign(Row({4, 100}));
  const std::vector<uint8_t> bytes = s.Save();
  TItemVariationStore same;
  TFontReader reader(bytes);
  ASSERT_TRUE(same.LoadFromStream(reader, 1, u"HVAR"));
  EXPECT_EQ(same.GetDelta(Tuple({1}), 0, 0), 4) << "region 9 is skipped";

  // The capture has to exist before the load that warns.
  TWarningCapture warnings;
  TItemVariationStore other;
  TFontReader again(bytes);
  ASSERT_TRUE(other.LoadFromStream(again, 2, u"HVAR"));
  EXPECT_TRUE(warnings.Contains(u"HVAR")) << warnings.Count();
  // Regions made for one axis cannot be applied to two, so the list is left empty. The load still
  // succeeds, and the deltas come out as 0.
  EXPECT_EQ(other.VariationRegionList().Count(), 0);
  EXPECT_EQ(other.GetDelta(Tuple({1, 0}), 0, 0), 0);
}

}  // namespace
}  // namespace glyphtide
