/*
 * Checks the numbers derived from measured ink and master settings: line metrics, script,
 * underline and strikeout values, safe line height, slant angle and outline drawing options. Boxes
 * or settings go into a calculation and the results are compared in font units. Where nothing
 * usable was measured, the metrics fall back on fractions of the em, so the cases pair measured
 * input with missing input. Expected values depend on rounding and clamping.
 */
#include <gtest/gtest.h>

#include "container/font_container.h"
#include "container/font_metrics.h"
#include "variations/font_masters.h"
#include "variations/tests/variation_test_support.h"

namespace glyphtide {
namespace {

// The order is left, bottom, right, top, with y growing upwards, so ink below the baseline has a
// negative bottom.
TDoubleRect Box(double aLeft, double aBottom, double aRight, double aTop) { return {aLeft, aBottom, aRight, aTop}; }

TEST(FontMetrics, LineMetricsFromInkBoxes) {
  struct TCase {
    const char* fName;
    TDoubleRect fAll, fLatin;
    TLineMetrics fExpected;
  };
  // Ink 1500 to -500 is 2000 tall, short of the 2048 em, so it is scaled: 1500 x 2048 / 2000 =
  // 1536, and 1536 - 2048 = -512. Latin ink under a tenth of an em, as 150 is under 204.8, gives
  // way to the box of all ink. The gap is 3500 - 2048 = 1452, capped at 2048 / 5 = 409. Fractions
  // round outwards, 2000.2 to 2001 and -300.5 to -301. With nothing measured, 0.8 em gives 1638,
  // and 1638 - 2048 = -410.
  const TCase cases[] = {
      {"Latin ink from -500 to 1500", Box(0, -500, 900, 1500), Box(0, -500, 900, 1500), {1536, -512, 0, 1500, -500}},
      {"Latin lower than 0.1 em", Box(0, -600, 900, 1700), Box(0, 0, 100, 150), {1700, -600, 0, 1700, -600}},
      {"gap capped at a fifth of an em", Box(0, -1000, 900, 2500), Box(0, -400, 900, 1648), {1648, -400, 409, 2500, -1000}},
      {"taller than an em, no stretch", Box(0, -300.5, 900, 2000.2), Box(0, -300.5, 900, 2000.2), {2001, -301, 0, 2001, -301}},
      {"nothing measured", Box(0, 0, 0, 0), Box(0, 0, 0, 0), {1638, -410, 0, 1638, -410}},
      {"flat ink", Box(0, 700, 500, 700), Box(0, 0, 0, 0), {1638, -410, 0, 1638, -410}},
      // Hostile boxes: values past 32 bits clamp, NaN counts as nothing measured.
      {"ink at 1e12",
       Box(0, -1e12, 900, 1e12),
       Box(0, -1e12, 900, 1e12),
       {INT32_MAX, INT32_MIN, 0, INT32_MAX, INT32_MIN}},
      {"short Latin stretched past 32 bits",
       Box(0, 0, 900, 3e9),
       Box(0, 2.1e9, 900, 2.1e9 + 1000),
       {INT32_MAX, INT32_MAX - 2048, 409, INT32_MAX, 0}},
      {"NaN box", Box(NAN, NAN, NAN, NAN), Box(NAN, NAN, NAN, NAN), {1638, -410, 0, 1638, -410}},
  };
  for (const TCase& c : cases) {
    // The typo values follow the Latin box where it is tall enough, while the win values follow
    // the box of all ink.
    const TLineMetrics m = CalcLineMetrics(c.fAll, c.fLatin, 2048);
    EXPECT_EQ(m.TypoAscender, c.fExpected.TypoAscender) << c.fName;
    EXPECT_EQ(m.TypoDescender, c.fExpected.TypoDescender) << c.fName;
    EXPECT_EQ(m.TypoLineGap, c.fExpected.TypoLineGap) << c.fName;
    EXPECT_EQ(m.WinAscent, c.fExpected.WinAscent) << c.fName;
    EXPECT_EQ(m.WinDescent, c.fExpected.WinDescent) << c.fName;
  }
}

// Members initialize in declaration order, and each uses the one before it: masters refers to
// axes, and metrics to a master inside masters. Reordering them would bind to objects not yet
// built. Copying a fixture would leave the copy's metrics pointing into the original.
struct TMasterFixture {
  TVariationAxes axes;
  TFontMasters masters{axes};
  TVariationMetrics& metrics = masters.AddDefault().Metrics();
};

TEST(FontMetrics, ScriptOffsetsLeanWithTheAngle) {
  TMasterFixture upright;
  // Without measured glyphs the values are shares of the em: 0.45 x 2048 = 921.6 gives 922, 0.15
  // gives 307, 0.7 gives 1434 and 0.65 gives 1331.
  CalcAdditionalMetrics(false, 2048, 0, {}, upright.metrics);
  EXPECT_EQ(upright.metrics.SuperscriptXOffset(), 0);
  EXPECT_EQ(upright.metrics.SubscriptXOffset(), 0);
  EXPECT_EQ(upright.metrics.SuperscriptYOffset(), 922);
  EXPECT_EQ(upright.metrics.SubscriptYOffset(), 307);
  EXPECT_EQ(upright.metrics.SuperscriptXSize(), 1434);
  EXPECT_EQ(upright.metrics.SubscriptYSize(), 1331);

  TMasterFixture italic;
  // An odd x-height makes its half, 512.5, end in exactly .5, so the strikeout position shows
  // which way ties round.
  italic.metrics.SetxHeight(1025);
  CalcAdditionalMetrics(false, 2048, -12, {}, italic.metrics);
  // 12 degrees is 0.20944 radians, and 922 x 0.20944 x 0.7 = 135.2. A lean to the right, which is
  // a negative angle, gives a positive offset.
  EXPECT_EQ(italic.metrics.SuperscriptXOffset(), 135);
  EXPECT_EQ(italic.metrics.SubscriptXOffset(), 45);  // -(round(307 x -0.20944 x 0.7))
  EXPECT_EQ(italic.metrics.StrikeoutSize(), 102);
  EXPECT_EQ(italic.metrics.StrikeoutPosition(), 512);  // 512.5 to even
  EXPECT_EQ(italic.metrics.UnderlineThickness(), 51);
  EXPECT_EQ(italic.metrics.UnderlinePosition(), -102);

  TMasterFixture symbol;
  // The symbol flag selects other defaults, in which both scripts share one y offset.
  CalcAdditionalMetrics(true, 2048, 0, {}, symbol.metrics);
  EXPECT_EQ(symbol.metrics.SubscriptXSize(), 1230);
  EXPECT_EQ(symbol.metrics.SubscriptYOffset(), 790);
  EXPECT_EQ(symbol.metrics.SuperscriptYOffset(), 790);
}

TEST(FontMetrics, ScriptValuesFromMeasuredGlyphs) {
  // The superior and the inferior are each 840 tall against the figure's 1400, and 600 wide
  // against its 1000, so both directions give the ratio 0.6.
  const TDoubleRect figure = Box(100, 0, 1100, 1400);
  const TDoubleRect superior = Box(100, 800, 700, 1640);
  const TDoubleRect inferior = Box(100, -300, 700, 540);
  const TDoubleRect underscore = Box(0, -300, 1000, -200);
  const TDoubleRect emDash = Box(0, 500, 2048, 600);
  TMasterFixture font;
  // The boxes are passed by position: figure, superior, inferior, underscore, em dash. Script
  // offsets come from the box bottoms, -300 and 800; line thickness is a box's height and line
  // position its top, so the underscore gives 100 and -200.
  CalcAdditionalMetrics(false, 2048, 0, {&figure, &superior, &inferior, &underscore, &emDash}, font.metrics);
  EXPECT_EQ(font.metrics.SubscriptYOffset(), 300);
  EXPECT_EQ(font.metrics.SuperscriptYOffset(), 800);
  EXPECT_EQ(font.metrics.SuperscriptXSize(), 1229);  // 2048 x 0.6
  EXPECT_EQ(font.metrics.SubscriptYSize(), 1229);
  EXPECT_EQ(font.metrics.UnderlineThickness(), 100);
  EXPECT_EQ(font.metrics.UnderlinePosition(), -200);
  EXPECT_EQ(font.metrics.StrikeoutSize(), 100);
  EXPECT_EQ(font.metrics.StrikeoutPosition(), 600);

  // Offsets within the thresholds keep the defaults; an underscore above
  // the baseline is not measured.
  const TDoubleRect nearInferior = Box(100, -100, 700, 540);
  const TDoubleRect nearSuperior = Box(100, 300, 700, 1640);
  const TDoubleRect highUnderscore = Box(0, -50, 1000, 10);
  TMasterFixture near;
  // A null pointer stands for a glyph that was not measured; here it is the em dash.
  CalcAdditionalMetrics(false, 2048, 0, {&figure, &nearSuperior, &nearInferior, &highUnderscore, nullptr},
                        near.metrics);
  EXPECT_EQ(near.metrics.SubscriptYOffset(), 307);
  EXPECT_EQ(near.metrics.SuperscriptYOffset(), 922);
  EXPECT_EQ(near.metrics.UnderlinePosition(), -102);
}

TEST(FontMetrics, SafeLineHeight) {
  TFontContainer font;
  font.GlobalMetrics().SetUnitsPerEm(2048);
  TMasterFixture fixture;
  fixture.metrics.SetWinAscent(100);
  fixture.metrics.SetWinDescent(-50);
  // Descent is stored as a negative number, so the height is 100 + 50 = 150. That is below one em,
  // and the em is returned instead.
  EXPECT_EQ(font.GetSafeLineHeight(fixture.metrics), 2048);
  fixture.metrics.SetWinAscent(1800);
  fixture.metrics.SetWinDescent(-500);
  // 1800 + 500 = 2300 exceeds the em, so the sum itself is returned.
  EXPECT_EQ(font.GetSafeLineHeight(fixture.metrics), 2300);
}

TEST(FontMetrics, SlantFromTheMastersOrTheSlntAxis) {
  TFontContainer font;
  TFontMaster& master = font.FontMasters().AddDefault();
  master.MetricsEx().SetItalicAngle(-75);
  master.Metrics().SetCaretOffset(-40);
  TSlantData slant = font.SlantData(master);
  // SlantData limits the angle to -60, whereas ItalicAngle below passes on -12.5 with its
  // fraction.
  EXPECT_EQ(slant.SlantAngle, -60);
  EXPECT_EQ(slant.SlantOffset, -40);
  master.MetricsEx().SetItalicAngle(-12.5);
  EXPECT_EQ(font.ItalicAngle(master), -12.5);

  TFontContainer slanted;
  testing::AddAxis(slanted.VariationAxes(), {"slnt", -20, 0, 0, {}});
  TFontMaster& upright = slanted.FontMasters().AddDefault();
  // A conflicting angle on the master shows that the slnt axis decides wherever the font has one.
  upright.MetricsEx().SetItalicAngle(-3);
  EXPECT_EQ(slanted.ItalicAngle(upright), 0);  // the axis's default
  TVarTuple leaning = testing::Tuple({-1});
  TFontMaster& italic = slanted.FontMasters().ForceMaster(leaning, false);
  // -1 is the axis minimum in normalized coordinates, so the angle is -20.
  EXPECT_DOUBLE_EQ(slanted.ItalicAngle(italic), -20);
}

TEST(FontMetrics, OutlineDrawOptionsForOpenContours) {
  TFontContainer font;
  font.GlobalMetrics().SetUnitsPerEm(1000);
  TOutlineDrawOptions options;
  font.InitOutlineDrawOptions(options, 96, gdmMonochrome, gomFMX_OpenContours, false, true);
  EXPECT_EQ(options.StrokeWidth, 7);
  font.InitOutlineDrawOptions(options, 96, gdmMonochrome, gomFMX_OpenContours, true, false);
  EXPECT_EQ(options.StrokeWidth, 3);
  EXPECT_TRUE(options.FillOutline);
  EXPECT_EQ(options.GlyphOutlineMode, gomFMX_OpenContours);
  font.GlobalMetrics().SetUnitsPerEm(200);
  font.InitOutlineDrawOptions(options, 96, gdmMonochrome, gomFMX_OpenContours, false, false);
  EXPECT_EQ(options.StrokeWidth, 1);
  // The options record is reused and still holds the 1 from the call before, so closed outlines
  // have to write the width again and not just leave it.
  font.InitOutlineDrawOptions(options, 96, gdmMonochrome, gomFMX_Winding, false, true);
  EXPECT_EQ(options.StrokeWidth, 10);  // the record's default for closed outlines
}

TEST(FontMetrics, OutlineModeFromOpenContoursAndFillMode) {
  struct Case {
    TOpenContours openContours;
    int32_t fillMode;
    TGlyphOutlineMode mode;
  };
  // Either stroke setting gives open contours whatever the fill mode. For the other settings fill
  // mode 0 means winding and any other value, even -3, alternate.
  const Case cases[] = {{ocSingleStroke, 0, gomFMX_OpenContours},
                        {ocDoubleStroke, 1, gomFMX_OpenContours},
                        {ocClose, 0, gomFMX_Winding},
                        {ocClose, 1, gomFMX_Alternate},
                        {ocExclude, -3, gomFMX_Alternate},
                        {ocExclude, 0, gomFMX_Winding}};
  for (const Case& c : cases)
    EXPECT_EQ(TFontContainer::OutlineMode(c.openContours, c.fillMode), c.mode)
        << int(c.openContours) << " " << c.fillMode;
}

}  // namespace
}  // namespace glyphtide
