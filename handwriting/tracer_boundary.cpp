// The boundary walk over the edge flags: one closed lattice polygon per ink
// boundary, one point per unit step, ink on the right-hand side (y down).
#include "handwriting/bitmap_to_contours.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace glyphtide {

namespace {

// Tracing states are the pixel corners: 0 top-left, 1 top-right,
// 2 bottom-right, 3 bottom-left.
constexpr int32_t kCornerBit[4] = {2, 8, 32, 128};
constexpr int32_t kCornerDx[4] = {0, 1, 1, 0};
constexpr int32_t kCornerDy[4] = {0, 0, 1, 1};
// The pixel tested from each state, and the state taken when it is ink.
constexpr int32_t kStepDx[4] = {0, 1, 0, -1};
constexpr int32_t kStepDy[4] = {-1, 0, 1, 0};
constexpr int32_t kStateAfterMove[4] = {3, 0, 1, 2};

int32_t StartState(int32_t aValue) {
  if (aValue & 2) return 0;
  if (aValue & 8) return 1;
  if (aValue & 128) return 3;
  return 2;
}

}  // namespace

TContour* TBitmapToContours::AddTracedContour() {
  auto contour = std::make_unique<TContour>(bcQuadraticTTF);
  contour->SetOwnsObjects(false);
  return fContours->Add(std::move(contour));
}

TAdvancedTrueTypePoint* TBitmapToContours::AddTracedPoint(TContour& aContour, double X, double Y) {
  TAdvancedTrueTypePoint& point = fTracedPoints.emplace_back(TCoordinatePoint{X, Y}, true);
  aContour.Add(&point);
  return &point;
}

// Every pixel may start a contour, the last column and the last row too:
// outside the grid counts as background, so their corners carry flags
// like any other.
void TBitmapToContours::TraceContours() {
  TDynamicIntegerArray& grid = *TheDynamicIntegerArray;
  const int32_t width = grid.Rows(), height = grid.Columns();
  // Each corner is consumed once; the bound only guards against a grid
  // whose flags do not describe boundaries.
  const int64_t maxSteps = 4 * int64_t{width} * int64_t{height} + 4;
  for (int32_t startY = 0; startY < height; ++startY) {
    const int32_t* line = grid.ColumnCells(startY);
    for (int32_t startX = 0; startX < width; ++startX) {
#ifdef __SSE2__
      // Four cells at a time while none has a corner left.
      while (startX % 4 == 0 && startX + 4 <= width &&
             _mm_movemask_epi8(_mm_cmpgt_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line + startX)),
                                               _mm_set1_epi32(1))) == 0)
        startX += 4;
      if (startX >= width) break;
#endif
      if (line[startX] <= 1) continue;
      const int32_t startState = StartState(grid.Cell(startX, startY));
      TContour& contour = *AddTracedContour();
      int32_t x = startX, y = startY, state = startState;
      for (int64_t step = 0; step < maxSteps; ++step) {
        const double px = x + kCornerDx[state], py = y + kCornerDy[state];
        if (contour.IsEmpty() || !(contour.Last()->Coordinate == TCoordinatePoint{px, py} ||
                                   contour.First()->Coordinate == TCoordinatePoint{px, py}))
          AddTracedPoint(contour, px, py);
        if (x == startX && y == startY && state == startState && contour.Count() > 1) break;
        const int32_t value = grid.Cell(x, y) - kCornerBit[state];
        grid.Cell(x, y) = value;
        if (value < 1) break;
        const int32_t nx = x + kStepDx[state], ny = y + kStepDy[state];
        if (grid.GetValue(nx, ny) > 0) {
          x = nx;
          y = ny;
          state = kStateAfterMove[state];
        } else {
          state = (state + 1) % 4;
        }
      }
    }
  }
}

void TBitmapToContours::FilterContoursByPointCount() {
  for (int32_t i = fContours->Count() - 1; i >= 0; --i) {
    const int32_t count = fContours->Items(i)->Count();
    if (count < FMinimumPointsInCountour || count > FMaximumPointsInCountour) fContours->Delete(i);
  }
}

void TBitmapToContours::KeepTracedContours() {
  auto kept = std::make_unique<TOutlineContours>();
  for (int32_t i = 0; i < fContours->Count(); ++i) {
    TContour& contour = *kept->Add(std::make_unique<TContour>(bcQuadraticTTF));
    for (const TTrueTypePoint* point : *fContours->Items(i)) contour.AddNewCoordinatePoint(point->Coordinate, true);
  }
  fContours = std::move(kept);
  fTracedPoints.clear();
}

}  // namespace glyphtide
