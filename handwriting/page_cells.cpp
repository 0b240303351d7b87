/*
 * Cuts the cells of a page one by one and passes their traced outlines to the target. Template and
 * frame first give the page's fixed values, from which the corner points of a cell are mapped to
 * page pixels, its bitmap is extracted, and the tracing runs either at once or in a pool. Pooled
 * results wait in a first-in-first-out queue that the page thread empties, so the target sees the
 * same order both ways. The cell bitmap and the page values are members reused from cell to cell.
 */
#include "handwriting/page_cells.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "foundation/rounding.h"
#include "handwriting/cell_tracing.h"
#include "handwriting/font_template.h"
#include "handwriting/generation_errors.h"

namespace glyphtide {

// One cell in page pixels. A negative code point means that the cell is shown but yields no glyph.
struct TPageCells::TCellGeometry {
  TCellQuad Outer;
  TCellQuad Inner;
  TCoordinatePoint Baseline;
  int32_t Codepoint = -1;
  bool Signature = false;
};

namespace {

// Cells cut but not yet handed on, per trace thread.
constexpr size_t kCellsAheadPerThread = 2;

TCoordinatePoint PointOf(const TFrameCorner& c) { return {double(c.X), double(c.Y)}; }

}  // namespace

TPageCellValues PageCellValues(const TFontTemplate& aTemplate, const TFrameRecord& aFrame, double aScalePercent) {
  TPageCellValues v;
  // More skew pushes the inner area farther from the cell's sides: a skew of 0.3 gives 0.016 and
  // 0.6 gives 0.024, while 0.25 or less keeps the default of 0.008.
  if (aFrame.Skew > 0.5)
    v.Margin = 0.024;
  else if (aFrame.Skew > 0.25)
    v.Margin = 0.016;
  v.AreaHeight = CoordinateDistance(PointOf(aFrame.TopLeft), PointOf(aFrame.BottomLeft));
  v.Scale = CellGlyphScale(aTemplate.TableRows, v.AreaHeight, aScalePercent);
  // The caption is a percentage of one cell, but the mapping works in fractions of the whole area.
  // A 20% caption on top with 10 rows therefore becomes 0.02. Positions other than 0 to 3 reserve
  // no strip.
  const double caption = aTemplate.CellRatioCaption / 100.0;
  switch (aTemplate.CellCaptionPosition) {
    case 0:
      v.CapTop = caption / aTemplate.TableRows;
      break;
    case 1:
      v.CapLeft = caption / aTemplate.TableColumns;
      break;
    case 2:
      v.CapBottom = caption / aTemplate.TableRows;
      break;
    case 3:
      v.CapRight = caption / aTemplate.TableColumns;
      break;
    default:
      break;
  }
  return v;
}

TPageCells::TPageCells(IGenerationRun& aRun, ICellGlyphTarget& aTarget, TSmoothType aFilter, double aScalePercent,
                       int32_t aTraceThreads)
    : fRun(aRun), fTarget(aTarget), fFilter(aFilter), fScalePercent(aScalePercent), fTraceThreads(aTraceThreads) {
  // Without a pool, ProcessCell traces on the calling thread and the queue stays empty.
  if (aTraceThreads > 1) fPool = std::make_unique<TCellTracePool>(aTraceThreads);
}

void TPageCells::ProcessCells(const TBitmap32& aPage, const TBlackAndWhiteGrid& aMask, const TFrameRecord& aFrame) {
  // This call can return early on a stop or an unmapped point. Emptying the queue afterwards means
  // that no cell of this page is still pending when the next one starts.
  ProcessCellsOfPage(aPage, aMask, aFrame);
  AddAllPending();
}

void TPageCells::ProcessCellsOfPage(const TBitmap32& aPage, const TBlackAndWhiteGrid& aMask,
                                    const TFrameRecord& aFrame) {
  const TFontTemplate& t = fRun.Template();
  const int32_t columns = t.TableColumns, rows = t.TableRows, page = fRun.CurrentPageIndex();
  // The bar follows the pages in the order they come, whichever template
  // page each one is.
  const int32_t order = std::clamp(fRun.ProgressPageIndex(), 1, std::max(1, t.NumPages()));
  // The cell geometry and the tracing below read these values, so they must be set before the
  // first cell.
  fValues = PageCellValues(t, aFrame, fScalePercent);
  const int64_t cellsInRun = int64_t(columns) * rows * t.NumPages();
  for (int32_t i = 0; i < rows; ++i) {
    for (int32_t j = 0; j < columns; ++j) {
      if (fRun.Stopped()) return;
      // Part 0 is the signature's first cell and stands for the whole span. Higher parts are
      // already covered by it, and negative ones are ordinary cells.
      const int32_t part = t.PartOfSignature(page, j, i);
      if (part > 0) continue;
      // The bar moves from 10 towards 45. With 10 columns, 8 rows and 2 pages, column 4 of row 3
      // on the second page has 114 of 160 cells before it, which gives 10 + 24 = 34.
      const int64_t done = j + int64_t(columns) * (i + int64_t(rows) * (order - 1));
      fRun.ReportProgress(part == 0 ? u"Processing signature" : u"Processing individual characters",
                          10 + int32_t(done * 35 / cellsInRun));
      fRun.CellPause();
      TCellGeometry cell;
      if (!CellGeometry(aFrame, j, i, part == 0 ? t.SignatureColSpan() : 1, cell)) {
        // The cells before this one keep their glyphs.
        AddAllPending();
        fRun.ReportError(geUnmappedPoint, page, GenerationErrorMessage(geUnmappedPoint, t.NumPages(), page));
        return;
      }
      cell.Signature = part == 0;
      cell.Codepoint = part == 0 ? t.SignatureCodepoint : t.GetCellCodepoint(page, j, i);
      ProcessCell(aPage, aMask, cell);
    }
  }
}

bool TPageCells::CellGeometry(const TFrameRecord& aFrame, int32_t j, int32_t i, int32_t aSpan, TCellGeometry& aCell) {
  const TFontTemplate& t = fRun.Template();
  const double C = t.TableColumns, R = t.TableRows, m = fValues.Margin;
  const bool signature = t.PartOfSignature(fRun.CurrentPageIndex(), j, i) == 0;
  const double left = j / C, top = i / R, bottom = (i + 1) / R;
  // The signature runs to the right edge of the area whatever aSpan says; aSpan only centres its
  // baseline point. In column 2 of 10, without a caption and with margin 0.008, an ordinary cell
  // spans 0.201 to 0.299 outside and 0.209 to 0.291 inside.
  const double outerRight = signature ? 0.999 - fValues.CapRight : (j + 1) / C - 0.001 - fValues.CapRight;
  const double innerRight = signature ? 0.999 - m - fValues.CapRight : outerRight - m;
  const double outerLeft = left + 0.001 + fValues.CapLeft, innerLeft = outerLeft + m;
  const double outerTop = top + 0.001 + fValues.CapTop, innerTop = top + 0.006 + fValues.CapTop;
  const double outerBottom = bottom - 0.001 - fValues.CapBottom, innerBottom = bottom - 0.006 - fValues.CapBottom;
  // On a tilted page the baseline's height changes across the cell, so it is taken at the middle.
  const double baselineX = signature ? (j + aSpan * 0.5) / C : (j + 0.5) / C;
  const double fractions[9][2] = {{outerLeft, outerTop},   {outerRight, outerTop},   {outerRight, outerBottom},
                                  {outerLeft, outerBottom}, {innerLeft, innerTop},   {innerRight, innerTop},
                                  {innerRight, innerBottom}, {innerLeft, innerBottom}, {baselineX, (i + t.HeightBaseline()) / R}};
  TCoordinatePoint points[9];
  // Nothing is written to aCell until all nine points are mapped, so a failure leaves no
  // half-filled quads.
  for (int32_t k = 0; k < 9; ++k) {
    const auto p = MapCellPoint(aFrame, fractions[k][0], fractions[k][1]);
    if (!p) return false;
    points[k] = *p;
  }
  aCell.Outer = TCellQuad({points[0], points[1], points[2], points[3]});
  aCell.Inner = TCellQuad({points[4], points[5], points[6], points[7]});
  aCell.Baseline = points[8];
  return true;
}

void TPageCells::ProcessCell(const TBitmap32& aPage, const TBlackAndWhiteGrid& aMask, const TCellGeometry& aCell) {
  ExtractCellBitmap(fCell, aPage, aMask, aCell.Outer, aCell.Inner, fRun.Threshold(), fFilter);
  if (fRun.Stopped()) return;
  fRun.ShowCellContent(fCell);
  // This test follows the display on purpose: a cell without a code point still appears on screen.
  if (aCell.Codepoint < 0) return;
  // The baseline's height above the cell bitmap's bottom edge, unrounded:
  // rounding it apart from the box would move glyphs by up to a pixel.
  const double b = CellBoxOf(aCell.Outer).Bottom - aCell.Baseline.Y;
  // Page y grows downwards, so a box bottom of 240 and a baseline at 205.4 give b = 34.6.
  if (fPool) {
    // With 3 trace threads up to 6 cells may wait. The seventh makes the page thread wait for the
    // oldest, which also limits the memory held.
    fPending.push_back({aCell.Codepoint, fPool->Trace(fCell, fValues.Scale, b)});
    // A few cells ahead keep the workers busy and the copies few.
    while (fPending.size() > kCellsAheadPerThread * size_t(fTraceThreads)) AddOldestPending();
    return;
  }
  std::unique_ptr<TOutlineContours> contours;
  try {
    contours = TraceCell(fCell, fValues.Scale, b);
  } catch (const std::exception&) {
    return;  // the cell is lost, the page goes on
  }
  AddGlyph(aCell.Codepoint, std::move(contours));
}

void TPageCells::AddGlyph(int32_t aCodepoint, std::unique_ptr<TOutlineContours> aContours) {
  // Both tracing paths end here, so this line keeps the target's promise of never getting an empty
  // outline. After a stop, finished outlines are dropped.
  if (fRun.Stopped() || !aContours || aContours->Count() == 0) return;
  try {
    fTarget.AddCellGlyph(aCodepoint, std::move(aContours));
  } catch (const std::exception&) {
    // The cell is lost (the target took its half-made glyph back); the page goes on.
  }
}

void TPageCells::AddOldestPending() {
  // The entry leaves the queue before its result is fetched, and get() blocks until the worker has
  // delivered it.
  TPendingGlyph oldest = std::move(fPending.front());
  fPending.pop_front();
  AddGlyph(oldest.Codepoint, oldest.Contours.get());
}

void TPageCells::AddAllPending() {
  while (!fPending.empty()) AddOldestPending();
}

}  // namespace glyphtide
