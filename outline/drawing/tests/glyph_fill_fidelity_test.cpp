// The glyph fill (FreeType's rasteriser into the canvas) against Cairo's
// own fill of the same path, and the even-odd rule against FreeType's.
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "outline/drawing/bitmap_pool.h"
#include "outline/drawing/outline_drawing.h"
#include "outline/drawing/path_data.h"
#include "outline/drawing/tests/drawing_test_support.h"
#include "outline/tests/outline_test_font.h"
#include "testing/sfnt_test_support.h"

namespace glyphtide {
namespace {

struct TMaskScore {
  double fMeanDifference = 0;  // of 255
  int64_t fIntersection = 0;
  int64_t fUnion = 0;
  double IoU() const { return fUnion == 0 ? 1.0 : double(fIntersection) / double(fUnion); }
};

// The masks of coverage above half: above 128 of 255, since an edge at
// exactly half a pixel (127.5) rounds to 127 in FreeType and to 128 in Cairo.
constexpr int kHalfCoverage = 128;

TMaskScore Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  TMaskScore score;
  int64_t sum = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    sum += std::abs(int(a[i]) - int(b[i]));
    const bool inA = a[i] > kHalfCoverage, inB = b[i] > kHalfCoverage;
    score.fIntersection += inA && inB;
    score.fUnion += inA || inB;
  }
  score.fMeanDifference = a.empty() ? 0 : double(sum) / double(a.size());
  return score;
}

// Cairo's fill of the path into an A8 surface, the test's own path walk.
std::vector<uint8_t> CairoFill(const TPathData& aPath, int32_t aWidth, int32_t aHeight, bool aEvenOdd) {
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, aWidth, aHeight);
  cairo_t* cr = cairo_create(surface);
  const auto& pts = aPath.Points();
  size_t p = 0;
  TPointF cur;
  for (const TPathCommand c : aPath.Commands()) {
    if (c == pcMoveTo) {
      cur = pts[p++];
      cairo_move_to(cr, cur.X, cur.Y);
    } else if (c == pcLineTo) {
      cur = pts[p++];
      cairo_line_to(cr, cur.X, cur.Y);
    } else if (c == pcQuadTo) {
      const TPointF q = pts[p], e = pts[p + 1];
      p += 2;
      cairo_curve_to(cr, (cur.X + 2.0 * q.X) / 3, (cur.Y + 2.0 * q.Y) / 3, (e.X + 2.0 * q.X) / 3,
                     (e.Y + 2.0 * q.Y) / 3, e.X, e.Y);
      cur = e;
    } else if (c == pcCurveTo) {
      cairo_curve_to(cr, pts[p].X, pts[p].Y, pts[p + 1].X, pts[p + 1].Y, pts[p + 2].X, pts[p + 2].Y);
      cur = pts[p + 2];
      p += 3;
    } else {
      cairo_close_path(cr);
    }
  }
  cairo_set_fill_rule(cr, aEvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  cairo_fill(cr);
  cairo_surface_flush(surface);
  std::vector<uint8_t> alpha(static_cast<size_t>(aWidth) * static_cast<size_t>(aHeight));
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int32_t y = 0; y < aHeight; ++y) std::copy_n(data + y * stride, aWidth, alpha.begin() + y * aWidth);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return alpha;
}

class GlyphFillFidelityTest : public ::testing::Test {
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

  struct TFontScore {
    int64_t fIntersection = 0, fUnion = 0;
    int32_t fGlyphs = 0;
    double IoU() const { return double(fIntersection) / double(fUnion); }
  };

  // Every aStride-th glyph drawn at aPixelsPerEm, the origin aShift pixels
  // off the grid; aCheckGlyph sees each glyph's score.
  template <typename Check>
  TFontScore DrawFont(double aPixelsPerEm, int32_t aStride, double aShift, Check aCheckGlyph) {
    const double scale = aPixelsPerEm / 2048.0;
    TFontScore total;
    for (int32_t gid = 0; gid < fFont->GlyphCount(); gid += aStride) {
      const TOutlineBase& outline = (*fFont)[gid].fOutline;
      if (!outline.HasOutlines()) continue;
      const TDoubleRect box = outline.BoundingBoxInk();
      const int32_t width = int32_t(std::ceil((box.Right - box.Left) * scale)) + 4;
      const int32_t height = int32_t(std::ceil((box.Bottom - box.Top) * scale)) + 4;
      TOutlinePositionScaleTransformData transform;
      transform.Scale = scale;
      transform.Origin = {float(std::round(2 - box.Left * scale) + aShift),
                          float(std::round(height - 2 + box.Top * scale) - aShift)};
      TPoolBitmapLock lock(GlobalBitmapPool(), width, height);
      outline.DrawOnBitmap(lock.Bitmap().Canvas(), testing::FillOptions(), transform);
      TPathData closed, open;
      outline.AddToPath(closed, open, testing::FillOptions(), transform.Matrix());
      const TMaskScore score =
          Compare(testing::AlphaOf(lock.Bitmap()), CairoFill(closed, width, height, false));
      aCheckGlyph(gid, score);
      total.fIntersection += score.fIntersection;
      total.fUnion += score.fUnion;
      ++total.fGlyphs;
    }
    return total;
  }

  static inline testing::TGlyfFile* fFile = nullptr;
  static inline testing::TTestFont* fFont = nullptr;
};

// Every 13th glyph here (the sanitizer build is slow at 400 px); the whole
// font in bench/glyph_fill_compare.
TEST_F(GlyphFillFidelityTest, At400PixelsPerEmEachGlyphMatchesCairo) {
  const TFontScore total = DrawFont(400, 13, 0, [](int32_t aGid, const TMaskScore& aScore) {
    EXPECT_LE(aScore.fMeanDifference, 1.0) << "glyph " << aGid;
    EXPECT_GE(aScore.IoU(), 0.98) << "glyph " << aGid;
  });
  EXPECT_GT(total.fGlyphs, 400);
  EXPECT_GE(total.IoU(), 0.999);
}

// Origins off the pixel grid, as text lays glyphs out.
TEST_F(GlyphFillFidelityTest, At64PixelsPerEmTheFontMatchesCairo) {
  const TFontScore total = DrawFont(64, 3, 0.3, [](int32_t, const TMaskScore&) {});
  EXPECT_GT(total.fGlyphs, 1500);
  EXPECT_GE(total.IoU(), 0.995);
}

// A pentagram: one self-crossing contour whose centre winds twice.
TEST(EvenOddFillTest, MatchesFreeTypesEvenOddRuleOnASelfOverlappingShape) {
  constexpr int32_t kSize = 64;
  const double cx = 32, cy = 32, r = 28;
  std::vector<TPointF> star;
  for (int32_t i = 0; i < 5; ++i) {
    const double a = -M_PI / 2 + i * 4 * M_PI / 5;
    star.push_back({float(cx + r * std::cos(a)), float(cy + r * std::sin(a))});
  }
  TOutlineElements elements(nullptr);
  TContour& contour = elements.AddPath(bcQuadraticTTF)->Contour();
  // Font units with y up; the transform below flips them onto the canvas.
  for (const TPointF& p : star) contour.AddNewPointDouble(p.X, kSize - p.Y, true);
  TOutlinePositionScaleTransformData transform;
  transform.Origin = {0, float(kSize)};
  TCanvasBitmap ours(kSize, kSize), winding(kSize, kSize);
  DrawOutlineElements(ours.Canvas(), elements, testing::FillOptions(gomFMX_Alternate), transform);
  DrawOutlineElements(winding.Canvas(), elements, testing::FillOptions(gomFMX_Winding), transform);

  // FreeType's own even-odd fill of the same points into an 8-bit bitmap.
  FT_Library library;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  std::vector<FT_Vector> points;
  std::vector<char> tags(5, FT_CURVE_TAG_ON);
  for (const TPointF& p : star) points.push_back({std::lround(p.X * 64), std::lround((kSize - p.Y) * 64)});
  short last = 4;
  FT_Outline outline{};
  outline.n_points = 5;
  outline.n_contours = 1;
  outline.points = points.data();
  outline.tags = tags.data();
  outline.contours = &last;
  outline.flags = FT_OUTLINE_EVEN_ODD_FILL;
  std::vector<uint8_t> reference(kSize * kSize, 0);
  FT_Bitmap bitmap{};
  bitmap.rows = kSize;
  bitmap.width = kSize;
  bitmap.pitch = kSize;  // positive: the first row is the top one, as on the canvas
  bitmap.buffer = reference.data();
  bitmap.num_grays = 256;
  bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
  ASSERT_EQ(FT_Outline_Get_Bitmap(library, &outline, &bitmap), 0);
  FT_Done_FreeType(library);
  const std::vector<uint8_t> alpha = testing::AlphaOf(ours);
  int32_t largest = 0;
  for (size_t i = 0; i < alpha.size(); ++i) largest = std::max(largest, std::abs(int(alpha[i]) - int(reference[i])));
  EXPECT_LE(largest, 1);
  EXPECT_EQ(alpha[32 * kSize + 32], 0);                          // the centre is left open
  EXPECT_EQ(testing::AlphaOf(winding)[32 * kSize + 32], 255);  // and filled by non-zero winding
}

}  // namespace
}  // namespace glyphtide
