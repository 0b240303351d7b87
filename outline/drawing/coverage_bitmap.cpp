/*
 * Sizes the coverage buffer for a glyph fill and zeroes the bytes in use.
 */
#include "outline/drawing/coverage_bitmap.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace glyphtide {

void TCoverageBitmap::Reset(int32_t aWidth, int32_t aHeight) {
  fWidth = std::max(aWidth, 0);
  fHeight = std::max(aHeight, 0);
  // One zero side makes both 0, so count is 0 and nothing is cleared.
  if (fWidth == 0 || fHeight == 0) fWidth = fHeight = 0;
  const std::size_t count = static_cast<std::size_t>(fWidth) * static_cast<std::size_t>(fHeight);
  if (fCoverage.size() < count) fCoverage.resize(count);
  if (count > 0) std::memset(fCoverage.data(), 0, count);
}

}  // namespace glyphtide
