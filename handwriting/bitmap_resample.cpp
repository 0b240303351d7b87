/*
 * Scales in two passes, across and then down, using weight lists worked out once per axis. Sums
 * stay premultiplied and in doubles between the passes, so rounding to bytes happens only at the
 * end. The target is resized before the source pixels are read, so the two must be different
 * bitmaps.
 */
#include "handwriting/bitmap_resample.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace glyphtide {

namespace {

struct TSourceWeight {
  int32_t Index;
  double Weight;
};

// For each of aTargetSize target cells, the source cells it covers and the
// share of each, summing to 1.
std::vector<std::vector<TSourceWeight>> CoverageWeights(int32_t aSourceSize, int32_t aTargetSize) {
  std::vector<std::vector<TSourceWeight>> result(static_cast<size_t>(aTargetSize));
  // With 3 source cells and 2 target cells the scale is 1.5: target cell 0 spans 0 to 1.5 and
  // takes source 0 at 1 / 1.5 and source 1 at 0.5 / 1.5.
  const double scale = double(aSourceSize) / double(aTargetSize);
  for (int32_t t = 0; t < aTargetSize; ++t) {
    const double from = t * scale;
    // Capped because rounding in the product could pass the source's end.
    const double to = std::min(double(aSourceSize), (t + 1) * scale);
    for (int32_t s = int32_t(std::floor(from)); s < aSourceSize && s < to; ++s) {
      const double covered = std::min(to, double(s + 1)) - std::max(from, double(s));
      if (covered > 0) result[size_t(t)].push_back({s, covered / scale});
    }
  }
  return result;
}

// Premultiplied channels as doubles: alpha, red, green, blue.
using TPixelSum = std::array<double, 4>;

TPixelSum Premultiplied(TColor32 aColor) {
  const double a = AlphaComponent(aColor);
  return {a, RedComponent(aColor) * a, GreenComponent(aColor) * a, BlueComponent(aColor) * a};
}

uint8_t ToByte(double aValue) { return uint8_t(std::clamp(std::lround(aValue), 0L, 255L)); }

TColor32 Unpremultiplied(const TPixelSum& aSum) {
  // Without alpha the division below has no meaning, so the pixel becomes zero.
  if (aSum[0] <= 0) return 0;
  // Dividing by the alpha sum restores the colour: half opaque red and half transparent gives
  // 32512.5 / 127.5 = 255 red, at alpha 128.
  return Color32(ToByte(aSum[1] / aSum[0]), ToByte(aSum[2] / aSum[0]), ToByte(aSum[3] / aSum[0]), ToByte(aSum[0]));
}

}  // namespace

void ResampleBitmap(const TBitmap32& aSource, TBitmap32& aTarget, int32_t aWidth, int32_t aHeight) {
  if (aSource.Empty() || aWidth <= 0 || aHeight <= 0) {
    aTarget.SetSize(0, 0);
    return;
  }
  aTarget.SetSize(aWidth, aHeight);
  const auto columns = CoverageWeights(aSource.Width(), aWidth);
  const auto rows = CoverageWeights(aSource.Height(), aHeight);
  // Horizontal pass into premultiplied rows of the target width.
  std::vector<TPixelSum> wide(size_t(aWidth) * size_t(aSource.Height()));
  for (int32_t y = 0; y < aSource.Height(); ++y) {
    const TColor32* line = aSource.ScanLine(y);
    for (int32_t x = 0; x < aWidth; ++x) {
      TPixelSum sum{};
      for (const TSourceWeight& w : columns[size_t(x)]) {
        const TPixelSum p = Premultiplied(line[w.Index]);
        for (size_t c = 0; c < 4; ++c) sum[c] += p[c] * w.Weight;
      }
      wide[size_t(y) * size_t(aWidth) + size_t(x)] = sum;
    }
  }
  // The vertical pass needs the source rows already resampled across, as one target row may draw
  // on several.
  for (int32_t y = 0; y < aHeight; ++y) {
    TColor32* target = aTarget.ScanLine(y);
    for (int32_t x = 0; x < aWidth; ++x) {
      TPixelSum sum{};
      for (const TSourceWeight& w : rows[size_t(y)]) {
        const TPixelSum& p = wide[size_t(w.Index) * size_t(aWidth) + size_t(x)];
        for (size_t c = 0; c < 4; ++c) sum[c] += p[c] * w.Weight;
      }
      target[x] = Unpremultiplied(sum);
    }
  }
}

}  // namespace glyphtide
