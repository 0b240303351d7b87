/*
 * Checks how a layer's metrics and its outline depend on each other. Side bearings are worked out
 * from the ink box and the advance, so moving the outline changes them, and setting one moves the
 * outline or resizes the advance while the opposite side holds. Further tests cover clamping and
 * change notices, the choice between glyph and layer expressions, and two stream formats with
 * older, damaged and scaled records. The tests start from the same fixture, and the expected
 * numbers follow from its square and advance.
 */
#include <gtest/gtest.h>

#include "container/tests/layers_test_support.h"
#include "fontdata/font_stream.h"
#include "fontdata/font_stream_text.h"
#include "fontdata/project_stream_values.h"

namespace glyphtide {
namespace {

using testing::AddSquare;
using testing::TLayersFont;

// A glyph whose outline spans x 50..150 and y 0..100, advance 500.
struct TMetricsGlyph {
  // Order matters here: members are initialised from top to bottom, and each reference below is
  // obtained from the one above it.
  TLayersFont f;
  TGlyphContainer& glyph = f.Glyph(u"a");
  TGlyphLayerMaster& layer = TLayersFont::Main(glyph);
  TOutlineMetrics& metrics = layer.Metrics();
  int changes = 0;
  TMetricsGlyph() {
    // The starting bearings follow from these numbers: left 50, right 500 - 150 = 350.
    AddSquare(layer.Outline(), 50, 0, 100);
    metrics.InitAW(500);
    metrics.InitVerticalMetricsOffset(0, 1000);
  }
  // Chains onto the handler already installed, so the layer still hears of changes while they are
  // counted. Call it once per fixture, since a second call would count each change twice. The
  // lambda keeps this, so the fixture must stay where it is.
  void Count() {
    auto previous = metrics.OnChange;
    metrics.OnChange = [this, previous](TOutlineMetrics& aSender) {
      ++changes;
      previous(aSender);
    };
  }
};

TEST(OutlineMetrics, DerivedValuesFollowTheOutline) {
  TMetricsGlyph g;
  EXPECT_DOUBLE_EQ(g.metrics.ValueLSB(), 50);
  EXPECT_DOUBLE_EQ(g.metrics.ValueRSB(), 350);
  EXPECT_EQ(g.metrics.IntValueHmxtLSB(), 50);
  g.layer.Outline().MoveOutline(10, 0);
  EXPECT_DOUBLE_EQ(g.metrics.ValueLSB(), 60);
  // 500 - 160 = 340: the ink moved by 10 and the advance did not.
  EXPECT_DOUBLE_EQ(g.metrics.ValueRSB(), 340);
  EXPECT_DOUBLE_EQ(g.metrics.ValueAW(), 500);
}

TEST(OutlineMetrics, SideSetters) {
  TMetricsGlyph g;
  ASSERT_DOUBLE_EQ(g.metrics.ValueLSBSlanted(), 50);
  const double rsb = g.metrics.ValueRSBSlanted();
  // Going from 50 to 60 shifts the ink by 10 and widens the advance by 10, which keeps the right
  // bearing. The shift lands in the outline itself and the horizontal offset stays 0.
  g.metrics.SetLSBValueTL14(60);
  EXPECT_DOUBLE_EQ(g.layer.Outline().BoundingBoxInk().Left, 60);
  EXPECT_DOUBLE_EQ(g.metrics.ValueAW(), 510);
  EXPECT_DOUBLE_EQ(g.metrics.ValueRSBSlanted(), rsb);
  EXPECT_DOUBLE_EQ(g.metrics.HorizontalOffset(), 0);

  // The ink stays put with its right edge at 160, so the advance becomes 160 + 40 = 200.
  g.metrics.SetRSBValueTL14(40);
  EXPECT_DOUBLE_EQ(g.metrics.ValueAW(), 200);
  EXPECT_DOUBLE_EQ(g.metrics.ValueLSB(), 60);
  EXPECT_DOUBLE_EQ(g.metrics.ValueRSBSlanted(), 40);

  const double bsb = g.metrics.ValueBSB();
  g.metrics.SetTSBValueTL14(120);
  EXPECT_DOUBLE_EQ(g.metrics.ValueTSB(), 120);
  EXPECT_DOUBLE_EQ(g.metrics.ValueBSB(), bsb);
  const double tsb = g.metrics.ValueTSB();
  g.metrics.SetBSBValueTL14(30);
  EXPECT_DOUBLE_EQ(g.metrics.ValueBSB(), 30);
  EXPECT_DOUBLE_EQ(g.metrics.ValueTSB(), tsb);
}

TEST(OutlineMetrics, AdvancesClampAndCompareRoughly) {
  TMetricsGlyph g;
  g.Count();
  g.metrics.InitAW(-10);
  EXPECT_DOUBLE_EQ(g.metrics.ValueAW(), 0);
  EXPECT_EQ(g.changes, 1);
  // The value differs from the current 0 by too little to count as a change, so no second notice
  // is sent.
  g.metrics.InitAW(0.00005);
  EXPECT_EQ(g.changes, 1);
  // The target is first moved off its default, so that the reset has something to undo.
  g.metrics.SetTargetAW(etLayer);
  g.metrics.SetTargetAW(etReset);
  EXPECT_EQ(g.metrics.TargetAW(), etValue);
  g.metrics.SetExpressionLSB(u"  base() \t");
  EXPECT_EQ(g.metrics.ExpressionLSB(), u"base()");
}

TEST(OutlineMetrics, FixLSBMovesOnlyBeyondHalfAUnitAndCarriesComposites) {
  struct TCase {
    double legacy;
    double expectedLeft;
    // The ink starts at 50. A stored 50.5 is exactly half a unit away and moves nothing; 50.6
    // moves the outline right by 0.6, and the composite's member goes back by 0.6 so its picture
    // stays in place.
    double expectedMember;
  } cases[] = {{50.5, 50, 0}, {50.6, 50.6, -0.6}};
  for (const TCase& c : cases) {
    TMetricsGlyph g;
    TGlyphContainer& composite = g.f.Glyph(u"b");
    testing::SetMembers(TLayersFont::Main(composite), {&g.glyph});
    g.metrics.InitMetricsTL13(c.legacy, 500);
    g.metrics.FixLSB();
    EXPECT_NEAR(g.layer.Outline().BoundingBoxInk().Left, c.expectedLeft, 1e-9) << c.legacy;
    const TCompositeMember& member = TLayersFont::Main(composite).Outline().Elements()[0]->AsComponent()->Component();
    EXPECT_NEAR(member.offsetX, c.expectedMember, 1e-9) << c.legacy;
  }
}

TEST(OutlineMetrics, UseBaseFollowsTargets) {
  TMetricsGlyph g;
  g.glyph.SetExpressionLSB(u"base()");
  g.glyph.SetExpressionAW(u"base()");
  // An expression on the glyph has no effect until the matching target points to the glyph.
  EXPECT_FALSE(g.metrics.UseBaseRight());
  g.metrics.SetTargetLSB(etGlyph);
  g.metrics.SetTargetAW(etGlyph);
  EXPECT_TRUE(g.metrics.UseBaseLeft());
  EXPECT_TRUE(g.metrics.UseBaseRight());
  // Pointing the target at the layer bypasses the glyph's base(), and the layer has no expression
  // of its own.
  g.metrics.SetTargetLSB(etLayer);
  EXPECT_FALSE(g.metrics.UseBaseLeft());
}

TEST(OutlineMetrics, GenerationFourteenRecord) {
  TMetricsGlyph g;
  g.metrics.SetExpressionRSB(u"=a");
  g.metrics.SetTargetRSB(etLayer);
  TMemoryStream stream;
  g.metrics.SaveToStreamTL14(stream);
  const std::vector<uint8_t> bytes = stream.Bytes();

  TMetricsGlyph other;
  TMemoryStream in(bytes);
  other.metrics.LoadFromStreamTL14(in, 14);
  EXPECT_DOUBLE_EQ(other.metrics.ValueAW(), 500);
  EXPECT_DOUBLE_EQ(other.metrics.ValueAH(), 1000);
  EXPECT_EQ(other.metrics.ExpressionRSB(), u"=a");
  EXPECT_EQ(other.metrics.TargetRSB(), etLayer);

  TMetricsGlyph old;
  TMemoryStream five(bytes);
  // Read as version 5, the same bytes are consumed only up to position 16, so the expression and
  // the target keep their defaults.
  old.metrics.LoadFromStreamTL14(five, 5);
  EXPECT_TRUE(old.metrics.ExpressionRSB().empty());
  EXPECT_EQ(old.metrics.TargetRSB(), etValue);
  EXPECT_EQ(five.Position(), 16);

  // The cuts fall inside the first 16 bytes, after them, and one byte before the end. Each must
  // raise a read error and leave the advance at 500.
  for (size_t cut : {size_t{3}, size_t{20}, bytes.size() - 1}) {
    TMetricsGlyph damaged;
    TMemoryStream part(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
    EXPECT_THROW(damaged.metrics.LoadFromStreamTL14(part, 14), EReadError) << cut;
    EXPECT_DOUBLE_EQ(damaged.metrics.ValueAW(), 500) << cut;
  }
}

TEST(OutlineMetrics, UniversalRecordScalesAndRoundsToEven) {
  TMemoryStream stream;
  // The left bearing is the first value and the advance the third. At scale 2 they give 20.5,
  // which rounds to the even 20 and not to 21, and 600.
  for (double value : {10.25, 0.0, 300.0, 0.0, 0.0, 0.0}) WriteDouble(stream, value);
  for (int i = 0; i < 6; ++i) WriteString(stream, u"");
  for (int i = 0; i < 6; ++i) WriteByte(stream, 2);
  stream.SetPosition(0);
  TMetricsGlyph g;
  g.metrics.LoadFromUniversalStream(stream, 2, {gpMetrics}, {mpLSB, mpAW});
  EXPECT_DOUBLE_EQ(g.metrics.ValueLSB(), 20);
  EXPECT_DOUBLE_EQ(g.metrics.ValueAW(), 600);

  TMemoryStream out;
  g.metrics.SaveToUniversalStream(out);
  out.SetPosition(0);
  TMetricsGlyph copy;
  // Scale 1 reads back what was saved, so the doubled values must return unchanged.
  copy.metrics.LoadFromUniversalStream(out, 1, {gpMetrics}, {mpLSB, mpAW});
  EXPECT_DOUBLE_EQ(copy.metrics.ValueLSB(), 20);
  EXPECT_DOUBLE_EQ(copy.metrics.ValueAW(), 600);
}

}  // namespace
}  // namespace glyphtide
