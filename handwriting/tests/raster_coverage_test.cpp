// Glyph rasters built straight from the fill's coverage (rbNone) against
// the same rasters scanned from a drawn bitmap, over transparent pixels
// and on white; and the coverage-to-ink table at the ink limit.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "container/font_container.h"
#include "fontdata/color_functions.h"
#include "handwriting/character_raster.h"
#include "handwriting/tests/raster_fixtures.h"
#include "outline/drawing/canvas_bitmap.h"
#include "outline/drawing/glyph_rasterizer.h"
#include "outline/drawing/path_data.h"

namespace glyphtide {
namespace {

// The ink test by its definition: grey value (alpha-weighted luminance) below the limit.
bool IsCoverageInk(uint32_t aPixel) {
  return AlphaColorBrightness(UnpremultipliedColor(aPixel)) < TCharacterRaster::kInkGreyLimit;
}

// The bitmap's size and pixels.
std::vector<uint32_t> Pixels(TCanvasBitmap& aBitmap) {
  std::vector<uint32_t> out{static_cast<uint32_t>(aBitmap.Width()), static_cast<uint32_t>(aBitmap.Height())};
  TBitmapData data;
  if (!aBitmap.Map(maRead, data)) return out;
  for (int32_t y = 0; y < data.Height; ++y) out.insert(out.end(), data.ScanLine(y), data.ScanLine(y) + data.Width);
  aBitmap.Unmap(maRead);
  return out;
}

struct TRasterSize {
  const char* Name;
  int32_t Height;
  double PixelsPerEm;
};

TEST(RasterCoverage, ProfilesFromCoverageEqualProfilesScannedFromTheBitmap) {
  TFontContainer font;
  testing::ImportDejaVuSans(font);
  ASSERT_NE(font.FontMasters().DefaultMaster(), nullptr);
  const TBaseLayer& layer = *font.FontMasters().DefaultMaster();
  const int32_t upem = font.GlobalMetrics().UnitsPerEm();
  // Simple glyphs, composites (Å, é), a space, a negative index and one
  // outside the font.
  std::vector<int32_t> glyphs{-1, font.Count() + 5};
  for (char32_t cp : std::u32string(U"Wi.M|g\u00C5 j\u00E9m,Q")) {
    glyphs.push_back(font.GlyphIndexByCodepoint(cp));
    ASSERT_GE(glyphs.back(), 0) << static_cast<uint32_t>(cp);
  }
  const TRasterSize sizes[] = {
      {"engine", 400, 200},
      {"clipped at top and bottom", 90, 200},  // '|', 'Å' and 'j' run out of the raster
      {"odd scale", 400, 173.3},
  };
  const TRasterBackground order[] = {rbNone, rbTransparent, rbOpaqueWhite, rbNone};
  TCanvasBitmap shared;
  for (const TRasterSize& size : sizes) {
    const double s = size.PixelsPerEm / upem;
    bool oddWidth = false, evenWidth = false, topRow = false, bottomRow = false;
    for (int32_t glyph : glyphs) {
      const std::string what = std::string(size.Name) + ", glyph " + std::to_string(glyph);
      std::vector<TCharacterRaster> rasters;
      rasters.reserve(std::size(order));
      for (TRasterBackground background : order) {
        const std::vector<uint32_t> before = Pixels(shared);
        TCharacterRaster& raster = rasters.emplace_back(glyph, upem);
        raster.PrepareOutline(font, layer, shared, size.Height, s, background);
        // An inked glyph built without a picture leaves the bitmap as it was.
        if (background == rbNone && raster.SideCoordinatesLeft().Count() > 0 && glyph >= 0)
          EXPECT_EQ(Pixels(shared), before) << what;
      }
      const TCharacterRaster& fromCoverage = rasters.front();
      for (size_t i = 1; i < rasters.size(); ++i) {
        const TCharacterRaster& other = rasters[i];
        EXPECT_EQ(fromCoverage.CharWidth(), other.CharWidth()) << what << " #" << i;
        EXPECT_EQ(fromCoverage.ActualHeight(), other.ActualHeight()) << what << " #" << i;
        EXPECT_EQ(fromCoverage.OutlineWidth(), other.OutlineWidth()) << what << " #" << i;
        EXPECT_EQ(fromCoverage.Symmetric(), other.Symmetric()) << what << " #" << i;
        EXPECT_EQ(testing::Profiles(fromCoverage), testing::Profiles(other)) << what << " #" << i;
      }
      (fromCoverage.CharWidth() % 2 ? oddWidth : evenWidth) = true;
      const TSideCoordinateList& left = fromCoverage.SideCoordinatesLeft();
      if (glyph >= 0 && left.Count() > 0) {
        topRow = topRow || left[0].Coordinate.Y == 0;
        bottomRow = bottomRow || left[left.Count() - 1].Coordinate.Y == size.Height - 1;
      }
    }
    EXPECT_TRUE(oddWidth && evenWidth) << size.Name;
    if (size.Height < 100) EXPECT_TRUE(topRow && bottomRow) << size.Name;
  }
}

TEST(RasterCoverage, InkCoveragesAreTheInkTestOfThePixelsABlackFillStores) {
  const uint32_t black = PremultipliedColor(claBlack, 1);
  int32_t firstInk = -1;
  for (int32_t c = 0; c < 256; ++c) {
    uint32_t pixel = 0;
    BlendSpan(&pixel, 1, black, static_cast<uint8_t>(c));
    EXPECT_EQ(InkCoverages()[c], pixel != 0 && IsCoverageInk(pixel)) << c;
    if (firstInk < 0 && IsCoverageInk(pixel) && pixel != 0) firstInk = c;
  }
  // One limit: nothing below it is ink, everything from it on is.
  ASSERT_GT(firstInk, 0);
  for (int32_t c = 0; c < 256; ++c) EXPECT_EQ(InkCoverages()[c], c >= firstInk) << c;
}

// Rows of small rectangles whose partly covered pixels step through the
// coverages: row 2k holds a rectangle 1/4 px high and k/64 px wide (its
// pixel's coverage near k); row 2k + 1 a full-height one from 1 + k/64 to
// 6 + k/64 (partial pixels at both ends).
TPathData CoverageSteps(int32_t aSteps) {
  TPathData path;
  auto rectangle = [&](float aLeft, float aTop, float aRight, float aBottom) {
    path.MoveTo({aLeft, aTop});
    path.LineTo({aRight, aTop});
    path.LineTo({aRight, aBottom});
    path.LineTo({aLeft, aBottom});
    path.ClosePath();
  };
  for (int32_t k = 1; k <= aSteps; ++k) {
    const float row = static_cast<float>(2 * k), f = static_cast<float>(k) / 64;
    rectangle(2, row, 2 + f, row + 0.25f);
    rectangle(1 + f, row + 1, 6 + f, row + 2);
  }
  return path;
}

TEST(RasterCoverage, RowExtentsAtTheInkLimitEqualTheInkOfTheFilledBitmap) {
  constexpr int32_t kSteps = 64, kWidth = 9, kHeight = 2 * kSteps + 2;
  const TPathData path = CoverageSteps(kSteps);
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight, 0);
  const TBitmapData bitmap{pixels.data(), kWidth, kHeight};
  TDirtyBox dirty;
  ASSERT_TRUE(RasterizeGlyphPath(path, frNonZero, claBlack, 1, bitmap, dirty));
  TCoverageRowExtents extents;
  ASSERT_TRUE(RasterizeGlyphRowExtents(path, frNonZero, InkCoverages(), kWidth, kHeight, extents));
  ASSERT_EQ(extents.Height(), kHeight);
  bool belowLimit = false, atLimit = false;
  int32_t coveredTop = kHeight, coveredBottom = 0;
  int32_t firstInkAlpha = 256;
  for (int32_t a = 0; a < 256 && firstInkAlpha == 256; ++a)
    if (IsCoverageInk(static_cast<uint32_t>(a) << 24)) firstInkAlpha = a;
  for (int32_t y = 0; y < kHeight; ++y) {
    int32_t first = kWidth, last = -1;
    for (int32_t x = 0; x < kWidth; ++x) {
      const uint32_t pixel = bitmap.ScanLine(y)[x];
      if (IsCoverageInk(pixel) && pixel != 0) {
        first = std::min(first, x);
        last = x;
      }
      belowLimit = belowLimit || static_cast<int32_t>(pixel >> 24) == firstInkAlpha - 1;
      atLimit = atLimit || static_cast<int32_t>(pixel >> 24) == firstInkAlpha;
    }
    EXPECT_EQ(extents.Covered(y), first <= last) << "row " << y;
    if (first <= last) {
      coveredTop = std::min(coveredTop, y);
      coveredBottom = y + 1;
    }
    if (first <= last && extents.Covered(y)) {
      EXPECT_EQ(extents.First(y), first) << "row " << y;
      EXPECT_EQ(extents.Last(y), last) << "row " << y;
    }
  }
  EXPECT_EQ(extents.Top(), coveredTop);
  EXPECT_EQ(extents.Bottom(), coveredBottom);
  // The fixture reaches both sides of the limit.
  EXPECT_TRUE(belowLimit);
  EXPECT_TRUE(atLimit);
}

TEST(RasterCoverage, RowExtentsOfARefusedPathCoverNothing) {
  TPathData path;
  path.MoveTo({0, 0});
  path.LineTo({1e30f, 0});
  path.LineTo({0, 5});
  path.ClosePath();
  TCoverageRowExtents extents;
  EXPECT_FALSE(RasterizeGlyphRowExtents(path, frNonZero, InkCoverages(), 10, 10, extents));
  ASSERT_EQ(extents.Height(), 10);
  for (int32_t y = 0; y < 10; ++y) EXPECT_FALSE(extents.Covered(y)) << y;
}

}  // namespace
}  // namespace glyphtide
