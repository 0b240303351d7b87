// Helpers of the tracer tests: the tracer with its steps opened up, small
// pictures drawn from text rows, and the fill of traced contours back into
// pixels.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "handwriting/bitmap_to_contours.h"

namespace glyphtide::testing {

class TTestTracer : public TBitmapToContours {
 public:
  using TBitmapToContours::AddTracedContour;
  using TBitmapToContours::AddTracedPoint;
  using TBitmapToContours::CalculateGlyphCoordinates;
  using TBitmapToContours::FitAccepted;
  using TBitmapToContours::FitQuadraticSegments;
  using TBitmapToContours::FitSpan;
  using TBitmapToContours::MarkCornerPoints;
  using TBitmapToContours::MeasureFitError;
  using TBitmapToContours::NearestPointOnQuadratic;
  using TBitmapToContours::SearchControlPoint;

  // The tracer's settings of the cells-to-glyphs step, with one font unit
  // per pixel: the glyph coordinates are then (x, height - y).
  void UseCellSettings();
  void SetWorkSize(int32_t aWidth, int32_t aHeight) {
    fSourceWidth = aWidth;
    fSourceHeight = aHeight;
  }
  // Init and the image steps up to the boundary walk: Contours then holds
  // the lattice polygons in pixel coordinates.
  void TraceOnly();
  // The image steps up to the boundary walk on the grid as it stands.
  void TraceFromGreys();
  int32_t GridValue(int32_t x, int32_t y) const { return TheDynamicIntegerArray->GetValue(x, y); }
  void SetGridValue(int32_t x, int32_t y, int32_t aValue) { TheDynamicIntegerArray->SetValue(x, y, aValue); }
  // A traced contour through the points, none of them marked.
  TContour& AddPolygon(const std::vector<TCoordinatePoint>& aPoints);
};

// '#' is black ink, everything else white.
TBitmap32 PictureFromRows(const std::vector<std::string>& aRows);
// A white picture with a filled rectangle of the colour.
TBitmap32 PictureWithBlock(int32_t aWidth, int32_t aHeight, int32_t aLeft, int32_t aTop, int32_t aRight,
                           int32_t aBottom, TColor32 aColor);
// '#' where a pixel is black, '.' elsewhere.
std::vector<std::string> RowsOf(const TBitmap32& aBitmap);

std::vector<TCoordinatePoint> PointsOf(const TContour& aContour);
// Twice the signed area of the polygon through the points (the shoelace
// sum); its sign is the turning sense.
double SignedArea2(const TContour& aContour);

// The ink of contours in glyph coordinates of the cell settings, filled at
// pixel centres with the even-odd rule, curves flattened: one byte per
// pixel, 1 for ink.
std::vector<uint8_t> FillGlyphContours(const TOutlineContours& aContours, int32_t aWidth, int32_t aHeight);
// 1 for each pixel that the cell settings take for ink.
std::vector<uint8_t> InkOf(const TBitmap32& aBitmap);
// The pixels where the two masks differ, as a share of the ink pixels of aInk.
double XorShare(const std::vector<uint8_t>& aInk, const std::vector<uint8_t>& aFilled);

}  // namespace glyphtide::testing
