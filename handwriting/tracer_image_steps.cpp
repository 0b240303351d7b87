// The tracer's image preparation on the work grid: grey values, threshold,
// smoothing, growing and shrinking, the edge flags and the preview.
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "handwriting/bitmap_to_contours.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace glyphtide {

namespace {

constexpr int32_t kBackground = 255;

constexpr int32_t kKernel3[9] = {1, 2, 1, 2, 5, 2, 1, 2, 1};
constexpr int32_t kKernel5[25] = {1, 2, 4, 2, 1, 2, 4, 6, 4, 2, 4, 6, 8, 6, 4, 2, 4, 6, 4, 2, 1, 2, 4, 2, 1};

std::unique_ptr<TDynamicIntegerArray> SameSizeGrid(const TDynamicIntegerArray& aGrid, int32_t aOutOfBoundingValue) {
  auto grid = std::make_unique<TDynamicIntegerArray>(aGrid.Rows(), aGrid.Columns(), 0);
  grid->SetAllowOneBorderAroundActualArray(aGrid.AllowOneBorderAroundActualArray());
  grid->SetAllowOutOfBoundingBox(aGrid.AllowOutOfBoundingBox());
  grid->SetOutOfBoundingValue(aOutOfBoundingValue);
  return grid;
}

}  // namespace

void TBitmapToContours::LoadGreyValues(const TBitmap32& aBitmap) {
  fContours->Clear();
  fTracedPoints.clear();
  TDynamicIntegerArray& grid = *TheDynamicIntegerArray;
  const int32_t width = std::min(grid.Rows(), aBitmap.Width());
  const int32_t height = std::min(grid.Columns(), aBitmap.Height());
  // The inverted value 255 - grey is (A (255 - L)) >> 8.
  const int32_t offset = FInvertBitmap ? 0 : 255, sign = FInvertBitmap ? 1 : -1;
  const auto grey = [&](TColor32 aPixel) {
    return offset + sign * ((int32_t(AlphaComponent(aPixel)) * (255 - PixelLuminance(aPixel))) >> 8);
  };
  // Pictures of ink on paper repeat their pixels: runs of one colour reuse
  // its value.
  TColor32 last = 0;
  int32_t lastValue = grey(last);
  const auto step = [&](const TColor32* aPixels, int32_t* aCells, int32_t x) {
    if (aPixels[x] != last) {
      last = aPixels[x];
      lastValue = grey(last);
    }
    aCells[x] = lastValue;
  };
  for (int32_t y = 0; y < height; ++y) {
    const TColor32* pixels = aBitmap.ScanLine(y);
    int32_t* cells = grid.ColumnCells(y);
    int32_t x = 0;
#ifdef __SSE2__
    // Four pixels at a time where all four repeat the last colour.
    for (; x + 4 <= width; x += 4) {
      const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels + x));
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(four, _mm_set1_epi32(int32_t(last)))) == 0xFFFF) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(cells + x), _mm_set1_epi32(lastValue));
        continue;
      }
      for (int32_t k = 0; k < 4; ++k) step(pixels, cells, x + k);
    }
#endif
    for (; x < width; ++x) step(pixels, cells, x);
  }
}

void TBitmapToContours::ApplyThreshold() {
  TDynamicIntegerArray& grid = *TheDynamicIntegerArray;
  const int32_t threshold = FInvertBitmap ? 255 - FThreshold : FThreshold;
  const int32_t width = grid.Rows(), height = grid.Columns();
  for (int32_t y = 0; y < height; ++y) {
    int32_t* cells = grid.ColumnCells(y);
    for (int32_t x = 0; x < width; ++x) cells[x] = cells[x] > threshold ? kBackground : 0;
  }
}

void TBitmapToContours::SmoothImage() {
  switch (FSmoothFilter) {
    case 1:
      SmoothWithKernel(kKernel3, 3, 17);
      break;
    case 2:
      SmoothWithKernel(kKernel5, 5, 84);
      break;
    // Without a kernel the thresholded values still become ink (1) and
    // background (0), which every later step expects.
    default:
      BinariseImage();
      break;
  }
}

void TBitmapToContours::ThresholdAndSmooth() {
  fEdgeGreys.clear();
  if (FSmoothFilter == 1 || FSmoothFilter == 2) {
    ApplyThreshold();
    SmoothImage();
    return;
  }
  // Thresholding and binarising in one pass: grey values up to the
  // threshold become 1, the others 0.
  TDynamicIntegerArray& grid = *TheDynamicIntegerArray;
  const int32_t threshold = FInvertBitmap ? 255 - FThreshold : FThreshold;
  const int32_t width = grid.Rows(), height = grid.Columns();
  const bool keepGreys = FSmoothFilter == 0 && FErode == 0;
  if (keepGreys) fEdgeGreys.resize(size_t(width) * size_t(height));
  for (int32_t y = 0; y < height; ++y) {
    int32_t* cells = grid.ColumnCells(y);
    if (keepGreys) {
      uint8_t* greys = fEdgeGreys.data() + size_t(y) * size_t(width);
      for (int32_t x = 0; x < width; ++x) greys[x] = uint8_t(std::clamp(cells[x], 0, 255));
    }
    for (int32_t x = 0; x < width; ++x) cells[x] = cells[x] > threshold ? 0 : 1;
  }
}

void TBitmapToContours::BinariseImage() {
  TDynamicIntegerArray& grid = *TheDynamicIntegerArray;
  const int32_t width = grid.Rows(), height = grid.Columns();
  for (int32_t y = 0; y < height; ++y) {
    int32_t* cells = grid.ColumnCells(y);
    for (int32_t x = 0; x < width; ++x) cells[x] = cells[x] == kBackground ? 0 : 1;
  }
}

void TBitmapToContours::SmoothWithKernel(const int32_t* aKernel, int32_t aSize, int32_t aWeightSum) {
  TDynamicIntegerArray& old = *TheDynamicIntegerArray;
  old.SetOutOfBoundingValue(kBackground);
  auto smoothed = SameSizeGrid(old, kBackground);
  const int32_t half = aSize / 2;
  for (int32_t y = 0; y < old.Columns(); ++y) {
    for (int32_t x = 0; x < old.Rows(); ++x) {
      int32_t sum = 0;
      for (int32_t ky = 0; ky < aSize; ++ky)
        for (int32_t kx = 0; kx < aSize; ++kx)
          sum += aKernel[ky * aSize + kx] * old.GetValue(x + kx - half, y + ky - half);
      smoothed->Cell(x, y) = sum / aWeightSum < 95 ? 1 : 0;
    }
  }
  TheDynamicIntegerArray = std::move(smoothed);
  TheDynamicIntegerArray->SetOutOfBoundingValue(0);
}

void TBitmapToContours::ErodeOrDilate(int32_t aPasses) {
  const bool grow = aPasses > 0;
  const int64_t passes = aPasses < 0 ? -int64_t{aPasses} : aPasses;
  for (int64_t i = 0; i < passes; ++i) GrowOrShrinkOnce(grow);
}

void TBitmapToContours::GrowOrShrinkOnce(bool aGrow) {
  TDynamicIntegerArray& grid = *TheDynamicIntegerArray;
  const int32_t width = grid.Rows(), height = grid.Columns();
  // A growing pass spreads from ink, a shrinking pass from background.
  const int32_t source = aGrow ? 1 : 0;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      if ((grid.Cell(x, y) & 1) != source) continue;
      for (int32_t dy = -1; dy <= 1; ++dy)
        for (int32_t dx = -1; dx <= 1; ++dx)
          if ((dx != 0 || dy != 0) && grid.Inside(x + dx, y + dy)) grid.Cell(x + dx, y + dy) |= 2;
    }
  }
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      int32_t& v = grid.Cell(x, y);
      if (aGrow)
        v = v > 1 ? 1 : v;
      else
        v = v < 2 ? 1 : 0;
    }
  }
}

namespace {

// 1 where the cell of image line aY is background (< 1), with the outside
// of the grid (both ends of the line, lines above and below) background.
void MarkBackground(const TDynamicIntegerArray& aGrid, int32_t aY, std::vector<uint8_t>& aBackground) {
  const int32_t width = aGrid.Rows();
  aBackground.assign(size_t(width) + 2, 1);
  if (aY < 0 || aY >= aGrid.Columns()) return;
  const int32_t* cells = aGrid.ColumnCells(aY);
  uint8_t* marks = aBackground.data() + 1;
  int32_t x = 0;
#ifdef __SSE2__
  const __m128i one = _mm_set1_epi32(1);
  for (; x + 16 <= width; x += 16) {
    const auto less = [&](int32_t k) {
      return _mm_cmpgt_epi32(one, _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + x + k)));
    };
    const __m128i words = _mm_packs_epi16(_mm_packs_epi32(less(0), less(4)), _mm_packs_epi32(less(8), less(12)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(marks + x), _mm_and_si128(words, _mm_set1_epi8(1)));
  }
#endif
  for (; x < width; ++x) marks[x] = cells[x] < 1;
}

#ifdef __SSE2__
// The flags of ComputeEdgeFlags for the cells of one line sixteen at a
// time, from the background of the line (aMiddle) and of the lines above
// and below, whose index x + 1 is the pixel x. Returns where it stopped.
int32_t FlagSixteenAtATime(int32_t* aCells, const uint8_t* aUp, const uint8_t* aMiddle, const uint8_t* aDown,
                           int32_t aWidth) {
  const auto bytes = [](const uint8_t* aLine, int32_t x) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(aLine + x));
  };
  const __m128i zero = _mm_setzero_si128();
  int32_t x = 0;
  for (; x + 16 <= aWidth; x += 16) {
    __m128i four[4];
    int32_t ink = 0;
    for (int32_t k = 0; k < 4; ++k) {
      four[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(aCells + x + 4 * k));
      ink |= _mm_movemask_epi8(_mm_cmpgt_epi32(four[k], zero));
    }
    if (ink == 0) continue;
    const __m128i u0 = bytes(aUp, x), u1 = bytes(aUp, x + 1), u2 = bytes(aUp, x + 2);
    const __m128i m0 = bytes(aMiddle, x), m2 = bytes(aMiddle, x + 2);
    const __m128i d0 = bytes(aDown, x), d1 = bytes(aDown, x + 1), d2 = bytes(aDown, x + 2);
    const __m128i topLeft = _mm_or_si128(_mm_or_si128(u0, m0), u1);
    const __m128i topRight = _mm_or_si128(_mm_or_si128(u1, u2), m2);
    const __m128i bottomRight = _mm_or_si128(_mm_or_si128(d1, d2), m2);
    const __m128i bottomLeft = _mm_or_si128(_mm_or_si128(m0, d0), d1);
    // Bytes of 0 or 1 shifted within their byte: 1 + 2 tl + 8 tr + 32 br + 128 bl.
    const __m128i flags = _mm_or_si128(
        _mm_or_si128(_mm_set1_epi8(1), _mm_slli_epi16(topLeft, 1)),
        _mm_or_si128(_mm_or_si128(_mm_slli_epi16(topRight, 3), _mm_slli_epi16(bottomRight, 5)),
                     _mm_slli_epi16(bottomLeft, 7)));
    const __m128i low = _mm_unpacklo_epi8(flags, zero), high = _mm_unpackhi_epi8(flags, zero);
    const __m128i wide[4] = {_mm_unpacklo_epi16(low, zero), _mm_unpackhi_epi16(low, zero),
                             _mm_unpacklo_epi16(high, zero), _mm_unpackhi_epi16(high, zero)};
    for (int32_t k = 0; k < 4; ++k) {
      const __m128i isInk = _mm_cmpgt_epi32(four[k], zero);
      const __m128i value = _mm_or_si128(_mm_and_si128(isInk, wide[k]), _mm_andnot_si128(isInk, four[k]));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(aCells + x + 4 * k), value);
    }
  }
  return x;
}
#endif

}  // namespace

// A corner is on the boundary when one of the three pixels that share it
// is background. A flag value keeps an ink cell at 1 or more and a
// background cell as it is, so the background of a line reads the same
// before and after its flags are in: the flags are computed in place, from
// the background of the line and of the lines above and below.
void TBitmapToContours::ComputeEdgeFlags() {
  TDynamicIntegerArray& grid = *TheDynamicIntegerArray;
  grid.SetAllowOutOfBoundingBox(true);
  grid.SetOutOfBoundingValue(0);
  const int32_t width = grid.Rows(), height = grid.Columns();
  std::vector<uint8_t> above, line, below;
  MarkBackground(grid, -1, above);
  MarkBackground(grid, 0, line);
  for (int32_t y = 0; y < height; ++y) {
    MarkBackground(grid, y + 1, below);
    int32_t* cells = grid.ColumnCells(y);
    const uint8_t* u = above.data();
    const uint8_t* m = line.data();
    const uint8_t* d = below.data();
    const auto flag = [&](int32_t x) {
      // Index x + 1 of the background lines is the pixel x.
      const int32_t topLeft = u[x] | m[x] | u[x + 1];
      const int32_t topRight = u[x + 1] | u[x + 2] | m[x + 2];
      const int32_t bottomRight = d[x + 1] | d[x + 2] | m[x + 2];
      const int32_t bottomLeft = m[x] | d[x] | d[x + 1];
      const int32_t flags = 1 + 2 * topLeft + 8 * topRight + 32 * bottomRight + 128 * bottomLeft;
      cells[x] = cells[x] <= 0 ? cells[x] : flags;
    };
    int32_t x = 0;
#ifdef __SSE2__
    x = FlagSixteenAtATime(cells, u, m, d, width);
    // Background cells keep their value: blocks of four without ink are
    // passed over.
    for (; x + 4 <= width; x += 4) {
      const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + x));
      if (_mm_movemask_epi8(_mm_cmpgt_epi32(four, _mm_setzero_si128())) == 0) continue;
      for (int32_t k = 0; k < 4; ++k) flag(x + k);
    }
#endif
    for (; x < width; ++x) flag(x);
    std::swap(above, line);
    std::swap(line, below);
  }
}

void TBitmapToContours::RenderPreview() {
  const TDynamicIntegerArray& grid = *TheDynamicIntegerArray;
  for (int32_t y = 0; y < grid.Columns(); ++y) {
    TColor32* line = ThePreviewBitmap2.ScanLine(y);
    for (int32_t x = 0; x < grid.Rows(); ++x) line[x] = grid.Cell(x, y) == 1 ? clBlack32 : clWhite32;
  }
}

}  // namespace glyphtide
