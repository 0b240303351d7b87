/*
 * Checks how font-wide metrics are interpolated between masters on a single weight axis. A small
 * font with a default master is extended with a second master at the axis maximum, Prepare turns
 * the differences into delta headers, and Generate fills an object created for one location.
 * Prepare has to run before Generate, and a master that adds nothing to the prediction leaves no
 * header. The cases also pin down rounding, the cut-off for tiny scalars and the separate
 * treatment of the italic angle.
 */
#include <gtest/gtest.h>

#include "variations/font_masters.h"
#include "variations/font_metrics_headers.h"
#include "variations/tests/variation_test_support.h"
#include "variations/variation_metric_layers.h"

namespace glyphtide {
namespace {

using testing::AddAxis;
using testing::Tuple;

struct TWeightFont {
  TWeightFont() {
    AddAxis(axes, {"wght", 100, 400, 900, {}});
    TFontMaster& regular = masters.AddDefault();
    regular.Metrics().SetxHeight(500);
    regular.Metrics().SetUnderlinePosition(-100);
    regular.MetricsEx().SetAscender(900);
    regular.MetricsEx().SetItalicAngle(0);
  }
  // Adds a master at the peak of the axis whose differences from the default are +40 x-height, -20
  // underline position and +50 ascender.
  TFontMaster& AddBold() {
    TVarTuple bold = Tuple({1});
    TFontMaster& master = masters.ForceMaster(bold, false);
    master.Metrics().SetxHeight(540);
    master.Metrics().SetUnderlinePosition(-120);
    master.MetricsEx().SetAscender(950);
    masters.InvalidateInstance();
    return master;
  }
  // Declared before masters, which is constructed from it; members are initialised in declaration
  // order.
  TVariationAxes axes;
  TFontMasters masters{axes};
};

TEST(FontMetricsInterpolator, OneMasterBuildsNoHeader) {
  TWeightFont font;
  TFontMetricsInterpolator interpolator(&font.axes, font.masters);
  interpolator.Prepare();
  EXPECT_EQ(interpolator.FontMetricsHeaders().Count(), 0);
  EXPECT_FALSE(interpolator.HasVariableMetrics());
  // With no header there is nothing to scale, so 0.7 still yields the default values.
  TVariationMetricsInterpolated at(Tuple({0.7}));
  interpolator.Generate(at);
  EXPECT_EQ(at.xHeight(), 500);
  EXPECT_EQ(at.UnderlinePosition(), -100);
}

TEST(FontMetricsInterpolator, GeneratesBetweenAndBeyondMasters) {
  TWeightFont font;
  font.AddBold();
  TFontMetricsInterpolator interpolator(&font.axes, font.masters);
  interpolator.Prepare();
  ASSERT_EQ(interpolator.FontMetricsHeaders().Count(), 1);
  EXPECT_EQ(interpolator.FontMetricsHeaders()[0].Delta(VariationMetricsIndex(TTag("xhgt"))), 40);
  EXPECT_TRUE(interpolator.HasVariableMetrics());
  struct TCase {
    double location;
    int32_t xHeight, underline;
  };
  // At 0.25 the deltas add 0.25 * 40 = 10 and 0.25 * -20 = -5. At -0.5 the location lies across
  // the default from the only other master, so its scalar is 0.
  for (const TCase& c : std::vector<TCase>{{0, 500, -100}, {0.25, 510, -105}, {1, 540, -120}, {-0.5, 500, -100}}) {
    TVariationMetricsInterpolated at(Tuple({c.location}));
    interpolator.Generate(at);
    EXPECT_EQ(at.xHeight(), c.xHeight) << c.location;
    EXPECT_EQ(at.UnderlinePosition(), c.underline) << c.location;
  }
  // Generating at other locations must leave the default master's own values as they were.
  EXPECT_EQ(font.masters.MetricsNeeded(*font.masters.DefaultMaster())->Metrics().xHeight(), 500);
}

TEST(FontMetricsInterpolator, EqualMasterAddsNoHeaderAndHalvesRoundToEven) {
  TWeightFont font;
  TVarTuple bold = Tuple({1});
  TFontMaster& master = font.masters.ForceMaster(bold, false);
  // Copying the default's metrics makes the difference zero everywhere, which is the condition for
  // no header.
  master.Metrics().Assign(font.masters.DefaultMaster()->Metrics());
  TFontMetricsInterpolator same(&font.axes, font.masters);
  same.Prepare();
  EXPECT_EQ(same.FontMetricsHeaders().Count(), 0) << "equal to the prediction";

  // Deltas 5 and 7 at scalar 0.5 give sums 2.5 and 3.5: they add 2 and 4.
  master.Metrics().SetxHeight(505);
  // The default sets no cap height, so 7 is the whole delta over a base of 0: half of it is 3.5,
  // which rounds to 4, while 502.5 rounds to 502.
  master.Metrics().SetCapHeight(7);
  TFontMetricsInterpolator halves(&font.axes, font.masters);
  halves.Prepare();
  TVariationMetricsInterpolated at(Tuple({0.5}));
  halves.Generate(at);
  EXPECT_EQ(at.xHeight(), 502);
  EXPECT_EQ(at.CapHeight(), 4);
}

TEST(FontMetricsInterpolator, TinyScalarsCountAsZero) {
  // The region rises from 0 to its peak at 1, so the scalar equals the coordinate. With a delta of
  // 10000, a scalar of 0.00005 would add 0.5 if it were not dropped, while 0.001 adds 10. The sums
  // accumulate over calls, so the second result also relies on the first adding nothing.
  TVarIntegerHeader header(Tuple({0}), Tuple({1}), Tuple({1}), nullptr);
  header.fDeltas.Add(10000);
  std::vector<float> sums(1, 0);
  header.Apply(sums, Tuple({0.00005}), false);
  EXPECT_EQ(sums[0], 0);
  header.Apply(sums, Tuple({0.001}), false);
  EXPECT_FLOAT_EQ(sums[0], 10);
}

TEST(FontMetricsExInterpolator, SmallItalicChangeIsDropped) {
  TWeightFont font;
  TVarTuple bold = Tuple({1});
  TFontMaster& master = font.masters.ForceMaster(bold, false);
  // Starting from a copy of the default leaves the angle as the only difference, so the missing
  // header can be put down to it alone.
  master.MetricsEx().Assign(font.masters.DefaultMaster()->MetricsEx());
  master.MetricsEx().SetItalicAngle(0.3);
  TFontMetricsExInterpolator small(&font.axes, font.masters);
  small.Prepare();
  EXPECT_EQ(small.FontMetricsExHeaders().Count(), 0) << "0.3 degree alone does not vary";

  master.MetricsEx().SetItalicAngle(-10);
  master.MetricsEx().SetAscender(950);
  TFontMetricsExInterpolator large(&font.axes, font.masters);
  large.Prepare();
  TVariationMetricsExInterpolated at(Tuple({0.25}));
  large.Generate(at);
  EXPECT_EQ(at.Ascender(), 912) << "900 + 12.5, half to even";
  EXPECT_DOUBLE_EQ(at.ItalicAngle(), -2.5) << "not rounded";
}

}  // namespace
}  // namespace glyphtide
