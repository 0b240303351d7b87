// Overlap removal of real glyphs: DejaVu Sans (quadratic) and FreeSans
// (cubic) outlines overlaid with a shifted copy of themselves. The union
// must fill the same pixels as the non-zero fill of the overlaid input and
// must not cross itself.
#include <gtest/gtest.h>

#include <string>

#include "foundation/text.h"
#include "geometry/contour_msi_manager.h"
#include "geometry/tests/boolean_test_support.h"

namespace glyphtide::testing {
namespace {

// A few pixels of a 128-pixel em may differ along the outline, where the
// pixel centres lie within a chord's distance of an edge.
constexpr int32_t kFewPixels = 8;

// Chords per curve of the flattened outlines. The union splits curves at
// the crossings, so its pieces are flattened more finely than the source's
// whole curves; with too few chords the long cubic curves of at stray
// from their chords by enough to move pixel centres.
constexpr int32_t kChords = 32;

std::string Title(const TFixtureGlyph& aGlyph) {
  return aGlyph.Name + (aGlyph.Kind == bcCubicCFF ? " (cubic)" : " (quadratic)");
}

void ExpectUnionMatchesInput(const TFixtureGlyph& aGlyph, double aDX, double aDY) {
  SCOPED_TRACE(Title(aGlyph));
  TOutlineContours source;
  AddGlyphContours(aGlyph, source);
  AddGlyphContours(aGlyph, source, aDX, aDY);
  const std::vector<TPolygon> input = Flatten(source, kChords);
  TContourMSIManager manager(aGlyph.Kind, 0, UnhurriedClock());
  ASSERT_TRUE(manager.TryOverlapAdd(source, opUnion)) << ToUtf8(manager.FailureText(FromUtf8(aGlyph.Name)));
  const std::vector<TPolygon> output = Flatten(*manager.OutlineContours, kChords);
  const double cell = aGlyph.Kind == bcCubicCFF ? 1000.0 / 128 : 2048.0 / 128;
  const TDoubleRect box = BoxOf(input);
  EXPECT_LE(DifferingPixels(RasterNonZero(input, box, cell), RasterNonZero(output, box, cell)), kFewPixels);
  EXPECT_FALSE(HasCrossings(output));
  for (int32_t i = 0; i < manager.OutlineContours->Count(); ++i)
    EXPECT_EQ(manager.OutlineContours->Items(i)->BezierCurve(), aGlyph.Kind);
}

TEST(OverlapRemovalRasterTest, UnionOfGlyphAndShiftedCopyFillsTheSamePixels) {
  const std::vector<TFixtureGlyph> glyphs = LoadFixtureGlyphs();
  int32_t cubic = 0;
  for (const TFixtureGlyph& glyph : glyphs) {
    const double shift = glyph.Kind == bcCubicCFF ? 45 : 90;
    ExpectUnionMatchesInput(glyph, shift, shift * 0.6);
    cubic += glyph.Kind == bcCubicCFF;
  }
  EXPECT_GT(cubic, 40);
  EXPECT_GT(glyphs.size(), 200u);
}

TEST(OverlapRemovalRasterTest, TwoGlyphsOverlaidFillTheSamePixels) {
  const std::vector<TFixtureGlyph> glyphs = LoadFixtureGlyphs();
  const auto find = [&](const char* aName, TBezierCurve aKind) -> const TFixtureGlyph& {
    for (const TFixtureGlyph& glyph : glyphs)
      if (glyph.Name == aName && glyph.Kind == aKind) return glyph;
    throw std::runtime_error(aName);
  };
  const std::pair<const char*, const char*> pairs[] = {{"o", "x"}, {"A", "V"}, {"n", "u"}, {"B", "eight"}};
  for (TBezierCurve kind : {bcQuadraticTTF, bcCubicCFF})
    for (const auto& [first, second] : pairs) {
      if (kind == bcCubicCFF && std::string(second) == "eight") continue;
      TFixtureGlyph both = find(first, kind);
      const TFixtureGlyph& other = find(second, kind);
      both.Name += std::string("+") + second;
      both.Contours.insert(both.Contours.end(), other.Contours.begin(), other.Contours.end());
      ExpectUnionMatchesInput(both, kind == bcCubicCFF ? 20 : 40, 0);
    }
  // e over c: the inner edges of their lower arms run within a unit of
  // each other, and the bowl's hole is partly covered.
  for (TBezierCurve kind : {bcQuadraticTTF, bcCubicCFF}) {
    SCOPED_TRACE(kind == bcCubicCFF ? "e+c (cubic)" : "e+c (quadratic)");
    TOutlineContours source;
    AddGlyphContours(find("e", kind), source);
    AddGlyphContours(find("c", kind), source, kind == bcCubicCFF ? 20 : 40, 0);
    const std::vector<TPolygon> input = Flatten(source, kChords);
    TContourMSIManager manager(kind, 0, UnhurriedClock());
    ASSERT_TRUE(manager.TryOverlapAdd(source, opUnion)) << ToUtf8(manager.FailureText(u"e+c"));
    const std::vector<TPolygon> output = Flatten(*manager.OutlineContours, kChords);
    const double cell = kind == bcCubicCFF ? 1000.0 / 128 : 2048.0 / 128;
    const TDoubleRect box = BoxOf(input);
    EXPECT_LE(DifferingPixels(RasterNonZero(input, box, cell), RasterNonZero(output, box, cell)), kFewPixels);
    EXPECT_FALSE(HasCrossings(output));
  }
}

}  // namespace
}  // namespace glyphtide::testing
