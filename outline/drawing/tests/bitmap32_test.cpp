/*
 * Pins down how TBitmap32 stores, guards, resizes and copies its pixels, and how PixelLuminance
 * weighs the channels. The tests share no state; each builds small pictures whose expected values
 * can be worked out by hand. Where a stray write or copy could go unnoticed, whole pictures are
 * compared or every pixel is given its own value.
 */
#include "outline/drawing/bitmap32.h"

#include <cstring>

#include "testing/test_support.h"

namespace glyphtide {
namespace {

TEST(Bitmap32, PixelsAreBgraInMemoryRowByRow) {
  TBitmap32 bitmap(3, 2);
  EXPECT_EQ(bitmap.Pixel(2, 1), 0u) << "new pixels are transparent black";
  bitmap.SetPixel(1, 1, Color32(0x11, 0x22, 0x33, 0x44));
  const auto* bytes = reinterpret_cast<const uint8_t*>(bitmap.Bits());
  const uint8_t expected[] = {0x33, 0x22, 0x11, 0x44};
  // Pixel (1, 1) of a picture 3 wide is number 1 * 3 + 1 = 4, so its four bytes start at offset
  // 16.
  EXPECT_EQ(std::memcmp(bytes + (1 * 3 + 1) * 4, expected, 4), 0);
  EXPECT_EQ(bitmap.ScanLine(1)[1], Color32(0x11, 0x22, 0x33, 0x44));
  EXPECT_EQ(bitmap.ScanLine(1) - bitmap.ScanLine(0), 3) << "rows are not padded";
}

TEST(Bitmap32, CheckedAccessStaysInside) {
  TBitmap32 bitmap(2, 2);
  bitmap.Clear(clWhite32);
  bitmap.SetOuterColor(clBlack32);
  // One step beyond each edge: reads give the outer colour and writes are dropped. The comparison
  // with a picture built separately shows that no write landed on another pixel.
  for (const auto& [x, y] : {std::pair{-1, 0}, {2, 0}, {0, -1}, {0, 2}}) {
    EXPECT_EQ(bitmap.PixelS(x, y), clBlack32);
    bitmap.SetPixelS(x, y, 0x12345678);
  }
  bitmap.SetPixelS(1, 1, clBlack32);
  TBitmap32 expected(2, 2);
  expected.Clear(clWhite32);
  expected.SetOuterColor(clBlack32);
  expected.SetPixel(1, 1, clBlack32);
  EXPECT_EQ(bitmap, expected);
}

TEST(Bitmap32, RefusedSizesKeepThePicture) {
  TBitmap32 bitmap(4, 3);
  bitmap.Clear(clWhite32);
  EXPECT_THROW(bitmap.SetSize(-1, 3), EInvalidGraphic);
  EXPECT_THROW(bitmap.SetSize(30001, 1), EInvalidGraphic);
  // Both sides are below 30,000, but the 625,000,000 pixels exceed the 400,000,000 allowed, so
  // this reaches the limit on the total.
  EXPECT_THROW(bitmap.SetSize(25000, 25000), EInvalidGraphic);
  EXPECT_EQ(bitmap.Width(), 4);
  EXPECT_EQ(bitmap.Pixel(3, 2), clWhite32);
  // A side of 0 is no error here, and it makes the whole picture empty: the width of 5 is reported
  // as 0 too.
  bitmap.SetSize(5, 0);
  EXPECT_TRUE(bitmap.Empty());
  EXPECT_EQ(bitmap.Width(), 0);
  EXPECT_EQ(bitmap.Height(), 0);
  bitmap.SetSize(2, 2);
  EXPECT_EQ(bitmap.Pixel(1, 1), 0u) << "resizing clears";
}

// A picture whose every pixel differs, so that a copy of the wrong pixels shows.
TBitmap32 NumberedPicture(int32_t aWidth, int32_t aHeight, TColor32 aOuter) {
  TBitmap32 picture(aWidth, aHeight);
  for (int32_t y = 0; y < aHeight; ++y)
    for (int32_t x = 0; x < aWidth; ++x) picture.SetPixel(x, y, TColor32(0xFF000000u + uint32_t(y * aWidth + x)));
  picture.SetOuterColor(aOuter);
  return picture;
}

TEST(Bitmap32, CopiesHoldTheSourceAndKeepLargeEnoughStorage) {
  const TBitmap32 source = NumberedPicture(7, 5, clWhite32);
  // The source needs 35 pixels. A target of 3 x 2 holds 6 and must get new storage; one of 20 x 9
  // holds 180 and keeps its own, which the unchanged address of Bits() shows.
  const struct {
    const char* Name;
    int32_t Width, Height;  // of the target before the assignment
    bool StorageKept;
  } cases[] = {
      {"into an empty bitmap", 0, 0, false},
      {"into a smaller one", 3, 2, false},
      {"into one of the same size", 7, 5, true},
      {"into a larger one", 20, 9, true},
  };
  for (const auto& c : cases) {
    TBitmap32 target = NumberedPicture(c.Width, c.Height, clBlack32);
    const TColor32* before = target.Bits();
    target = source;
    EXPECT_EQ(target, source) << c.Name;
    if (c.StorageKept) EXPECT_EQ(target.Bits(), before) << c.Name;
    // The last pixel, number 4 * 7 + 6 = 34, is nonzero in the source, so clearing it in the
    // target would show up there if the two shared storage.
    target.SetPixel(6, 4, 0);
    EXPECT_NE(source.Pixel(6, 4), 0u) << c.Name << ": the copy has storage of its own";
  }
  TBitmap32 copied(source);
  EXPECT_EQ(copied, source);
  EXPECT_NE(copied.Bits(), source.Bits());
  TBitmap32 emptied = NumberedPicture(4, 4, clBlack32);
  emptied = TBitmap32();
  EXPECT_TRUE(emptied.Empty());
  EXPECT_EQ(emptied.Width(), 0);
  TBitmap32& alias = copied;
  copied = alias;
  EXPECT_EQ(copied, source) << "assigned to itself";
}

// The weights 174, 61 and 21 add up to 256, so a grey keeps its value: 128 * 256 >> 8 is 128. The
// shift rounds down, so pure red gives 255 * 61 >> 8 = 60.
TEST(Bitmap32, LuminanceWeighsGreenMost) {
  const struct {
    TColor32 Color;
    int32_t Luminance;
  } cases[] = {
      {clWhite32, 255},
      {clBlack32, 0},
      {Color32(255, 0, 0), 60},
      {Color32(0, 255, 0), 173},
      {Color32(0, 0, 255), 20},
      {Color32(128, 128, 128, 0), 128},  // alpha is not looked at
      {Color32(10, 200, 30), 140},       // (200*174 + 10*61 + 30*21) >> 8
  };
  for (const auto& c : cases) EXPECT_EQ(PixelLuminance(c.Color), c.Luminance) << std::hex << c.Color;
}

}  // namespace
}  // namespace glyphtide
