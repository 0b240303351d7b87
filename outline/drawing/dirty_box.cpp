#include "outline/drawing/dirty_box.h"

#include <cstddef>

namespace glyphtide {

void ClearDirtyBox(uint32_t* aPixels, int32_t aWidth, const TDirtyBox& aBox) {
  if (aBox.Empty()) return;
  const size_t width = static_cast<size_t>(aWidth);
  if (aBox.Left == 0 && aBox.Right == aWidth) {
    std::fill(aPixels + static_cast<size_t>(aBox.Top) * width, aPixels + static_cast<size_t>(aBox.Bottom) * width,
              0u);
    return;
  }
  for (int32_t y = aBox.Top; y < aBox.Bottom; ++y) {
    uint32_t* row = aPixels + static_cast<size_t>(y) * width;
    std::fill(row + aBox.Left, row + aBox.Right, 0u);
  }
}

}  // namespace glyphtide
