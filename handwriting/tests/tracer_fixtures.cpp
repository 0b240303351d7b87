/*
 * Drives a contour tracer through its image steps with fixed settings, and converts between text
 * rows, bitmaps, contours and byte masks so that tests can compare them. A traced outline goes
 * back to pixels by flattening its segments into straight edges, flipping y, and filling between
 * edge crossings on each pixel row. The resulting mask and the mask of a bitmap's ink share one
 * row-by-row layout, which lets them be compared byte by byte.
 */
#include "tracer_fixtures.h"

#include <algorithm>
#include <cmath>

namespace glyphtide::testing {

namespace {

struct TTraceEdge {
  TCoordinatePoint From;
  TCoordinatePoint To;
};

// Pixel coordinates (y down) of a point in glyph coordinates of the cell
// settings.
TCoordinatePoint ToPixel(const TCoordinatePoint& aPoint, int32_t aHeight) { return {aPoint.X, aHeight - aPoint.Y}; }

// Segments that are neither lines nor quadratics add no edges.
void AddFlattened(const TContourSegment& aSegment, int32_t aHeight, std::vector<TTraceEdge>& aEdges) {
  if (aSegment.SegmentType == stLine) {
    aEdges.push_back({ToPixel(aSegment.fPoint1, aHeight), ToPixel(aSegment.fPoint2, aHeight)});
    return;
  }
  if (aSegment.SegmentType != stQuadratic) return;
  const TBezierQuadratic curve = aSegment.ToBezierRecQuadratic();
  // Four pieces per unit of length, at least 8: a curve of length 10 becomes 40 edges, one of
  // length 1 still 8.
  const int pieces = std::max(8, int(std::ceil(curve.Length() * 4)));
  TCoordinatePoint previous = curve.PointA;
  for (int i = 1; i <= pieces; ++i) {
    const TCoordinatePoint next = QuadraticPointAt(curve, double(i) / pieces);
    aEdges.push_back({ToPixel(previous, aHeight), ToPixel(next, aHeight)});
    previous = next;
  }
}

// The pixel's luminance laid over white by its alpha.
int32_t CellGrey(TColor32 aColor) { return 255 - ((AlphaComponent(aColor) * (255 - PixelLuminance(aColor))) >> 8); }

}  // namespace

// The threshold matches the 159 in InkOf; change both together, or the ink mask no longer stands
// for what the tracer is told to trace.
void TTestTracer::UseCellSettings() {
  SetErode(0);
  SetThreshold(159);
  SetSmoothFilter(0);
  SetPixelTrace(false);
  SetInvertBitmap(false);
  SetMultiplier(1);
  SetGlyphPosition({0, 0});
  SetBitmapPositionOrigin(bpoLeftBottom);
  SetBitmapPositionType(bptImage);
}

void TTestTracer::TraceOnly() {
  Init();
  // The grid is tested after Init because the image steps are skipped when there is none.
  if (TheDynamicIntegerArray) TraceFromGreys();
}

void TTestTracer::TraceFromGreys() {
  ApplyThreshold();
  SmoothImage();
  ErodeOrDilate(Erode());
  ComputeEdgeFlags();
  TraceContours();
}

TContour& TTestTracer::AddPolygon(const std::vector<TCoordinatePoint>& aPoints) {
  TContour& contour = *AddTracedContour();
  for (const TCoordinatePoint& p : aPoints) AddTracedPoint(contour, p.X, p.Y);
  return contour;
}

TBitmap32 PictureFromRows(const std::vector<std::string>& aRows) {
  const int32_t height = int32_t(aRows.size());
  // The first row sets the width, so every other row must be at least as long; characters beyond
  // it are ignored.
  const int32_t width = aRows.empty() ? 0 : int32_t(aRows[0].size());
  TBitmap32 bitmap(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x)
      bitmap.SetPixel(x, y, aRows[size_t(y)][size_t(x)] == '#' ? clBlack32 : clWhite32);
  return bitmap;
}

TBitmap32 PictureWithBlock(int32_t aWidth, int32_t aHeight, int32_t aLeft, int32_t aTop, int32_t aRight,
                           int32_t aBottom, TColor32 aColor) {
  TBitmap32 bitmap(aWidth, aHeight);
  bitmap.Clear(clWhite32);
  // Right and bottom are exclusive: left 2 and right 5 colour columns 2, 3 and 4.
  for (int32_t y = aTop; y < aBottom; ++y)
    for (int32_t x = aLeft; x < aRight; ++x) bitmap.SetPixel(x, y, aColor);
  return bitmap;
}

std::vector<std::string> RowsOf(const TBitmap32& aBitmap) {
  std::vector<std::string> rows;
  for (int32_t y = 0; y < aBitmap.Height(); ++y) {
    std::string row;
    for (int32_t x = 0; x < aBitmap.Width(); ++x) row += aBitmap.Pixel(x, y) == clBlack32 ? '#' : '.';
    rows.push_back(row);
  }
  return rows;
}

std::vector<TCoordinatePoint> PointsOf(const TContour& aContour) {
  std::vector<TCoordinatePoint> points;
  for (const TTrueTypePoint* p : aContour) points.push_back(p->Coordinate);
  return points;
}

double SignedArea2(const TContour& aContour) {
  double sum = 0;
  for (int32_t i = 0; i < aContour.Count(); ++i) {
    const TCoordinatePoint& a = aContour.Items(i)->Coordinate;
    // The modulo closes the polygon from the last point to the first. The square (0,0), (1,0),
    // (1,1), (0,1) sums to 2, twice its area.
    const TCoordinatePoint& b = aContour.Items((i + 1) % aContour.Count())->Coordinate;
    sum += a.X * b.Y - b.X * a.Y;
  }
  return sum;
}

std::vector<uint8_t> FillGlyphContours(const TOutlineContours& aContours, int32_t aWidth, int32_t aHeight) {
  std::vector<TTraceEdge> edges;
  for (int32_t c = 0; c < aContours.Count(); ++c) {
    const TContour& contour = *aContours.Items(c);
    // The loop has no step of its own: GetSegment moves index on to the next segment.
    for (int32_t index = 0; index < contour.Count();) AddFlattened(contour.GetSegment(index), aHeight, edges);
  }
  std::vector<uint8_t> mask(size_t(aWidth) * size_t(aHeight), 0);
  std::vector<double> crossings;
  for (int32_t row = 0; row < aHeight; ++row) {
    const double y = row + 0.5;
    crossings.clear();
    for (const TTraceEdge& e : edges) {
      // Half-open in y, so a vertex lying exactly on the scan line counts once where an outline
      // passes through it. Horizontal edges never match, which keeps the division below from
      // dividing by zero.
      if ((e.From.Y <= y && y < e.To.Y) || (e.To.Y <= y && y < e.From.Y))
        crossings.push_back(e.From.X + (y - e.From.Y) * (e.To.X - e.From.X) / (e.To.Y - e.From.Y));
    }
    std::sort(crossings.begin(), crossings.end());
    for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
      // A pixel is filled when its centre lies from the first crossing up to, but not including,
      // the second: crossings 2.3 and 5.5 give from 2 and to 5, so pixels 2, 3 and 4.
      const int32_t from = std::max(0, int32_t(std::ceil(crossings[i] - 0.5)));
      const int32_t to = std::min(aWidth, int32_t(std::ceil(crossings[i + 1] - 0.5)));
      for (int32_t x = from; x < to; ++x) mask[size_t(row) * size_t(aWidth) + size_t(x)] = 1;
    }
  }
  return mask;
}

std::vector<uint8_t> InkOf(const TBitmap32& aBitmap) {
  // Fully transparent pixels come out as grey 255 whatever their colour, so they are not ink.
  std::vector<uint8_t> ink(size_t(aBitmap.Width()) * size_t(aBitmap.Height()), 0);
  for (int32_t y = 0; y < aBitmap.Height(); ++y)
    for (int32_t x = 0; x < aBitmap.Width(); ++x)
      ink[size_t(y) * size_t(aBitmap.Width()) + size_t(x)] = CellGrey(aBitmap.Pixel(x, y)) <= 159 ? 1 : 0;
  return ink;
}

double XorShare(const std::vector<uint8_t>& aInk, const std::vector<uint8_t>& aFilled) {
  size_t differing = 0, ink = 0;
  for (size_t i = 0; i < aInk.size() && i < aFilled.size(); ++i) {
    differing += aInk[i] != aFilled[i];
    ink += aInk[i];
  }
  // With no ink in aInk the share is 0, even if aFilled has some. Otherwise 3 differing pixels
  // over 200 of ink give 0.015, and the result can exceed 1.
  return ink == 0 ? 0 : double(differing) / double(ink);
}

}  // namespace glyphtide::testing
