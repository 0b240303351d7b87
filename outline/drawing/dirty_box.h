// The part of a bitmap's pixels that may be non-zero: every pixel outside
// the box is 0, so clearing to 0 only needs the box, and a fill may store
// its colour straight over the pixels outside it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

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

// Row by row, the columns outside which every pixel is 0, while only glyph
// fills wrote: a glyph's rows are far narrower than its box, so clearing
// them touches less memory. Rows outside the known range are all 0. Any
// other write forgets the rows, and only the box is left to clear.
class TDirtyRows {
 public:
  // All pixels of a bitmap of aHeight rows are 0.
  void Reset(int32_t aHeight);
  void Forget() { fKnown = false; }
  bool Known() const { return fKnown; }
  // Row aRow was written in columns [aLeft, aRight).
  void Add(int32_t aRow, int32_t aLeft, int32_t aRight) {
    if (fKnown && aRow >= fTop && aRow < fBottom) {
      TColumns& columns = fRows[static_cast<size_t>(aRow)];
      columns = columns.fLeft >= columns.fRight
                    ? TColumns{aLeft, aRight}
                    : TColumns{std::min(columns.fLeft, aLeft), std::max(columns.fRight, aRight)};
    } else if (fKnown && aRow >= 0 && fTop < fBottom && aRow == fTop - 1) {  // fills go row by row
      fRows[static_cast<size_t>(--fTop)] = {aLeft, aRight};
    } else {
      AddOutside(aRow, aLeft, aRight);
    }
  }
  // Zeroes every pixel that may be non-zero: the known rows' columns, else
  // the whole of aBox (every pixel outside it is 0).
  void Clear(uint32_t* aPixels, int32_t aWidth, const TDirtyBox& aBox) const;

 private:
  struct TColumns {
    int32_t fLeft, fRight;
  };
  void AddOutside(int32_t aRow, int32_t aLeft, int32_t aRight);

  std::vector<TColumns> fRows;  // for rows fTop .. fBottom - 1
  int32_t fTop = 0;
  int32_t fBottom = 0;
  bool fKnown = false;
};

}  // namespace glyphtide
