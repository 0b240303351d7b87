/*
 * Turns a scanned template page into a coordinate system for its cells. A threshold is chosen from
 * the page's centre, the frame component is painted alone into a black and white grid, and
 * diagonal scans of that grid give the frame's four corners. These corners yield the skew and are
 * then replaced by those of the cell area, on which MapCellPoint places grid fractions.
 * CellAreaUsable is the check to make before cells are cut from the record.
 */
#include "handwriting/page_analysis.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "foundation/rounding.h"
#include "geometry/intersecting.h"
#include "handwriting/frame_component_search.h"

namespace glyphtide {

namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

// Greys have nearly equal channels, so a gap above 32 between two of them marks a colour: (200,
// 190, 160) counts with its gap of 40, while (200, 180, 170) does not.
bool Coloured(TColor32 c) {
  const int32_t r = RedComponent(c), g = GreenComponent(c), b = BlueComponent(c);
  return std::abs(r - g) > 32 || std::abs(r - b) > 32 || std::abs(b - g) > 32;
}

// Number of black grid pixels in the (2r + 1)-square around (x, y).
int32_t DarkInSquare(const TBlackAndWhiteGrid& aGrid, int32_t x, int32_t y, int32_t r) {
  // With a radius above 0 the square reaches past the grid near its edges, so points outside the
  // page are asked for as well.
  int32_t n = 0;
  for (int32_t dy = -r; dy <= r; ++dy)
    for (int32_t dx = -r; dx <= r; ++dx) n += aGrid.IsBlackS(x + dx, y + dy);
  return n;
}

// The k-th point of diagonal i of a corner (k = 0 on the page's top or bottom edge).
TNeigboursItem DiagonalPoint(TFrameCornerType aCorner, int32_t w, int32_t h, int32_t i, int32_t k) {
  // Diagonal 3 of the top left corner runs (3, 0), (2, 1), (1, 2), (0, 3). The other corners
  // mirror this, so a larger i lies farther from the corner.
  switch (aCorner) {
    case fctTopLeft:
      return {i - k, k};
    case fctBottomLeft:
      return {i - k, h - 1 - k};
    case fctTopRight:
      return {w - 1 - i + k, k};
    case fctBottomRight:
      return {w - 1 - i + k, h - 1 - k};
  }
  return {};
}

TCoordinatePoint PointOf(const TFrameCorner& c) { return {double(c.X), double(c.Y)}; }

double BearingDegrees(const TFrameCorner& a, const TFrameCorner& b) {
  return CoordinateBearing(PointOf(a), PointOf(b)) * kDegreesPerRadian;
}

double FrameSkew(const TFrameRecord& f) {
  const std::array<double, 4> a = {BearingDegrees(f.TopLeft, f.BottomLeft), BearingDegrees(f.TopRight, f.BottomRight),
                                   BearingDegrees(f.TopLeft, f.TopRight) - 90,
                                   BearingDegrees(f.BottomLeft, f.BottomRight) - 90};
  const double mean = (a[0] + a[1] + a[2] + a[3]) / 4;
  double skew = 0;
  for (double v : a) skew = std::max(skew, std::abs(mean - v));
  return skew;
}

TCoordinatePoint Lerp(const TCoordinatePoint& a, const TCoordinatePoint& b, double t) {
  return {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t};
}

double Cross(const TCoordinatePoint& o, const TCoordinatePoint& a, const TCoordinatePoint& b) {
  return (a.X - o.X) * (b.Y - o.Y) - (a.Y - o.Y) * (b.X - o.X);
}

}  // namespace

int32_t DetectPageThreshold(const TBitmap32& aPage) {
  const int32_t w = aPage.Width(), h = aPage.Height();
  if (w == 0 || h == 0) return 128;
  // Only the middle half in each direction is sampled, which keeps the page's margins out. The
  // upper bounds are clamped because the loops include them: a width of 1 would otherwise read
  // column 1.
  const int32_t x0 = RoundToInt(0.25 * w), x1 = std::min(RoundToInt(0.75 * w), w - 1);
  const int32_t y0 = RoundToInt(0.25 * h), y1 = std::min(RoundToInt(0.75 * h), h - 1);
  int64_t light = 0, lightSum = 0, lightColoured = 0, middle = 0, middleColoured = 0;
  // The paper is mostly one colour: the last colour's values are kept.
  TColor32 last = aPage.Pixel(x0, y0);
  int32_t v = PixelLuminance(last);
  bool coloured = Coloured(last);
  for (int32_t y = y0; y <= y1; ++y) {
    const TColor32* row = aPage.ScanLine(y);
    for (int32_t x = x0; x <= x1; ++x) {
      const TColor32 c = row[x];
      if (c != last) {
        last = c;
        v = PixelLuminance(c);
        coloured = Coloured(c);
      }
      // Pixels of luminance 80 or less count in neither group, so dark ink does not pull down the
      // mean of the light ones.
      if (v > 160) {
        ++light;
        lightSum += v;
        lightColoured += coloured;
      } else if (v > 80) {
        ++middle;
        middleColoured += coloured;
      }
    }
  }
  // This return also protects the divisions by light below.
  if (light == 0) return 128;
  const int64_t mean = lightSum / light;
  if (mean < 224) return 130;
  const bool bright = mean > 239;
  // More than 1% coloured light pixels lowers the threshold. With a mean of 245, 3% coloured light
  // pixels and 60% coloured middle pixels the result is 170; without the colour it would be 200.
  if (double(lightColoured) / double(light) > 0.01 && middle > 0) {
    if (double(middleColoured) / double(middle) > 0.5) return bright ? 170 : 150;
    return bright ? 150 : 140;
  }
  return bright ? 200 : 170;
}

TFrameComponent FindTemplateFrame(const TBitmap32& aPage, TBlackAndWhiteGrid& aGrid, int32_t aLimit,
                                  const std::function<bool()>& aStopped) {
  const int32_t w = aPage.Width(), h = aPage.Height();
  if (w == 0 || h == 0 || aGrid.Width() != w || aGrid.Height() != h) return {};
  // The grid is whitened before the search, so a stopped or fruitless search leaves no earlier
  // frame in it.
  aGrid.Clear(clWhite32);
  TFrameComponentSearch search(aPage, aLimit);
  const TFrameComponent frame = search.Search(aStopped);
  if (frame.Count == 0) return {};
  // Painting just the winning component keeps handwriting and stray marks out of the corner scans.
  // Both ends of a run belong to it.
  for (const TFrameComponentSearch::TRun& run : search.FrameRuns())
    for (int32_t x = run.First; x <= run.Last; ++x) aGrid.SetPixel(x, run.Y, clBlack32);
  return frame;
}

TFrameCorner ScanCornerDiagonal(TFrameCornerType aCorner, const TBlackAndWhiteGrid& aGrid, int32_t aRadius,
                                int32_t aSearchLength) {
  const int32_t w = aGrid.Width(), h = aGrid.Height();
  const int32_t side = 2 * aRadius + 1;
  // Radius 0 needs one black pixel, as 1 exceeds 0.8. Radius 1 needs 8 of 9, as the limit is 7.2.
  const double needed = 0.8 * side * side;
  for (int32_t i = 0; i <= aSearchLength; ++i) {
    TFrameCorner hit;
    int32_t hitDark = 0;
    // Only the part of the diagonal inside the page.
    const int32_t kFirst = std::max(0, i - (w - 1)), kLast = std::min(i, h - 1);
    for (int32_t k = kFirst; k <= kLast; ++k) {
      const TNeigboursItem p = DiagonalPoint(aCorner, w, h, i, k);
      const int32_t n = DarkInSquare(aGrid, p.xCount, p.yCount, aRadius);
      // Within one diagonal the darkest square wins, and on a tie the one nearest the page's top
      // or bottom edge stays. The scan ends at the first diagonal with a hit.
      if (n > needed && (!hit.Found || n > hitDark)) {
        hit = {true, p.xCount, p.yCount};
        hitDark = n;
      }
    }
    if (hit.Found) return hit;
  }
  return {};
}

TFrameRecord FindFrameCorners(TBlackAndWhiteGrid& aGrid, double aHeader) {
  aGrid.SetOuterColor(clWhite32);
  TFrameRecord f;
  if (aGrid.Empty()) return f;
  const int32_t n = RoundToInt(0.7 * std::max(aGrid.Width(), aGrid.Height()));
  f.TopLeft = ScanCornerDiagonal(fctTopLeft, aGrid, 0, n);
  f.BottomLeft = ScanCornerDiagonal(fctBottomLeft, aGrid, 0, n);
  f.TopRight = ScanCornerDiagonal(fctTopRight, aGrid, 0, n);
  f.BottomRight = ScanCornerDiagonal(fctBottomRight, aGrid, 0, n);
  f.Valid = f.TopLeft.Found && f.BottomLeft.Found && f.TopRight.Found && f.BottomRight.Found;
  if (!f.Valid) return f;
  // The skew has to be taken here, while the record still holds the frame's own corners.
  f.Skew = FrameSkew(f);
  // All four points are mapped before a corner is overwritten, because MapCellPoint reads these
  // same corners. With an upright frame from (100, 100) to (1100, 1100) and a header of 0.2, the
  // new top left is (101, 300).
  const auto tl = MapCellPoint(f, 0.001, aHeader), tr = MapCellPoint(f, 0.999, aHeader);
  const auto bl = MapCellPoint(f, 0.001, 1.0), br = MapCellPoint(f, 0.999, 1.0);
  if (!tl || !tr || !bl || !br) {
    // Valid stays true here and the corners remain those of the frame, so a caller has to test
    // Unmapped too.
    f.Unmapped = true;
    return f;
  }
  auto corner = [](const TCoordinatePoint& p) { return TFrameCorner{true, RoundToInt(p.X), RoundToInt(p.Y)}; };
  f.TopLeft = corner(*tl);
  f.TopRight = corner(*tr);
  f.BottomLeft = corner(*bl);
  f.BottomRight = corner(*br);
  return f;
}

std::optional<TCoordinatePoint> MapCellPoint(const TFrameRecord& aFrame, double x, double y) {
  const TCoordinatePoint tl = PointOf(aFrame.TopLeft), bl = PointOf(aFrame.BottomLeft);
  const TCoordinatePoint tr = PointOf(aFrame.TopRight), br = PointOf(aFrame.BottomRight);
  // One line joins the points at height y on the two sides, the other the points at x on the top
  // and bottom edges. For corners (0, 0), (100, 0), (200, 100), (0, 100) the fractions 0.5 and 0.5
  // give (75, 50).
  const TLineDouble across = {Lerp(tl, bl, y), Lerp(tr, br, y)};
  const TLineDouble down = {Lerp(tl, tr, x), Lerp(bl, br, x)};
  TCoordinatePoint cross;
  bool sameLine = false;
  // Coinciding lines have no single crossing point either.
  if (!TIntersecting::IntersectingFullLines(across, down, cross, sameLine) || sameLine) return std::nullopt;
  if (!std::isfinite(cross.X) || !std::isfinite(cross.Y)) return std::nullopt;
  return cross;
}

bool CellAreaUsable(const TFrameRecord& aFrame, int32_t aRows) {
  if (!aFrame.Valid || aFrame.Unmapped || aRows < 1) return false;
  const std::array<TCoordinatePoint, 4> q = {PointOf(aFrame.TopLeft), PointOf(aFrame.TopRight),
                                             PointOf(aFrame.BottomRight), PointOf(aFrame.BottomLeft)};
  int32_t sign = 0;
  for (size_t i = 0; i < 4; ++i) {
    // The corners are taken in order around the outline, so a convex shape turns the same way at
    // each one. Crossed corners give mixed signs, and three corners on one line give 0.
    const double c = Cross(q[i], q[(i + 1) % 4], q[(i + 2) % 4]);
    if (c == 0) return false;
    const int32_t s = c > 0 ? 1 : -1;
    if (sign != 0 && s != sign) return false;
    sign = s;
  }
  // The height is measured along the left side: 19.5 pixels for 20 rows is 0.975 per row and
  // fails.
  const double height = CoordinateDistance(q[0], q[3]);
  return height / aRows >= 1.0;
}

}  // namespace glyphtide
