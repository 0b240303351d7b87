// The analysis of one filled-in page: size check, frame search with the
// page threshold, corners and skew, then the page's cells.
#pragma once

#include <map>
#include <memory>

#include "handwriting/black_and_white_grid.h"
#include "handwriting/cell_extraction.h"
#include "handwriting/generation_errors.h"
#include "handwriting/generation_run.h"
#include "handwriting/page_cells.h"
#include "handwriting/page_placement.h"
#include "outline/drawing/bitmap32.h"

namespace glyphtide {

class TFontTemplates;

// What the thread runs on each page; tests give a double.
class ITemplatePageStage {
 public:
  virtual ~ITemplatePageStage() = default;
  virtual void ProcessPage(IGenerationRun& aRun, const TBitmap32& aPage) = 0;
};

class TTemplatePageStage : public ITemplatePageStage {
 public:
  TTemplatePageStage(ICellGlyphTarget& aTarget, TSmoothType aFilter, double aScalePercent)
      : fTarget(aTarget), fFilter(aFilter), fScalePercent(aScalePercent) {}

  void ProcessPage(IGenerationRun& aRun, const TBitmap32& aPage) override;
  // Threads tracing a page's cells; 1 traces them on the page thread. The
  // font comes out the same either way.
  int32_t TraceThreads = DefaultTraceThreads();
  // The templates a page may have been printed from instead (not owned);
  // none: the built-in ones.
  const TFontTemplates* KnownTemplates = nullptr;
  // The frame mask of the last page.
  const TBlackAndWhiteGrid& FrameMask() const { return DstBitmap32; }
  // The cell area of the last page whose corners were found.
  const TFrameRecord& LastFrame() const { return fLastFrame; }

 private:
  // Sizes the frame mask; an exception becomes code 999 of the page.
  bool StartPage(IGenerationRun& aRun, const TBitmap32& aPage);
  void ReportPageError(IGenerationRun& aRun, TGenerationError aCode);
  // Checks the located page against the template's pages and cuts its
  // cells where it belongs: turned upright, in its own place, or not at all.
  void PlaceAndProcessCells(IGenerationRun& aRun, const TBitmap32& aPage, const TFrameRecord& aCellArea);
  // The page given as aPage, sure to be template page aTemplatePage: the
  // earlier page of this run that was sure to be it too, else 0.
  int32_t EarlierSamePage(const IGenerationRun& aRun, int32_t aPage, int32_t aTemplatePage);

  ICellGlyphTarget& fTarget;
  TSmoothType fFilter;
  double fScalePercent;
  TBlackAndWhiteGrid DstBitmap32;
  TFrameRecord fLastFrame;
  // Made on the first page: it keeps the drawn captions for the later ones.
  std::unique_ptr<TPagePlacer> fPlacer;
  const TFontTemplate* fPlacerTemplate = nullptr;
  // The pages of the current run sure of their template page: template
  // page to page given. A run starts anew when its page numbers do.
  std::map<int32_t, int32_t> fSurePages;
  const IGenerationRun* fSureRun = nullptr;
  int32_t fLastPage = 0;
};

}  // namespace glyphtide
