// The part of a bitmap's pixels that may be non-zero: every pixel outside
// the box is 0, so clearing to 0 only needs the box, and a fill may store
// its colour straight over the pixels outside it.
#pragma once

#include <algorithm>
#include <cstdint>

namespace glyphtide {

struct TDirtyBox {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;   // exclusive
  int32_t Bottom = 0;  // exclusive

  static TDirtyBox Whole(int32_t aWidth, int32_t aHeight) { return {0, 0, aWidth, aHeight}; }
  bool Empty() const { return Right <= Left || Bottom <= Top; }
  bool Contains(int32_t x, int32_t y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
  // True when the row segment [aLeft, aRight) of row aRow lies outside.
  bool Outside(int32_t aRow, int32_t aLeft, int32_t aRight) const {
    return aRow < Top || aRow >= Bottom || aRight <= Left || aLeft >= Right;
  }
  // Grows to hold aBox as well.
  void Add(const TDirtyBox& aBox) {
    if (aBox.Empty()) return;
    if (Empty()) {
      *this = aBox;
      return;
    }
    Left = std::min(Left, aBox.Left);
    Top = std::min(Top, aBox.Top);
    Right = std::max(Right, aBox.Right);
    Bottom = std::max(Bottom, aBox.Bottom);
  }
  friend bool operator==(const TDirtyBox&, const TDirtyBox&) = default;
};

// Zeroes the pixels of aBox, which lies inside rows of aWidth pixels.
void ClearDirtyBox(uint32_t* aPixels, int32_t aWidth, const TDirtyBox& aBox);

}  // namespace glyphtide
