// Small grey patches read off a located page and compared with patches
// drawn the way the template prints: where a page point lies, how dark the
// page is around it, and how well two patches correlate over small shifts.
// The page's captions and its header are told apart this way.
#pragma once

#include <cstdint>

#include "handwriting/caption_rendering.h"
#include "handwriting/page_analysis.h"
#include "outline/drawing/bitmap32.h"

namespace glyphtide {

struct TPagePoint {
  double X = 0, Y = 0;
};

// The frame's width in page units (hundredths of a millimetre) on letter
// paper with the default print margins; A4 differs by 3 %, which the
// scales of the comparisons absorb.
constexpr double kFrameWidthUnits = 17780;
constexpr double kUnitsPerPoint = 2540.0 / 72;

double PointDistance(const TFrameCorner& a, const TFrameCorner& b);
// Pixels per page unit of a located cell area, from its width.
double PixelsPerUnit(const TFrameRecord& aCellArea);
// Bilinear position of cell-area fraction (fx, fy); fractions outside 0..1
// reach past the cell area along its sides (the header lies at fy < 0).
TPagePoint CellAreaPoint(const TFrameRecord& aCellArea, double fx, double fy);
// Mean darkness 0..1 of the page's pixels within aRadius of p; 0 outside
// the page.
float DarknessAround(const TBitmap32& aPage, const TPagePoint& p, int32_t aRadius);
// A [1 2 1] blur both ways.
void BlurSamples(TSamplePatch& aPatch);

struct TPatchMoments {
  double Mean = 0, Deviation = 0;
};
TPatchMoments MomentsOf(const TSamplePatch& aPatch);

// A read patch with less spread counts as this much (noise is no text).
constexpr double kReadDeviationFloor = 0.02;

// The best normalised correlation of a read and a drawn patch of one size
// over shifts of the drawing up to aShiftX, aShiftY samples each way
// (every second shift first, then around the best); drawn ink shifted out
// of the window is blank margin. 0 for patches of other sizes.
double BestShiftedCorrelation(const TSamplePatch& aRead, const TSamplePatch& aDrawn, int32_t aShiftX,
                              int32_t aShiftY);

}  // namespace glyphtide
