// An 8-bit coverage bitmap: one byte per pixel, 0 (uncovered) to 255
// (fully covered), rows top to bottom with a stride of the width, as
// FreeType's 256-level grey bitmaps. Glyph fills write coverage into it
// (RasterizeGlyphCoverage); callers that need coloured pixels colour it as a
// separate step (ColorCoverage).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace glyphtide {

class TCoverageBitmap {
 public:
  // aWidth x aHeight with every pixel 0; negative sizes count as 0. The
  // memory of earlier, larger sizes is kept.
  void Reset(int32_t aWidth, int32_t aHeight);

  int32_t Width() const { return fWidth; }
  int32_t Height() const { return fHeight; }
  bool Empty() const { return fWidth == 0 || fHeight == 0; }
  // The caller keeps y (and x) inside.
  uint8_t* Row(int32_t y) { return fCoverage.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(fWidth); }
  const uint8_t* Row(int32_t y) const {
    return fCoverage.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(fWidth);
  }
  uint8_t At(int32_t x, int32_t y) const { return Row(y)[x]; }

 private:
  std::vector<uint8_t> fCoverage;
  int32_t fWidth = 0;
  int32_t fHeight = 0;
};

}  // namespace glyphtide
