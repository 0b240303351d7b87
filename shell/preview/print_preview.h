// The print preview: a document of pages, each recorded as a QPicture in
// paper units (hundredths of a millimetre, or screen pixels at 96 per
// inch), shown one at a time as a sheet on a grey ground, zoomed. In
// direct-print mode the pages drawn between BeginDoc and EndDoc go to a
// paged device (a QPrinter, a QPdfWriter) in the same paper units instead.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QScrollArea>
#include <QSize>
#include <QString>

#include "foundation/exceptions.h"

class QKeyEvent;
class QPagedPaintDevice;

namespace glyphtide {

GLYPHTIDE_DECLARE_EXCEPTION(EPrintPreviewError, Exception);

enum TZoomState : int32_t { zsZoomOther = 0, zsZoomToWidth = 1, zsZoomToHeight = 2, zsZoomToFit = 3 };

// The paper units: hundredths of a millimetre, or pixels of a 96 dpi screen.
enum TPreviewUnits : int32_t { mmHiMetric = 0, mmPixel = 1 };

// What the preview is doing; every state but psReady makes it busy.
enum TPreviewState : int32_t { psReady = 0, psCreating = 1, psEditing = 2, psPrinting = 3 };

class TPreviewSheet;

class TPrintPreview : public QScrollArea {
  Q_OBJECT
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EPrintPreviewError)

  static constexpr int32_t kLetterWidth = 21590;
  static constexpr int32_t kLetterHeight = 27940;
  static constexpr int32_t kHiMetricPerInch = 2540;
  static constexpr int32_t kPixelsPerInch = 96;
  static constexpr int32_t kDefaultZoomMin = 10;
  static constexpr int32_t kDefaultZoomMax = 400;
  static constexpr int32_t kDefaultZoomStep = 25;
  // The grey border around the sheet, in screen pixels.
  static constexpr int32_t kSheetMargin = 8;
  // Paper sides above this many units are refused (4 m in hundredths of a
  // millimetre).
  static constexpr int32_t kMaxPaperSide = 400000;

  explicit TPrintPreview(QWidget* aParent = nullptr);
  ~TPrintPreview() override;

  // Paper, in the current units. Changing the units keeps the paper's
  // physical size. Sides outside 1..kMaxPaperSide raise EPrintPreviewError.
  TPreviewUnits Units() const { return fUnits; }
  void SetUnits(TPreviewUnits aUnits);
  QSize PaperSize() const { return fPaperSize; }
  int32_t PaperWidth() const { return fPaperSize.width(); }
  int32_t PaperHeight() const { return fPaperSize.height(); }
  void SetPaperSize(int32_t aWidth, int32_t aHeight);
  // The paper of a paged device (its page layout's full page, orientation
  // applied).
  void SetPaperFromDevice(const QPagedPaintDevice& aDevice);

  // The print job's title.
  const QString& Title() const { return fTitle; }
  void SetTitle(const QString& aTitle) { fTitle = aTitle; }

  // Direct printing: the device is not owned and must outlive the document.
  bool DirectPrint() const { return fDirectPrint; }
  // Raises EPrintPreviewError while busy.
  void SetDirectPrint(bool aValue);
  QPagedPaintDevice* PrintTarget() const { return fPrintTarget; }
  void SetPrintTarget(QPagedPaintDevice* aDevice) { fPrintTarget = aDevice; }
  // Where the pages can be drawn, in paper units: in direct-print mode the
  // paper less the print target's least margins, otherwise the whole paper.
  QRect PrintableArea() const;

  // A new document: the old pages go and page 1 is begun. In direct-print
  // mode a painter opens on the print target instead and the pages held
  // stay (EPrintPreviewError without a target or when it cannot be painted
  // on). Raises EPrintPreviewError while busy.
  void BeginDoc();
  // Ends the current page and begins the next.
  void NewPage();
  // Ends the document; the first page becomes the current one. Does
  // nothing when no document is being made.
  void EndDoc();
  // Ends a document being made without keeping the page being drawn (an
  // edit leaves its page as it was); a direct print is aborted on a
  // QPrinter, what the device took stays taken.
  void Abort();
  // No pages, nothing shown.
  void Clear();

  // The painter of the page being made or edited, in paper units with the
  // origin at the paper's top left corner. Raises EPrintPreviewError
  // outside a document or edit.
  QPainter& Canvas();
  // Redraws page aPage (from 1) from scratch: its old contents go. False
  // when busy or when there is no such page.
  bool BeginEdit(int32_t aPage);
  void EndEdit();

  // The pages held; a direct print leaves them as they are.
  int32_t TotalPages() const { return static_cast<int32_t>(fPages.size()); }
  // The pages the last direct print sent to the device.
  int32_t PrintedPages() const { return fPrintedPages; }
  TPreviewState State() const { return fState; }
  bool Busy() const { return fState != psReady; }
  // The picture of page aPage (from 1), null when there is none.
  const QPicture* Page(int32_t aPage) const;

  // The page shown, from 1; 0 without pages. Clamped to the pages.
  int32_t CurrentPage() const { return fCurrentPage; }
  void SetCurrentPage(int32_t aPage);

  // Zoom in percent: 100 shows the paper at its size on the screen.
  int32_t Zoom() const { return fZoom; }
  // Clamps to ZoomMin..ZoomMax and sets the state zsZoomOther.
  void SetZoom(int32_t aZoom);
  int32_t ZoomMin() const { return fZoomMin; }
  int32_t ZoomMax() const { return fZoomMax; }
  // Limits within 1..10000, the other one moved where they would cross.
  void SetZoomMin(int32_t aValue);
  void SetZoomMax(int32_t aValue);
  int32_t ZoomStep() const { return fZoomStep; }
  void SetZoomStep(int32_t aValue);
  TZoomState ZoomState() const { return fZoomState; }
  // A fitting state sets the zoom from the view's size, again on every
  // resize; values outside the enumeration raise EPrintPreviewError.
  void SetZoomState(TZoomState aState);
  void SetZoomState(int32_t aState);

  // The sheet's size on the screen at the current zoom, in pixels.
  QSize SheetPixelSize() const;
  // trunc(aDpi x paper / units per inch): letter at 300 dpi is 2550 x 3300.
  QSize PagePixelSizeAt(int32_t aDpi) const;
  // Page aPage stretched over a white picture of aPixelSize (RGB32).
  // Raises EPrintPreviewError for a missing page or an empty or overlarge
  // size.
  QImage RenderPage(int32_t aPage, QSize aPixelSize) const;
  // Page aPage stretched over aTarget of aPainter.
  void DrawPage(int32_t aPage, QPainter& aPainter, const QRectF& aTarget) const;

 signals:
  void ZoomChanged();
  void CurrentPageChanged();
  // The document or a page changed (EndDoc, EndEdit, Clear).
  void Changed();
  // Every key pressed in the preview, before its own handling (scrolling);
  // a handler that accepts the event stops that handling.
  void KeyDown(QKeyEvent* aEvent);

 protected:
  void resizeEvent(QResizeEvent* aEvent) override;
  void keyPressEvent(QKeyEvent* aEvent) override;

 private:
  friend class TPreviewSheet;

  // Screen pixels per paper unit at 100 %.
  double ScreenScale() const;
  int32_t FittingZoom(TZoomState aState) const;
  void StartPicturePage();
  void FinishPicturePage();
  void StartDevicePainter();
  // Both true when the zoom changed (and ZoomChanged was raised).
  bool ApplyZoom(int32_t aZoom);
  bool ApplyZoomState();
  void UpdateSheet();
  void CheckNotBusy() const;

  TPreviewUnits fUnits = mmHiMetric;
  QSize fPaperSize{kLetterWidth, kLetterHeight};
  QString fTitle;
  bool fDirectPrint = false;
  QPagedPaintDevice* fPrintTarget = nullptr;

  TPreviewState fState = psReady;
  std::vector<std::unique_ptr<QPicture>> fPages;
  // The picture being recorded and its painter (creating or editing).
  std::unique_ptr<QPicture> fRecording;
  int32_t fEditPage = 0;
  std::unique_ptr<QPainter> fPainter;
  int32_t fPrintedPages = 0;

  int32_t fCurrentPage = 0;
  int32_t fZoom = 100;
  int32_t fZoomMin = kDefaultZoomMin;
  int32_t fZoomMax = kDefaultZoomMax;
  int32_t fZoomStep = kDefaultZoomStep;
  TZoomState fZoomState = zsZoomOther;
  TPreviewSheet* fSheet = nullptr;  // owned by the scroll area
};

}  // namespace glyphtide
