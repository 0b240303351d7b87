/*
 * Cuts a cell out of a page in three steps: the inner quadrilateral's pixels are copied row by
 * row, ink running on into the margin is added by a flood fill, and the result is filtered. The
 * order matters, since the fill starts from the copied ink and the filter has to see the whole
 * stroke. Page and mask share page coordinates, while the cell bitmap starts at the corner of the
 * outer box. Pixel regions are decided at pixel centres against quadrilaterals with rounded
 * corners.
 */
#include "handwriting/cell_extraction.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/rounding.h"
#include "handwriting/cell_tracing.h"
#include "handwriting/dark_pixel_test.h"
#include "handwriting/page_analysis.h"

namespace glyphtide {

namespace {

// Twice the signed area of the triangle o, a, (x, y): its sign tells on which side of the line
// from o to a the point lies, and zero means on it.
double Cross(const TCoordinatePoint& o, const TCoordinatePoint& a, double x, double y) {
  return (a.X - o.X) * (y - o.Y) - (a.Y - o.Y) * (x - o.X);
}

// Strictly below: a pixel exactly at the threshold is light.
bool Dark(TColor32 aColor, int32_t aThreshold) { return PixelLuminance(aColor) < aThreshold; }

// Outside the bitmap reads give white.
TColor32 ReadWhiteOutside(const TBitmap32& aBitmap, int32_t x, int32_t y) {
  return aBitmap.Contains(x, y) ? aBitmap.Pixel(x, y) : clWhite32;
}

bool DarkAt(const TBitmap32& aBitmap, int32_t x, int32_t y, int32_t aThreshold) {
  return Dark(ReadWhiteOutside(aBitmap, x, y), aThreshold);
}

TColor32 BlackOrWhite(bool aBlack) { return aBlack ? clBlack32 : clWhite32; }

// Can only remove ink: each path returns false or the pixel's own state. k, l, m3 and r count the
// dark pixels in the row above, the row below, the left column and the right column, with corners
// counted in both a row and a column.
bool SmoothPixel(const TBitmap32& s, int32_t x, int32_t y, int32_t t) {
  auto d = [&](int32_t dx, int32_t dy) { return int32_t(DarkAt(s, x + dx, y + dy, t)); };
  const int32_t k = d(-1, -1) + d(0, -1) + d(1, -1);
  const int32_t l = d(-1, 1) + d(0, 1) + d(1, 1);
  const int32_t m3 = d(-1, -1) + d(-1, 0) + d(-1, 1);
  const int32_t r = d(1, -1) + d(1, 0) + d(1, 1);
  // A lone pixel on the light side of a straight edge.
  if (((k == 3 && l == 0) || (k == 0 && l == 3)) && m3 == 1 && r == 1) return false;
  // The same test turned by a quarter. With the whole left column dark, its two corners alone give
  // k = 1 and l = 1, so the pixel is a bump one pixel high.
  if (((m3 == 3 && r == 0) || (m3 == 0 && r == 3)) && k == 1 && l == 1) return false;
  int32_t sum = 0;
  for (int32_t dy = -1; dy <= 1; ++dy)
    for (int32_t dx = -1; dx <= 1; ++dx)
      if (dx != 0 || dy != 0) sum += PixelLuminance(ReadWhiteOutside(s, x + dx, y + dy));
  // Drops specks with almost no ink around them, whatever the threshold. With white 255 and black
  // 0, one black neighbour gives a mean of 223 and the pixel goes; two give 191 and it stays.
  if (sum / 8 > 200) return false;
  return DarkAt(s, x, y, t);
}

// The weights add up to 84, the divisor in SuperPixel, so the result is a weighted mean; change
// both together. Unlike SmoothPixel, this can also turn a light pixel black when its surroundings
// are dark enough.
constexpr int32_t kSuperKernel[5][5] = {
    {1, 2, 4, 2, 1}, {2, 4, 6, 4, 2}, {4, 6, 8, 6, 4}, {2, 4, 6, 4, 2}, {1, 2, 4, 2, 1}};

bool SuperPixel(const TBitmap32& s, int32_t x, int32_t y, int32_t t) {
  int32_t sum = 0;
  for (int32_t dy = -2; dy <= 2; ++dy)
    for (int32_t dx = -2; dx <= 2; ++dx)
      sum += kSuperKernel[dy + 2][dx + 2] * PixelLuminance(ReadWhiteOutside(s, x + dx, y + dy));
  return sum / 84 < t;
}

// The cell as the tracer reads it: the page threshold decides which pixels
// are ink, and each pixel keeps its grey, which tells the tracer where the
// edge of grey ink lies. An ink pixel's grey is held at or below the
// tracer's threshold and a light pixel's above it, so the tracer takes
// exactly the page's ink (the tracer's grey of an opaque grey g is g + 1).
// Ink the fill took from the margin is black.
void KeepInkGreys(TBitmap32& aBitmap, int32_t aThreshold) {
  // 158, since the tracer sees g + 1 and takes values up to 159 as ink. With a page threshold of
  // 200, grey 180 is ink and becomes 158; with a threshold of 120, grey 130 is light and becomes
  // 159.
  constexpr int32_t kLightestInk = kCellTraceThreshold - 1;
  for (int32_t y = 0; y < aBitmap.Height(); ++y) {
    TColor32* row = aBitmap.ScanLine(y);
    for (int32_t x = 0; x < aBitmap.Width(); ++x) {
      const TColor32 c = row[x];
      int32_t grey = PixelLuminance(c);
      // The fill's marker colour has to be caught before the threshold test, which would otherwise
      // turn its luminance into a grey edge.
      if (c == kFloodInkColor)
        grey = 0;
      else
        grey = grey < aThreshold ? std::min(grey, kLightestInk) : std::max(grey, kLightestInk + 1);
      row[x] = Color32(uint8_t(grey), uint8_t(grey), uint8_t(grey));
    }
  }
}

// Pixels x0 up to x1 of page row y into aOut; outside the page the page's
// outer colour, as PixelS reads it.
void CopyPageRow(const TBitmap32& aPage, int32_t y, int32_t x0, int32_t x1, TColor32* aOut) {
  const int32_t first = std::max(x0, 0), end = std::min(x1, aPage.Width());
  // Without this return a span wholly beside the page would give the fills below lengths that do
  // not fit aOut.
  if (y < 0 || y >= aPage.Height() || first >= end) {
    std::fill(aOut, aOut + (x1 - x0), aPage.OuterColor());
    return;
  }
  // For x0 = -1 and x1 = 3 this writes one outer pixel, and page pixels 0 to 2 follow.
  std::fill(aOut, aOut + (first - x0), aPage.OuterColor());
  std::copy(aPage.ScanLine(y) + first, aPage.ScanLine(y) + end, aOut + (first - x0));
  std::fill(aOut + (end - x0), aOut + (x1 - x0), aPage.OuterColor());
}

// The rules read neighbours, so source and destination must be different bitmaps; otherwise pixels
// already rewritten would feed into later ones.
template <class TRule>
void FilterEachPixel(const TBitmap32& aSource, TBitmap32& aDestination, TRule aRule) {
  for (int32_t y = 0; y < aDestination.Height(); ++y)
    for (int32_t x = 0; x < aDestination.Width(); ++x) aDestination.SetPixel(x, y, BlackOrWhite(aRule(aSource, x, y)));
}

}  // namespace

TCellQuad::TCellQuad(const std::array<TCoordinatePoint, 4>& aPoints) : fPoints(aPoints) {
  double area2 = 0;
  for (size_t i = 0; i < 4; ++i) {
    const TCoordinatePoint &a = fPoints[i], &b = fPoints[(i + 1) % 4];
    area2 += a.X * b.Y - b.X * a.Y;
  }
  // The shoelace sum is twice the signed area, and only its sign is used. It makes "inside" come
  // out as a non-negative product in InsideEdge for either corner order.
  fSense = area2 < 0 ? -1 : 1;
}

TCellQuad TCellQuad::Rounded() const {
  std::array<TCoordinatePoint, 4> points;
  // Building a new quadrilateral from the rounded corners also works out the sense again.
  for (size_t i = 0; i < 4; ++i) points[i] = {RoundHalfEven(fPoints[i].X), RoundHalfEven(fPoints[i].Y)};
  return TCellQuad(points);
}

bool TCellQuad::InsideEdge(size_t i, int32_t x, int32_t y) const {
  // Adding 0.5 tests the pixel's centre, and >= keeps centres that lie on the edge.
  return fSense * Cross(fPoints[i], fPoints[(i + 1) % 4], x + 0.5, y + 0.5) >= 0;
}

bool TCellQuad::ContainsPixel(int32_t x, int32_t y) const {
  for (size_t i = 0; i < 4; ++i)
    if (!InsideEdge(i, x, y)) return false;
  return true;
}

void TCellQuad::RowSpan(int32_t y, int32_t aLeft, int32_t aRight, int32_t& aFirst, int32_t& aEnd) const {
  // Along a row each edge's test changes at most once (the arithmetic is
  // monotonic in x, rounding included), so each edge cuts the row at one
  // place, found by bisection.
  aFirst = aLeft;
  aEnd = aRight;
  for (size_t i = 0; i < 4 && aFirst < aEnd; ++i) {
    const bool atFirst = InsideEdge(i, aFirst, y), atLast = InsideEdge(i, aEnd - 1, y);
    // One change at most means that equal ends make the whole span alike: all inside leaves it as
    // it is, all outside empties it.
    if (atFirst == atLast) {
      if (!atFirst) aEnd = aFirst;
      continue;
    }
    // The first pixel whose test differs from the one at aFirst.
    int32_t lo = aFirst, hi = aEnd - 1;
    // The test at lo always equals the one at aFirst and the one at hi differs. For pixels 10 to
    // 19 with the inside starting at 14, hi falls to 14 while lo rises to 12 and 13, and the span
    // then starts at 14.
    while (hi - lo > 1) {
      const int32_t mid = lo + (hi - lo) / 2;
      (InsideEdge(i, mid, y) == atFirst ? lo : hi) = mid;
    }
    if (atFirst)
      aEnd = hi;
    else
      aFirst = hi;
  }
  // Covers a call with aRight below aLeft, which the loop skips.
  if (aEnd < aFirst) aEnd = aFirst;
}

TCellBox CellBoxOf(const TCellQuad& aQuad) {
  double minX = aQuad.Points()[0].X, maxX = minX, minY = aQuad.Points()[0].Y, maxY = minY;
  for (const TCoordinatePoint& p : aQuad.Points()) {
    minX = std::min(minX, p.X);
    maxX = std::max(maxX, p.X);
    minY = std::min(minY, p.Y);
    maxY = std::max(maxY, p.Y);
  }
  return {RoundToInt(minX), RoundToInt(minY), RoundToInt(maxX), RoundToInt(maxY)};
}

void ExtractCellBitmap(TBitmap32& aCell, const TBitmap32& aPage, const TBlackAndWhiteGrid& aMask,
                       const TCellQuad& aOuter, const TCellQuad& aInner, int32_t aThreshold, TSmoothType aFilter) {
  const TCellBox box = CellBoxOf(aOuter);
  // A box may overshoot the page by one pixel, as rounding can cause; CopyPageRow and FloodFillInk
  // both cope with pixels off the page.
  const bool onPage = box.Left >= -1 && box.Top >= -1 && box.Right <= aPage.Width() + 1 &&
                      box.Bottom <= aPage.Height() + 1;
  if (box.Width() < 1 || box.Height() < 1 || !onPage) {
    // Nothing to cut: a white cell of no size, never the previous cell's ink.
    aCell.Delete();
    return;
  }
  aCell.SetSize(box.Width(), box.Height());
  // The margin between the inner and outer regions must start white, so that the fill is seeded by
  // writing-area ink and not by leftovers in the bitmap.
  aCell.Clear(clWhite32);
  const TCellQuad outer = aOuter.Rounded(), inner = aInner.Rounded();
  for (int32_t y = box.Top; y < box.Bottom; ++y) {
    int32_t first = 0, end = 0;
    inner.RowSpan(y, box.Left, box.Right, first, end);
    if (first < end) CopyPageRow(aPage, y, first, end, aCell.ScanLine(y - box.Top) + (first - box.Left));
  }
  FloodFillInk(aCell, aPage, aMask, box.Left, box.Top, outer, aThreshold);
  if (aFilter != stSmooth && aFilter != stSuper && aFilter != stExtreme) {
    // Each pixel on its own: no copy needed.
    KeepInkGreys(aCell, aThreshold);
    return;
  }
  // The filters read neighbours from the copy while writing aCell, and stExtreme overwrites the
  // copy as well.
  TBitmap32 copy = aCell;
  FilterCellBitmap(copy, aCell, aThreshold, aFilter);
}

// Every dark pixel already in the cell is a seed, and the fill spreads in eight directions on an
// explicit stack, so large ink areas do not deepen the call stack.
void FloodFillInk(TBitmap32& aCell, const TBitmap32& aPage, const TBlackAndWhiteGrid& aMask, int32_t aBoxLeft,
                  int32_t aBoxTop, const TCellQuad& aOuter, int32_t aThreshold) {
  TBlackAndWhiteGrid visited;
  visited.SetSize(aCell.Width(), aCell.Height());
  visited.Clear(clWhite32);
  TProcessBlackNeigboursList stack;
  TDarkPixelTest dark(aThreshold);
  for (int32_t y = 0; y < aCell.Height(); ++y) {
    const TColor32* row = aCell.ScanLine(y);
    for (int32_t x = 0; x < aCell.Width(); ++x)
      if (dark(row[x])) {
        // Pixels are marked when pushed, not when popped, so each enters the stack at most once
        // and the loop ends.
        visited.SetPixel(x, y, clBlack32);
        stack.push_back({x, y});
      }
  }
  constexpr int32_t kOffsets[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
  while (!stack.empty()) {
    const TNeigboursItem p = stack.back();
    stack.pop_back();
    for (const auto& o : kOffsets) {
      const int32_t x = p.xCount + o[0], y = p.yCount + o[1];
      // The bounds test must come first, as x and y can lie one pixel outside the cell.
      if (!visited.Contains(x, y) || !visited.IsWhite(x, y)) continue;
      const int32_t px = x + aBoxLeft, py = y + aBoxTop;
      if (!aPage.Contains(px, py) || !Dark(aPage.Pixel(px, py), aThreshold)) continue;
      // A frame pixel is neither drawn nor pushed, so the fill cannot run along the printed frame
      // into ink elsewhere.
      if (!aMask.Contains(px, py) || !aMask.IsWhite(px, py) || !aOuter.ContainsPixel(px, py)) continue;
      visited.SetPixel(x, y, clBlack32);
      aCell.SetPixel(x, y, kFloodInkColor);
      stack.push_back({x, y});
    }
  }
}

void FilterCellBitmap(TBitmap32& aSource, TBitmap32& aDestination, int32_t aThreshold, TSmoothType aFilter) {
  const int32_t t = aThreshold;
  switch (aFilter) {
    case stSmooth:
      FilterEachPixel(aSource, aDestination, [t](const TBitmap32& s, int32_t x, int32_t y) {
        return SmoothPixel(s, x, y, t);
      });
      return;
    case stSuper:
      FilterEachPixel(aSource, aDestination, [t](const TBitmap32& s, int32_t x, int32_t y) {
        return SuperPixel(s, x, y, t);
      });
      return;
    case stExtreme:
      // The passes alternate between the two bitmaps, and an odd number of them leaves the result
      // in aDestination. Adding or dropping a single pass would leave it in aSource.
      NeighbourCountPass(npmGrow, aSource, aDestination, t, 1);
      NeighbourCountPass(npmShrink, aDestination, aSource, t, 3);
      NeighbourCountPass(npmShrink, aSource, aDestination, t, 1);
      NeighbourCountPass(npmGrow, aDestination, aSource, t, 3);
      NeighbourCountPass(npmGrow, aSource, aDestination, t, 4);
      return;
    // ExtractCellBitmap does not come here for stNone, because it keeps the greys instead; a
    // direct caller gets plain thresholding.
    case stNone:
    default:
      FilterEachPixel(aSource, aDestination, [t](const TBitmap32& s, int32_t x, int32_t y) {
        return DarkAt(s, x, y, t);
      });
      return;
  }
}

void NeighbourCountPass(TNeighbourPassMode aMode, const TBitmap32& aSource, TBitmap32& aDestination,
                        int32_t aThreshold, int32_t aLimit) {
  FilterEachPixel(aSource, aDestination, [&](const TBitmap32& s, int32_t x, int32_t y) {
    const bool dark = DarkAt(s, x, y, aThreshold);
    int32_t darkNeighbours = 0;
    for (int32_t dy = -1; dy <= 1; ++dy)
      for (int32_t dx = -1; dx <= 1; ++dx)
        if (dx != 0 || dy != 0) darkNeighbours += DarkAt(s, x + dx, y + dy, aThreshold);
    if (aMode == npmGrow) return dark || darkNeighbours >= aLimit;
    // With a limit of 3, a dark pixel with six dark neighbours has two light ones and stays, while
    // one with five has three and turns white. Neighbours beyond the bitmap count as light.
    return dark && 8 - darkNeighbours < aLimit;
  });
}

}  // namespace glyphtide
