// The dirty box of a drawing bitmap: every pixel outside it is 0 after
// each kind of write, clearing to 0 and resizing zero exactly what was
// drawn, and glyph fills that store over pixels known to be 0 give the
// pixels of the blended fill over the same zero pixels.
#include "outline/drawing/dirty_box.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "outline/drawing/canvas.h"
#include "outline/drawing/canvas_bitmap.h"
#include "outline/drawing/path_data.h"
#include "outline/drawing/tests/drawing_test_support.h"

namespace glyphtide {
namespace {

using testing::PixelsOf;

// The smallest box holding every non-zero pixel.
TDirtyBox NonZeroBox(TCanvasBitmap& aBitmap) {
  const std::vector<uint32_t> pixels = PixelsOf(aBitmap);
  TDirtyBox box;
  for (int32_t y = 0; y < aBitmap.Height(); ++y)
    for (int32_t x = 0; x < aBitmap.Width(); ++x)
      if (pixels[size_t(y) * size_t(aBitmap.Width()) + size_t(x)] != 0) box.Add({x, y, x + 1, y + 1});
  return box;
}

bool Holds(const TDirtyBox& aOuter, const TDirtyBox& aInner) {
  return aInner.Empty() || (aOuter.Left <= aInner.Left && aOuter.Top <= aInner.Top && aOuter.Right >= aInner.Right &&
                            aOuter.Bottom >= aInner.Bottom);
}

// A closed curved shape: a quadratic arch over a base line, offset by (dx, dy).
TPathData Arch(float dx, float dy, float aWidth, float aHeight) {
  TPathData path;
  path.MoveTo({dx, dy + aHeight});
  path.QuadCurveTo({dx + aWidth / 2, dy - aHeight}, {dx + aWidth, dy + aHeight});
  path.LineTo({dx + aWidth * 0.3f, dy + aHeight * 0.6f});
  path.ClosePath();
  return path;
}

void FillGlyph(TCanvasBitmap& aBitmap, const TPathData& aPath, TAlphaColor aColor, float aOpacity = 1,
               TFillRule aRule = frNonZero) {
  TCanvasScene scene(aBitmap.Canvas());
  ASSERT_TRUE(scene.Open());
  aBitmap.Canvas().Fill.Color = aColor;
  aBitmap.Canvas().FillRule = aRule;
  aBitmap.Canvas().FillGlyphPath(aPath, aOpacity);
}

// The pixels stay as they are, but the bitmap no longer knows any to be 0.
void ForgetZeros(TCanvasBitmap& aBitmap) {
  TBitmapData data;
  ASSERT_TRUE(aBitmap.Map(maReadWrite, data));
  aBitmap.Unmap(maReadWrite);
  ASSERT_EQ(aBitmap.DirtyBox(), TDirtyBox::Whole(aBitmap.Width(), aBitmap.Height()));
}

TEST(DirtyBoxTest, HoldsEveryNonZeroPixelAfterEachKindOfWrite) {
  struct Case {
    std::string name;
    std::function<void(TCanvasBitmap&)> write;
    bool tight;  // the box is exactly the non-zero pixels' box
  };
  const Case cases[] = {
      {"glyph fill inside", [](TCanvasBitmap& b) { FillGlyph(b, Arch(5, 6, 12, 9), claBlack); }, true},
      {"glyph fill over the left and top edges", [](TCanvasBitmap& b) { FillGlyph(b, Arch(-6, -7, 14, 10), claBlack); },
       true},
      {"glyph fill over the right and bottom edges",
       [](TCanvasBitmap& b) { FillGlyph(b, Arch(22, 20, 14, 10), claBlack); }, true},
      {"glyph fill wider than the bitmap", [](TCanvasBitmap& b) { FillGlyph(b, Arch(-20, 3, 80, 12), claBlack); },
       true},
      {"glyph fill wholly outside", [](TCanvasBitmap& b) { FillGlyph(b, Arch(40, 40, 10, 10), claBlack); }, true},
      {"two glyph fills",
       [](TCanvasBitmap& b) {
         FillGlyph(b, Arch(1, 2, 6, 5), 0x80FF0000);
         FillGlyph(b, Arch(18, 16, 9, 7), claBlack);
       },
       true},
      {"rectangle",
       [](TCanvasBitmap& b) {
         TCanvasScene scene(b.Canvas());
         b.Canvas().FillRect({3, 4, 6, 8}, 1);
       },
       false},
      {"glyph fills above, below and between",
       [](TCanvasBitmap& b) {
         FillGlyph(b, Arch(2, 1, 6, 3), claBlack);
         FillGlyph(b, Arch(20, 19, 8, 4), claBlack);
         FillGlyph(b, Arch(11, 10, 5, 3), 0x80FF0000);
       },
       true},
      {"glyph fill, then a rectangle beside it",
       [](TCanvasBitmap& b) {
         FillGlyph(b, Arch(2, 2, 8, 6), claBlack);
         TCanvasScene scene(b.Canvas());
         b.Canvas().FillRect({20, 3, 26, 20}, 1);
       },
       false},
      {"glyph fill, mapped write, glyph fill",
       [](TCanvasBitmap& b) {
         FillGlyph(b, Arch(2, 2, 8, 6), claBlack);
         TBitmapData data;
         ASSERT_TRUE(b.Map(maWrite, data));
         data.ScanLine(24)[1] = 0xFF00FF00;
         b.Unmap(maWrite);
         FillGlyph(b, Arch(14, 12, 8, 6), claBlack);
       },
       false},
      {"clear to a colour, then a glyph fill",
       [](TCanvasBitmap& b) {
         {
           TCanvasScene scene(b.Canvas());
           b.Canvas().Clear(0x40102030);
         }
         FillGlyph(b, Arch(14, 12, 8, 6), claBlack);
       },
       true},
      {"clear to a colour",
       [](TCanvasBitmap& b) {
         TCanvasScene scene(b.Canvas());
         b.Canvas().Clear(0x40102030);
       },
       true},
      {"mapped write",
       [](TCanvasBitmap& b) {
         TBitmapData data;
         ASSERT_TRUE(b.Map(maWrite, data));
         data.ScanLine(25)[29] = 0xFF00FF00;
         b.Unmap(maWrite);
       },
       false},
  };
  for (const Case& c : cases) {
    TCanvasBitmap bitmap(30, 26);
    EXPECT_TRUE(bitmap.DirtyBox().Empty()) << c.name;
    c.write(bitmap);
    const TDirtyBox nonZero = NonZeroBox(bitmap);
    if (c.tight)
      EXPECT_EQ(bitmap.DirtyBox(), nonZero) << c.name;
    else
      EXPECT_TRUE(Holds(bitmap.DirtyBox(), nonZero)) << c.name;
    {
      TCanvasScene scene(bitmap.Canvas());
      bitmap.Canvas().Clear(0);
    }
    EXPECT_TRUE(bitmap.DirtyBox().Empty()) << c.name;
    EXPECT_EQ(PixelsOf(bitmap), std::vector<uint32_t>(30 * 26, 0)) << c.name;
  }
}

// Fills over pixels known to be 0 store the colour; the same fills over
// the same pixels not known to be 0 blend it: the results are equal, at
// every edge of the bitmap, for both fill rules, over earlier fills.
TEST(DirtyBoxTest, StoredFillsEqualBlendedFills) {
  const TAlphaColor colors[] = {claBlack, 0xFFFFFFFF, 0xFF3366CC, 0x80FF0000, 0x01020304, 0xC0336699};
  std::vector<TPathData> shapes = {Arch(4, 5, 20, 14), Arch(-9, -4, 20, 12), Arch(20, 18, 20, 14),
                                   Arch(-15, 2, 70, 20)};
  // Edges through every column around the first fill's box.
  for (int32_t dx = -3; dx <= 22; ++dx) shapes.push_back(Arch(float(dx) + 0.3f, 4, 6, 9));
  // A first fill leaves a box that later spans cross: part of each row
  // stored, part blended.
  TPathData first;
  first.MoveTo({8.4f, 7.5f});
  first.LineTo({17.6f, 7.5f});
  first.LineTo({17.6f, 16.5f});
  first.LineTo({8.4f, 16.5f});
  first.ClosePath();
  for (const TAlphaColor color : colors)
    for (const float opacity : {1.0f, 0.5f})
      for (const TFillRule rule : {frNonZero, frEvenOdd})
        for (size_t s = 0; s < shapes.size(); ++s) {
          TCanvasBitmap stored(33, 27), blended(33, 27);
          ForgetZeros(blended);
          FillGlyph(stored, first, 0xFF00A000, 0.75f);
          FillGlyph(blended, first, 0xFF00A000, 0.75f);
          FillGlyph(stored, shapes[s], color, opacity, rule);
          FillGlyph(blended, shapes[s], color, opacity, rule);
          ASSERT_EQ(PixelsOf(stored), PixelsOf(blended))
              << std::hex << color << " opacity " << opacity << " rule " << int(rule) << " shape " << s;
        }
}

// Resizing kept memory zeroes what was drawn in the old rows, whatever the
// new width; the memory grown into is 0 as well.
TEST(DirtyBoxTest, ResizedBitmapsAreZero) {
  const int32_t sizes[][2] = {{40, 30}, {25, 40}, {60, 12}, {7, 90}, {40, 30}, {100, 100}, {3, 3}, {64, 64}};
  TCanvasBitmap bitmap;
  for (const auto& size : sizes) {
    bitmap.SetSize(size[0], size[1]);
    ASSERT_TRUE(bitmap.DirtyBox().Empty());
    ASSERT_EQ(PixelsOf(bitmap), std::vector<uint32_t>(size_t(size[0]) * size_t(size[1]), 0))
        << size[0] << " x " << size[1];
    FillGlyph(bitmap, Arch(-2, 1, float(size[0]) + 4, float(size[1]) - 2), claBlack);
    ASSERT_FALSE(bitmap.DirtyBox().Empty());
  }
}

// Kept rows zero exactly the columns written in each row, whatever an
// earlier use left in them; forgotten rows and rows out of range leave the
// whole box to clear.
TEST(DirtyRowsTest, ClearZeroesTheWrittenColumnsOfEachRow) {
  struct TAdd {
    int32_t row, left, right;
  };
  struct Case {
    const char* name;
    std::vector<TAdd> adds;
    bool forget;
    std::vector<std::string> expected;  // '.' zeroed, '7' kept
  };
  const TDirtyBox box{1, 0, 7, 8};
  const Case cases[] = {
      {"nothing", {}, false, {"7777777", "7777777", "7777777", "7777777", "7777777", "7777777", "7777777", "7777777"}},
      {"rows out of order with gaps",
       {{5, 2, 4}, {1, 3, 5}, {5, 1, 2}, {7, 6, 7}},
       false,
       {"7777777", "77..777", "7777777", "7777777", "7777777", "...7777", "7777777", "77777.7"}},
      {"columns of a row joined",
       {{3, 1, 2}, {3, 5, 6}},
       false,
       {"7777777", "7777777", "7777777", ".....77", "7777777", "7777777", "7777777", "7777777"}},
      {"columns past the box are cut",
       {{2, 0, 8}},
       false,
       {"7777777", "7777777", "......7", "7777777", "7777777", "7777777", "7777777", "7777777"}},
      {"forgotten",
       {{2, 2, 3}},
       true,
       {"......7", "......7", "......7", "......7", "......7", "......7", "......7", "......7"}},
      {"row out of range",
       {{2, 2, 3}, {9, 1, 2}},
       false,
       {"......7", "......7", "......7", "......7", "......7", "......7", "......7", "......7"}},
  };
  // Columns 0 and 7 of the 8 lie outside the box; the strings show columns 1 .. 7.
  for (const Case& c : cases) {
    TDirtyRows rows;
    // An earlier use leaves wide columns in every row.
    rows.Reset(8);
    for (int32_t y = 0; y < 8; ++y) rows.Add(y, 0, 8);
    rows.Reset(8);
    for (const TAdd& add : c.adds) rows.Add(add.row, add.left, add.right);
    if (c.forget) rows.Forget();
    std::vector<uint32_t> pixels(8 * 8, 7);
    rows.Clear(pixels.data(), 8, box);
    for (int32_t y = 0; y < 8; ++y)
      for (int32_t x = 1; x < 8; ++x) {
        const bool zeroed = pixels[size_t(y) * 8 + size_t(x)] == 0;
        const bool inBox = box.Contains(x, y);
        EXPECT_EQ(zeroed, inBox && c.expected[size_t(y)][size_t(x - 1)] == '.') << c.name << " at " << x << "," << y;
      }
    EXPECT_EQ(pixels[0], 7u) << c.name;  // column 0 is outside the box
  }
}

TEST(DirtyBoxTest, ClearZeroesOnlyTheBox) {
  std::vector<uint32_t> pixels(6 * 5, 7);
  ClearDirtyBox(pixels.data(), 6, {1, 2, 4, 4});
  for (int32_t y = 0; y < 5; ++y)
    for (int32_t x = 0; x < 6; ++x)
      EXPECT_EQ(pixels[size_t(y) * 6 + size_t(x)], (x >= 1 && x < 4 && y >= 2 && y < 4) ? 0u : 7u) << x << "," << y;
  std::vector<uint32_t> rows(4 * 3, 9);
  ClearDirtyBox(rows.data(), 4, {0, 1, 4, 3});
  EXPECT_EQ(rows, (std::vector<uint32_t>{9, 9, 9, 9, 0, 0, 0, 0, 0, 0, 0, 0}));
}

}  // namespace
}  // namespace glyphtide
