// One axis: maps, conversions between the three spaces, precision,
// clipping, the text form and avar segment maps.
#include <cmath>

#include "fontdata/fixed_point.h"
#include "fontdata/name_table_model.h"
#include "testing/test_support.h"
#include "variations/tests/variation_test_support.h"

namespace glyphtide {
namespace {

using Maps = std::vector<std::pair<double, double>>;
using testing::AddAxis;
using testing::MapsOf;

// Checks how one axis carries values between scales: through its own from/to entries, through the
// normalised scale where the default is 0 and the ends are -1 and 1, and through the F2Dot14 pairs
// of an avar segment map. Axes are built by AddAxis and their entries read back by MapsOf in
// stored order, so a test sees exactly what a load, clip or parse left behind. Input that cannot
// be read must leave the earlier entries as they were. References to earlier axes stay in use
// after further axes are added, so the axis list has to keep its elements in place.
TEST(AxisValueMaps, PiecewiseLinearInBothDirections) {
  TAxisValueMaps maps;
  EXPECT_EQ(maps.FromTo(123.5), 123.5);
  maps.AddMap(100, 200);
  EXPECT_EQ(maps.FromTo(50), 50) << "one entry maps nothing";
  maps.Clear();
  maps.AddMap(100, 100);
  maps.AddMap(400, 300);
  maps.AddMap(900, 900);
  struct Case {
    double value, fromTo, toFrom;
  };
  // Outside the entries the nearest segment is extended, not clamped. Below 100 the first slope,
  // 200/300, gives 100 - 50 * 2/3 = 66.67 for 50; above 900 the last slope, 600/500, gives 900 +
  // 100 * 1.2 = 1020 for 1000. ToFrom uses the inverse slopes, so 50 becomes 100 - 50 * 1.5 = 25.
  const Case cases[] = {{50, 66.666667, 25}, {100, 100, 100}, {250, 200, 325}, {400, 300, 483.333333},
                        {600, 540, 650}, {900, 900, 900},     {1000, 1020, 983.333333}};
  for (const Case& c : cases) {
    EXPECT_NEAR(maps.FromTo(c.value), c.fromTo, 1e-5) << c.value;
    EXPECT_NEAR(maps.ToFrom(c.value), c.toFrom, 1e-5) << c.value;
  }
}

// The entries arrive unsorted and with repeats. The identities 100 and 900 survive because 400 ->
// 380 bends the line between them; a list holding nothing but identities is emptied altogether.
TEST(AxisValueMaps, UpkeepSortsDropsRepeatsAndIdentities) {
  TAxisValueMaps maps;
  for (auto [from, to] : Maps{{900, 900}, {100, 100}, {400, 380}, {400, 380.00000001}, {100, 100}}) maps.AddMap(from, to);
  maps.Optimize();
  Maps result;
  for (const TAxisValueMap& m : maps.Values()) result.emplace_back(m.fromCoordinate, m.toCoordinate);
  ASSERT_EQ(result.size(), 3u);
  EXPECT_EQ(result[0], (std::pair<double, double>{100, 100}));
  // Only the from side is checked, since either of the two nearly equal targets, 380 or
  // 380.00000001, may be the one kept.
  EXPECT_EQ(result[1].first, 400);
  EXPECT_EQ(result[2], (std::pair<double, double>{900, 900}));

  TAxisValueMaps identity;
  // 700 -> 700.00005 is close enough to count as an identity, so nothing remains after Optimize.
  for (auto [from, to] : Maps{{700, 700.00005}, {400, 400}}) identity.AddMap(from, to);
  identity.Optimize();
  EXPECT_TRUE(identity.Empty());
}

TEST(VariationAxis, NormalisationWithAndWithoutExtrapolation) {
  struct Case {
    double minValue, defaultValue, maxValue, design, normalized;
    double backExtrapolated, backClamped;
  };
  // Beyond a side that has no width, the distance is measured over the other side and moved past
  // the edge by 1. With the default at the minimum, 50 gives -1 - 50/800 = -1.0625; with the
  // default at the maximum, 500 gives 1 + 100/300 = 4/3. An axis without any range gives 0, and a
  // value within a hair of the default snaps to 0.
  const Case cases[] = {
      {100, 400, 900, 1000, 1.2, 1000, 900},     {100, 400, 900, 250, -0.5, 250, 250},
      {100, 100, 900, 50, -1.0625, 50, 100},     {100, 400, 400, 500, 4.0 / 3, 500, 400},
      {400, 400, 400, 700, 0, 400, 400},         {100, 400, 900, 400.00005, 0, 400, 400},
  };
  for (const Case& c : cases) {
    TVariationAxes axes;
    TVariationAxis& axis = AddAxis(axes, {"wght", c.minValue, c.defaultValue, c.maxValue, {}});
    EXPECT_NEAR(axis.DesignSpaceToNormalized(c.design), c.normalized, 1e-6) << c.design;
    // The way back must undo that extra 1 as well, so -1.0625 returns to 50 when extrapolating and
    // stops at 100 when not.
    EXPECT_NEAR(axis.NormalizedToDesignSpace(c.normalized, true), c.backExtrapolated, 1e-6) << c.design;
    EXPECT_NEAR(axis.NormalizedToDesignSpace(c.normalized, false), c.backClamped, 1e-6) << c.design;
  }
}

// Rounding depends on the width of the axis: a range of 800 takes 400.01 to 400, while a range of
// 1 keeps five decimals.
TEST(VariationAxis, PrecisionAndLinearUserValues) {
  TVariationAxes axes;
  TVariationAxis& axis = AddAxis(axes, {"wght", 100, 400, 900, {}});
  EXPECT_DOUBLE_EQ(axis.RoundToAxisPrecision(412.3456789), 412.35);
  EXPECT_DOUBLE_EQ(axis.RoundToAxisPrecision(400.01), 400);
  // Each side is scaled by its own width: -0.3 gives 400 - 0.3 * 300 = 310, and 0.123 gives 400 +
  // 0.123 * 500 = 461.5. The last value would be 400.025 and is rounded back to the default.
  EXPECT_DOUBLE_EQ(axis.NormalizedToUserLinear(-0.3), 310);
  EXPECT_DOUBLE_EQ(axis.NormalizedToUserLinear(0.123), 461.5);
  EXPECT_DOUBLE_EQ(axis.NormalizedToUserLinear(0.00005), 400);
  TVariationAxis& narrow = AddAxis(axes, {"opsz", 0, 0.5, 1, {}});
  EXPECT_DOUBLE_EQ(narrow.RoundToAxisPrecision(0.123456789), 0.12346);
}

// A map is used only if it holds the pairs for -1, 0 and 1. A map that lacks one, or that has
// nothing else, leaves the axis without entries.
TEST(VariationAxis, ReadingSegmentMaps) {
  struct Case {
    const char* what;
    std::vector<std::pair<double, double>> pairs;
    Maps stored;
  };
  // Normalised -0.5 is 400 - 0.5 * 300 = 250, and -0.6 is 220. When a target repeats, the later
  // one is nudged up, here to 400.0002, so that targets keep rising and the map can still be
  // inverted. A pair that runs backwards is skipped without rejecting the rest.
  const Case cases[] = {
      {"the -0.5 -> -0.6 map", {{-1, -1}, {-0.5, -0.6}, {0, 0}, {1, 1}}, {{100, 100}, {250, 220}, {400, 400}, {900, 900}}},
      {"a repeated to", {{-1, -1}, {-0.5, 0}, {0, 0}, {1, 1}}, {{100, 100}, {250, 400}, {400, 400.0002}, {900, 900}}},
      {"only the required pairs", {{-1, -1}, {0, 0}, {1, 1}}, {}},
      {"no (0,0)", {{-1, -1}, {0.5, 0.6}, {1, 1}}, {}},
      {"no (1,1)", {{-1, -1}, {-0.5, -0.6}, {0, 0}, {0.5, 0.5}}, {}},
      {"empty", {}, {}},
      {"a falling pair skipped", {{-1, -1}, {-0.5, -0.6}, {-0.6, -0.5}, {0, 0}, {1, 1}},
       {{100, 100}, {250, 220}, {400, 400}, {900, 900}}},
  };
  for (const Case& c : cases) {
    TVariationAxes axes;
    // The axis starts with unrelated entries, so the cases that expect an empty list also show
    // that loading discards what was there.
    TVariationAxis& axis = AddAxis(axes, {"wght", 100, 400, 900, {{1, 2}, {3, 4}}});
    TAvarSegmentMap map;
    for (auto [from, to] : c.pairs) map.push_back({DoubleToF2Dot14(from), DoubleToF2Dot14(to)});
    axis.LoadValueMaps(map);
    const Maps stored = MapsOf(axis);
    ASSERT_EQ(stored.size(), c.stored.size()) << c.what;
    for (size_t i = 0; i < stored.size(); ++i) {
      // -0.6 has no exact F2Dot14 form and comes back as about 220.007. The tight tolerance holds
      // only because loaded values are rounded to the precision of the axis.
      EXPECT_NEAR(stored[i].first, c.stored[i].first, 1e-9) << c.what;
      EXPECT_NEAR(stored[i].second, c.stored[i].second, 1e-9) << c.what;
    }
  }
}

TEST(VariationAxis, WritingSegmentMaps) {
  TVariationAxes axes;
  TVariationAxis& axis = AddAxis(axes, {"wght", 100, 400, 900, {{100, 100}, {250, 220}, {400, 400}, {900, 900}}});
  const TAvarSegmentMap written = axis.SaveValueMaps();
  const TAvarSegmentMap expected = {{-16384, -16384}, {-8192, DoubleToF2Dot14(-0.6)}, {0, 0}, {16384, 16384}};
  EXPECT_EQ(written, expected);
  // Reading what was written gives the maps back.
  TVariationAxis& copy = AddAxis(axes, {"wdth", 100, 400, 900, {}});
  copy.LoadValueMaps(written);
  EXPECT_EQ(MapsOf(copy), MapsOf(axis));

  // Maps that do not reach the range are normalised against the range and
  // its design values (25 and 1000 here, the first and last segments extended).
  TVariationAxis& inner = AddAxis(axes, {"opsz", 100, 400, 900, {{200, 150}, {400, 400}, {650, 700}}});
  // Extending 200 -> 150 and 400 -> 400 down to 100 gives 150 - 100 * 1.25 = 25; extending 400 ->
  // 400 and 650 -> 700 up to 900 gives 700 + 250 * 1.2 = 1000. The target 150 is therefore (150 -
  // 400) / (400 - 25) = -250/375, and the two added ends make five pairs.
  const TAvarSegmentMap innerWritten = inner.SaveValueMaps();
  ASSERT_EQ(innerWritten.size(), 5u);
  EXPECT_EQ(innerWritten[1], (TAvarAxisValueMap{DoubleToF2Dot14(-200.0 / 300), DoubleToF2Dot14(-250.0 / 375)}));
  EXPECT_EQ(innerWritten[3], (TAvarAxisValueMap{DoubleToF2Dot14(0.5), DoubleToF2Dot14(300.0 / 600)}));

  // No entry starts at the default 400, so there is no (0,0) pair to write. The stream then holds
  // just a zero pair count of two bytes.
  TVariationAxis& offDefault = AddAxis(axes, {"slnt", 100, 400, 900, {{100, 100}, {300, 250}, {900, 900}}});
  EXPECT_TRUE(offDefault.SaveValueMaps().empty());
  TMemoryStream stream;
  offDefault.SaveValueMapsToStream(stream);
  EXPECT_EQ(stream.Bytes(), (std::vector<uint8_t>{0, 0}));
}

TEST(VariationAxis, SegmentMapStreamPastTheEndRaises) {
  TVariationAxes axes;
  TVariationAxis& axis = AddAxis(axes, {"wght", 100, 400, 900, {{100, 100}, {400, 380}, {900, 900}}});
  // The first stream ends inside the count; the second announces 65535 pairs and holds one. The
  // three entries must survive both, so the pairs have to be read before the old entries are
  // replaced.
  for (const std::vector<uint8_t>& bytes : {std::vector<uint8_t>{0}, std::vector<uint8_t>{0xFF, 0xFF, 0, 0, 0, 0}}) {
    TMemoryStream stream(bytes);
    EXPECT_THROW(axis.LoadValueMapsFromStream(stream), EReadError);
    EXPECT_EQ(axis.AxisValueMaps.Count(), 3);
  }
}

TEST(VariationAxis, SubSetClipsTheMaps) {
  TVariationAxes axes;
  TVariationAxis& axis = AddAxis(axes, {"wght", 100, 400, 900, {{100, 100}, {250, 220}, {400, 400}, {900, 900}}});
  // Pinning the axis to a single value reports false and leaves the entries alone.
  EXPECT_FALSE(axis.SubSet(400, 400, 400));
  EXPECT_EQ(axis.AxisValueMaps.Count(), 4);
  EXPECT_TRUE(axis.SubSet(200, 400, 700));
  // New ends are interpolated on the old entries: 200 lies between 100 -> 100 and 250 -> 220, so
  // it maps to 100 + 100 * 120/150 = 180.
  EXPECT_EQ(MapsOf(axis), (Maps{{200, 180}, {250, 220}, {400, 400}, {700, 700}}));

  TVariationAxis& between = AddAxis(axes, {"wdth", 100, 400, 900, {{100, 100}, {250, 220}, {900, 900}}});
  EXPECT_TRUE(between.SubSet(100, 500, 900));
  // The new default 500 had no entry of its own and gets one from the segment 250 -> 220 to 900 ->
  // 900, about 481.54.
  EXPECT_EQ(MapsOf(between), (Maps{{100, 100}, {250, 220}, {500, 220 + 250 * 680.0 / 650}, {900, 900}}));
  TVariationAxis& short_ = AddAxis(axes, {"opsz", 100, 400, 900, {{100, 100}, {250, 220}}});
  EXPECT_TRUE(short_.SubSet(100, 500, 900));
  EXPECT_TRUE(short_.AxisValueMaps.Empty()) << "no entry reached the default";
}

TEST(VariationAxis, MappingsStringReadsAndParses) {
  TVariationAxes axes;
  TVariationAxis& axis = AddAxis(axes, {"wght", 100, 400, 900, {{100, 100}, {250, 220.5}}});
  EXPECT_EQ(testing::Show(axis.MappingsString()), "100 100 | 250 220.5");
  // A part that is no number, or a pair with one value missing, rejects the whole text, so the
  // earlier entries stay. Spaces around numbers and bars do not matter.
  axis.SetMappingsString(u"100 100 | 250 x");
  EXPECT_EQ(MapsOf(axis), (Maps{{100, 100}, {250, 220.5}}));
  axis.SetMappingsString(u"100 100 | 300");
  EXPECT_EQ(axis.AxisValueMaps.Count(), 2);
  axis.SetMappingsString(u" 100 90 |400 400| 900 900 ");
  EXPECT_EQ(MapsOf(axis), (Maps{{100, 90}, {400, 400}, {900, 900}}));
  axis.SetMappingsString(u"");
  EXPECT_TRUE(axis.AxisValueMaps.Empty());
}

TEST(VariationAxis, NamesTagsAndFlags) {
  TVariationAxes axes;
  TVariationAxis& axis = axes.AddVariationAxis();
  // Tags are cut or padded with spaces to four characters. A tag without a known name uses its
  // padded text as the name.
  axis.InitByTag("wghtx");
  EXPECT_EQ(axis.AxisTag, TTag("wght"));
  EXPECT_EQ(testing::Show(axis.Names.DefaultName()), "Weight");
  TVariationAxis& custom = axes.AddVariationAxis();
  custom.InitByTag("AB");
  EXPECT_EQ(testing::Show(custom.Names.DefaultName()), "AB  ");
  custom.axisHidden = true;
  EXPECT_EQ(custom.Flags(), 1);
  custom.axisNameID = 300;
  // A name is taken only when its name ID is the one the axis refers to, here 300.
  EXPECT_FALSE(custom.ProcessNaming(1031, 301, u"Breite"));
  EXPECT_TRUE(custom.ProcessNaming(1031, 300, u"Breite"));
  EXPECT_EQ(testing::Show(custom.Names.NameByLanguage(1031)), "Breite");
  // A used axis: both ends included, in user space; a global axis: always.
  custom.minValue = 100;
  custom.defaultValue = 400;
  custom.maxValue = 900;
  for (const auto& [value, inside] : std::vector<std::pair<double, bool>>{
           {100, true}, {900, true}, {400, true}, {99.9, false}, {900.1, false}, {1, false}})
    EXPECT_EQ(custom.InRange(value), inside) << value;
  custom.axisUsed = false;
  EXPECT_TRUE(custom.InRange(1));
  EXPECT_TRUE(custom.InRange(1e9));

  TNameList names;
  axes.AddToName(names);
  // Name IDs below 256 are reserved by OpenType, so axis names must be given IDs from 256 up, and
  // two axes must not share one.
  EXPECT_GE(axis.axisNameID, 256);
  EXPECT_NE(axis.axisNameID, custom.axisNameID);
}

}  // namespace
}  // namespace glyphtide
