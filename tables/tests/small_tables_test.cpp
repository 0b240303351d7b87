// gasp, meta, DSIG, TSIV and the tables kept as bytes.
#include <gtest/gtest.h>

#include "fontdata/global_metrics.h"
#include "fontdata/var_tuple.h"
#include "fontdata/warning_collector.h"
#include "tables/dsig_table.h"
#include "tables/font_tables.h"
#include "tables/gasp_table.h"
#include "tables/meta_table.h"
#include "tables/ot_base_table.h"
#include "tables/raw_tables.h"
#include "tables/tests/table_test_support.h"
#include "tables/tsiv_table.h"
#include "variations/variation_metric_layers.h"

namespace glyphtide {
namespace {

using testing::BigEndianAt;
using testing::Bytes;
using testing::LoadTable;
using testing::SaveTable;
using testing::TBytesBuilder;

TEST(GaspTableTest, RangesAreSortedAndTheVersionFollowsTheFlags) {
  TTableGasp gasp;
  // The range up to 65535 is given first and must end up last, because a reader takes the first
  // range whose limit is not below the size it renders.
  LoadTable(gasp, TBytesBuilder().U16(0).U16(2).U16(65535).U16(10).U16(8).U16(2).Get());
  ASSERT_EQ(gasp.Count(), 2);
  EXPECT_EQ(gasp.Get(0).RangeMaxPPEM, 8);
  // Flag value 10 includes 8, one of the flags added with version 1, so the version changes from
  // the 0 that was read to 1.
  EXPECT_EQ(SaveTable(gasp), (Bytes{0, 1, 0, 2, 0, 8, 0, 2, 0xFF, 0xFF, 0, 10}));
  EXPECT_EQ(gasp.Version(), 1);

  TTableGasp basic;
  // Behaviours 1 to 3 use just the two lowest flags, for which version 0 is enough.
  for (int32_t behaviour : {1, 2, 3}) basic.AddRange(8 * behaviour, behaviour);
  EXPECT_EQ(BigEndianAt(SaveTable(basic), 0, 2), 0u);

  basic.SetSingleGrayRange();
  EXPECT_EQ(SaveTable(basic), (Bytes{0, 1, 0, 1, 0xFF, 0xFF, 0, 10}));
  EXPECT_THROW(LoadTable(basic, TBytesBuilder().U16(2).U16(0).Get()), FontException);
}

TEST(GaspTableTest, RangesBeyondTheTableAreDropped) {
  TWarningCapture warnings;
  TTableGasp gasp;
  // The count claims 65535 ranges but 4 bytes follow, enough for one. Reading is bounded by the
  // bytes present, not by the count.
  LoadTable(gasp, TBytesBuilder().U16(1).U16(0xFFFF).U16(9).U16(3).U16(20).Get());
  EXPECT_EQ(gasp.Count(), 1);
  EXPECT_TRUE(warnings.Contains(u"65535 ranges declared"));
}

TEST(GaspTableTest, TheFirstTenRangesFollowTheMasterValues) {
  TTableGasp gasp;
  // The limits run from 10 to 21. The metrics carry ten of them, so the import hands over 10 to
  // 19, and after the export the eleventh range still has its limit of 20.
  for (int32_t i = 0; i < 12; ++i) gasp.AddRange(10 + i, 3);
  TVariationMetricsInterpolated metrics{TVarTuple()};
  gasp.VariationMetricsImport(metrics);
  EXPECT_EQ(metrics.GetGasp(9), 19);
  for (int32_t i = 0; i < 10; ++i) metrics.SetGasp(i, 100 + i);
  gasp.MetricsExport(metrics);
  EXPECT_EQ(gasp.Get(0).RangeMaxPPEM, 100);
  EXPECT_EQ(gasp.Get(9).RangeMaxPPEM, 109);
  EXPECT_EQ(gasp.Get(10).RangeMaxPPEM, 20);
}

TEST(MetaTableTest, LayoutOfTheMaps) {
  TTableMeta meta;
  meta.fDataDlng = u"Latn";
  const Bytes dlng = SaveTable(meta);
  // A 16-byte header and one 12-byte map put the text at 28, and its 4 characters end the table at
  // 32. The empty slng text gets no map.
  ASSERT_EQ(dlng.size(), 32u);
  EXPECT_EQ(BigEndianAt(dlng, 8, 4), 28u);
  EXPECT_EQ(BigEndianAt(dlng, 12, 4), 1u);
  EXPECT_EQ(BigEndianAt(dlng, 16, 4), 0x646C6E67u);
  EXPECT_EQ(BigEndianAt(dlng, 20, 4), 28u);
  EXPECT_EQ(BigEndianAt(dlng, 24, 4), 4u);
  meta.fDataSlng = u"Latn, Grek, Cyrl";
  meta.fDataDlng = u"Cyrl-RU \u00e9";
  TTableMeta read;
  LoadTable(read, SaveTable(meta));
  EXPECT_EQ(read.fDataDlng, meta.fDataDlng);
  EXPECT_EQ(read.fDataSlng, meta.fDataSlng);
  TGlobalMetrics metrics;
  read.GlobalMetricsImport(metrics);
  EXPECT_EQ(metrics.DataSlng(), meta.fDataSlng);
}

TEST(MetaTableTest, LongAndOutsideMapsAreIgnored) {
  TBytesBuilder b;
  // The header and three maps take 16 + 3 * 12 = 52 bytes, where the text starts.
  b.U32(1).U32(0).U32(52).U32(3);
  // This map lies within the table and is ignored for its length alone.
  b.U32(0x646C6E67).U32(52).U32(10001);
  b.U32(0x736C6E67).U32(52).U32(4);
  // Added in 32 bits, this offset and length would wrap to 84 and seem to lie inside the table, so
  // the bounds check must not overflow.
  b.U32(0x646C6E67).U32(0xFFFFFFF0).U32(100);
  b.Text("Latn").Zeros(10001);
  TWarningCapture warnings;
  TTableMeta meta;
  LoadTable(meta, b.Get());
  EXPECT_EQ(meta.fDataDlng, u"");
  EXPECT_EQ(meta.fDataSlng, u"Latn");
  EXPECT_TRUE(warnings.Contains(u"map 2 lie outside"));
  // The table ends after its header, so the huge map count has nothing behind it and must not
  // drive a loop or an allocation.
  LoadTable(meta, TBytesBuilder().U32(1).U32(0).U32(16).U32(0x7FFFFFFF).Get());
  EXPECT_TRUE(warnings.Contains(u"2147483647 data maps declared"));
}

TEST(DsigTableTest, TheHeaderOnly) {
  TTableDSIG dsig;
  EXPECT_EQ(SaveTable(dsig), (Bytes{0, 0, 0, 1, 0, 0, 0, 0}));
  TWarningCapture warnings;
  // The signature count of 2 is replaced by 0 and the data after the header is dropped with a
  // warning, but the flag is kept and written back.
  LoadTable(dsig, TBytesBuilder().U32(1).U16(2).U16(1).Zeros(40).Get());
  EXPECT_EQ(dsig.FNumSigs, 0);
  EXPECT_EQ(dsig.FFlag, 1);
  EXPECT_EQ(SaveTable(dsig), (Bytes{0, 0, 0, 1, 0, 0, 0, 1}));
  EXPECT_EQ(warnings.Count(), 1u);
}

TEST(TsivTableTest, LinesAreReadAndNothingIsWritten) {
  TTableTSIV tsiv;
  // A lone 0xE9 is not valid UTF-8 and is read as one 8-bit character. The UTF-8 mark at the start
  // of the next text switches the decoding and is not part of the line.
  LoadTable(tsiv, TBytesBuilder().Text("first\r\nsecond \xE9\r\n").Get());
  ASSERT_EQ(tsiv.fData.Count(), 2u);
  EXPECT_EQ(tsiv.fData[1], u"second \u00e9");
  LoadTable(tsiv, TBytesBuilder().Text("\xEF\xBB\xBFone \xC3\xA9").Get());
  ASSERT_EQ(tsiv.fData.Count(), 1u);
  EXPECT_EQ(tsiv.fData[0], u"one \u00e9");
  // Saving gives no bytes although IsEmpty is false, so emptiness must not be judged by the saved
  // size.
  EXPECT_TRUE(SaveTable(tsiv).empty());
  EXPECT_FALSE(tsiv.IsEmpty());
}

TEST(LayoutTablesTest, BytesAreKeptAndEmptyTablesRemoved) {
  TFontTables tables;
  tables.Add(std::make_unique<TTableGSUB>());
  tables.Add(std::make_unique<TTableTSIV>());
  auto gpos = std::make_unique<TTableGPOS>();
  TMemoryStream source(Bytes{9, 9, 1, 2, 3, 4, 9});
  // CopyFrom starts at the current position of the source, so the two bytes before it and the one
  // after the four are left out.
  source.SetPosition(2);
  gpos->CopyFrom(source, 4);
  EXPECT_EQ(SaveTable(*gpos), (Bytes{1, 2, 3, 4}));
  tables.Add(std::move(gpos));
  // GSUB has no bytes and is removed. TSIV stays even without lines, so two tables remain.
  tables.RemoveEmptyTables();
  EXPECT_EQ(tables.Count(), 2);
  EXPECT_EQ(tables.TableByName("GSUB"), nullptr);
  EXPECT_NE(tables.TableByName("TSIV"), nullptr);
  TMemoryStream shortSource(Bytes{1, 2});
  // Asking for 4 bytes from a source of 2 raises instead of keeping a shorter table.
  EXPECT_ANY_THROW(TTableGDEF().CopyFrom(shortSource, 4));
}

TEST(RawTablesTest, TagsAreChecked) {
  TTableFvar fvar;
  // The odd fifth byte comes back as well, which shows that the content is carried along and not
  // parsed.
  LoadTable(fvar, Bytes{0, 1, 0, 0, 5});
  EXPECT_EQ(SaveTable(fvar), (Bytes{0, 1, 0, 0, 5}));
  // The constructor takes a tag and raises unless it is the one of its class, so a table cannot be
  // filed under the wrong name.
  EXPECT_THROW(TTableGlyf("loca"), FontException);
  EXPECT_THROW(TTableGSUB("GPOS"), FontException);
  EXPECT_NO_THROW(TTableHVAR("HVAR"));
}

}  // namespace
}  // namespace glyphtide
