/*
 * Measures darkness at points of a located page and scores how well two patches of such samples
 * match. Points are given as fractions of the cell area, so a skewed frame is followed. Patches
 * can be blurred, and are compared by normalised correlation over a range of small shifts, the
 * best score counting.
 */
#include "handwriting/page_samples.h"

#include <algorithm>
#include <cmath>

namespace glyphtide {

namespace {

TPagePoint PointOf(const TFrameCorner& c) { return {double(c.X), double(c.Y)}; }

// The normalised correlation of the read and the drawn patch, the drawing
// shifted by (sx, sy) samples.
double ShiftedCorrelation(const TSamplePatch& aRead, const TSamplePatch& aDrawn, const TPatchMoments& r,
                          const TPatchMoments& d, int32_t sx, int32_t sy) {
  const int32_t w = aRead.Width, h = aRead.Height;
  // Count, means and deviations are those of the whole patches at every shift, so the caller
  // computes the moments once; only the products are limited to the overlap.
  const double n = double(aRead.Values.size());
  // With w = 10, sx = 3 covers x from 3 to 9 and pairs read sample 3 with drawn sample 0; sx = -2
  // covers 0 to 7 and pairs read sample 0 with drawn sample 2.
  const int32_t x0 = std::max(0, sx), x1 = std::min(w, w + sx);
  float products = 0;
  for (int32_t y = std::max(0, sy); y < std::min(h, h + sy); ++y) {
    const float* read = aRead.Values.data() + size_t(y) * size_t(w);
    const float* drawn = aDrawn.Values.data() + size_t(y - sy) * size_t(w) - sx;
    float row = 0;
    for (int32_t x = x0; x < x1; ++x) row += read[x] * drawn[x];
    products += row;
  }
  // The floors keep a flat patch from dividing by zero, and keep faint noise in a nearly blank
  // read patch from being scaled up into a strong match.
  const double scale = n * std::max(r.Deviation, kReadDeviationFloor) * std::max(d.Deviation, 1e-6);
  return (double(products) - n * r.Mean * d.Mean) / scale;
}

}  // namespace

double PointDistance(const TFrameCorner& a, const TFrameCorner& b) { return std::hypot(a.X - b.X, a.Y - b.Y); }

double PixelsPerUnit(const TFrameRecord& aCellArea) {
  // The cell area's corners lie a little inside the frame's outer edges.
  return PointDistance(aCellArea.TopLeft, aCellArea.TopRight) / 0.998 / kFrameWidthUnits;
}

// Interpolates along the top and bottom edges by fx, then between those two points by fy. With
// corners (0,0), (100,0), (10,200) and (110,200), the fractions 0.5, 0.5 give (50,0) and (60,200),
// hence (55,100).
TPagePoint CellAreaPoint(const TFrameRecord& f, double fx, double fy) {
  const TPagePoint tl = PointOf(f.TopLeft), tr = PointOf(f.TopRight), bl = PointOf(f.BottomLeft),
                   br = PointOf(f.BottomRight);
  const double topX = tl.X + (tr.X - tl.X) * fx, topY = tl.Y + (tr.Y - tl.Y) * fx;
  const double botX = bl.X + (br.X - bl.X) * fx, botY = bl.Y + (br.Y - bl.Y) * fx;
  return {topX + (botX - topX) * fy, topY + (botY - topY) * fy};
}

float DarknessAround(const TBitmap32& aPage, const TPagePoint& p, int32_t aRadius) {
  const int32_t cx = int32_t(std::lround(p.X)), cy = int32_t(std::lround(p.Y));
  int32_t sum = 0, count = 0;
  for (int32_t y = cy - aRadius; y <= cy + aRadius; ++y) {
    for (int32_t x = cx - aRadius; x <= cx + aRadius; ++x) {
      // Pixels off the page are left out of the mean rather than taken as white; a square wholly
      // outside gives 0.
      if (!aPage.Contains(x, y)) continue;
      sum += 255 - PixelLuminance(aPage.Pixel(x, y));
      ++count;
    }
  }
  return count == 0 ? 0.0f : float(sum) / (255.0f * float(count));
}

// Weights 1-2-1 across into a copy, then down back into p, so neither pass reads samples it has
// already changed. Edge samples stand in for their missing neighbours: a row 0, 4, 0 becomes 1, 2,
// 1.
void BlurSamples(TSamplePatch& p) {
  if (p.Width == 0 || p.Height == 0) return;
  TSamplePatch t = p;
  for (int32_t y = 0; y < p.Height; ++y)
    for (int32_t x = 0; x < p.Width; ++x) {
      const float l = x > 0 ? p.At(x - 1, y) : p.At(x, y), r = x + 1 < p.Width ? p.At(x + 1, y) : p.At(x, y);
      t.At(x, y) = (l + 2 * p.At(x, y) + r) / 4;
    }
  for (int32_t y = 0; y < p.Height; ++y)
    for (int32_t x = 0; x < p.Width; ++x) {
      const float u = y > 0 ? t.At(x, y - 1) : t.At(x, y), d = y + 1 < p.Height ? t.At(x, y + 1) : t.At(x, y);
      p.At(x, y) = (u + 2 * t.At(x, y) + d) / 4;
    }
}

TPatchMoments MomentsOf(const TSamplePatch& p) {
  double sum = 0, squares = 0;
  for (float v : p.Values) {
    sum += v;
    squares += double(v) * v;
  }
  const double n = double(p.Values.size());
  if (n == 0) return {};
  const double mean = sum / n;
  // Rounding can push the variance of a flat patch just below zero, which would make the root NaN.
  return {mean, std::sqrt(std::max(0.0, squares / n - mean * mean))};
}

double BestShiftedCorrelation(const TSamplePatch& aRead, const TSamplePatch& aDrawn, int32_t aShiftX,
                              int32_t aShiftY) {
  if (aRead.Width != aDrawn.Width || aRead.Height != aDrawn.Height || aRead.Values.empty()) return 0;
  const TPatchMoments r = MomentsOf(aRead), d = MomentsOf(aDrawn);
  double best = -1;
  int32_t bestX = 0, bestY = 0;
  // Coarse pass over every second shift: a limit of 3 tries -2, 0 and 2, and the pass below fills
  // in the neighbours out to -3 and 3.
  for (int32_t sy = -aShiftY + 1; sy <= aShiftY - 1; sy += 2)
    for (int32_t sx = -aShiftX + 1; sx <= aShiftX - 1; sx += 2) {
      const double c = ShiftedCorrelation(aRead, aDrawn, r, d, sx, sy);
      if (c > best) {
        best = c;
        bestX = sx;
        bestY = sy;
      }
    }
  // The centre stays fixed while its neighbours are tried; its own score is already in best.
  const int32_t cx = bestX, cy = bestY;
  for (int32_t sy = cy - 1; sy <= cy + 1; ++sy)
    for (int32_t sx = cx - 1; sx <= cx + 1; ++sx)
      if ((sx != cx || sy != cy) && std::abs(sx) <= aShiftX && std::abs(sy) <= aShiftY)
        best = std::max(best, ShiftedCorrelation(aRead, aDrawn, r, d, sx, sy));
  return best;
}

}  // namespace glyphtide
