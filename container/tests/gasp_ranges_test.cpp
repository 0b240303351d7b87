/*
 * Checks the list of gasp ranges: generating it from a weight, sorting, copying, streaming, and
 * exchanging its limits with a master's metrics. Limits live both in the ranges and in ten metric
 * slots. ProcessMetrics copies slots to ranges, UpdateMetrics copies ranges to slots, and the
 * font's UpdateGasp fills an empty list and the slots together.
 */
#include <gtest/gtest.h>

#include "container/font_container.h"
#include "container/gasp_ranges.h"
#include "fontdata/font_stream.h"
#include "fontdata/project_stream_values.h"
#include "variations/tests/variation_test_support.h"
#include "variations/font_masters.h"
#include "variations/variation_metrics.h"

namespace glyphtide {
namespace {

using Pairs = std::vector<std::pair<int32_t, int32_t>>;

Pairs PairsOf(const TGaspRanges& aRanges) {
  Pairs pairs;
  for (const TGaspRange* range : aRanges) pairs.emplace_back(range->RangeMaxPPEM, range->RangeGaspBehavior);
  return pairs;
}

std::vector<int32_t> GaspValues(const TVariationMetrics& aMetrics) {
  std::vector<int32_t> values;
  for (int32_t i = 0; i < kGaspRangeCount; ++i) values.push_back(aMetrics.GetGasp(i));
  return values;
}

TEST(GaspRanges, GenerateByWeightClass) {
  // The weights sit on both sides of each step: below 400 the first limit is 9, from 400 to 699 it
  // is 8, and from 700 on it is 7.
  for (const auto& [weight, first] : {std::pair{399, 9}, {400, 8}, {699, 8}, {700, 7}, {0, 9}, {1000, 7}}) {
    TGaspRanges ranges;
    // This range is missing from the expected pairs: Generate replaces the list rather than adding
    // to it.
    ranges.AddGaspRange(5, 1);
    ranges.Generate(weight);
    EXPECT_EQ(PairsOf(ranges), (Pairs{{first, 10}, {17, 5}, {0xFFFF, 15}})) << weight;
  }
}

TEST(GaspRanges, SortingKeepsTheOrderOfEqualLimits) {
  TGaspRanges ranges;
  ranges.AddGaspRange(17, 1);
  ranges.AddGaspRange(8, 2);
  ranges.AddGaspRange(17, 3);
  ranges.SortRangesByLimit();
  EXPECT_EQ(PairsOf(ranges), (Pairs{{8, 2}, {17, 1}, {17, 3}}));
  EXPECT_EQ(ranges[0]->Index, 1);  // the positions before the sort
}

TEST(GaspRanges, OnlyTheFirstTenLimitsMeetTheMetrics) {
  TVariationAxes axes;
  TFontMasters masters(axes);
  TVariationMetrics& metrics = masters.AddDefault().Metrics();
  for (int32_t i = 0; i < kGaspRangeCount; ++i) metrics.SetGasp(i, 100 + i);
  TGaspRanges twelve;
  for (int32_t i = 0; i < 12; ++i) twelve.AddGaspRange(i, 0);
  // Ten slots meet twelve ranges, so the limits at positions 10 and 11 keep their own values.
  twelve.ProcessMetrics(metrics);
  EXPECT_EQ(twelve[9]->RangeMaxPPEM, 109);
  EXPECT_EQ(twelve[10]->RangeMaxPPEM, 10);
  EXPECT_EQ(twelve[11]->RangeMaxPPEM, 11);
  twelve[0]->RangeMaxPPEM = 7;
  twelve.UpdateMetrics(metrics);
  EXPECT_EQ(GaspValues(metrics), (std::vector<int32_t>{7, 101, 102, 103, 104, 105, 106, 107, 108, 109}));

  TGaspRanges two;
  two.AddGaspRange(20, 0);
  two.AddGaspRange(30, 0);
  // Two ranges write slots 0 and 1; the slots after them keep their earlier values and are not
  // zeroed.
  two.UpdateMetrics(metrics);
  EXPECT_EQ(GaspValues(metrics), (std::vector<int32_t>{20, 30, 102, 103, 104, 105, 106, 107, 108, 109}));
}

TEST(GaspRanges, AssignCopiesAndSelectionClears) {
  TGaspRanges source;
  source.AddGaspRange(8, 10).Selected = true;
  source.AddGaspRange(0xFFFF, 15);
  TGaspRanges copy;
  copy.AddGaspRange(1, 1);
  copy.Assign(source);
  EXPECT_EQ(PairsOf(copy), PairsOf(source));
  // The pairs are equal but the objects differ, so editing a range in one list does not change the
  // other.
  EXPECT_NE(copy[0], source[0]);
  source.ClearSelection();
  EXPECT_FALSE(source[0]->Selected);
}

TEST(GaspRanges, StreamRecordRoundTrips) {
  TGaspRanges ranges;
  ranges.Generate(700);
  TMemoryStream stream;
  ranges.SaveToStream(stream);
  // Version and count are 32-bit little-endian, the pairs 16-bit big-endian: 0007 000A is limit 7
  // with behavior 10.
  EXPECT_EQ(testing::BytesOf(stream), testing::FromHex("01000000" "03000000" "0007000A" "00110005" "FFFF000F"));
  stream.SetPosition(0);
  TGaspRanges loaded;
  loaded.AddGaspRange(1, 1);
  loaded.LoadFromStream(stream);
  EXPECT_EQ(PairsOf(loaded), PairsOf(ranges));

  TMemoryStream empty(testing::FromHex("07000000" "00000000"));  // any version
  loaded.LoadFromStream(empty);
  EXPECT_EQ(loaded.Count(), 0);
}

TEST(GaspRanges, HostileRecordsFailAndKeepTheRanges) {
  const char* hostile[] = {
      "01000000" "FFFFFFFF",                    // count -1
      "01000000" "FFFFFF7F" "00080000",         // 0x7FFFFFFF ranges, 4 bytes left
      "01000000" "02000000" "0008000A" "0011",  // cut inside the second pair
      "01000000" "0100",                        // cut inside the count
      "",
  };
  for (const char* hex : hostile) {
    TGaspRanges ranges;
    ranges.AddGaspRange(9, 10);
    TMemoryStream stream(testing::FromHex(hex));
    EXPECT_THROW(ranges.LoadFromStream(stream), EReadError) << hex;
    // A failed load must leave the old pair in place, so the list may be replaced only once the
    // whole record has been read.
    EXPECT_EQ(PairsOf(ranges), (Pairs{{9, 10}})) << hex;
  }
}

TEST(GaspRanges, UpdateGaspFillsOnlyAnEmptyList) {
  TFontContainer font;
  testing::AddAxis(font.VariationAxes(), {"wght", 100, 400, 900, {}});
  testing::AddAxis(font.VariationAxes(), {"wdth", 50, 100, 200, {}});
  TFontMaster& regular = font.FontMasters().AddDefault();
  TVarTuple corner = testing::Tuple({0.5, 0.5});
  TFontMaster& intermediate = font.FontMasters().ForceMaster(corner, false);
  ASSERT_FALSE(intermediate.IsPrimary());
  intermediate.Metrics().SetGasp(0, 99);

  font.UpdateGasp();
  // The weight axis has its default at 400, which gives the first limit 8. The limits reach the
  // regular master, while the intermediate one, not being primary, keeps its 99.
  EXPECT_EQ(PairsOf(font.GaspRanges()), (Pairs{{8, 10}, {17, 5}, {0xFFFF, 15}}));
  EXPECT_EQ(GaspValues(regular.Metrics()), (std::vector<int32_t>{8, 17, 0xFFFF, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(intermediate.Metrics().GetGasp(0), 99);

  font.GaspRanges().Clear();
  font.GaspRanges().AddGaspRange(0xFFFF, 10);
  regular.Metrics().SetGasp(0, 0xFFFF);
  // Slot 1 would become 17 if the ranges were generated again, so the 5 shows that a filled list
  // is left as it is.
  regular.Metrics().SetGasp(1, 5);
  font.UpdateGasp();
  EXPECT_EQ(PairsOf(font.GaspRanges()), (Pairs{{0xFFFF, 10}}));
  EXPECT_EQ(regular.Metrics().GetGasp(1), 5);
  font.ClearAll();
  EXPECT_EQ(font.GaspRanges().Count(), 0);
}

}  // namespace
}  // namespace glyphtide
