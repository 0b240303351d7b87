// The 8-bit coverage fill against the 32-bit glyph fill it splits off
// (same coverage, same pixels once coloured) and against FreeType's own
// grey bitmap of the same points.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "outline/drawing/bitmap_pool.h"
#include "outline/drawing/canvas.h"
#include "outline/drawing/coverage_bitmap.h"
#include "outline/drawing/glyph_rasterizer.h"
#include "outline/drawing/outline_drawing.h"
#include "outline/drawing/path_data.h"
#include "outline/drawing/tests/drawing_test_support.h"
#include "outline/tests/outline_test_font.h"
#include "testing/sfnt_test_support.h"

namespace glyphtide {
namespace {

std::vector<uint8_t> CoverageOf(const TCoverageBitmap& aCoverage) {
  std::vector<uint8_t> bytes;
  for (int32_t y = 0; y < aCoverage.Height(); ++y)
    bytes.insert(bytes.end(), aCoverage.Row(y), aCoverage.Row(y) + aCoverage.Width());
  return bytes;
}

struct TFillCase {
  const char* fName;
  double fPixelsPerEm;
  double fShift;  // pixels off the grid
  TGlyphOutlineMode fMode;
  TAlphaColor fColor;
  float fOpacity;
};

// Every aStride-th glyph of DejaVu Sans, the size, origin and rule of the
// case: the coverage fill equals the alpha of the 32-bit fill, and colouring
// it over zeros gives the 32-bit fill's pixels.
const TFillCase kFillCases[] = {
    {"black at 400 px", 400, 0, gomFMX_Winding, claBlack, 1},
    {"even-odd off the grid at 64 px", 64, 0.3, gomFMX_Alternate, claBlack, 1},
    {"translucent colour at 40 px", 40, 0.45, gomFMX_Winding, 0xC0206080, 0.7f},
};

class GlyphCoverageTest : public ::testing::TestWithParam<TFillCase> {
 protected:
  static void SetUpTestSuite() {
    fFile = new testing::TGlyfFile(testing::kDejaVuSans);
    fFont = new testing::TTestFont();
    testing::LoadGlyfFont(*fFile, *fFont);
  }
  static void TearDownTestSuite() {
    delete fFont;
    delete fFile;
  }
  static inline testing::TGlyfFile* fFile = nullptr;
  static inline testing::TTestFont* fFont = nullptr;
};

TEST_P(GlyphCoverageTest, CoverageIsTheAlphaAndColoursToThePixelsOfTheGlyphFill) {
  const TFillCase& fill = GetParam();
  const double scale = fill.fPixelsPerEm / 2048.0;
  const TOutlineDrawOptions options = testing::FillOptions(fill.fMode);  // black
  int32_t glyphs = 0;
  TCoverageBitmap coverage;
  for (int32_t gid = 0; gid < fFont->GlyphCount(); gid += 17) {
    const TOutlineBase& outline = (*fFont)[gid].fOutline;
    if (!outline.HasOutlines()) continue;
    const TDoubleRect box = outline.BoundingBoxInk();
    const int32_t width = int32_t(std::ceil((box.Right - box.Left) * scale)) + 4;
    const int32_t height = int32_t(std::ceil((box.Bottom - box.Top) * scale)) + 4;
    TOutlinePositionScaleTransformData transform;
    transform.Scale = scale;
    transform.Origin = {float(2 - box.Left * scale + fill.fShift), float(height - 2 + box.Top * scale - fill.fShift)};
    TCanvasBitmap drawn(width, height);
    outline.DrawOnBitmap(drawn.Canvas(), options, transform);
    coverage.Reset(width, height);
    ASSERT_TRUE(outline.DrawCoverage(coverage, options, transform)) << "glyph " << gid;
    ASSERT_EQ(CoverageOf(coverage), testing::AlphaOf(drawn)) << "glyph " << gid;

    // The colouring step over zeros: the pixels of the coloured 32-bit fill.
    TCanvasBitmap coloured(width, height);
    {
      TCanvasScene scene(coloured.Canvas());
      ASSERT_TRUE(scene.Open());
      coloured.Canvas().Fill.Color = fill.fColor;
      coloured.Canvas().FillRule = fill.fMode == gomFMX_Alternate ? frEvenOdd : frNonZero;
      TPathData closed, open;
      outline.AddToPath(closed, open, options, transform.Matrix());
      coloured.Canvas().FillGlyphPath(closed, fill.fOpacity);
    }
    std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0);
    TDirtyBox dirty;
    ColorCoverage(coverage, fill.fColor, fill.fOpacity, {pixels.data(), width, height}, dirty);
    ASSERT_EQ(pixels, testing::PixelsOf(coloured)) << "glyph " << gid;
    ++glyphs;
  }
  EXPECT_GT(glyphs, 300);
}

INSTANTIATE_TEST_SUITE_P(Cases, GlyphCoverageTest, ::testing::ValuesIn(kFillCases),
                         [](const ::testing::TestParamInfo<TFillCase>& aInfo) {
                           std::string name;
                           for (const char* c = aInfo.param.fName; *c; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
                           return name;
                         });

// Points on the 1/64 pixel grid, so FreeType's own fill of them is exact:
// a square with a square hole, a pentagram (whose centre winds twice) and a
// quadratic bowl, under both rules.
TEST(GlyphCoverageReference, EqualsFreeTypesGreyBitmapOfTheSamePoints) {
  constexpr int32_t kSize = 48;
  struct TShape {
    std::vector<std::vector<testing::TTestPoint>> fContours;  // canvas pixels, y down
  };
  const TShape shapes[] = {
      {{{{4.25, 4.5}, {4.25, 40.75}, {43.5, 40.75}, {43.5, 4.5}},
        {{12.5, 12.25}, {30.75, 12.25}, {30.75, 30.5}, {12.5, 30.5}}}},
      {{{{24, 2}, {37.0625, 42.25}, {2.5, 17.375}, {45.5, 17.375}, {10.9375, 42.25}}}},
      {{{{3, 40}, {24, -20, false}, {45, 40}, {24, 30.5, false}}}},
  };
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  for (const TShape& shape : shapes) {
    for (const TGlyphOutlineMode mode : {gomFMX_Winding, gomFMX_Alternate}) {
      TOutlineElements elements(nullptr);
      std::vector<FT_Vector> points;
      std::vector<char> tags;
      std::vector<short> ends;
      for (const auto& contour : shape.fContours) {
        TContour& path = elements.AddPath(bcQuadraticTTF)->Contour();
        for (const testing::TTestPoint& p : contour) path.AddNewPointDouble(p.X, kSize - p.Y, p.On);  // y up
        // The drawing walks a quadratic contour backwards, and FreeType's
        // coverage of a reversed contour differs by one where a pixel is
        // partly covered: the reference takes the points in the same order.
        for (auto p = contour.rbegin(); p != contour.rend(); ++p) {
          points.push_back({std::lround(p->X * 64), std::lround((kSize - p->Y) * 64)});
          tags.push_back(p->On ? FT_CURVE_TAG_ON : FT_CURVE_TAG_CONIC);
        }
        ends.push_back(static_cast<short>(points.size() - 1));
      }
      FT_Outline outline{};
      outline.n_points = static_cast<short>(points.size());
      outline.n_contours = static_cast<short>(ends.size());
      outline.points = points.data();
      outline.tags = tags.data();
      outline.contours = ends.data();
      outline.flags = mode == gomFMX_Alternate ? FT_OUTLINE_EVEN_ODD_FILL : FT_OUTLINE_NONE;
      std::vector<uint8_t> reference(kSize * kSize, 0);
      FT_Bitmap bitmap{};
      bitmap.rows = kSize;
      bitmap.width = kSize;
      bitmap.pitch = kSize;
      bitmap.buffer = reference.data();
      bitmap.num_grays = 256;
      bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
      ASSERT_EQ(FT_Outline_Get_Bitmap(library, &outline, &bitmap), 0);

      TOutlinePositionScaleTransformData transform;
      transform.Origin = {0, float(kSize)};
      TCoverageBitmap coverage;
      coverage.Reset(kSize, kSize);
      ASSERT_TRUE(FillOutlineCoverage(coverage, elements, testing::FillOptions(mode), transform));
      const std::vector<uint8_t> ours = CoverageOf(coverage);
      int32_t differing = 0, largest = 0;
      for (size_t i = 0; i < ours.size(); ++i) {
        differing += ours[i] != reference[i];
        largest = std::max(largest, std::abs(int(ours[i]) - int(reference[i])));
      }
      EXPECT_EQ(differing, 0) << "shape " << (&shape - shapes) << " mode " << int(mode) << ", largest difference "
                              << largest;
    }
  }
  FT_Done_FreeType(library);
}

// The open contour mode strokes, it does not fill; an empty bitmap takes nothing.
TEST(GlyphCoverageReference, OpenContourModeAndEmptyBitmapsFillNothing) {
  TOutlineElements elements(nullptr);
  testing::AddTestContour(elements, {{1, 1}, {1, 9}, {9, 9}});
  TOutlinePositionScaleTransformData transform;
  transform.Origin = {0, 10};
  TCoverageBitmap coverage;
  coverage.Reset(10, 10);
  EXPECT_FALSE(FillOutlineCoverage(coverage, elements, testing::FillOptions(gomFMX_OpenContours), transform));
  EXPECT_EQ(CoverageOf(coverage), std::vector<uint8_t>(100, 0));
  EXPECT_TRUE(FillOutlineCoverage(coverage, elements, testing::FillOptions(), transform));
  EXPECT_GT(coverage.At(3, 5), 0);
  coverage.Reset(0, 10);
  EXPECT_TRUE(coverage.Empty());
  EXPECT_FALSE(FillOutlineCoverage(coverage, elements, testing::FillOptions(), transform));
}

}  // namespace
}  // namespace glyphtide
