/*
 * Builds small fonts with pair lookups, writes their feature sets as GPOS tables and checks the
 * result both at known byte offsets and through the text lines of FontToolsSummary. The usual path
 * is to add lookups and subtables to a TLayoutTestFont, attach them to a feature, and let
 * WriteTable rebuild the ids and save. Most offsets in the tables are 16 bits wide, so many tests
 * sit right at 65,535 and check what is moved to extension lookups, shared or refused. The last
 * tests drive TLookupObjectList directly and check its size estimate.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fontdata/font_exception.h"
#include "layout/model/feature.h"
#include "layout/model/feature_set.h"
#include "layout/model/feature_set_lookup.h"
#include "layout/model/glyph_class.h"
#include "layout/model/language_system.h"
#include "layout/model/script.h"
#include "layout/tables/feature_set_writer.h"
#include "layout/tables/lookup_object_list.h"
#include "layout/tables/tests/layout_writer_fixtures.h"

namespace glyphtide {
namespace {

using testing::ChainPairs;
using testing::FontToolsSummary;
using testing::PairLines;
using testing::TLayoutTestFont;
using testing::TTestPair;
using testing::TTestPairLookup;
using testing::TTestPairSub;

constexpr uint32_t kLatn = OTSignature("latn");
constexpr uint32_t kKern = OTSignature("kern");

// Reads one big-endian word. The use of at() turns a wrong offset into an exception instead of a
// read past the table.
uint32_t WordAt(const std::vector<uint8_t>& aBytes, size_t aPosition) {
  return uint32_t{aBytes.at(aPosition)} << 8 | aBytes.at(aPosition + 1);
}

// The ids are rebuilt first so that the save works on the set as the test has just filled it.
std::vector<uint8_t> WriteTable(TOpenTypeFeatureSet& aSet) {
  aSet.RebuildIds();
  TOpenTypeFeatureFontStream stream;
  aSet.SaveToFontStream(stream);
  return stream.Bytes();
}

// The LookupList of a table: its start and its lookup offsets.
struct TLookupListView {
  // The word at byte 8 of the header is the LookupList's offset from the start of the table.
  explicit TLookupListView(const std::vector<uint8_t>& aTable) : fTable(aTable), fStart(WordAt(aTable, 8)) {}
  uint32_t Count() const { return WordAt(fTable, fStart); }
  // The offsets follow the 2-byte count and are relative to the list, so lookup 1 is found through
  // the word at fStart + 4.
  size_t LookupStart(uint32_t aIndex) const { return fStart + WordAt(fTable, fStart + 2 + 2 * aIndex); }
  // Within a Lookup table the type is at 0, the flag at 2, the subtable count at 4 and the
  // subtable offsets from 6 on.
  uint32_t Field(uint32_t aLookup, size_t aOffset) const { return WordAt(fTable, LookupStart(aLookup) + aOffset); }
  // A reference, so the table must outlive the view and must not be a temporary.
  const std::vector<uint8_t>& fTable;
  size_t fStart;
};

// The word at 4 is the ScriptList's offset. At 10 it lies directly behind the header, which leaves
// no room for the extra offset of a version 1.1 header. In the summary a pair's value is the third
// of four numbers, the horizontal advance.
TEST(FeatureSetWriter, AStaticSetIsVersion10WithATenByteHeader) {
  TLayoutTestFont font(8);
  TTestPairLookup& kern = font.AddPairLookup(u"latn_kern");
  font.AddPairSub(kern, {{1, 2, -40}, {1, 3, -20}, {4, 2, 15}});
  font.AddToFeature(kLatn, kKern, kern);
  const std::vector<uint8_t> table = WriteTable(font.Set());
  EXPECT_EQ(WordAt(table, 0), 1u);
  EXPECT_EQ(WordAt(table, 2), 0u);
  EXPECT_EQ(WordAt(table, 4), 10u);
  const std::vector<std::string> expected = {"GPOS version 0x00010000", "script latn default [0]",
                                             "feature 0 kern lookups [0]", "lookup 0 type 2 flag 0 subtables 1",
                                             "pair 1 2 0,0,-40,0 -", "pair 1 3 0,0,-20,0 -",
                                             "pair 4 2 0,0,15,0 -"};
  EXPECT_EQ(FontToolsSummary(8, {{"GPOS", table}}), expected);
}

TEST(FeatureSetWriter, FeatureParametersFollowTheirFeatureTable) {
  TLayoutTestFont font(8);
  std::vector<TTestPairLookup*> lookups;
  for (int32_t i = 0; i < 3; ++i) {
    lookups.push_back(&font.AddPairLookup(u"kern" + TText(1, char16_t(u'0' + i))));
    // Glyphs and values differ from lookup to lookup, so the three are not duplicates of one
    // another.
    font.AddPairSub(*lookups.back(), {{static_cast<TGlyphID>(i + 1), 5, static_cast<int16_t>(-10 * (i + 1))}});
    font.AddToFeature(kLatn, OTSignature("ss01"), *lookups.back());
  }
  TOpenTypeFeature* feature = font.Set().Features().Items(0);
  const uint8_t params[] = {0, 0, 1, 7};  // version 0, UINameID 263
  feature->FeatureParams().WriteBuffer(params, 4);
  const std::vector<uint8_t> table = WriteTable(font.Set());
  const size_t featureList = WordAt(table, 6);
  // The first feature record starts behind the 2-byte count, and its offset behind the 4-byte tag,
  // hence + 6. That offset counts from the FeatureList.
  const size_t featureTable = featureList + WordAt(table, featureList + 6);
  // The Feature table takes 2 bytes for the parameters' offset, 2 for the count and 3 x 2 for the
  // lookup indices, so the parameters start at 10.
  EXPECT_EQ(WordAt(table, featureTable), 10u);
  EXPECT_EQ(WordAt(table, featureTable + 2), 3u);
  EXPECT_EQ(std::vector<uint8_t>(table.begin() + featureTable + 10, table.begin() + featureTable + 14),
            std::vector<uint8_t>(params, params + 4));
  EXPECT_EQ(WordAt(table, 8), featureTable + 14);  // the LookupList right behind
  const std::vector<std::string> summary = FontToolsSummary(8, {{"GPOS", table}});
  ASSERT_GE(summary.size(), 3u);
  EXPECT_EQ(summary[2], "feature 0 ss01 lookups [0, 1, 2]");
}

TEST(FeatureSetWriter, IdenticalLookupsShareOneLookupTable) {
  TLayoutTestFont font(8);
  for (const char16_t* name : {u"a", u"b"}) {
    TTestPairLookup& lookup = font.AddPairLookup(name);
    font.AddPairSub(lookup, {{1, 2, -30}});
    font.AddToFeature(kLatn, kKern, lookup);
  }
  TTestPairLookup& other = font.AddPairLookup(u"c");
  font.AddPairSub(other, {{1, 2, -31}});
  font.AddToFeature(kLatn, kKern, other);
  const std::vector<uint8_t> table = WriteTable(font.Set());
  const TLookupListView list(table);
  // Sharing happens through equal offsets. The list keeps an entry for the duplicate, so the
  // lookup indices used by features do not shift.
  ASSERT_EQ(list.Count(), 3u);
  EXPECT_EQ(list.LookupStart(0), list.LookupStart(1));
  EXPECT_NE(list.LookupStart(0), list.LookupStart(2));
  // Two Lookup tables of 8 bytes behind the 8-byte head.
  EXPECT_EQ(list.LookupStart(2) - list.fStart, 8u + 8u);
  const std::vector<std::string> summary = FontToolsSummary(8, {{"GPOS", table}});
  EXPECT_NE(std::find(summary.begin(), summary.end(), "lookup 1 type 2 flag 0 subtables 1"), summary.end());
}

TEST(FeatureSetWriter, MarkFilteringSetsAndFlags) {
  TLayoutTestFont font(8);
  TGlyphClass& marks = font.AddClass({6, 7});
  // The filter bit 0x10 is derived from the filter class and not from the model flags: row c asks
  // for the bit without a class and loses it, row a has a class and gets it without asking.
  struct TCase {
    const char16_t* fName;
    bool fFiltered;
    TOTLFLookupFlags fModelFlags;
    uint32_t fWritten;
  };
  const std::vector<TCase> cases = {
      {u"a", true, 0, 0x10},
      {u"b", true, kLookupRightToLeft, 0x11},
      {u"c", false, kLookupUseMarkFilteringSet | kLookupRightToLeft, 0x01},
      // A mark attachment type in the upper byte is not written.
      {u"d", false, 0x0300 | 2, 0x02},
  };
  // Counts down from -5 so that no two lookups hold the same pair value.
  int16_t value = -5;
  for (const TCase& c : cases) {
    TTestPairLookup& lookup = font.AddPairLookup(c.fName);
    lookup.SetFlags(c.fModelFlags);
    if (c.fFiltered) lookup.SetFilterClass(&marks);
    font.AddPairSub(lookup, {{1, 2, value--}});
    font.AddToFeature(kLatn, kKern, lookup);
  }
  const std::vector<uint8_t> table = WriteTable(font.Set());
  const TLookupListView list(table);
  for (uint32_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(list.Field(i, 2), cases[i].fWritten) << i;
    // The filtering set's index follows the subtable offsets, here a single one, so it is at 6 +
    // 2. Both filtered lookups use the same class and so share index 0.
    if (cases[i].fFiltered) EXPECT_EQ(list.Field(i, 6 + 2), 0u) << i;
  }
  ASSERT_EQ(font.Set().FilterClasses().Count(), 1);
  EXPECT_EQ(font.Set().FilterClasses().Items(0), &marks);
  const std::vector<std::string> summary = FontToolsSummary(8, {{"GPOS", table}});
  EXPECT_NE(std::find(summary.begin(), summary.end(), "lookup 1 type 2 flag 17 subtables 1 markset 0"), summary.end());
  EXPECT_NE(std::find(summary.begin(), summary.end(), "lookup 3 type 2 flag 2 subtables 1"), summary.end());
}

TEST(FeatureSetWriter, OversizedLookupsBecomeExtensionLookups) {
  // Areas of about 16 KB; lookup 2 is the largest, lookup 4 the next; the
  // 16-bit area holds all but those two.
  const std::vector<int32_t> padding = {8000, 8000, 9200, 8000, 8800};
  TLayoutTestFont font(64);
  std::vector<std::vector<TTestPair>> pairs;
  for (int32_t i = 0; i < 5; ++i) {
    TTestPairLookup& lookup = font.AddPairLookup(u"kern" + TText(1, char16_t(u'0' + i)));
    const auto first = static_cast<TGlyphID>(i * 10);
    pairs.push_back(ChainPairs(first, static_cast<TGlyphID>(first + 9)));
    // Each unit of padding adds 2 bytes, so 8,000 makes about 16 KB. The padding comes to 84,000
    // bytes in all. Without lookup 2 it is still 65,600, over the limit, and without lookup 4 as
    // well it is 48,000.
    font.AddPairSub(lookup, pairs.back()).fPadding = padding[i];
    font.AddToFeature(kLatn, kKern, lookup);
  }
  const std::vector<uint8_t> table = WriteTable(font.Set());
  const TLookupListView list(table);
  std::vector<uint32_t> types;
  for (uint32_t i = 0; i < 5; ++i) types.push_back(list.Field(i, 0));
  // Fixed numbers, checked before the types are used to build the expected summary. Otherwise a
  // wrong choice of lookups would also change the expectation and go unnoticed.
  EXPECT_EQ(types, (std::vector<uint32_t>{2, 2, 9, 2, 9}));
  std::vector<std::string> expected = {"GPOS version 0x00010000", "script latn default [0]",
                                       "feature 0 kern lookups [0, 1, 2, 3, 4]"};
  for (int32_t i = 0; i < 5; ++i) {
    expected.push_back("lookup " + std::to_string(i) + " type " + (types[i] == 9 ? "9" : "2") +
                       " flag 0 subtables 1");
    // An extension lookup reports type 9 and names the real type on a line of its own. The pairs
    // must read the same either way.
    if (types[i] == 9) expected.push_back("extension 2");
    for (const std::string& line : PairLines(pairs[i])) expected.push_back(line);
  }
  EXPECT_EQ(FontToolsSummary(64, {{"GPOS", table}}), expected);
}

TEST(FeatureSetWriter, AnOverflowingSharedExtensionFallsBackToPerSubtableData) {
  TLayoutTestFont font(16);
  TTestPairLookup& lookup = font.AddPairLookup(u"kern");
  const std::vector<TTestPair> first = {{1, 2, -7}, {1, 3, -8}};
  const std::vector<TTestPair> second = {{4, 5, 9}};
  // 65,524 bytes: its data fit right behind it (PairSet at 65,524,
  // coverage at 65,534) but not behind both subtables.
  font.AddPairSub(lookup, first).fPadding = 32756;
  // This subtable takes 12 bytes. With both subtables ahead of the shared data, the first PairSet
  // would start at 65,524 + 12 = 65,536, one more than a 16-bit offset can hold.
  font.AddPairSub(lookup, second);
  font.AddToFeature(kLatn, kKern, lookup);
  const std::vector<uint8_t> table = WriteTable(font.Set());
  const TLookupListView list(table);
  // The offsets below are read as extension records, which holds only for type 9, so the test
  // stops here otherwise.
  ASSERT_EQ(list.Field(0, 0), 9u);
  // The first subtable is followed by its PairSet (10 bytes) and its
  // coverage (6), then the second subtable starts.
  const size_t records = list.LookupStart(0) + list.Field(0, 6);
  // The record's 32-bit offset is in the words at 4 and 6 and counts from the record itself, not
  // from the Lookup table. The second subtable therefore needs its own record as the base.
  const size_t firstSub = records + (WordAt(table, records + 4) << 16 | WordAt(table, records + 6));
  const size_t secondRecord = list.LookupStart(0) + list.Field(0, 8);
  const size_t secondSub = secondRecord + (WordAt(table, secondRecord + 4) << 16 | WordAt(table, secondRecord + 6));
  EXPECT_EQ(secondSub - firstSub, 65524u + 10u + 6u);
  // The word at 2 is the coverage offset and the word at 10 the first PairSet's, both relative to
  // the subtable.
  EXPECT_EQ(WordAt(table, firstSub + 2), 65534u);
  EXPECT_EQ(WordAt(table, firstSub + 10), 65524u);
  std::vector<std::string> expected = {"GPOS version 0x00010000", "script latn default [0]", "feature 0 kern lookups [0]",
                                       "lookup 0 type 9 flag 0 subtables 2", "extension 2"};
  for (const std::string& line : PairLines(first)) expected.push_back(line);
  expected.push_back("extension 2");
  for (const std::string& line : PairLines(second)) expected.push_back(line);
  EXPECT_EQ(FontToolsSummary(16, {{"GPOS", table}}), expected);
}

// The Lookup table alone is too large here. Moving subtables to extension records cannot help, as
// each still needs its 2-byte offset. 72,090 bytes are 10 percent over 65,535, the figure in the
// message.
TEST(FeatureSetWriter, TooManyLookupBytesQuoteTheOverrun) {
  // 36,042 subtables: Lookup tables of 6 + 72,084 bytes.
  TLayoutTestFont font(4);
  TTestPairLookup& lookup = font.AddPairLookup(u"kern");
  for (int32_t i = 0; i < 36042; ++i) font.AddPairSub(lookup, {{1, 2, static_cast<int16_t>(i % 100)}});
  font.AddToFeature(kLatn, kKern, lookup);
  font.Set().RebuildIds();
  // The test saves by hand instead of through WriteTable because it looks at the stream after the
  // exception.
  TOpenTypeFeatureFontStream stream;
  try {
    font.Set().SaveToFontStream(stream);
    ADD_FAILURE() << "no exception";
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(),
              u"The font contains too many OpenType features. Try to reduce the number of lookups, subtables, and "
              u"rules by 10 percent.");
  }
  EXPECT_EQ(stream.Size(), 0);
}

TEST(FeatureSetWriter, SixteenBitFieldsOfTheFeatureListAreChecked) {
  struct TCase {
    int32_t fFeatures;
    const char16_t* fMessage;
  };
  // With 70,000 features the offsets would overflow as well, but the message names the count, so
  // the count is checked first.
  const std::vector<TCase> cases = {
      {70000, u"The GPOS table cannot be written: its FeatureList featureCount (70000) does not fit 16 bits"},
      // 2 + 6 x 11,000 bytes of records before the first Feature table.
      {11000, u"The GPOS table cannot be written: its FeatureList featureOffset (66002) does not fit 16 bits"},
  };
  for (const TCase& c : cases) {
    TLayoutTestFont font(4);
    TTestPairLookup& lookup = font.AddPairLookup(u"kern");
    font.AddPairSub(lookup, {{1, 2, -3}});
    // The features all carry one tag and yet stay separate, as the count in the first message
    // shows.
    for (int32_t i = 0; i < c.fFeatures; ++i)
      font.Set().AddFeature(TOpenTypeFeatureTagRec(kKern), false)->Lookups().AddRef(&lookup);
    font.Set().RebuildIds();
    TMemoryStream stream;
    try {
      // Writes the FeatureList alone; the last argument is the table name that the message quotes.
      TOpenTypeFeatureSetWriter::WriteFeatureList(font.Set(), stream, u"GPOS");
      ADD_FAILURE() << "no exception for " << c.fFeatures;
    } catch (const FontException& e) {
      EXPECT_EQ(e.Message(), c.fMessage);
    }
    EXPECT_EQ(stream.Size(), 0);
  }
}

// The builder's estimate on entries of given sizes.
struct TEntrySize {
  // Bytes of the subtables. Promotion replaces them with 8 bytes per subtable, the size of an
  // extension record.
  int64_t fSize;
  // Bytes of the data behind the subtables, which leave the 16-bit estimate once the lookup is
  // promoted.
  int64_t fOptiSize;
  int32_t fSubs;
};

// The estimate is header + fOptimizerOffset + the data of the lookups not promoted, and up to
// 65,535 fits. In the second case 35 + 65,000 + 500 just fits; a header of 36 promotes the larger
// entry and leaves 30,000 + 8 = 30,008. In the fourth, promoting the first entry leaves 70,044, so
// the second goes too, and the offset is 8 + 24 + 25,000 = 25,032.
TEST(LookupObjectList, PromotesTheLargestKeysUntilTheEstimateFits) {
  struct TCase {
    const char* fName;
    int64_t fHeader;
    std::vector<TEntrySize> fEntries;
    std::vector<bool> fExtended;
    int64_t fOptimizerOffset;
  };
  const std::vector<TCase> cases = {
      {"small", 20, {{100, 20, 1}, {200, 0, 2}}, {false, false}, 300},
      {"exactly 65535", 35, {{30000, 500, 1}, {35000, 0, 1}}, {false, false}, 65000},
      {"65536: the largest key first", 36, {{30000, 500, 1}, {35000, 0, 1}}, {false, true}, 30008},
      {"down to the next", 36, {{30000, 30000, 1}, {35000, 10000, 3}, {25000, 0, 1}}, {true, true, false}, 25032},
      // A negative key (the subtable with its data under 8 bytes) goes last.
      {"negative key", 60000, {{6, 0, 1}, {70000, 0, 1}}, {false, true}, 14},
      {"everything", 70000, {{6, 0, 1}, {100, 0, 1}}, {true, true}, 16},
  };
  for (const TCase& c : cases) {
    TLookupObjectList list;
    list.fLookupHeaderSize = c.fHeader;
    TLookupRefList working;
    for (const TEntrySize& size : c.fEntries) {
      TLookup& entry = list.Add(std::make_unique<TLookup>(nullptr));
      entry.fSize = size.fSize;
      entry.fOptiSize = size.fOptiSize;
      // The subtables have no content, as only their number enters the estimate.
      for (int32_t s = 0; s < size.fSubs; ++s) entry.fSubs.push_back(std::make_unique<TLookupSub>(nullptr));
      // The list owns the entry; the working list only points to it.
      working.push_back(&entry);
    }
    list.PromoteLookups(working);
    std::vector<bool> extended;
    for (int32_t i = 0; i < list.Count(); ++i) extended.push_back(list.Items(i).fExtended);
    EXPECT_EQ(extended, c.fExtended) << c.fName;
    EXPECT_EQ(list.fOptimizerOffset, c.fOptimizerOffset) << c.fName;
  }
}

// The excess over 65,535 is rounded to the nearest multiple of five: 68,000 is 3.8 percent over
// and gives 5, 66,000 is 0.7 percent over and gives 0. A size below the limit gives a negative
// result.
TEST(LookupObjectList, OverrunPercentageInStepsOfFive) {
  struct TCase {
    int64_t fSize;
    int32_t fPercentage;
  };
  for (const TCase& c : {TCase{65535, 0}, TCase{72089, 10}, TCase{66000, 0}, TCase{68000, 5}, TCase{70000, 5}, TCase{131070, 100},
                         TCase{30000, -55}}) {
    EXPECT_EQ(TLookupObjectList::OverrunPercentage(c.fSize), c.fPercentage) << c.fSize;
  }
}

TEST(LookupObjectList, BuildMeasuresAndFindsDuplicates) {
  TLayoutTestFont font(8);
  TTestPairLookup& a = font.AddPairLookup(u"a");
  font.AddPairSub(a, {{1, 2, -1}, {1, 3, -2}});
  font.AddPairSub(a, {{4, 2, -1}});
  TTestPairLookup& b = font.AddPairLookup(u"b");
  font.AddPairSub(b, {{1, 2, -1}, {1, 3, -2}});
  font.AddPairSub(b, {{4, 2, -1}});
  TLookupObjectList list;
  list.Build(font.Set());
  ASSERT_EQ(list.Count(), 2);
  // The duplicate keeps its place and points to the earlier entry, but loses its subtables, so
  // their bytes are not counted twice.
  EXPECT_EQ(list.Items(1).fDupe, &list.Items(0));
  EXPECT_EQ(list.Items(1).SubCount(), 0);
  // One Lookup table of 6 + 2 x 2 bytes; subtables of 12 bytes; PairSets
  // of 10 and 6 bytes, coverages (1, 1, 1) and (1, 1, 4), the second
  // starting on the first one's last two words.
  EXPECT_EQ(list.fLookupHeaderSize, 10);
  EXPECT_EQ(list.Items(0).fSize, 24);
  EXPECT_EQ(list.Items(0).fOptiSize, 10 + 6 + 2 + 6);
  // Equal to the first lookup's fSize, so the duplicate adds nothing.
  EXPECT_EQ(list.fOptimizerOffset, 24);
}

}  // namespace
}  // namespace glyphtide
