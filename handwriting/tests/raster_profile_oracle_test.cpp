// Edge profiles of DejaVu Sans glyphs against FreeType's own rendering at
// the engine's scale (200 pixels per em, unhinted) and grey limit.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "container/font_container.h"
#include "handwriting/optical_metrics.h"
#include "handwriting/tests/raster_fixtures.h"
#include "testing/sfnt_test_support.h"

namespace glyphtide {
namespace {

// Ink of the engine's rasters: grey below 200, i.e. coverage above 55.
constexpr int kCoverageLimit = 255 - TCharacterRaster::kInkGreyLimit;

// Both columns are inclusive and counted from the glyph's origin, so edges from the two renderers
// can be compared directly.
struct TRowEdges {
  int left = 0, right = 0;
};

// FreeType's rows by pixel row below the baseline (negative above).
std::map<int, TRowEdges> FreeTypeRows(FT_Face aFace, uint32_t aCodepoint) {
  std::map<int, TRowEdges> rows;
  // A glyph that fails to load gives an empty map, so each row the engine has for it counts
  // against the agreement.
  if (FT_Load_Char(aFace, aCodepoint, FT_LOAD_NO_HINTING | FT_LOAD_RENDER) != 0) return rows;
  const FT_Bitmap& bitmap = aFace->glyph->bitmap;
  for (unsigned r = 0; r < bitmap.rows; ++r) {
    // The pitch is a signed byte stride and may differ from the width; the cast keeps the product
    // signed, where unsigned r times a negative pitch would wrap.
    const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(r) * bitmap.pitch;
    int left = -1, right = -1;
    for (unsigned c = 0; c < bitmap.width; ++c)
      if (row[c] > kCoverageLimit) {
        if (left < 0) left = static_cast<int>(c);
        right = static_cast<int>(c);
      }
    // Rows without ink get no entry, so a gap inside a glyph is a missing key.
    if (left < 0) continue;
    const int x0 = aFace->glyph->bitmap_left;
    // bitmap_top counts upwards from the baseline to the top row: with a top of 146, row 0 gets
    // key -146 and row 146 gets key 0.
    rows[static_cast<int>(r) - aFace->glyph->bitmap_top] = {left + x0, right + x0};
  }
  return rows;
}

TEST(RasterProfileOracle, DejaVuSansProfilesAgreeWithFreeTypeWithinOnePixel) {
  TFontContainer font;
  testing::ImportDejaVuSans(font);
  ASSERT_NE(font.FontMasters().DefaultMaster(), nullptr);
  FT_Library library = nullptr;
  ASSERT_EQ(FT_Init_FreeType(&library), 0);
  FT_Face face = nullptr;
  ASSERT_EQ(FT_New_Face(library, testing::kDejaVuSans.c_str(), 0, &face), 0);
  // Width 0 means the same as the height. The 200 must match the engine's scale, or the edges
  // drift apart.
  ASSERT_EQ(FT_Set_Pixel_Sizes(face, 0, 200), 0);

  TOpticalMetrics engine(font, *font.FontMasters().DefaultMaster());
  const double s = engine.ScaleFactor();
  int64_t rows = 0, agreeing = 0;
  for (uint32_t cp : std::u32string(U"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789&?")) {
    const int32_t glyph = font.GlyphIndexByCodepoint(cp);
    ASSERT_GE(glyph, 0);
    engine.BuildChar(glyph);
    const TCharacterRaster& raster = *engine.FindRaster(glyph);
    const TDoubleRect ink = font.Glyph(glyph)->MainOutline()->BoundingBoxInk();
    // Raster column of the glyph's origin, taking the rounded left ink edge to sit in column 1: an
    // edge at 18.4 px gives -17, and column 1 then maps to 1 + 17 = 18.
    const int originX = 1 - static_cast<int>(std::nearbyint(ink.Left * s));
    std::map<int, TRowEdges> ours;
    for (int32_t i = 0; i < raster.SideCoordinatesLeft().Count(); ++i) {
      // Raster row 300 becomes key 0, the same numbering as FreeTypeRows uses.
      const int y = raster.SideCoordinatesLeft()[i].Coordinate.Y - 300;
      ours[y] = {raster.SideCoordinatesLeft()[i].Coordinate.X - originX,
                 raster.SideCoordinatesRight()[i].Coordinate.X - originX};
    }
    const std::map<int, TRowEdges> theirs = FreeTypeRows(face, cp);
    // The union of both key sets, so a row inked by one side only raises the total but not the
    // agreement.
    std::map<int, bool> all;
    for (const auto& [y, e] : ours) all[y] = true;
    for (const auto& [y, e] : theirs) all[y] = true;
    for (const auto& [y, unused] : all) {
      ++rows;
      const auto a = ours.find(y);
      const auto b = theirs.find(y);
      if (a == ours.end() || b == theirs.end()) continue;
      if (std::abs(a->second.left - b->second.left) <= 1 && std::abs(a->second.right - b->second.right) <= 1)
        ++agreeing;
    }
  }
  // The face goes first, since closing the library also destroys the faces still open in it.
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  // With no rows at all this is 0/0, a NaN, which fails the check below.
  const double share = static_cast<double>(agreeing) / static_cast<double>(rows);
  std::printf("edge profiles within 1 px of FreeType: %lld of %lld rows (%.4f)\n", static_cast<long long>(agreeing),
              static_cast<long long>(rows), share);
  EXPECT_GE(share, 0.98);
}

}  // namespace
}  // namespace glyphtide
