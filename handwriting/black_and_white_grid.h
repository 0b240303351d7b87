// A one-bit-per-pixel mask of page or cell size: a set bit is white, a
// clear bit black. Each row takes (width + 31) div 32 words, pixel x is
// bit x mod 32 (least significant first) of word x div 32.
#pragma once

#include <cstdint>
#include <vector>

#include "outline/drawing/bitmap32.h"

namespace glyphtide {

class TBlackAndWhiteGrid {
 public:
  TBlackAndWhiteGrid() = default;

  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  bool Empty() const { return FWidth == 0 || FHeight == 0; }
  // Reallocates the buffer; the contents are undefined until Clear.
  // Negative sizes and sizes beyond the picture limits raise EInvalidGraphic.
  void SetSize(int32_t aWidth, int32_t aHeight);
  void SetWidth(int32_t aWidth) { SetSize(aWidth, FHeight); }
  void SetHeight(int32_t aHeight) { SetSize(FWidth, aHeight); }
  TColor32 OuterColor() const { return FOuterColor; }
  void SetOuterColor(TColor32 aColor) { FOuterColor = aColor; }

  // Every pixel black when aFillColor is clBlack32, else white.
  void Clear(TColor32 aFillColor);

  // Unchecked: white (clWhite32) or black (clBlack32); SetPixel clears the
  // bit for black and sets it for any other value.
  TColor32 GetPixel(int32_t x, int32_t y) const { return IsWhite(x, y) ? clWhite32 : clBlack32; }
  void SetPixel(int32_t x, int32_t y, TColor32 aValue) {
    uint32_t& word = fBits[WordIndex(x, y)];
    const uint32_t bit = 1u << (uint32_t(x) & 31);
    if (aValue == clBlack32)
      word &= ~bit;
    else
      word |= bit;
  }
  bool IsWhite(int32_t x, int32_t y) const { return (fBits[WordIndex(x, y)] >> (uint32_t(x) & 31)) & 1; }

  bool Contains(int32_t x, int32_t y) const { return x >= 0 && y >= 0 && x < FWidth && y < FHeight; }
  // Checked: outside the grid reads give OuterColor and writes do nothing.
  TColor32 GetPixelS(int32_t x, int32_t y) const { return Contains(x, y) ? GetPixel(x, y) : FOuterColor; }
  void SetPixelS(int32_t x, int32_t y, TColor32 aValue) {
    if (Contains(x, y)) SetPixel(x, y, aValue);
  }
  bool IsBlackS(int32_t x, int32_t y) const { return GetPixelS(x, y) == clBlack32; }

  // The mask as a 32-bit bitmap (a diagnostic aid).
  TBitmap32 ToBitmap() const;

 private:
  size_t WordIndex(int32_t x, int32_t y) const { return size_t(y) * fWordsPerRow + (uint32_t(x) >> 5); }

  int32_t FWidth = 0;
  int32_t FHeight = 0;
  TColor32 FOuterColor = clWhite32;
  size_t fWordsPerRow = 0;
  std::vector<uint32_t> fBits;
};

}  // namespace glyphtide
