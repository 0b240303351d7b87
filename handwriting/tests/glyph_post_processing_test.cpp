// The clean-up and completion stages on fonts made of rectangles.
#include <gtest/gtest.h>

#include <cmath>

#include "handwriting/glyph_post_processing.h"
#include "handwriting/tests/finishing_fixtures.h"

namespace glyphtide {
namespace {

using testing::TFinishingFont;

// The missing case is filled in both directions, a from A and B from b. It is an extra mapping to
// the same glyph, so the count stays 2, and c stays unmapped because neither case of it exists.
TEST(GlyphPostProcessing, CapitalsOnlyGiveLowerCaseOnTheSameGlyphsAndBack) {
  TFinishingFont f;
  f.Glyph('A', {{0, 0, 500, 700}});
  f.Glyph('b', {{0, 0, 400, 700}});
  TGlyphPostProcessing stages(f.context);
  stages.FillMissingCase();
  EXPECT_EQ(f.Index('a'), f.Index('A'));
  EXPECT_EQ(f.Index('B'), f.Index('b'));
  EXPECT_EQ(f.Index('c'), -1);
  EXPECT_EQ(f.font.Count(), 2);
}

TEST(GlyphPostProcessing, SymbolTemplateGetsNoCaseNoDerivedCharactersAndOnlyInitialBearings) {
  TFinishingFont f;
  f.templ.IsSymbol = true;
  f.font.SetIsSymbol(true);
  f.Glyph('A', {{0, 0, 500, 700}});
  f.Glyph('.', {{0, 0, 100, 100}});
  f.Glyph(0x2022, {{0, 200, 100, 100}});
  TGlyphContainer& o = f.Glyph('o', {{0, 0, 500, 500}});
  // Unusual bearings, so that the 60 and 80 checked below can only come from the metrics stage.
  o.DefaultMetrics()->InitSB(5, 7);
  TGlyphPostProcessing stages(f.context);
  stages.FillMissingCase();
  stages.AddDerivedCharacters();
  stages.CalculateFontMetrics();
  EXPECT_EQ(f.font.Count(), 4);
  EXPECT_EQ(f.Index(0x2026), -1);
  EXPECT_EQ(f.Index(0xB7), -1);
  EXPECT_EQ(o.DefaultMetrics()->IntValueLSB(), 60);
  EXPECT_EQ(o.DefaultMetrics()->IntValueRSB(), 80);
}

// The bullet supplies the missing 0x2219 but must not take over 0xB7, which has its own glyph.
// Curly quotes likewise point to the straight ones, so no glyph is added.
TEST(GlyphPostProcessing, BulletQuotesAndAMiddleDotThatIsAlreadyMapped) {
  TFinishingFont f;
  // With the accents switched on, new glyphs would arrive and the count at the end would no longer
  // be 4.
  f.context.Settings.IncludePredefinedMiacriticalMarks = false;
  const int32_t bullet = f.Glyph(0x2022, {{0, 200, 100, 100}}).GlyphIndex();
  const int32_t dot = f.Glyph(0xB7, {{0, 250, 60, 60}}).GlyphIndex();
  const int32_t quote = f.Glyph('\'', {{0, 500, 40, 200}}).GlyphIndex();
  const int32_t dquote = f.Glyph('"', {{0, 500, 120, 200}}).GlyphIndex();
  TGlyphPostProcessing stages(f.context);
  stages.AddDerivedCharacters();
  EXPECT_EQ(f.Index(0xB7), dot);
  EXPECT_EQ(f.Index(0x2219), bullet);
  EXPECT_EQ(f.Index(0x2018), quote);
  EXPECT_EQ(f.Index(0x2019), quote);
  EXPECT_EQ(f.Index(0x201C), dquote);
  EXPECT_EQ(f.Index(0x201D), dquote);
  EXPECT_EQ(f.Index(0x60), -1);  // no accents without the setting
  EXPECT_EQ(f.font.Count(), 4);
}

TEST(GlyphPostProcessing, EllipsisDotsAtZeroOneAndAHalfAndTwiceThat) {
  TFinishingFont f;
  f.context.Settings.IncludePredefinedMiacriticalMarks = false;
  TGlyphContainer& period = f.Glyph('.', {{50, 0, 100, 100}});
  period.DefaultMetrics()->InitSB(70, 90);
  TGlyphPostProcessing stages(f.context);
  stages.AddDerivedCharacters();
  const int32_t index = f.Index(0x2026);
  ASSERT_GE(index, 0);
  TGlyphContainer& ellipsis = *f.font.Glyph(index);
  const TOutlineElements& elements = ellipsis.MainOutline()->Elements();
  ASSERT_EQ(elements.Count(), 3);
  // This is the width of a 100 unit square turned by 30 degrees: 100 x (0.866 + 0.5), about 136.6.
  const double d = 100 * (std::cos(M_PI / 6) + std::sin(M_PI / 6));
  // Positions are taken relative to the first dot, so the check does not depend on the left
  // bearing.
  const double left = elements[0]->VisualBoundingBox().Left;
  for (int32_t i = 0; i < 3; ++i) {
    const TDoubleRect box = elements[i]->VisualBoundingBox();
    // The step is 1.4 widths, so the dots start at about 0, 191.2 and 382.5.
    EXPECT_NEAR(box.Left - left, 1.4 * d * i, 1e-6) << i;
    EXPECT_NEAR(box.Right - box.Left, d, 1e-6) << i;
  }
  // The ellipsis takes the bearings of the period, not the initial 60 and 80.
  EXPECT_EQ(ellipsis.DefaultMetrics()->IntValueLSB(), 70);
  EXPECT_EQ(ellipsis.DefaultMetrics()->IntValueRSB(), 90);
  // The turned dots must be copies: the period keeps its single element.
  EXPECT_EQ(period.MainOutline()->Elements().Count(), 1);
}

// The measure is half the width of the bar, so 80 gives 40. The answer is -1 when nothing can be
// measured: a glyph 2 units wide, one without an outline, or an index that does not exist.
TEST(GlyphPostProcessing, StrokeOfABarAndOfGlyphsTooNarrow) {
  TFinishingFont f;
  const int32_t bar = f.Glyph('l', {{0, 0, 80, 1000}}).GlyphIndex();
  const int32_t thin = f.Glyph('i', {{0, 0, 2, 1000}}).GlyphIndex();
  const int32_t empty = f.Glyph(' ', {}).GlyphIndex();
  TGlyphPostProcessing stages(f.context);
  EXPECT_EQ(stages.MeasureStrokeSize(bar), 40);
  EXPECT_EQ(stages.MeasureStrokeSize(thin), -1);
  EXPECT_EQ(stages.MeasureStrokeSize(empty), -1);
  EXPECT_EQ(stages.MeasureStrokeSize(99), -1);
}

TEST(GlyphPostProcessing, DistantDotGoesTouchingDotStays) {
  TFinishingFont f;
  // These letters serve as reference for the stroke size. All are bars 80 wide, so each should
  // measure about 40.
  for (char16_t letter : {u'f', u'C', u'm', u'Z'}) f.Glyph(letter, {{0, 0, 80, 500}});
  // The dot lies 300 units to the right of the stroke, far beyond the reference stroke size.
  const int32_t distant = f.Glyph('x', {{0, 0, 40, 500}, {340, 250, 10, 10}}).GlyphIndex();
  // Touching: the dot shares the stroke's corner (distances are between outline points).
  const int32_t touching = f.Glyph('y', {{0, 0, 40, 500}, {40, 490, 10, 10}}).GlyphIndex();
  TGlyphPostProcessing stages(f.context);
  EXPECT_NEAR(stages.MeasureStrokeSize(f.Index('f')), 40, 3);
  stages.RemoveUnwantedSpots();
  EXPECT_EQ(f.font.Glyph(distant)->MainOutline()->Elements().Count(), 1);
  EXPECT_EQ(f.font.Glyph(touching)->MainOutline()->Elements().Count(), 2);
  // The bearings were set before the dot went: the left one stays 60.
  EXPECT_EQ(f.font.Glyph(distant)->DefaultMetrics()->IntValueLSB(), 60);
}

// The same distant dot as above, but without reference letters there is no stroke size to judge it
// by, so it has to stay.
TEST(GlyphPostProcessing, NoReferenceLettersNoSpotRemoval) {
  TFinishingFont f;
  const int32_t distant = f.Glyph('x', {{0, 0, 40, 500}, {340, 250, 10, 10}}).GlyphIndex();
  TGlyphPostProcessing(f.context).RemoveUnwantedSpots();
  EXPECT_EQ(f.font.Glyph(distant)->MainOutline()->Elements().Count(), 2);
}

TEST(GlyphPostProcessing, TwelveAccentsArriveCentredBetweenCapAndXHeight) {
  TFinishingFont f(2048);
  f.Glyph('H', {{0, 0, 600, 1800}});
  f.Glyph('x', {{0, 0, 500, 1200}});
  TGlyphPostProcessing stages(f.context);
  stages.AddDerivedCharacters();
  // The target is halfway between the heights of H and x, here 1500.
  const int32_t t = (1800 + 1200) / 2;  // every accent centre lies more than 50 below
  for (int32_t codepoint : TGlyphPostProcessing::kAccentCodepoints) {
    ASSERT_GE(f.Index(codepoint), 0) << codepoint;
    const TDoubleRect ink = f.Ink(codepoint);
    const double centre = (ink.Top + ink.Bottom) / 2;
    // Ogonek and cedilla hang below the letter and are exempt from centring. In these rectangles
    // Top is the smaller y, so Bottom is the upper edge of the ink.
    if (codepoint == 0x02DB || codepoint == 0x00B8) {
      EXPECT_LT(ink.Bottom, 1) << codepoint;  // below the baseline, unmoved
      EXPECT_GE(ink.Top, -418) << codepoint;
    } else {
      EXPECT_NEAR(centre, t, 1) << codepoint;
    }
  }
  // Two letters and twelve accents.
  EXPECT_EQ(f.font.Count(), 14);
}

// An accent that is already mapped keeps its glyph, so only eleven are added and the count is 12.
// The scale of 50 percent halves the new ones, measured against a second font with the default
// settings.
TEST(GlyphPostProcessing, AccentsAlreadyInTheFontStayAndTheScaleApplies) {
  TFinishingFont f(2048);
  f.context.Settings.FontGenerationScale = 50;
  const int32_t grave = f.Glyph(0x60, {{0, 1200, 100, 100}}).GlyphIndex();
  TGlyphPostProcessing stages(f.context);
  stages.AddDerivedCharacters();
  EXPECT_EQ(f.Index(0x60), grave);
  EXPECT_EQ(f.font.Count(), 12);
  TFinishingFont full(2048);
  TGlyphPostProcessing(full.context).AddDerivedCharacters();
  const TDoubleRect half = f.Ink(0xB4), whole = full.Ink(0xB4);
  EXPECT_NEAR(half.Right - half.Left, (whole.Right - whole.Left) / 2, 1);
}

// The letters reach from -100 to 700, a height of 800, and the signature is 1800 high. It shrinks
// by 800/1800, which takes its width from 2000 to about 889, and moves down from 300 so that its
// lower edge lies at -100.
TEST(GlyphPostProcessing, TallSignatureIsScaledToTheLettersAndLowerEdgesMeet) {
  TFinishingFont f;
  f.templ.SignatureCodepoint = 0xE000;
  f.Glyph('A', {{0, -100, 500, 800}});
  f.Glyph('b', {{0, 0, 400, 700}});
  const int32_t signature = f.Glyph(0xE000, {{0, 300, 2000, 1800}}).GlyphIndex();
  ASSERT_TRUE(f.templ.Signature());
  TGlyphPostProcessing(f.context).FitSignatureGlyph();
  const TDoubleRect box = f.font.Glyph(signature)->MainOutline()->BoundingBox();
  EXPECT_NEAR(box.Bottom - box.Top, 800, 1e-6);
  // Top is the smaller y here, so this is the lower edge.
  EXPECT_NEAR(box.Top, -100, 1e-6);
  EXPECT_NEAR(box.Right - box.Left, 2000 * 800 / 1800.0, 1e-6);
}

// Filters 1 to 3 allow growing deviations; 0 and an unknown number such as 7 both give 0.
TEST(GlyphPostProcessing, OutlineToleranceByFilter) {
  EXPECT_EQ(TGlyphPostProcessing::OptimizeTolerance(0), 0);
  EXPECT_EQ(TGlyphPostProcessing::OptimizeTolerance(1), 2.0);
  EXPECT_EQ(TGlyphPostProcessing::OptimizeTolerance(2), 3.0);
  EXPECT_EQ(TGlyphPostProcessing::OptimizeTolerance(3), 5.0);
  EXPECT_EQ(TGlyphPostProcessing::OptimizeTolerance(7), 0);
}

TEST(GlyphPostProcessing, SpaceAdvanceFollowsTheLetters) {
  TFinishingFont f;
  // The advance is the width of 360 plus the initial bearings 60 and 80.
  f.Glyph('a', {{0, 0, 360, 500}});  // advance 500
  TGlyphContainer& space = f.Glyph(' ', {});
  space.DefaultMetrics()->InitAW(200);
  TGlyphPostProcessing stages(f.context);
  stages.AdjustSpaceAdvance();
  EXPECT_EQ(space.DefaultMetrics()->IntValueAW(), 362);  // round(0.725 x 500), ties to even
  // The starting advance matters: 200 was raised to 362, but 900 comes down only to 800.
  space.DefaultMetrics()->InitAW(900);
  stages.AdjustSpaceAdvance();
  EXPECT_EQ(space.DefaultMetrics()->IntValueAW(), 800);
}

}  // namespace
}  // namespace glyphtide
