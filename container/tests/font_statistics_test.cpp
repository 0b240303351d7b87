/*
 * Checks the figures a font derives from its glyphs, such as line metrics, boxes, average width
 * and letter heights, and the defaults that Init sets. Tests build a font through TNewFont, add
 * square glyphs whose extents are easy to work out, then run a calculation and compare exact
 * integers. The em is 2048, and several expected values are fractions of it. After Init, glyphs 0
 * and 1 are .notdef and space and can affect the results.
 */
#include <gtest/gtest.h>

#include "container/font_container.h"
#include "container/tests/container_test_support.h"

namespace glyphtide {
namespace {

using testing::AddSquare;
using testing::GiveLayers;

// A font after Init with a fixed clock.
struct TNewFont {
  // The clock is replaced before Init runs, because Init takes the creation time from it. With
  // aInit false the font starts without glyphs, so only the widths a test adds are averaged.
  explicit TNewFont(bool aSymbol = false, bool aInit = true) {
    font.InitClock = [] { return 45000.5; };  // 2023-03-15 12:00 UTC
    if (aInit)
      font.Init(aSymbol, 4);
    else
      font.ForceDefaultInstance();  // a master, no glyphs
  }
  TFontMaster& Master() { return *font.FontMasters().DefaultMaster(); }
  // A glyph mapped to aCodepoint with a square of aSize at (aLeft, aBottom) and advance aAdvance.
  TGlyphContainer* Add(int32_t aCodepoint, double aLeft, double aBottom, double aSize, int32_t aAdvance) {
    font.BeginUpdate();
    TGlyphContainer* glyph = font.AddGlyph();
    // A size of zero gives a glyph without an outline and with a left bearing of 0; a negative
    // code point leaves the glyph unmapped.
    if (aSize > 0) AddSquare(GiveLayers(*glyph).Outline(), aLeft, aBottom, aSize);
    glyph->DefaultMetrics()->InitMetrics(aSize > 0 ? aLeft : 0, aAdvance, false);
    if (aCodepoint >= 0) font.AddCharacter(aCodepoint, glyph->GlyphIndex());
    font.EndUpdate();
    return glyph;
  }
  TFontContainer font;
};

TEST(FontStatistics, InitGivesANewFontItsDefaults) {
  TNewFont fixture;
  TFontContainer& font = fixture.font;
  const TGlobalMetrics& metrics = font.GlobalMetrics();
  EXPECT_EQ(metrics.UnitsPerEm(), 2048);
  EXPECT_EQ(metrics.FontRevision().AsRaw(), 0x00010000);
  EXPECT_EQ(metrics.Created(), DateTimeToLongDateTime(45000.5));
  EXPECT_EQ(metrics.Modified(), metrics.Created());
  EXPECT_EQ(metrics.FontEmbedding(), 4);
  EXPECT_EQ(metrics.VendID(), TTag("QV  "));
  EXPECT_EQ(font.GetDefaultVarInstance().Panose(), (TPanose{2, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(metrics.FontName().DefaultName(), u"New Font");
  EXPECT_EQ(font.GetDefaultVarInstance().NameTypographicSubfamily().DefaultName(), u"Regular");
  ASSERT_EQ(font.FontMasters().Count(), 1);
  ASSERT_EQ(font.VarInstances().Count(), 1);

  ASSERT_EQ(font.Count(), 2);
  EXPECT_EQ(font.Items(0)->Name(), u".notdef");
  EXPECT_EQ(font.Items(0)->DefaultMetrics()->IntValueAW(), 1384);
  const TDoubleRect notdef = font.Items(0)->MainOutline()->BoundingBox();
  EXPECT_EQ(notdef.Left, 180);
  EXPECT_EQ(notdef.Right - notdef.Left, 1024);
  EXPECT_EQ(notdef.Bottom - notdef.Top, 1280);
  EXPECT_EQ(font.Items(1)->Name(), u"space");
  EXPECT_EQ(font.Items(1)->DefaultMetrics()->IntValueAW(), 550);
  EXPECT_EQ(font.GlyphIndexByCodepoint(0x20), 1);
  EXPECT_EQ(font.GlyphIndexByCodepoint(0xA0), 1);
  ASSERT_EQ(font.GaspRanges().Count(), 1);
  EXPECT_EQ(font.GaspRanges()[0]->RangeMaxPPEM, 0xFFFF);
  EXPECT_EQ(font.GaspRanges()[0]->RangeGaspBehavior, 10);
  EXPECT_EQ(fixture.Master().Metrics().GetGasp(0), 0xFFFF);

  // No letter is mapped: every height estimate falls back.
  EXPECT_EQ(font.CalcCapHeightAverage(fixture.Master()), 1434);
  // 1434 is 0.7 × 2048 = 1433.6, rounded. The x height average shares this fallback with the
  // capitals, while the suggested x height falls back to half the em, 1024.
  EXPECT_EQ(font.CalcxHeightAverage(fixture.Master()), 1434);
  EXPECT_EQ(font.SuggestedAdditionalMetricsCapHeight(fixture.Master()), 1434);
  EXPECT_EQ(font.SuggestedAdditionalMetricsxHeight(fixture.Master()), 1024);
}

TEST(FontStatistics, InitOfASymbolFont) {
  TNewFont fixture(true);
  TFontContainer& font = fixture.font;
  EXPECT_TRUE(font.IsSymbol());
  EXPECT_EQ(font.GetDefaultVarInstance().Panose(), (TPanose{5, 0, 1, 0, 1, 0, 0, 0, 0, 0}));
  EXPECT_EQ(font.GlobalMetrics().CodePageRange1(), 0x80000000u);
  EXPECT_EQ(font.GlyphIndexByCodepoint(0xF020), 1);
  EXPECT_EQ(font.GlyphIndexByCodepoint(0x20), -1);
  EXPECT_EQ(font.CalcCalculatedProperties(fixture.Master()).BreakChar, 0xF020);
}

TEST(FontStatistics, LineMetricsOfInkFromMinus500To1500) {
  TNewFont fixture;
  fixture.Add(0x41, 0, -500, 2000, 2100);
  fixture.Add(0x2014, 0, -3000, 6000, 6000);  // outside the Latin range: only the full box
  fixture.font.PerformMetricsHorizontal();
  const TFontMaster& master = fixture.Master();
  // The Latin ink is 2000 units high and is scaled to fill the em: 1500 / 2000 × 2048 = 1536 above
  // the baseline and 500 / 2000 × 2048 = 512 below it.
  EXPECT_EQ(master.Metrics().TypoAscender(), 1536);
  EXPECT_EQ(master.Metrics().TypoDescender(), -512);
  EXPECT_EQ(master.Metrics().TypoLineGap(), 409);
  // These values take the full box unscaled, so the square at 0x2014, from -3000 to 3000, decides
  // them. Descents are kept as negative numbers.
  EXPECT_EQ(master.Metrics().WinAscent(), 3000);
  EXPECT_EQ(master.Metrics().WinDescent(), -3000);
  EXPECT_EQ(master.MetricsEx().Ascender(), 3000);
  EXPECT_EQ(master.MetricsEx().LineGap(), 0);

  TNewFont latinOnly;
  latinOnly.Add(0x41, 0, -500, 2000, 2100);
  latinOnly.font.PerformMetricsHorizontal();
  EXPECT_EQ(latinOnly.Master().Metrics().TypoAscender(), 1536);
  EXPECT_EQ(latinOnly.Master().Metrics().TypoLineGap(), 0);
  EXPECT_EQ(latinOnly.Master().Metrics().WinAscent(), 1500);
  EXPECT_EQ(latinOnly.Master().Metrics().WinDescent(), -500);
  EXPECT_EQ(latinOnly.Master().MetricsEx().Descender(), -500);
}

TEST(FontStatistics, LineMetricsWithoutOutlinesFallBack) {
  TNewFont fixture;
  fixture.font.BeginUpdate();
  fixture.font.Items(0)->SetName(u".notdef");  // only .notdef has ink, and it does not count
  fixture.font.EndUpdate();
  fixture.font.PerformMetricsHorizontal();
  const TFontMaster& master = fixture.Master();
  // Without ink that counts, the em is split 0.8 to 0.2: 1638.4 and 409.6 round to 1638 and -410,
  // which together still span 2048.
  EXPECT_EQ(master.Metrics().TypoAscender(), 1638);
  EXPECT_EQ(master.Metrics().TypoDescender(), -410);
  EXPECT_EQ(master.Metrics().TypoLineGap(), 0);
  EXPECT_EQ(master.Metrics().WinAscent(), 1638);
  EXPECT_EQ(master.Metrics().WinDescent(), -410);
  EXPECT_EQ(master.MetricsEx().Ascender(), 1638);
}

TEST(FontStatistics, LatinBoxStartsAtCodePoint20) {
  TNewFont fixture;
  fixture.Add(0x41, 0, 0, 1400, 1500);
  // 0x14 is decimal 20, so this glyph still counts as Latin and its ink pulls the box down to
  // -600. 0x10 is 16 and shows up only in the box over all glyphs, as -900.
  fixture.Add(0x14, 0, -600, 100, 200);
  fixture.Add(0x10, 0, -900, 100, 200);
  const TDoubleRect latin = fixture.font.CalculateMetricsBoundingBox(fixture.Master());
  EXPECT_EQ(latin.Top, -600);
  EXPECT_EQ(latin.Bottom, 1400);
  EXPECT_EQ(fixture.font.CalculateMetricsBoundingBoxAll(fixture.Master()).Top, -900);
}

TEST(FontStatistics, AverageWidthOfAMonospacedFont) {
  for (const auto& [others, expected] : {std::pair{1100, 500}, std::pair{900, 700}}) {
    TNewFont fixture(false, false);
    // The fourth PANOSE digit, 9, marks the font as monospaced. With 1100 the mean of the nonzero
    // widths would be 800, but the 500 of the letter a is expected; with 900 the mean, 700,
    // stands.
    fixture.font.GetDefaultVarInstance().SetPanose(TPanose{2, 0, 0, 9, 0, 0, 0, 0, 0, 0});
    fixture.Add(0x61, 0, 0, 0, 500);
    fixture.Add(-1, 0, 0, 0, others);
    fixture.Add(-1, 0, 0, 0, 0);  // not counted
    EXPECT_EQ(fixture.font.CalculateAvgCharWidth(), expected) << others;
  }
}

TEST(FontStatistics, PropertiesOfGlyphsWithoutOutlines) {
  TNewFont fixture;
  TFontContainer& font = fixture.font;
  font.BeginUpdate();
  font.Items(0)->Layers()->DefaultMaster()->Outline().Elements().Clear();
  font.Items(0)->MainOutline()->Changed();
  font.EndUpdate();
  fixture.Add(-1, 0, 0, 0, 301);
  const TCalculatedProperties p = font.CalcCalculatedProperties(fixture.Master());
  // With no ink in the font the horizontal extremes name no glyph (-1), whereas the vertical ones
  // name glyph 0, so an index of 0 there does not prove that a glyph has an outline.
  EXPECT_EQ(p.MinLeftSideBearingIndex, -1);
  EXPECT_EQ(p.MinRightSideBearingIndex, -1);
  EXPECT_EQ(p.MaxXExtentIndex, -1);
  EXPECT_EQ(p.MinTopSideBearingIndex, 0);
  EXPECT_EQ(p.MaxYExtentIndex, 0);
  EXPECT_EQ(p.BoundingBoxInfo.xMinIndex, -1);
  EXPECT_EQ(p.BoundingBoxInfo.BoundingBox.Right, 0);
  EXPECT_EQ(p.AvgCharWidth, (1384 + 550 + 301) / 3);
  EXPECT_EQ(p.MaxPointsIndex, -1);
  EXPECT_EQ(p.AdvanceWidthMaxIndex, 0);
}

TEST(FontStatistics, FirstAndLastCharacterSkipGlyphZero) {
  TNewFont fixture;
  TFontContainer& font = fixture.font;
  font.Characters().Clear();
  font.AddCharacter(0x41, 0);
  // The start value 5 is none of the expected results, so an argument left unwritten would show. A
  // mapping to glyph 0 does not count, which gives code points 0 and glyph indices -1.
  int32_t first = 5, last = 5, firstGlyph = 5, lastGlyph = 5;
  font.GetMinMaxIndexValues(first, last, firstGlyph, lastGlyph);
  EXPECT_EQ(std::vector<int32_t>({first, last, firstGlyph, lastGlyph}), std::vector<int32_t>({0, 0, -1, -1}));
  EXPECT_EQ(font.CalcCalculatedProperties(fixture.Master()).BreakChar, 0);
  font.AddCharacter(0x30, 1);
  font.AddCharacter(0x39, 1);
  font.GetMinMaxIndexValues(first, last, firstGlyph, lastGlyph);
  EXPECT_EQ(std::vector<int32_t>({first, last, firstGlyph, lastGlyph}), std::vector<int32_t>({0x30, 0x39, 1, 1}));
}

TEST(FontStatistics, CapAndXHeightsFromTheLetters) {
  TNewFont fixture;
  fixture.Add(0x48, 0, 0, 1400, 1500);
  fixture.Add(0x41, 0, 0, 1450, 1500);
  fixture.Add(0x78, 0, 0, 1000, 1100);
  fixture.Add(0x6F, 0, -20, 1040, 1100);
  fixture.Add(0x6C, 0, 0, 1500, 1600);  // an ascender letter, left out
  TFontContainer& font = fixture.font;
  // 1425 is the mean of 1400 and 1450. The square at 0x6F runs from -20 to 1020 and enters with
  // its top, not its size: (1000 + 1020) / 2 = 1010.
  EXPECT_EQ(font.CalcCapHeightAverage(fixture.Master()), 1425);
  EXPECT_EQ(font.CalcxHeightAverage(fixture.Master()), 1010);
  font.PerformMetricsCapx();
  // The stored heights are those of H and x themselves, not the averages above.
  EXPECT_EQ(fixture.Master().Metrics().CapHeight(), 1400);
  EXPECT_EQ(fixture.Master().Metrics().xHeight(), 1000);
}

TEST(FontStatistics, ScriptMetricsOfTheMasters) {
  TNewFont fixture;
  // The angle is set first because the horizontal offset depends on it. The vertical offset is
  // 0.45 × 2048 = 921.6, rounded to 922.
  fixture.Master().MetricsEx().SetItalicAngle(-12);
  fixture.font.AutoCalcAdditionalMetrics();
  EXPECT_EQ(fixture.Master().Metrics().SuperscriptXOffset(), 135);
  EXPECT_EQ(fixture.Master().Metrics().SuperscriptYOffset(), 922);
}

}  // namespace
}  // namespace glyphtide
