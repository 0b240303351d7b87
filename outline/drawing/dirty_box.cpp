/*
 * Zeroes the part of a bitmap that may hold non-zero pixels, either a whole box or narrower column
 * ranges kept row by row. The ranges serve as long as each write was reported to them; once they
 * are forgotten, clearing falls back to the box until the next Reset.
 */
#include "outline/drawing/dirty_box.h"

#include <cstddef>

namespace glyphtide {

void ClearDirtyBox(uint32_t* aPixels, int32_t aWidth, const TDirtyBox& aBox) {
  if (aBox.Empty()) return;
  const size_t width = static_cast<size_t>(aWidth);
  // A full-width box is one contiguous run of memory, so a single fill covers it.
  if (aBox.Left == 0 && aBox.Right == aWidth) {
    std::fill(aPixels + static_cast<size_t>(aBox.Top) * width, aPixels + static_cast<size_t>(aBox.Bottom) * width, 0u);
    return;
  }
  for (int32_t y = aBox.Top; y < aBox.Bottom; ++y) {
    uint32_t* row = aPixels + static_cast<size_t>(y) * width;
    std::fill(row + aBox.Left, row + aBox.Right, 0u);
  }
}

void TDirtyRows::Reset(int32_t aHeight) {
  if (fRows.size() < static_cast<size_t>(aHeight)) fRows.resize(static_cast<size_t>(aHeight));
  // Old entries stay in fRows; the empty range hides them until AddOutside overwrites them.
  fTop = fBottom = 0;
  fKnown = true;
}

// With rows 5 to 7 known, adding row 10 empties the stale entries 8 and 9 and extends the range to
// row 10. A row without an entry ends row tracking.
void TDirtyRows::AddOutside(int32_t aRow, int32_t aLeft, int32_t aRight) {
  if (!fKnown || aRow < 0 || static_cast<size_t>(aRow) >= fRows.size()) {
    fKnown = false;
    return;
  }
  constexpr TColumns kNone{0, 0};
  if (fTop == fBottom) {
    fTop = aRow;
    fBottom = aRow + 1;
    fRows[static_cast<size_t>(aRow)] = {aLeft, aRight};
    return;
  }
  // Rows between the known range and aRow hold nothing.
  for (int32_t y = aRow + 1; y < fTop; ++y) fRows[static_cast<size_t>(y)] = kNone;
  for (int32_t y = fBottom; y < aRow; ++y) fRows[static_cast<size_t>(y)] = kNone;
  fRows[static_cast<size_t>(aRow)] = {aLeft, aRight};
  fTop = std::min(fTop, aRow);
  fBottom = std::max(fBottom, aRow + 1);
}

void TDirtyRows::Clear(uint32_t* aPixels, int32_t aWidth, const TDirtyBox& aBox) const {
  if (!fKnown) {
    ClearDirtyBox(aPixels, aWidth, aBox);
    return;
  }
  if (aBox.Empty()) return;
  const size_t width = static_cast<size_t>(aWidth);
  for (int32_t y = std::max(fTop, aBox.Top); y < std::min(fBottom, aBox.Bottom); ++y) {
    const TColumns& columns = fRows[static_cast<size_t>(y)];
    const int32_t left = std::max(columns.fLeft, aBox.Left), right = std::min(columns.fRight, aBox.Right);
    if (left >= right) continue;
    uint32_t* row = aPixels + static_cast<size_t>(y) * width;
    std::fill(row + left, row + right, 0u);
  }
}

}  // namespace glyphtide
