// hmtx, vmtx and loca: the long-metric counts, reading with the counts of
// other tables, hostile counts and offsets.
#include <gtest/gtest.h>

#include "fontdata/warning_collector.h"
#include "tables/hmtx_table.h"
#include "tables/loca_table.h"
#include "tables/tests/table_test_support.h"
#include "tables/vmtx_table.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::Bytes;
using testing::LoadTable;
using testing::SaveTable;
using testing::TBytesBuilder;

// The left side bearing of glyph i is i * 10 - 5, giving -5, 5, 15 and 25 for four glyphs. Each
// differs from its neighbour and the first is negative, so a shifted or unsigned bearing shows up
// in a comparison.
TTableHmtx HmtxOfWidths(const std::vector<int32_t>& aWidths) {
  TTableHmtx hmtx;
  for (size_t i = 0; i < aWidths.size(); ++i) hmtx.AddHorizontalMetrics(static_cast<int32_t>(i) * 10 - 5, aWidths[i]);
  return hmtx;
}

// A glyph at or past numberOfHMetrics takes the width of the last long record, so a run of equal
// widths at the end can be kept as short records of a bearing alone. With
// SetAllowRepeatLastWidth(false) each glyph gets a long record.
TEST(HmtxTableTest, TheTrailingRunOfEqualWidthsIsStoredOnce) {
  struct Case {
    std::vector<int32_t> widths;
    bool allowRepeat;
    uint16_t numberOfHMetrics;
  };
  // Three equal widths of 500 still expect 2 long records, not 1. In {600, 600, 500, 600} the last
  // width differs from its neighbour, so there is no trailing run and the equal pair at the front
  // saves nothing.
  const Case cases[] = {
      {{500, 600, 600, 600}, true, 2}, {{500, 500, 500}, true, 2},  {{500, 600, 600}, false, 3},
      {{500}, true, 1},                {{}, true, 0},               {{500, 600, 700}, true, 3},
      {{600, 600, 500, 600}, true, 4}, {{500, 600}, true, 2},       {{500, 500, 500}, false, 3},
  };
  for (const Case& c : cases) {
    TTableHmtx hmtx = HmtxOfWidths(c.widths);
    hmtx.SetAllowRepeatLastWidth(c.allowRepeat);
    hmtx.UpdateNumberOfHMetrics();
    EXPECT_EQ(hmtx.numberOfHMetrics(), c.numberOfHMetrics) << ::testing::PrintToString(c.widths);
    // A long record takes 4 bytes and each further glyph 2 bytes for its bearing: 500, 600, 600,
    // 600 gives 4 * 2 + 2 * 2 = 12 bytes.
    const size_t size = SaveTable(hmtx).size();
    EXPECT_EQ(size, 4u * c.numberOfHMetrics + 2 * (c.widths.size() - c.numberOfHMetrics));
  }
}

TEST(HmtxTableTest, WritesLongRecordsThenSideBearingsAndReadsThemBack) {
  TTableHmtx hmtx = HmtxOfWidths({500, 600, 600, 600});
  const Bytes written = SaveTable(hmtx);
  EXPECT_EQ(written, TBytesBuilder().U16(500).U16(-5).U16(600).U16(5).U16(15).U16(25).Get());
  TTableHmtx read;
  // The table bytes hold neither count, so both must be set before LoadTable. In a font they come
  // from hhea and maxp.
  read.SetnumberOfHMetrics(2);
  read.InitializeNumGlyphs(4);
  LoadTable(read, written);
  ASSERT_EQ(read.Count(), 4);
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(read.GetHorizontalMetricsWidth(i), hmtx.GetHorizontalMetricsWidth(i));
    EXPECT_EQ(read.GetHorizontalMetricsLeftSide(i), hmtx.GetHorizontalMetricsLeftSide(i));
  }
}

TEST(HmtxTableTest, CountsThatNeedMoreBytesThanTheTableHoldsReadZeroWithOneWarning) {
  struct Case {
    uint16_t numberOfHMetrics, numGlyphs;
    Bytes bytes;
    std::vector<std::pair<int32_t, int32_t>> records;  // width, left side bearing
  };
  // The first case needs 3 * 4 + 2 = 14 bytes and has 6; the second needs 4 + 2 * 2 = 8 and also
  // has 6. The last case would need 20 bytes for five long records, but its single glyph needs
  // just the 4 it has.
  const Case cases[] = {
      // long records cut: the missing long record reads 0 and its width carries on
      {3, 4, TBytesBuilder().U16(500).U16(10).U16(600).Get(), {{500, 10}, {600, 0}, {0, 0}, {0, 0}}},
      // side bearings cut
      {1, 3, TBytesBuilder().U16(500).U16(10).U16(20).Get(), {{500, 10}, {500, 20}, {500, 0}}},
      // an empty table with the most glyphs a font can have
      {65535, 65535, {}, {}},
      // numberOfHMetrics above the glyph count: only the glyphs are read
      {5, 1, TBytesBuilder().U16(500).U16(10).Get(), {{500, 10}}},
  };
  for (const Case& c : cases) {
    TWarningCapture warnings;
    TTableHmtx hmtx;
    hmtx.SetnumberOfHMetrics(c.numberOfHMetrics);
    hmtx.InitializeNumGlyphs(c.numGlyphs);
    LoadTable(hmtx, c.bytes);
    // The record count follows the glyph count even when no bytes back it, so other tables can
    // still be indexed by glyph. For the empty table of 65535 glyphs this is the sole check on the
    // records, as its list is empty.
    ASSERT_EQ(hmtx.Count(), c.numGlyphs);
    for (size_t i = 0; i < c.records.size(); ++i) {
      EXPECT_EQ(hmtx.GetHorizontalMetricsWidth(i), c.records[i].first) << i;
      EXPECT_EQ(hmtx.GetHorizontalMetricsLeftSide(i), c.records[i].second) << i;
    }
    // The case that fits is recognised by its count of 5, so a further case with 5 long metrics
    // would be taken as complete too.
    const bool fits = c.numberOfHMetrics == 5;
    EXPECT_EQ(warnings.Count(), fits ? 0u : 1u);
    if (!fits) {
      EXPECT_TRUE(warnings.Contains(u"hmtx table too short"));
    }
  }
}

// Without a long record there is no width for the short records to repeat, so glyphs with a zero
// count are an error and not a warning.
TEST(HmtxTableTest, ZeroLongMetricsWithGlyphsRaisesAndWithoutGlyphsReadsNothing) {
  TTableHmtx hmtx;
  hmtx.InitializeNumGlyphs(3);
  try {
    LoadTable(hmtx, TBytesBuilder().Zeros(12).Get());
    FAIL() << "no exception";
  } catch (const FontException& e) {
    EXPECT_EQ(testing::Show(e.Message()), "hmtx numberOfHMetrics is zero while numGlyphs>0 !!");
  }
  // The same object is loaded again after the exception. With no glyphs the zero count is
  // acceptable, and the 12 bytes present produce no records.
  hmtx.InitializeNumGlyphs(0);
  EXPECT_NO_THROW(LoadTable(hmtx, TBytesBuilder().Zeros(12).Get()));
  EXPECT_EQ(hmtx.Count(), 0);
}

TEST(HmtxTableTest, EditingRecordsAndAverageWidths) {
  TTableHmtx hmtx = HmtxOfWidths({500, 0, 700});
  hmtx.InitializeNumGlyphs(3);
  // The first average divides by all glyphs, (500 + 0 + 700) / 3 = 400. The second leaves out zero
  // widths, (500 + 700) / 2 = 600.
  EXPECT_EQ(hmtx.CalculatedAvgCharWidthVersion012(), 400);
  EXPECT_EQ(hmtx.CalculatedAvgCharWidthVersion3(), 600);
  // Insert puts a zero record at the index and moves the rest up, giving 500, 0, 0, 700. NumGlyphs
  // follows along, as it does after Delete.
  hmtx.Insert(1);
  EXPECT_EQ(hmtx.NumGlyphs(), 4);
  EXPECT_EQ(hmtx.GetHorizontalMetricsWidth(1), 0);
  EXPECT_EQ(hmtx.GetHorizontalMetricsWidth(2), 0);
  hmtx.Swap(0, 3);
  EXPECT_EQ(hmtx.GetHorizontalMetricsWidth(0), 700);
  EXPECT_EQ(hmtx.GetHorizontalMetricsWidth(3), 500);
  // After the swap the widths are 700, 0, 0, 500, so removing the first leaves 0, 0, 500 for the
  // checks below.
  hmtx.Delete(0);
  EXPECT_EQ(hmtx.NumGlyphs(), 3);
  EXPECT_EQ(hmtx.GetHorizontalMetricsWidth(2), 500);
  // Values are clamped to the range of their field and do not wrap: a width stops at 0, a bearing
  // at the lowest signed 16-bit value.
  hmtx.SetHorizontalMetricsWidth(0, -20);
  hmtx.SetHorizontalMetricsLeftSide(0, -40000);
  EXPECT_EQ(hmtx.GetHorizontalMetricsWidth(0), 0);
  EXPECT_EQ(hmtx.GetHorizontalMetricsLeftSide(0), -32768);
  // Averages with nothing to divide by, whether for lack of glyphs or of nonzero widths, give 0.
  EXPECT_EQ(TTableHmtx().CalculatedAvgCharWidthVersion012(), 0);
  EXPECT_EQ(HmtxOfWidths({0, 0}).CalculatedAvgCharWidthVersion3(), 0);

  // Three records are left, so index 3 is the first one past the end and -1 checks the lower
  // bound. Insert is tried further out, at 5.
  try {
    hmtx.GetHorizontalMetricsWidth(3);
    ADD_FAILURE() << "no exception";
  } catch (const FontException& e) {
    EXPECT_EQ(testing::Show(e.Message()), "GetHorizontalMetricsWidth");
  }
  EXPECT_THROW(hmtx.GetHorizontalMetricsLeftSide(-1), FontException);
  EXPECT_THROW(hmtx.SetHorizontalMetricsWidth(3, 1), FontException);
  EXPECT_THROW(hmtx.Insert(5), FontException);
  EXPECT_THROW(hmtx.Delete(3), FontException);
  EXPECT_THROW(hmtx.Swap(0, 3), FontException);
}

TEST(VmtxTableTest, TheTrailingRunRuleAlwaysAppliesAndRecordsReadBack) {
  TTableVmtx vmtx;
  // The top side bearing is passed first, but the file stores the height first: 1000 with 100,
  // then 1200 with 120.
  for (int32_t height : {1000, 1200, 1200}) vmtx.AddVerticalMetrics(height / 10, height);
  vmtx.UpdateNumberOfVMetrics();
  EXPECT_EQ(vmtx.fNumOfLongVerMetrics, 2);
  const Bytes written = SaveTable(vmtx);
  EXPECT_EQ(written, TBytesBuilder().U16(1000).U16(100).U16(1200).U16(120).U16(120).Get());
  TTableVmtx read;
  read.fNumOfLongVerMetrics = 2;
  read.InitializeNumGlyphs(3);
  LoadTable(read, written);
  EXPECT_EQ(read.GetVerticalMetricsHeight(2), 1200);
  EXPECT_EQ(read.GetVerticalMetricsTopSide(2), 120);

  // The long count is left unset here while one glyph is expected, which raises as it does for
  // hmtx.
  TTableVmtx bad;
  bad.InitializeNumGlyphs(1);
  EXPECT_THROW(LoadTable(bad, written), FontException);
  TWarningCapture warnings;
  // The 10 bytes written for counts 2 and 3 are read again with counts 3 and 5, which need 3 * 4 +
  // 2 * 2 = 16. The final bearing of 120 now lands in the height of glyph 2, and glyphs 3 and 4
  // repeat that height.
  read.fNumOfLongVerMetrics = 3;
  read.InitializeNumGlyphs(5);
  LoadTable(read, written);
  EXPECT_EQ(read.Count(), 5);
  EXPECT_EQ(read.GetVerticalMetricsHeight(2), 120);  // the bytes of a short record, read as long
  EXPECT_EQ(read.GetVerticalMetricsTopSide(2), 0);
  EXPECT_EQ(read.GetVerticalMetricsHeight(4), 120);
  EXPECT_EQ(read.GetVerticalMetricsTopSide(4), 0);
  EXPECT_TRUE(warnings.Contains(u"vmtx table too short (10 of 16 bytes)"));
  EXPECT_THROW(read.GetVerticalMetricsTopSide(5), FontException);
}

// A loca table has one offset more than glyphs, the last one marking the end of the last glyph.
// aOffsets must therefore hold at least one entry, or the glyph count wraps to 65535.
TTableLoca LocaOf(const std::vector<uint32_t>& aOffsets) {
  TTableLoca loca;
  for (uint32_t offset : aOffsets) loca.AddOffset(offset);
  loca.NumGlyphs = static_cast<uint16_t>(aOffsets.size() - 1);
  return loca;
}

TEST(LocaTableTest, TheShortFormatTakesEvenOffsetsBelow0x20000) {
  struct Case {
    std::vector<uint32_t> offsets;
    int16_t format;
  };
  // The short format stores half the offset in 16 bits, so 0x1FFFE is the largest it can hold, as
  // 0xFFFF. 0x20000 halves to 0x10000, which needs a 17th bit, and 11 cannot be halved without
  // loss.
  const Case cases[] = {
      {{0, 10, 0x1FFFE}, 0}, {{0, 10, 0x20000}, 1}, {{0, 11, 20}, 1}, {{0}, 0}, {{0, 0xFFFFFFFE}, 1},
  };
  for (const Case& c : cases) {
    TTableLoca loca = LocaOf(c.offsets);
    // 7 is neither of the two formats, so a result of 0 or 1 can come only from the update.
    loca.indexToLocFormat = 7;
    loca.UpdateIndexToLocFormat();
    EXPECT_EQ(loca.indexToLocFormat, c.format) << ::testing::PrintToString(c.offsets);
  }
}

TEST(LocaTableTest, ReadsAndWritesBothFormats) {
  TTableLoca shortLoca;
  shortLoca.NumGlyphs = 2;
  // Stored values are doubled on reading and halved on writing: 5 becomes 10 and 9 becomes 18. The
  // format is left at its default, which these reads show to be the short one.
  LoadTable(shortLoca, TBytesBuilder().U16(0).U16(5).U16(9).Get());
  ASSERT_EQ(shortLoca.Count(), 3);
  EXPECT_EQ(shortLoca.Get(1), 10u);
  EXPECT_EQ(shortLoca.Get(2), 18u);
  EXPECT_EQ(SaveTable(shortLoca), TBytesBuilder().U16(0).U16(5).U16(9).Get());

  TTableLoca longLoca = LocaOf({0, 6, 0x30001});  // odd offsets are kept
  longLoca.UpdateIndexToLocFormat();
  const Bytes written = SaveTable(longLoca);
  EXPECT_EQ(written, TBytesBuilder().U32(0).U32(6).U32(0x30001).Get());
  TTableLoca read;
  read.indexToLocFormat = 1;
  read.NumGlyphs = 2;
  LoadTable(read, written);
  EXPECT_EQ(read.Get(2), 0x30001u);
  EXPECT_THROW(read.Get(3), FontException);
}

TEST(LocaTableTest, EntriesTheTableLacksGiveEmptyGlyphsWithOneWarning) {
  struct Case {
    int16_t format;
    uint16_t numGlyphs;
    Bytes bytes;
    std::vector<uint32_t> offsets;
  };
  // In the first case 5 bytes hold two whole entries, 0 and 5, and the odd byte is ignored. The
  // missing entries repeat the last offset, 10, so each glyph there starts and ends at the same
  // place and has no outline. With no whole entry at all the offsets are 0.
  const Case cases[] = {
      {0, 4, TBytesBuilder().U16(0).U16(5).U8(1).Get(), {0, 10, 10, 10, 10}},
      {1, 2, TBytesBuilder().U32(0).U16(1).Get(), {0, 0, 0}},
      {1, 65535, {}, {0, 0}},
      // decreasing offsets and offsets past any glyf are kept as read
      {1, 2, TBytesBuilder().U32(100).U32(40).U32(0xFFFFFFFF).Get(), {100, 40, 0xFFFFFFFF}},
  };
  for (const Case& c : cases) {
    TWarningCapture warnings;
    TTableLoca loca;
    loca.indexToLocFormat = c.format;
    loca.NumGlyphs = c.numGlyphs;
    LoadTable(loca, c.bytes);
    ASSERT_EQ(loca.Count(), c.numGlyphs + 1);
    for (size_t i = 0; i < c.offsets.size(); ++i) EXPECT_EQ(loca.Get(i), c.offsets[i]) << i;
    // The last entry is one past the glyph count, hence the + 1. Three long offsets fill 12 bytes
    // exactly, so the decreasing ones raise no warning.
    const bool complete = c.bytes.size() >= (c.numGlyphs + 1u) * (c.format ? 4 : 2);
    EXPECT_EQ(warnings.Count(), complete ? 0u : 1u);
    if (!complete) {
      EXPECT_TRUE(warnings.Contains(u"loca table holds"));
    }
  }
}

TEST(LocaTableTest, FormatsCountsAndOffsetsThatCannotBeWrittenRaiseBeforeWriting) {
  struct Case {
    std::vector<uint32_t> offsets;
    uint16_t numGlyphs;
    int16_t format;
    const char* message;
  };
  const Case cases[] = {
      {{0, 10}, 0, 0, "Can't save loca table to stream when numglyphs is zero!"},
      {{0, 10}, 1, 2, "Wrong indexToLocFormat value 2"},
      {{0, 10}, 2, 0, "Can't save loca table: 2 offsets for 2 glyphs"},
      {{0, 0x20000}, 1, 0, "loca offset 131072 does not fit the short format"},
      {{0, 11}, 1, 0, "loca offset 11 does not fit the short format"},
  };
  for (const Case& c : cases) {
    TTableLoca loca = LocaOf(c.offsets);
    // LocaOf derives a matching glyph count, which is overwritten here so that the count and the
    // offsets can disagree: two offsets serve one glyph, not two.
    loca.NumGlyphs = c.numGlyphs;
    loca.indexToLocFormat = c.format;
    TMemoryStream stream;
    try {
      // SaveToStream is called directly because the stream must outlive the exception. Its size of
      // 0 afterwards proves that the checks ran before the first byte was written.
      loca.SaveToStream(stream);
      ADD_FAILURE() << "no exception: " << c.message;
    } catch (const FontException& e) {
      EXPECT_EQ(testing::Show(e.Message()), c.message);
    }
    EXPECT_EQ(stream.Size(), 0);
  }
  TTableLoca loca;
  loca.NumGlyphs = 1;
  // A format of -1 raises while there is a glyph to read. With no glyphs the same format and bytes
  // load quietly and leave the table empty.
  loca.indexToLocFormat = -1;
  EXPECT_THROW(LoadTable(loca, TBytesBuilder().U32(0).Get()), FontException);
  loca.NumGlyphs = 0;
  EXPECT_NO_THROW(LoadTable(loca, TBytesBuilder().U32(0).Get()));
  EXPECT_EQ(loca.Count(), 0);
}

}  // namespace
}  // namespace glyphtide
