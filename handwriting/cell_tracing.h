// Tracing one filtered cell into glyph contours through the bitmap tracer.
#pragma once

#include <cstdint>
#include <memory>

#include "geometry/outline_contours.h"
#include "outline/drawing/bitmap32.h"

namespace glyphtide {

// The tracer multiplies the glyph scale by this: a pixel becomes s x 1.5 units.
constexpr double kCellTraceFactor = 1.5;
// The tracer's threshold for cells: grey values up to it are ink.
constexpr int32_t kCellTraceThreshold = 159;

// Font units per pixel before the tracer's factor for a template of aRows
// rows whose cell area is aCellAreaHeight pixels tall:
// R x 2867.2 / E x 1.25 x scale / 100.
double CellGlyphScale(int32_t aRows, double aCellAreaHeight, double aScalePercent);

// The cell's ink as contours, aScale x kCellTraceFactor units per pixel, x
// from the cell's left edge and y = 0 aBaselineOffset pixels above the
// cell's bottom edge. Empty for a cell without ink.
std::unique_ptr<TOutlineContours> TraceCell(const TBitmap32& aCell, double aScale, double aBaselineOffset);

}  // namespace glyphtide
