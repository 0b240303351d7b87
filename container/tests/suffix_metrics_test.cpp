// Cap height, x height and base line of a suffixed glyph taken from "H",
// "h" and "x" with the same suffixes, and the master's defaults.
#include <gtest/gtest.h>

#include <vector>

#include "container/tests/layers_test_support.h"
#include "testing/test_support.h"

namespace glyphtide {
namespace {

using testing::AddSquare;
using testing::TLayersFont;

// Each glyph a square from aBottom to aTop.
struct TShape {
  const char16_t* name;
  double bottom, top;
};

struct TSuffixFont {
  explicit TSuffixFont(const std::vector<TShape>& aShapes) {
    f.regular->Metrics().SetxHeight(480);
    f.regular->Metrics().SetCapHeight(700);
    for (const TShape& shape : aShapes) {
      TGlyphContainer& glyph = f.Glyph(shape.name);
      TOutlineBase& outline = TLayersFont::Main(glyph).Outline();
      TContour& contour = outline.Elements().AddPath(bcQuadraticTTF)->Contour();
      contour.AddNewPointDouble(0, shape.bottom, true);
      contour.AddNewPointDouble(0, shape.top, true);
      contour.AddNewPointDouble(100, shape.top, true);
      contour.AddNewPointDouble(100, shape.bottom, true);
      outline.Changed();
    }
  }
  TGlyphLayerMaster& Layer(const char16_t* aName) {
    TGlyphContainer* glyph = nullptr;
    EXPECT_TRUE(f.font.GlyphByName(aName, glyph));
    return TLayersFont::Main(*glyph);
  }
  TLayersFont f;
};

TEST(SuffixMetrics, FromTheGlyphsWithTheSameSuffixes) {
  TSuffixFont font({{u"a.ss01", 0, 500},
                    {u"H.ss01", -10.4, 690.6},
                    {u"x.ss01", -12, 470},
                    {u"a.sc", 0, 500},
                    {u"h.sc", -5, 520},
                    {u"x.sc", 0, 400},
                    {u"a.alt.ss02", 0, 500},
                    {u"x.alt.ss02", 2, 450},
                    {u"a", 0, 500},
                    {u"H", 0, 700}});
  struct Case {
    const char16_t* glyph;
    TMetricsOrigins origins;
    int32_t cap, x, base;
    const char16_t* suffix;
  };
  const Case cases[] = {
      // Cap height and base from H.ss01, then x height and base from x.ss01.
      {u"a.ss01", {moSuffixCap, moSuffixX, moSuffixBase}, 691, 470, -12, u"ss01"},
      // A capital suffix: h.sc stands in for H.sc, and no x height is set.
      {u"a.sc", {moSuffixCap, moSuffixBase}, 520, 0, -5, u"sc"},
      {u"a.alt.ss02", {moSuffixX, moSuffixBase}, 0, 450, 2, u"alt.ss02"},
      {u"a", {}, 0, 0, 0, u""},
  };
  for (const Case& c : cases) {
    const TGlyphMetrics metrics = font.f.font.GetMetricsByGlyphName(font.Layer(c.glyph));
    const std::string name = testing::Show(c.glyph);
    EXPECT_EQ(metrics.fMetricsOrigin, c.origins) << name;
    EXPECT_EQ(metrics.CapHeight(), c.cap) << name;
    EXPECT_EQ(metrics.xHeight(), c.x) << name;
    EXPECT_EQ(metrics.Base(), c.base) << name;
    EXPECT_EQ(metrics.Suffix, c.suffix) << name;
  }
}

// Defaults from the master only when no suffix value was found.
TEST(SuffixMetrics, DefaultsFromTheMasterWithoutSuffixValues) {
  TSuffixFont font({{u"a.ss01", 0, 500}, {u"x.ss01", -12, 470}, {u"a.ss02", 0, 500}, {u"a", 0, 500}});
  const TGlyphMetrics found = font.f.font.GetMetricsByGlyphNameEx(font.Layer(u"a.ss01"));
  EXPECT_EQ(found.fMetricsOrigin, (TMetricsOrigins{moSuffixX, moSuffixBase}));
  EXPECT_EQ(found.CapHeight(), 0);
  for (const char16_t* name : {u"a.ss02", u"a"}) {
    const TGlyphMetrics defaults = font.f.font.GetMetricsByGlyphNameEx(font.Layer(name));
    EXPECT_EQ(defaults.fMetricsOrigin, (TMetricsOrigins{moDefaultCap, moDefaultX})) << testing::Show(name);
    EXPECT_EQ(defaults.CapHeight(), 700);
    EXPECT_EQ(defaults.xHeight(), 480);
    EXPECT_EQ(defaults.Base(), 0);
  }
}

}  // namespace
}  // namespace glyphtide
