// The finishing stages as the thread calls them, on a font of a few glyphs.
#include <gtest/gtest.h>

#include "container/font_container.h"
#include "generation_fixtures.h"
#include "geometry/contour.h"
#include "handwriting/container_cell_target.h"
#include "handwriting/generation_finishing.h"

namespace glyphtide {
namespace {

// The corners run clockwise from the lower left with y upwards, the direction TrueType uses for
// filled contours. The last two arguments are sizes, not coordinates, and the first point is not
// repeated to close the shape.
std::unique_ptr<TOutlineContours> Box(double aLeft, double aBottom, double aWidth, double aHeight) {
  auto contours = std::make_unique<TOutlineContours>();
  auto c = std::make_unique<TContour>(bcQuadraticTTF);
  c->AddNewPointDouble(aLeft, aBottom, true);
  c->AddNewPointDouble(aLeft, aBottom + aHeight, true);
  c->AddNewPointDouble(aLeft + aWidth, aBottom + aHeight, true);
  c->AddNewPointDouble(aLeft + aWidth, aBottom, true);
  contours->Add(std::move(c));
  return contours;
}

// The glyphs go in as n, H, o, which is not code point order, so the sorting done by the naming
// stage can be seen.
struct TGenerationFont {
  TGenerationFont() {
    font.Init(false, 0);
    TContainerCellTarget target(font);
    target.AddCellGlyph('n', Box(0, 0, 900, 1000));
    target.AddCellGlyph('H', Box(0, 0, 1200, 1400));
    target.AddCellGlyph('o', Box(0, 0, 950, 1000));
  }
  std::unique_ptr<TFontTemplate> tmpl = testing::BuiltInTemplate(u"Basic and Extended Characters");
  TFontContainer font;
};

TEST(GenerationFinishing, NamingSortsTheGlyphsAndNamesTheStyleTheExportReads) {
  TGenerationFont f;
  TGenerationFinishing finishing(f.font, *f.tmpl, TGenerationSettings{});
  // This call reorders the glyphs, so indexes taken earlier may no longer fit; the checks look
  // them up by code point afterwards.
  finishing.SetNamingAndStyle(u"My Hand", fsfsBold, u"Mine");
  EXPECT_LT(f.font.GlyphIndexByCodepoint('H'), f.font.GlyphIndexByCodepoint('n'));
  EXPECT_LT(f.font.GlyphIndexByCodepoint('n'), f.font.GlyphIndexByCodepoint('o'));
  TVarInstance& instance = f.font.GetDefaultVarInstance();
  EXPECT_EQ(testing::Show(instance.StyleName().DefaultName()), "Bold");
  EXPECT_EQ(testing::Show(instance.NameFullFontName().DefaultName()), "My Hand Bold");
  EXPECT_EQ(instance.WeightClass(), 700);
  EXPECT_EQ(instance.Selection(), 32u);
  finishing.SetRangesAndVendor();
  // The value comes from the template, not from the three letters in the font, which is why
  // BuiltInTemplate has to carry the ranges over.
  EXPECT_EQ(f.font.GlobalMetrics().UnicodeRange1(), 0x80000007u);
}

TEST(GenerationFinishing, MetricsReportTheirProgressAndStopWhenTold) {
  TGenerationFont f;
  std::vector<int32_t> percents;
  TGenerationFinishing finishing(f.font, *f.tmpl, TGenerationSettings{});
  finishing.CalculateFontMetrics([&](int32_t aPercent) { percents.push_back(aPercent); });
  ASSERT_FALSE(percents.empty());
  for (int32_t p : percents) EXPECT_TRUE(p >= 0 && p <= 100) << p;
  const int32_t n = f.font.GlyphIndexByCodepoint('n');
  const int32_t spaced = f.font.Glyph(n)->DefaultMetrics()->IntValueAW();
  // The box is 900 wide and starts at 0, so an advance of exactly 900 would mean no bearings at
  // all.
  EXPECT_NE(spaced, 900) << "side bearings were given";

  TGenerationFont stopped;
  TGenerationFinishing stopping(stopped.font, *stopped.tmpl, TGenerationSettings{}, [] { return true; });
  // The stop callback answers true from the start, and an empty progress function is accepted.
  stopping.CalculateFontMetrics({});
  // Only the initial side bearings 60 / 80: the optical results are not applied.
  EXPECT_EQ(stopped.font.Glyph(stopped.font.GlyphIndexByCodepoint('n'))->DefaultMetrics()->IntValueAW(), 900 + 140);
}

}  // namespace
}  // namespace glyphtide
