// Variation regions: the plain and the extrapolating scalar, containment,
// and the binary region list.
#include <gtest/gtest.h>

#include "fontdata/font_reader.h"
#include "variations/tests/variation_test_support.h"
#include "variations/variation_region.h"
#include "variations/variation_region_list.h"

namespace glyphtide {
namespace {

using testing::FillAxes;
using testing::FromHex;
using testing::Tuple;

// Checks the weight a variation region gives to a location and how regions are compared, stored
// and read back. A region has a start, peak and end per axis; the weight rises from 0 at the start
// to 1 at the peak, falls to 0 at the end, and is multiplied over the axes. Extrapolation has to
// be requested and also needs the axes the region was built with, because they tell how a side
// without width is treated. Regions read from a stream carry no axes.
TEST(VariationRegion, PlainScalar) {
  struct TCase {
    const char* what;
    TVarTuple start, peak, end, location;
    double scalar;
  };
  // The falling ramp gives (1 - 0.75) / (1 - 0.5) = 0.5. An axis whose start lies above its peak,
  // or whose range crosses 0 with a peak other than 0, counts as 1; the location -1 lies outside
  // both such axes, yet the second axis alone sets the result of 0.5.
  const TCase cases[] = {
      {"rising ramp", Tuple({0}), Tuple({1}), Tuple({1}), Tuple({0.5}), 0.5},
      {"at the peak", Tuple({0}), Tuple({1}), Tuple({1}), Tuple({1}), 1},
      {"beyond the end", Tuple({0}), Tuple({1}), Tuple({1}), Tuple({1.2}), 0},
      {"falling ramp", Tuple({0}), Tuple({0.5}), Tuple({1}), Tuple({0.75}), 0.5},
      {"negative side", Tuple({-1}), Tuple({-1}), Tuple({0}), Tuple({-0.25}), 0.25},
      {"inverted axis ignored", Tuple({0.5, 0}), Tuple({0.2, 1}), Tuple({1, 1}), Tuple({-1, 0.5}), 0.5},
      {"zero-spanning axis ignored", Tuple({-0.5, 0}), Tuple({0.5, 1}), Tuple({1, 1}), Tuple({-1, 0.5}), 0.5},
      {"peak 0 everywhere", Tuple({0, 0}), Tuple({0, 0}), Tuple({0, 0}), Tuple({0.7, -0.3}), 1},
      {"outside on one axis", Tuple({0, 0}), Tuple({1, 1}), Tuple({1, 1}), Tuple({0.5, -0.1}), 0},
      {"two axes multiply", Tuple({0, 0}), Tuple({1, 1}), Tuple({1, 1}), Tuple({0.5, 0.5}), 0.25},
  };
  for (const TCase& c : cases) {
    const TVariationRegion region(c.start, c.peak, c.end, nullptr);
    EXPECT_DOUBLE_EQ(region.CalcAxisScalar(c.location, false), c.scalar) << c.what;
    // Without axes a region never extrapolates.
    EXPECT_DOUBLE_EQ(region.CalcAxisScalar(c.location, true), c.scalar) << c.what;
  }
}

TEST(VariationRegion, ExtrapolatingScalar) {
  TVariationAxes axes;
  FillAxes(axes, {{"wght", 100, 400, 900, {}}});
  TVariationAxes minDefault;
  FillAxes(minDefault, {{"wdth", 100, 100, 200, {}}});
  struct TCase {
    const char* what;
    const TVariationAxes* axes;
    double start, peak, end, location, scalar;
  };
  // The ramp line is carried on past an edge at -1 or 1, so the result may exceed 1 or turn
  // negative: a peak at 0.5 seen from 1.2 gives (1 - 1.2) / (1 - 0.5) = -0.4. A region that ends
  // at 0.8 stays 0 beyond it. With the default at the minimum, the extra -1 in -1.25 is taken off
  // first, which leaves -0.25.
  const TCase cases[] = {
      {"peak on the upper edge", &axes, 0, 1, 1, 1.2, 1.2},
      {"peak inside", &axes, 0, 0.5, 1, 1.2, -0.4},
      {"inside the region", &axes, 0, 1, 1, 0.5, 0.5},
      {"end not on the edge", &axes, 0, 0.5, 0.8, 1.2, 0},
      {"below the lower edge", &axes, -1, -1, 0, -1.5, 1.5},
      {"default at the minimum", &minDefault, 0, 1, 1, -1.25, -0.25},
      {"inverted axis ignored", &axes, 0.5, 0.2, 1, 1.5, 1},
      {"collapsed region gives 0", &axes, 1, 1, 1, 1.5, 0},
  };
  for (const TCase& c : cases) {
    const TVariationRegion region(Tuple({c.start}), Tuple({c.peak}), Tuple({c.end}), c.axes);
    EXPECT_NEAR(region.CalcAxisScalar(Tuple({c.location}), true), c.scalar, 1e-12) << c.what;
  }
  const TVariationRegion region(Tuple({0}), Tuple({1}), Tuple({1}), &axes);
  // The region and location of the first case, without the flag: beyond the end the weight is 0
  // again.
  EXPECT_DOUBLE_EQ(region.CalcAxisScalar(Tuple({1.2}), false), 0);
}

TEST(VariationRegion, EqualsHoldsAndExtremes) {
  const TVariationRegion a(Tuple({0, 0}), Tuple({1, 0.5}), Tuple({1, 1}), nullptr);
  const TVariationRegion near(Tuple({0.00005, 0}), Tuple({1, 0.5}), Tuple({1, 1}), nullptr);
  const TVariationRegion inner(Tuple({0.2, 0}), Tuple({0.5, 0.5}), Tuple({0.8, 1}), nullptr);
  const TVariationRegion wider(Tuple({0, -1}), Tuple({1, 0.5}), Tuple({1, 1}), nullptr);
  // A start of 0.00005 still equals 0, but 0.2 does not.
  EXPECT_TRUE(a.EqualsEx(near));
  EXPECT_FALSE(a.EqualsEx(inner));
  EXPECT_TRUE(a.HoldsRegion(inner, -1));
  EXPECT_FALSE(inner.HoldsRegion(a, -1));
  // The wider region starts at -1 on axis 1, below the 0 of the holder. Passing 1 leaves that axis
  // out of the test; -1 leaves out none. Regions with different axis counts never hold one
  // another.
  EXPECT_FALSE(a.HoldsRegion(wider, -1));
  EXPECT_TRUE(a.HoldsRegion(wider, 1));
  const TVariationRegion oneAxis(Tuple({0}), Tuple({1}), Tuple({1}), nullptr);
  EXPECT_FALSE(a.HoldsRegion(oneAxis, -1));

  const TVarTuple* far = nullptr;
  const TVarTuple* close = nullptr;
  const TVariationRegion negative(Tuple({-1}), Tuple({-0.5}), Tuple({-0.2}), nullptr);
  // The results point into the region's own tuples and are valid only as long as it lives.
  // Nearness is measured from 0, so on the negative side the end, -0.2, is the close one; at equal
  // distance the end is chosen too.
  EXPECT_TRUE(negative.GetExtremeTuples(far, close));
  EXPECT_EQ(close, &negative.EndTuple());
  EXPECT_EQ(far, &negative.StartTuple());
  const TVariationRegion tie(Tuple({-0.5}), Tuple({0}), Tuple({0.5}), nullptr);
  tie.GetExtremeTuples(far, close);
  EXPECT_EQ(close, &tie.EndTuple());
}

TEST(VariationRegionList, BinaryForm) {
  TVariationAxes axes;
  FillAxes(axes, {{"wght", 100, 400, 900, {}}, {"wdth", 75, 100, 100, {}}});
  TVariationRegionList list;
  list.Add(std::make_unique<TVariationRegion>(Tuple({0, -1}), Tuple({1, -1}), Tuple({1, 0}), nullptr));
  list.Add(std::make_unique<TVariationRegion>(Tuple({0, 0}), Tuple({0.5, 0}), Tuple({1, 0}), nullptr));
  TMemoryStream stream;
  list.SaveToStream(stream, axes);
  // Axis count and region count come first, then start, peak and end per axis in F2Dot14: 4000 is
  // 1, C000 is -1 and 2000 is 0.5. Two regions of two axes take 4 + 2 * 12 = 28 bytes.
  EXPECT_EQ(stream.Bytes(), FromHex("00020002" "000040004000" "C000C0000000" "000020004000" "000000000000"));
  EXPECT_EQ(list.FindEqualRegion(list.Items(1)), 1);
  EXPECT_FALSE(list.ValidIndex(2));

  TFontReader reader(stream.Bytes());
  TVariationRegionList read;
  ASSERT_TRUE(read.LoadFromStream(reader, 2));
  ASSERT_EQ(read.Count(), 2);
  EXPECT_TRUE(read.Items(0).EqualsEx(list.Items(0)));
  EXPECT_TRUE(read.Items(1).EqualsEx(list.Items(1)));
  EXPECT_EQ(read.Items(0).VariationAxes(), nullptr);

  TFontReader other(stream.Bytes());
  TVariationRegionList mismatch;
  // An axis count other than the expected one is no read failure: the call succeeds and the list
  // stays empty.
  EXPECT_TRUE(mismatch.LoadFromStream(other, 3));
  EXPECT_EQ(mismatch.Count(), 0);

  // Five regions of twelve bytes are announced but only six bytes follow, so loading fails and
  // keeps no partial region.
  const auto bytes = FromHex("00020005000040004000");
  TFontReader shortReader(bytes);
  TVariationRegionList cut;
  EXPECT_FALSE(cut.LoadFromStream(shortReader, 2));
  EXPECT_EQ(cut.Count(), 0);
}

}  // namespace
}  // namespace glyphtide
