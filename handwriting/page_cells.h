// Cells to glyphs: every cell of a page's grid is cut out, filtered, shown,
// traced with the cell's baseline guide on y = 0 and handed to the glyph
// target with its code point; the signature span is one wide cell. With
// several trace threads the cells are traced while the next ones are cut;
// the glyphs still reach the target in cell order, from the page thread.
#pragma once

#include <cstdint>
#include <deque>
#include <future>
#include <memory>

#include "geometry/outline_contours.h"
#include "handwriting/black_and_white_grid.h"
#include "handwriting/cell_trace_pool.h"
#include "handwriting/cell_extraction.h"
#include "handwriting/generation_run.h"
#include "handwriting/page_analysis.h"
#include "outline/drawing/bitmap32.h"

namespace glyphtide {

// Where traced cells go: the font container of the run, or a test double.
class ICellGlyphTarget {
 public:
  virtual ~ICellGlyphTarget() = default;
  // A cell's ink (never empty) for aCodepoint.
  virtual void AddCellGlyph(int32_t aCodepoint, std::unique_ptr<TOutlineContours> aContours) = 0;
};

// The fixed values of one page's cells.
struct TPageCellValues {
  double Margin = 0.008;     // inset of the writing area, fraction of the cell area's width
  double AreaHeight = 0;     // E: pixels from the cell area's top-left to its bottom-left corner
  double Scale = 0;          // s: font units per pixel before the tracer's factor
  double CapTop = 0, CapLeft = 0, CapBottom = 0, CapRight = 0;
};

TPageCellValues PageCellValues(const TFontTemplate& aTemplate, const TFrameRecord& aFrame, double aScalePercent);

class TPageCells {
 public:
  // aTraceThreads 1 traces each cell on the page thread.
  TPageCells(IGenerationRun& aRun, ICellGlyphTarget& aTarget, TSmoothType aFilter, double aScalePercent,
             int32_t aTraceThreads = 1);

  // All cells of the page; stops at the first point that cannot be mapped (code 9).
  void ProcessCells(const TBitmap32& aPage, const TBlackAndWhiteGrid& aMask, const TFrameRecord& aFrame);

 private:
  struct TCellGeometry;
  struct TPendingGlyph {
    int32_t Codepoint = -1;
    std::future<std::unique_ptr<TOutlineContours>> Contours;
  };

  void ProcessCellsOfPage(const TBitmap32& aPage, const TBlackAndWhiteGrid& aMask, const TFrameRecord& aFrame);
  // False when a point cannot be mapped.
  bool CellGeometry(const TFrameRecord& aFrame, int32_t aColumn, int32_t aRow, int32_t aSpan, TCellGeometry& aCell);
  void ProcessCell(const TBitmap32& aPage, const TBlackAndWhiteGrid& aMask, const TCellGeometry& aCell);
  void AddGlyph(int32_t aCodepoint, std::unique_ptr<TOutlineContours> aContours);
  // Waits for the oldest traced cell and hands its glyph on.
  void AddOldestPending();
  void AddAllPending();

  IGenerationRun& fRun;
  ICellGlyphTarget& fTarget;
  TSmoothType fFilter;
  double fScalePercent;
  int32_t fTraceThreads;
  TPageCellValues fValues;
  TBitmap32 fCell;
  std::unique_ptr<TCellTracePool> fPool;
  std::deque<TPendingGlyph> fPending;
};

}  // namespace glyphtide
