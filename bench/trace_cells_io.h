// Pictures in and outlines out for the trace_cells program: PBM pictures
// (plain and raw) read into the page bitmap, and traced contours written
// as an SVG path in pixel coordinates.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "geometry/outline_contours.h"
#include "outline/drawing/bitmap32.h"
#include "handwriting/bitmap_to_contours.h"

namespace glyphtide {

// A P1 or P4 picture: 1 is black ink on white. Raises EInvalidGraphic for
// anything else and for truncated data, before allocating the pixels.
void LoadPbmPicture(TBitmap32& aPicture, const std::filesystem::path& aFileName);

// One filled path of all contours; the contours are in glyph coordinates
// with one unit per pixel and y up from the picture's lower edge, so y is
// flipped back to the picture's own y down. The view box is the picture.
std::string ContoursToSvg(const TOutlineContours& aContours, int32_t aWidth, int32_t aHeight);

// Every contour as lines "x y on" (on 1 for an on-curve point) in the
// picture's own coordinates (y down), a line "Z" after each contour: the
// points as the glyph stores them.
std::string ContoursToPointText(const TOutlineContours& aContours, int32_t aHeight);

// The tracer set up as the cells-to-glyphs step traces a cell: threshold
// 159, no erosion, smoothing or scaling, the picture's own pixel grid with
// y up from its lower edge.
void ConfigureForCells(TBitmapToContours& aTracer);

}  // namespace glyphtide
