/*
 * Takes one page bitmap through a chain of checks (size, frame, corners, skew, place in the
 * template), where a failed check reports an error and ends the page. DstBitmap32 is the mask that
 * links the steps: StartPage sizes it, the frame search fills it, and the corner search, the
 * placement and the cell cutting read it. The placer and the record of sure pages outlive a page,
 * so later pages depend on earlier ones.
 */
#include "handwriting/template_page_stage.h"

#include "handwriting/font_template.h"
#include "handwriting/generation_errors.h"
#include "handwriting/page_analysis.h"
#include "handwriting/run_as_page.h"

namespace glyphtide {

namespace {

constexpr int32_t kMinPageSide = 10;

}  // namespace

void TTemplatePageStage::ReportPageError(IGenerationRun& aRun, TGenerationError aCode) {
  const int32_t page = aRun.CurrentPageIndex();
  aRun.ReportError(aCode, page, GenerationErrorMessage(aCode, aRun.Template().NumPages(), page));
}

bool TTemplatePageStage::StartPage(IGenerationRun& aRun, const TBitmap32& aPage) {
  const int32_t page = aRun.CurrentPageIndex();
  try {
    DstBitmap32.SetSize(aPage.Width(), aPage.Height());
    return true;
  } catch (const Exception& e) {
    aRun.ReportError(geException, page, e.Message());
  } catch (...) {
    aRun.ReportError(geException, page, UnknownPageErrorMessage(aRun.Template().NumPages(), page));
  }
  return false;
}

void TTemplatePageStage::ProcessPage(IGenerationRun& aRun, const TBitmap32& aPage) {
  const TFontTemplate& t = aRun.Template();
  if (aRun.Stopped()) return;
  if (aPage.Width() < kMinPageSide || aPage.Height() < kMinPageSide) return ReportPageError(aRun, geTooSmall);
  const int32_t page = aRun.CurrentPageIndex();
  // Passes the current position back, so the caption changes while the bar stays put.
  aRun.ReportProgress(t.NumPages() == 1 ? TText(u"Analyzing template")
                                        : SafeFormat(u"Analyzing template page %d", {page}),
                      aRun.ProgressPosition());
  if (!StartPage(aRun, aPage)) return;
  if (aRun.Stopped()) return;
  if (aRun.Threshold() == -1) aRun.SetThreshold(DetectPageThreshold(aPage));
  const TFrameComponent frame =
      FindTemplateFrame(aPage, DstBitmap32, BlackThresholdCorners(aRun.Threshold()), [&] { return aRun.Stopped(); });
  // A search cut short by a stop must not be reported as a page without a frame.
  if (aRun.Stopped()) return;
  if (frame.Count == 0) return ReportPageError(aRun, geNoFrame);
  const TFrameRecord corners = FindFrameCorners(DstBitmap32, t.PageHeader());
  // Stored ahead of the checks, so LastFrame() also gives a frame turned down for its skew.
  fLastFrame = corners;
  if (!corners.Valid) return ReportPageError(aRun, geCorners);
  if (corners.Unmapped) return ReportPageError(aRun, geUnmappedPoint);
  if (corners.Skew >= kMaxFrameSkew) return ReportPageError(aRun, geSkew);
  if (!CellAreaUsable(corners, t.TableRows)) return ReportPageError(aRun, geCorners);
  PlaceAndProcessCells(aRun, aPage, corners);
}

int32_t TTemplatePageStage::EarlierSamePage(const IGenerationRun& aRun, int32_t aPage, int32_t aTemplatePage) {
  // Page numbers rise within a run, so an equal or lower one means a new run even at the same
  // address. If page 1 was surely template page 2, page 2 claiming it again finds the entry and
  // gets 1 back.
  if (&aRun != fSureRun || aPage <= fLastPage) fSurePages.clear();
  fSureRun = &aRun;
  fLastPage = aPage;
  const auto [place, added] = fSurePages.emplace(aTemplatePage, aPage);
  return added ? 0 : place->second;
}

void TTemplatePageStage::PlaceAndProcessCells(IGenerationRun& aRun, const TBitmap32& aPage,
                                              const TFrameRecord& aCellArea) {
  const TFontTemplate& t = aRun.Template();
  if (!fPlacer || fPlacerTemplate != &t) {
    // KnownTemplates is read only here: a change to it has no effect until another template comes.
    fPlacer = std::make_unique<TPagePlacer>(t, KnownTemplates);
    fPlacerTemplate = &t;
  }
  const int32_t page = aRun.CurrentPageIndex();
  TPagePlacement placement = fPlacer->Place(aPage, DstBitmap32, aCellArea, page);
  if (aRun.Stopped()) return;
  if (placement.TemplatePage < 1) {
    if (placement.NotATemplatePage) return ReportPageError(aRun, geNotATemplatePage);
    if (placement.OtherTemplate.empty()) return ReportPageError(aRun, geOtherTemplate);
    return aRun.ReportError(geOtherTemplate, page, OtherTemplateMessage(t.NumPages(), page, placement.OtherTemplate));
  }
  // Only sure placements are recorded; a doubtful one neither raises this error nor blocks a later
  // page.
  if (placement.Sure) {
    if (const int32_t earlier = EarlierSamePage(aRun, page, placement.TemplatePage); earlier > 0)
      return aRun.ReportError(geSamePageTwice, page, SamePageTwiceMessage(earlier, page, placement.TemplatePage));
  }
  if (placement.Turned) aRun.ReportWarning(page, PageTurnedMessage(page));
  if (placement.TemplatePage != page) aRun.ReportWarning(page, PageMovedMessage(page, placement.TemplatePage));
  TRunAsPage run(aRun, placement.TemplatePage);
  TPageCells cells(run, fTarget, fFilter, fScalePercent, TraceThreads);
  if (!placement.Turned) return cells.ProcessCells(aPage, DstBitmap32, aCellArea);
  TTurnedPage& turned = *placement.Turned;
  fLastFrame = turned.CellArea;
  // Mask, frame and page must all come from the turned copy, since their coordinates belong
  // together.
  DstBitmap32 = std::move(turned.Mask);
  cells.ProcessCells(turned.Page, DstBitmap32, turned.CellArea);
}

}  // namespace glyphtide
