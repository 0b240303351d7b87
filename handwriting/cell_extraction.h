// Cutting one cell out of a template page: the writing area's pixels, the
// ink that leaves it into the cell's margin (but not the printed frame),
// and the cell filter (black and white, or without one the ink's greys kept
// for the tracer).
#pragma once

#include <array>
#include <cstdint>

#include "fontdata/coordinate_point.h"
#include "handwriting/black_and_white_grid.h"
#include "outline/drawing/bitmap32.h"

namespace glyphtide {

// The cell filter of a generation.
enum TSmoothType : int32_t { stNone = 0, stSmooth = 1, stSuper = 2, stExtreme = 3 };

// Ink drawn into a cell by the ink fill.
constexpr TColor32 kFloodInkColor = 0xFF007F00;

// A convex quadrilateral in page pixels: top-left, top-right, bottom-right,
// bottom-left. Its region holds the pixels whose centres lie inside or on it.
class TCellQuad {
 public:
  TCellQuad() = default;
  explicit TCellQuad(const std::array<TCoordinatePoint, 4>& aPoints);
  const std::array<TCoordinatePoint, 4>& Points() const { return fPoints; }
  // The corners rounded to pixels, as the region is built from them.
  TCellQuad Rounded() const;
  bool ContainsPixel(int32_t x, int32_t y) const;
  // The pixels of row y from aLeft up to aRight (exclusive) that
  // ContainsPixel holds: aFirst up to aEnd, empty when aFirst == aEnd.
  void RowSpan(int32_t y, int32_t aLeft, int32_t aRight, int32_t& aFirst, int32_t& aEnd) const;

 private:
  bool InsideEdge(size_t aEdge, int32_t x, int32_t y) const;

  std::array<TCoordinatePoint, 4> fPoints{};
  double fSense = 1;  // the turning sense, so both orders are inside-out safe
};

// The pixel box of a quadrilateral: round(min) .. round(max), right and
// bottom exclusive.
struct TCellBox {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
};
TCellBox CellBoxOf(const TCellQuad& aQuad);

// Fills aCell from the page: the inner region's pixels, the ink connected
// to them inside the outer region (not the frame in aMask), then the
// filter. Without a filter the pixels keep their greys, with the ink (dark
// below aThreshold) at or below the tracer's cell threshold and the rest
// above it. An empty box, or one reaching beyond the page, gives an empty
// (white) cell of no size.
void ExtractCellBitmap(TBitmap32& aCell, const TBitmap32& aPage, const TBlackAndWhiteGrid& aMask,
                       const TCellQuad& aOuter, const TCellQuad& aInner, int32_t aThreshold, TSmoothType aFilter);

// Adds to aCell the page ink connected to its dark pixels through the
// outer region, skipping the printed frame of aMask.
void FloodFillInk(TBitmap32& aCell, const TBitmap32& aPage, const TBlackAndWhiteGrid& aMask, int32_t aBoxLeft,
                  int32_t aBoxTop, const TCellQuad& aOuter, int32_t aThreshold);

// Rewrites every pixel of aDestination black or white from aSource (of the
// same size); stExtreme uses aSource as its second work bitmap.
void FilterCellBitmap(TBitmap32& aSource, TBitmap32& aDestination, int32_t aThreshold, TSmoothType aFilter);

// One growing or shrinking pass: a pixel changes when at least aLimit of
// its 8 neighbours are of the other kind.
enum TNeighbourPassMode { npmGrow, npmShrink };
void NeighbourCountPass(TNeighbourPassMode aMode, const TBitmap32& aSource, TBitmap32& aDestination,
                        int32_t aThreshold, int32_t aLimit);

}  // namespace glyphtide
