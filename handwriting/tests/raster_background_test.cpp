// Glyph rasters drawn over transparent pixels (the engine's scratch
// bitmaps) against rasters drawn on opaque white: the ink test of every
// alpha against its grey, the edge scan at the bitmap's borders, and whole
// DejaVu Sans rasters built both ways from one reused bitmap.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "container/font_container.h"
#include "fontdata/color_functions.h"
#include "handwriting/character_raster.h"
#include "handwriting/tests/raster_fixtures.h"
#include "outline/drawing/canvas_bitmap.h"

namespace glyphtide {
namespace {

constexpr int32_t kWidth = 21;  // runs of eight pixels and a tail of five

// The ink test by its definition: grey value (alpha-weighted luminance) below the limit.
bool IsInk(uint32_t aPixel) {
  return AlphaColorBrightness(UnpremultipliedColor(aPixel)) < TCharacterRaster::kInkGreyLimit;
}

// Row y holds aPixel(y) at the two columns of the row and the background elsewhere.
struct TRowPixels {
  uint32_t Background;
  uint32_t (*Pixel)(int32_t aRow);
};

int32_t FirstColumn(int32_t aRow) { return aRow % kWidth; }
int32_t SecondColumn(int32_t aRow) { return (kWidth - 1 - (aRow * 7) % kWidth); }

void DrawRows(TCanvasBitmap& aBitmap, const TRowPixels& aRows, int32_t aHeight) {
  aBitmap.SetSize(kWidth, aHeight);
  TBitmapData data;
  ASSERT_TRUE(aBitmap.Map(maWrite, data));
  for (int32_t y = 0; y < aHeight; ++y) {
    uint32_t* row = data.ScanLine(y);
    std::fill(row, row + kWidth, aRows.Background);
    row[FirstColumn(y)] = row[SecondColumn(y)] = aRows.Pixel(y);
  }
  aBitmap.Unmap(maWrite);
}

TEST(RasterBackground, EveryAlphaOverTransparentPixelsIsInkAsItsGreyOverWhite) {
  // Row a: black of alpha a (premultiplied) over transparent pixels, and
  // the grey 255 - a that black of coverage a leaves on white.
  const TRowPixels transparent{0, [](int32_t a) { return static_cast<uint32_t>(a) << 24; }};
  const TRowPixels white{0xFFFFFFFFu,
                         [](int32_t a) { return 0xFF000000u | static_cast<uint32_t>(255 - a) * 0x010101u; }};
  // Colours that are neither: a tinted fill, half-transparent grey, opaque colours.
  const TRowPixels colours{0, [](int32_t a) {
                             const uint32_t kinds[] = {0xFF4080C0u, 0x80404040u, 0xFF00FF00u, 0x40100000u, 0xFFC8C8C8u};
                             return kinds[a % 5] ^ (static_cast<uint32_t>(a) << 1);
                           }};
  TCanvasBitmap bitmap;
  std::vector<int32_t> inked;
  for (int32_t a = 0; a < 256; ++a)
    if (IsInk(static_cast<uint32_t>(a) << 24)) inked.push_back(a);
  ASSERT_FALSE(inked.empty());
  ASSERT_LT(inked.size(), 256u);
  for (const TRowPixels* rows : {&transparent, &white, &colours}) {
    DrawRows(bitmap, *rows, 256);
    TCharacterRaster raster(1, 1000);
    raster.Build(bitmap);
    std::vector<int32_t> expected;
    std::vector<int32_t> rights;
    for (int32_t y = 0; y < 256; ++y) {
      if (!IsInk(rows->Pixel(y))) continue;
      expected.insert(expected.end(), {y, std::min(FirstColumn(y), SecondColumn(y))});
      rights.insert(rights.end(), {y, std::max(FirstColumn(y), SecondColumn(y))});
    }
    expected.push_back(-1);
    expected.insert(expected.end(), rights.begin(), rights.end());
    EXPECT_EQ(testing::Profiles(raster), expected) << "background " << rows->Background;
    if (rows != &colours) EXPECT_EQ(raster.SideCoordinatesLeft().Count(), static_cast<int32_t>(inked.size()));
  }
}

TEST(RasterBackground, DejaVuRastersOverTransparentPixelsEqualRastersOnWhite) {
  TFontContainer font;
  testing::ImportDejaVuSans(font);
  ASSERT_NE(font.FontMasters().DefaultMaster(), nullptr);
  const TBaseLayer& layer = *font.FontMasters().DefaultMaster();
  const double s = 200.0 / font.GlobalMetrics().UnitsPerEm();
  // Wide, narrow, high, low and composite glyphs, a space, a negative
  // index and one outside the font, in an order that shrinks and grows the
  // shared bitmap.
  std::vector<int32_t> glyphs{-1, font.Count() + 5};
  for (char32_t cp : std::u32string(U"Wi.M|g\u00C5 j\u00E9m,Q")) {
    glyphs.push_back(font.GlyphIndexByCodepoint(cp));
    ASSERT_GE(glyphs.back(), 0) << static_cast<uint32_t>(cp);
  }
  TCanvasBitmap shared;
  int32_t inked = 0;
  for (int32_t glyph : glyphs) {
    for (TRasterBackground first : {rbOpaqueWhite, rbTransparent}) {
      const TRasterBackground second = first == rbOpaqueWhite ? rbTransparent : rbOpaqueWhite;
      TCharacterRaster a(glyph, 2048), b(glyph, 2048);
      a.PrepareOutline(font, layer, shared, 400, s, first);
      if (first == rbOpaqueWhite) {
        // The picture as a person sees it: every pixel opaque.
        TBitmapData data;
        ASSERT_TRUE(shared.Map(maRead, data));
        bool opaque = true;
        for (int32_t y = 0; y < data.Height; ++y)
          for (int32_t x = 0; x < data.Width; ++x) opaque = opaque && (data.ScanLine(y)[x] >> 24) == 0xFF;
        shared.Unmap(maRead);
        EXPECT_TRUE(opaque) << glyph;
      }
      b.PrepareOutline(font, layer, shared, 400, s, second);
      const std::string what = "glyph " + std::to_string(glyph);
      EXPECT_EQ(a.CharWidth(), b.CharWidth()) << what;
      EXPECT_EQ(a.ActualHeight(), b.ActualHeight()) << what;
      EXPECT_EQ(a.OutlineWidth(), b.OutlineWidth()) << what;
      EXPECT_EQ(a.Symmetric(), b.Symmetric()) << what;
      EXPECT_EQ(testing::Profiles(a), testing::Profiles(b)) << what;
      if (a.SideCoordinatesLeft().Count() > 0) ++inked;
    }
  }
  EXPECT_EQ(inked, 2 * 13);  // all but the space and the glyph outside the font
}

}  // namespace
}  // namespace glyphtide
