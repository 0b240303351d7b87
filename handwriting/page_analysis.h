// Page analysis of a filled-in template page: the black threshold of the
// page, the printed frame (the largest dark component reaching into the
// page's centre), its four outer corners, how far it departs from a
// rectangle, and the mapping of cell-grid fractions to page pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "fontdata/coordinate_point.h"
#include "handwriting/black_and_white_grid.h"
#include "outline/drawing/bitmap32.h"

namespace glyphtide {

// One pixel position of the fill stack.
struct TNeigboursItem {
  int32_t xCount = 0;
  int32_t yCount = 0;
};
// The explicit last-in-first-out stack of the fills.
using TProcessBlackNeigboursList = std::vector<TNeigboursItem>;

// The frame search's result; Count 0 means not found.
struct TFrameComponent {
  int32_t StartX = 0;
  int32_t StartY = 0;
  int64_t Count = 0;
  int32_t MinX = 0;
  int32_t MaxX = 0;
  int32_t MinY = 0;
  int32_t MaxY = 0;
  bool TouchesCentre = false;
};

struct TFrameCorner {
  bool Found = false;
  int32_t X = 0;
  int32_t Y = 0;
};

enum TFrameCornerType { fctTopLeft = 0, fctBottomLeft = 1, fctTopRight = 2, fctBottomRight = 3 };

// After FindFrameCorners the corners are those of the cell area below the
// page header, not of the frame.
struct TFrameRecord {
  bool Valid = false;
  double Skew = 0;  // degrees
  TFrameCorner TopLeft, BottomLeft, TopRight, BottomRight;
  // A corner of the cell area could not be mapped (parallel lines).
  bool Unmapped = false;
};

// Skews from this many degrees on fail the page.
constexpr double kMaxFrameSkew = 0.75;

// The darkness limit of frame pixels for the page threshold T.
constexpr int32_t BlackThresholdCorners(int32_t aThreshold) {
  return aThreshold < 200 ? (aThreshold + 200) / 2 : aThreshold + 1;
}

// A threshold 0..255 from the light and middle pixels of the page's centre.
int32_t DetectPageThreshold(const TBitmap32& aPage);

// Finds the frame with the darkness limit aLimit and leaves it, and only
// it, black in aGrid (sized to the page by the caller); not found leaves
// aGrid white. aStopped is asked before each pixel row; when it answers
// true the search gives not found.
TFrameComponent FindTemplateFrame(const TBitmap32& aPage, TBlackAndWhiteGrid& aGrid, int32_t aLimit,
                                  const std::function<bool()>& aStopped = {});

// Walks the diagonals of one page corner for the first frame pixel; a
// point hits when more than 0.8 of its (2r + 1)-square is black in aGrid.
TFrameCorner ScanCornerDiagonal(TFrameCornerType aCorner, const TBlackAndWhiteGrid& aGrid, int32_t aRadius,
                                int32_t aSearchLength);

// The frame's corners, its skew, then the corners of the cell area below
// the header fraction aHeader (0..1) of the frame.
TFrameRecord FindFrameCorners(TBlackAndWhiteGrid& aGrid, double aHeader);

// The page point of grid fraction (x across, y down) of the record's
// quadrilateral; none when the two lines are parallel.
std::optional<TCoordinatePoint> MapCellPoint(const TFrameRecord& aFrame, double x, double y);

// The cell area is a strictly convex quadrilateral, turning one way, with
// at least one pixel of height per cell row: anything else cannot be cut
// into cells.
bool CellAreaUsable(const TFrameRecord& aFrame, int32_t aRows);

}  // namespace glyphtide
