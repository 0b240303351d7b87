/*
 * Records pages as QPictures in paper units and plays them back, scaled, on a scrolled sheet or
 * into an image, or sends the drawing straight to a paged device. BeginDoc or BeginEdit opens the
 * one painter that Canvas hands out, and EndDoc, EndEdit or Abort closes it and makes the preview
 * ready again. The state guards this: paper, units and pages cannot be replaced while a painter is
 * open. Screen and image output both go through DrawPage, and zoom changes through ApplyZoom.
 */
#include "shell/preview/print_preview.h"

#include <algorithm>
#include <cmath>

#include <QKeyEvent>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPaintEvent>
#include <QPdfWriter>
#include <QPrinter>
#include <QResizeEvent>
#include <QStyle>

namespace glyphtide {

namespace {

constexpr int32_t kZoomLimitLow = 1;
constexpr int32_t kZoomLimitHigh = 10000;
// The largest picture a page is rendered into: Qt's own side limit and
// 1 GiB of 32-bit pixels.
constexpr int64_t kMaxRenderSide = 32767;
constexpr int64_t kMaxRenderPixels = int64_t(1) << 28;

int32_t UnitsPerInch(TPreviewUnits aUnits) {
  return aUnits == mmPixel ? TPrintPreview::kPixelsPerInch : TPrintPreview::kHiMetricPerInch;
}

// Goes through inches: 21590 hundredths of a millimetre are 8.5 inches, or 816 pixels. The result
// is at least 1, because the paper sides are divisors in FittingZoom and DrawPage.
int32_t ConvertLength(int32_t aValue, TPreviewUnits aFrom, TPreviewUnits aTo) {
  if (aFrom == aTo) return aValue;
  const double inches = double(aValue) / UnitsPerInch(aFrom);
  return std::max(1, int32_t(std::lround(inches * UnitsPerInch(aTo))));
}

}  // namespace

// The grey ground with the sheet of the current page on it.
class TPreviewSheet : public QWidget {
 public:
  explicit TPreviewSheet(TPrintPreview& aPreview) : QWidget(nullptr), fPreview(aPreview) {
    // Qt does not erase the background of an opaque widget, so paintEvent must fill the whole
    // exposed rectangle itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

 protected:
  void paintEvent(QPaintEvent* aEvent) override {
    QPainter painter(this);
    painter.fillRect(aEvent->rect(), palette().color(QPalette::Dark));
    const QSize sheet = fPreview.SheetPixelSize();
    const QRect paper(TPrintPreview::kSheetMargin, TPrintPreview::kSheetMargin, sheet.width(), sheet.height());
    painter.fillRect(paper.translated(3, 3), palette().color(QPalette::Shadow));
    painter.fillRect(paper, Qt::white);
    if (fPreview.CurrentPage() > 0) {
      // Keeps drawing that runs past the paper's edge off the grey ground.
      painter.setClipRect(paper);
      painter.setRenderHint(QPainter::Antialiasing);
      painter.setRenderHint(QPainter::SmoothPixmapTransform);
      fPreview.DrawPage(fPreview.CurrentPage(), painter, QRectF(paper));
    }
  }

 private:
  TPrintPreview& fPreview;
};

TPrintPreview::TPrintPreview(QWidget* aParent) : QScrollArea(aParent) {
  setFocusPolicy(Qt::StrongFocus);
  setBackgroundRole(QPalette::Dark);
  setAlignment(Qt::AlignCenter);
  setWidgetResizable(false);
  auto sheet = std::make_unique<TPreviewSheet>(*this);
  fSheet = sheet.get();
  // The scroll area takes ownership here; fSheet stays as a plain pointer to the same widget.
  setWidget(sheet.release());
  UpdateSheet();
}

TPrintPreview::~TPrintPreview() {
  if (fPainter && fPainter->isActive()) fPainter->end();
}

void TPrintPreview::SetUnits(TPreviewUnits aUnits) {
  if (aUnits != mmHiMetric && aUnits != mmPixel) RaiseError(u"Unknown paper units");
  CheckNotBusy();
  if (aUnits == fUnits) return;
  fPaperSize =
      QSize(ConvertLength(fPaperSize.width(), fUnits, aUnits), ConvertLength(fPaperSize.height(), fUnits, aUnits));
  fUnits = aUnits;
  // ApplyZoom refreshes the sheet only when the percentage changes, so UpdateSheet follows for a
  // new paper at an unchanged zoom.
  ApplyZoomState();
  UpdateSheet();
}

void TPrintPreview::SetPaperSize(int32_t aWidth, int32_t aHeight) {
  if (aWidth < 1 || aHeight < 1 || aWidth > kMaxPaperSide || aHeight > kMaxPaperSide)
    RaiseError(u"Paper size %d x %d out of range", {aWidth, aHeight});
  CheckNotBusy();
  fPaperSize = QSize(aWidth, aHeight);
  ApplyZoomState();
  UpdateSheet();
}

void TPrintPreview::SetPaperFromDevice(const QPagedPaintDevice& aDevice) {
  const QSizeF millimetres = aDevice.pageLayout().fullRect(QPageLayout::Millimeter).size();
  // Millimetres times 100 are the hundredths that ConvertLength starts from: A4's 210 mm become
  // 21000, or 794 in pixel units.
  const int32_t width = int32_t(std::lround(millimetres.width() * 100));
  const int32_t height = int32_t(std::lround(millimetres.height() * 100));
  SetPaperSize(ConvertLength(width, mmHiMetric, fUnits), ConvertLength(height, mmHiMetric, fUnits));
}

QRect TPrintPreview::PrintableArea() const {
  const QRect paper(QPoint(0, 0), fPaperSize);
  if (!fDirectPrint || !fPrintTarget) return paper;
  // Works on a copy of the layout, so the device keeps its own units. A least margin of 5 mm takes
  // 500 units off in hundredths of a millimetre, or 19 in pixels.
  QPageLayout layout = fPrintTarget->pageLayout();
  layout.setUnits(QPageLayout::Millimeter);
  const QMarginsF margins = layout.minimumMargins();
  const double perMillimetre = UnitsPerInch(fUnits) / 25.4;
  auto units = [perMillimetre](double aMillimetres) { return int32_t(std::lround(aMillimetres * perMillimetre)); };
  return paper.adjusted(units(margins.left()), units(margins.top()), -units(margins.right()), -units(margins.bottom()));
}

void TPrintPreview::SetDirectPrint(bool aValue) {
  CheckNotBusy();
  fDirectPrint = aValue;
}

void TPrintPreview::CheckNotBusy() const {
  if (Busy()) RaiseError(u"The print preview is busy");
}

void TPrintPreview::BeginDoc() {
  CheckNotBusy();
  if (fDirectPrint) {
    // Opened before the state changes, so a missing or refusing device leaves the preview ready.
    StartDevicePainter();
    fState = psPrinting;
    fPrintedPages = 1;
    // Keeps the painter's fresh state, paper scale included. NewPage restores it, so pens, clips
    // and transforms set on one page do not reach the next.
    fPainter->save();
  } else {
    fPages.clear();
    SetCurrentPage(0);
    fState = psCreating;
    StartPicturePage();
  }
}

void TPrintPreview::StartDevicePainter() {
  if (!fPrintTarget) RaiseError(u"No printer for direct printing");
  if (auto* printer = dynamic_cast<QPrinter*>(fPrintTarget)) {
    printer->setDocName(fTitle);
    // Full page puts the origin at the paper's corner instead of inside the margins; other devices
    // get zero margins for the same end.
    printer->setFullPage(true);
  } else {
    if (auto* writer = dynamic_cast<QPdfWriter*>(fPrintTarget)) writer->setTitle(fTitle);
    fPrintTarget->setPageMargins(QMarginsF(0, 0, 0, 0));
  }
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(fPrintTarget)) RaiseError(u"The printer cannot be painted on");
  const double unitsPerInch = UnitsPerInch(fUnits);
  // Maps paper units to device pixels: at 300 dpi, 2540 hundredths of a millimetre become 300
  // pixels.
  painter->setTransform(
      QTransform::fromScale(fPrintTarget->logicalDpiX() / unitsPerInch, fPrintTarget->logicalDpiY() / unitsPerInch));
  fPainter = std::move(painter);
}

void TPrintPreview::StartPicturePage() {
  fRecording = std::make_unique<QPicture>();
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(fRecording.get())) RaiseError(u"A page cannot be recorded");
  // The member is set only after begin succeeded, so Canvas does not hand out a painter that
  // failed to open.
  fPainter = std::move(painter);
}

void TPrintPreview::FinishPicturePage() {
  fPainter->end();
  fPainter.reset();
  // The box QPicture works out covers only what was drawn; this makes even a blank page report the
  // whole paper.
  fRecording->setBoundingRect(QRect(QPoint(0, 0), fPaperSize));
}

void TPrintPreview::NewPage() {
  if (fState == psCreating) {
    FinishPicturePage();
    fPages.push_back(std::move(fRecording));
    StartPicturePage();
  } else if (fState == psPrinting) {
    fPainter->restore();
    // The restore above and the save below bracket the page change, so the new page starts from
    // the state BeginDoc saved.
    if (!fPrintTarget->newPage()) RaiseError(u"The printer refused a new page");
    ++fPrintedPages;
    fPainter->save();
  } else {
    RaiseError(u"No document is being made");
  }
}

void TPrintPreview::EndDoc() {
  if (fState == psCreating) {
    FinishPicturePage();
    fPages.push_back(std::move(fRecording));
    // The state is ready before the signals go out, so their handlers can already start an edit or
    // another document. A document with nothing drawn still ends with one blank page.
    fState = psReady;
    SetCurrentPage(1);
  } else if (fState == psPrinting) {
    fPainter->restore();
    fPainter->end();
    fPainter.reset();
    fState = psReady;
  } else {
    return;
  }
  UpdateSheet();
  emit Changed();
}

void TPrintPreview::Abort() {
  if (fState == psCreating || fState == psEditing) {
    // The painter must let go of the recording before that is destroyed.
    fPainter->end();
    fPainter.reset();
    fRecording.reset();
    const bool created = fState == psCreating;
    fState = psReady;
    // Pages finished by NewPage stay: aborting while page 3 is drawn leaves two, with page 1
    // shown. An aborted edit keeps the page on view.
    if (created) SetCurrentPage(1);
  } else if (fState == psPrinting) {
    // Aborted while the painter is still open, because ending the painter first would complete the
    // job.
    if (auto* printer = dynamic_cast<QPrinter*>(fPrintTarget)) printer->abort();
    if (fPainter->isActive()) fPainter->end();
    fPainter.reset();
    fState = psReady;
  } else {
    return;
  }
  UpdateSheet();
  emit Changed();
}

void TPrintPreview::Clear() {
  CheckNotBusy();
  fPages.clear();
  SetCurrentPage(0);
  UpdateSheet();
  emit Changed();
}

// The painter exists only while a page is open, so the pointer itself is the test. Fetch it again
// after NewPage: a recorded page gets a new painter and the old one is destroyed.
QPainter& TPrintPreview::Canvas() {
  if (!fPainter) RaiseError(u"No page is being drawn");
  return *fPainter;
}

bool TPrintPreview::BeginEdit(int32_t aPage) {
  if (Busy() || !Page(aPage)) return false;
  StartPicturePage();
  // The old picture is played into the new recording first, so what the caller draws lands on top
  // of it.
  fPainter->drawPicture(0, 0, *fPages[size_t(aPage - 1)]);
  fEditPage = aPage;
  fState = psEditing;
  return true;
}

void TPrintPreview::EndEdit() {
  if (fState != psEditing) return;
  FinishPicturePage();
  // The page is replaced only here, which is why Abort can drop an edit without touching it.
  // fEditPage stays valid meanwhile, since Clear and BeginDoc refuse to run while busy.
  fPages[size_t(fEditPage - 1)] = std::move(fRecording);
  fState = psReady;
  fEditPage = 0;
  UpdateSheet();
  emit Changed();
}

const QPicture* TPrintPreview::Page(int32_t aPage) const {
  if (aPage < 1 || aPage > static_cast<int32_t>(fPages.size())) return nullptr;
  return fPages[size_t(aPage - 1)].get();
}

void TPrintPreview::SetCurrentPage(int32_t aPage) {
  // With three pages, 7 becomes 3 and 0 becomes 1; without pages the result is 0. An unchanged
  // number returns early without a repaint, so callers that change a page's content call
  // UpdateSheet themselves.
  const int32_t page = fPages.empty() ? 0 : std::clamp(aPage, 1, static_cast<int32_t>(fPages.size()));
  if (page == fCurrentPage) return;
  fCurrentPage = page;
  if (fSheet) fSheet->update();
  emit CurrentPageChanged();
}

void TPrintPreview::SetZoom(int32_t aZoom) {
  const bool stateChanged = fZoomState != zsZoomOther;
  fZoomState = zsZoomOther;
  // ZoomChanged goes out once: from ApplyZoom when the percentage moves, otherwise here when only
  // the state did, as when leaving a fit at 80 for a fixed 80.
  if (!ApplyZoom(std::clamp(aZoom, fZoomMin, fZoomMax)) && stateChanged) emit ZoomChanged();
}

void TPrintPreview::SetZoomMin(int32_t aValue) {
  fZoomMin = std::clamp(aValue, kZoomLimitLow, kZoomLimitHigh);
  // Keeps the minimum at or below the maximum, as std::clamp requires. Raising the minimum to 500
  // over a maximum of 400 makes both 500, and a fixed zoom of 100 follows to 500.
  fZoomMax = std::max(fZoomMax, fZoomMin);
  if (fZoomState == zsZoomOther)
    ApplyZoom(std::clamp(fZoom, fZoomMin, fZoomMax));
  else
    ApplyZoomState();
}

void TPrintPreview::SetZoomMax(int32_t aValue) {
  fZoomMax = std::clamp(aValue, kZoomLimitLow, kZoomLimitHigh);
  fZoomMin = std::min(fZoomMin, fZoomMax);
  if (fZoomState == zsZoomOther)
    ApplyZoom(std::clamp(fZoom, fZoomMin, fZoomMax));
  else
    ApplyZoomState();
}

void TPrintPreview::SetZoomStep(int32_t aValue) { fZoomStep = std::clamp(aValue, kZoomLimitLow, kZoomLimitHigh); }

void TPrintPreview::SetZoomState(TZoomState aState) {
  if (aState < zsZoomOther || aState > zsZoomToFit) RaiseError(u"Unknown zoom state %d", {int32_t(aState)});
  if (aState == fZoomState) {
    // Setting the same fit again recomputes it for the present view size.
    ApplyZoomState();
    return;
  }
  fZoomState = aState;
  if (!ApplyZoomState()) emit ZoomChanged();
}

void TPrintPreview::SetZoomState(int32_t aState) {
  if (aState < zsZoomOther || aState > zsZoomToFit) RaiseError(u"Unknown zoom state %d", {aState});
  SetZoomState(static_cast<TZoomState>(aState));
}

bool TPrintPreview::ApplyZoom(int32_t aZoom) {
  if (aZoom == fZoom) return false;
  fZoom = aZoom;
  // The sheet is resized before the signal, so handlers see the new size.
  UpdateSheet();
  emit ZoomChanged();
  return true;
}

double TPrintPreview::ScreenScale() const {
  if (fUnits == mmPixel) return 1.0;
  return double(logicalDpiX()) / kHiMetricPerInch;
}

int32_t TPrintPreview::FittingZoom(TZoomState aState) const {
  // The size without scroll bars, so the result does not depend on whether bars are showing now.
  const QSize view = maximumViewportSize();
  // The paper's size at one percent, so dividing free space by it yields a percentage. Letter at
  // 96 dpi is 8.16 by 10.56 pixels.
  const double width = fPaperSize.width() * ScreenScale() / 100.0;
  const double height = fPaperSize.height() * ScreenScale() / 100.0;
  const double freeWidth = std::max(1, view.width() - 2 * kSheetMargin);
  const double freeHeight = std::max(1, view.height() - 2 * kSheetMargin);
  const int32_t bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
  double zoom = 0;
  if (aState == zsZoomToWidth) {
    zoom = freeWidth / width;
    // Paper too tall for the view brings a vertical bar, which takes width. In a view of 832 by
    // 600 with a 16-pixel bar, letter first gets 816 / 8.16 = 100, then 800 / 8.16, floored to 98.
    if (zoom * height > freeHeight) zoom = std::max(1.0, freeWidth - bar) / width;
  } else if (aState == zsZoomToHeight) {
    zoom = freeHeight / height;
    if (zoom * width > freeWidth) zoom = std::max(1.0, freeHeight - bar) / height;
  } else {
    zoom = std::min(freeWidth / width, freeHeight / height);
  }
  // Cut to the limit before the conversion to int, since tiny paper gives huge quotients, and
  // floored so rounding does not push the sheet past the free space. The user's limits win over
  // the fit.
  return std::clamp(int32_t(std::floor(std::min(zoom, double(kZoomLimitHigh)))), fZoomMin, fZoomMax);
}

bool TPrintPreview::ApplyZoomState() {
  if (fZoomState == zsZoomOther) return false;
  return ApplyZoom(FittingZoom(fZoomState));
}

QSize TPrintPreview::SheetPixelSize() const {
  const double scale = ScreenScale() * fZoom / 100.0;
  return QSize(std::max(1, int32_t(std::lround(fPaperSize.width() * scale))),
               std::max(1, int32_t(std::lround(fPaperSize.height() * scale))));
}

void TPrintPreview::UpdateSheet() {
  if (!fSheet) return;
  const QSize sheet = SheetPixelSize();
  fSheet->resize(sheet.width() + 2 * kSheetMargin, sheet.height() + 2 * kSheetMargin);
  fSheet->update();
}

QSize TPrintPreview::PagePixelSizeAt(int32_t aDpi) const {
  if (aDpi < 1) RaiseError(u"Resolution %d out of range", {aDpi});
  // 64-bit, because resolution times paper side can exceed 32 bits. Very small paper can truncate
  // to 0, which RenderPage refuses.
  const int64_t perInch = UnitsPerInch(fUnits);
  const int64_t width = int64_t(aDpi) * fPaperSize.width() / perInch;
  const int64_t height = int64_t(aDpi) * fPaperSize.height() / perInch;
  if (width > kMaxRenderSide || height > kMaxRenderSide) RaiseError(u"A page at %d dpi is too large", {aDpi});
  return QSize(int32_t(width), int32_t(height));
}

QImage TPrintPreview::RenderPage(int32_t aPage, QSize aPixelSize) const {
  if (!Page(aPage)) RaiseError(u"There is no page %d", {aPage});
  const int64_t width = aPixelSize.width();
  const int64_t height = aPixelSize.height();
  // The product needs its own test: 20000 x 20000 passes both side limits but is 400 million
  // pixels, above the 268 million allowed.
  if (width < 1 || height < 1 || width > kMaxRenderSide || height > kMaxRenderSide || width * height > kMaxRenderPixels)
    RaiseError(u"Picture size %d x %d out of range", {aPixelSize.width(), aPixelSize.height()});
  QImage picture(aPixelSize, QImage::Format_RGB32);
  if (picture.isNull())
    RaiseError(u"Not enough memory for a picture of %d x %d", {aPixelSize.width(), aPixelSize.height()});
  // A new QImage has undefined pixels, and the recording holds only what was drawn, not the paper.
  picture.fill(Qt::white);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  DrawPage(aPage, painter, QRectF(0, 0, width, height));
  return picture;
}

void TPrintPreview::DrawPage(int32_t aPage, QPainter& aPainter, const QRectF& aTarget) const {
  const QPicture* page = Page(aPage);
  if (!page) return;
  aPainter.save();
  aPainter.translate(aTarget.topLeft());
  // The two factors are independent, so a target of other proportions distorts the page. Scaling
  // comes after the move, which keeps the offset in target units.
  aPainter.scale(aTarget.width() / fPaperSize.width(), aTarget.height() / fPaperSize.height());
  aPainter.drawPicture(0, 0, *page);
  aPainter.restore();
}

void TPrintPreview::resizeEvent(QResizeEvent* aEvent) {
  QScrollArea::resizeEvent(aEvent);
  ApplyZoomState();
}

void TPrintPreview::keyPressEvent(QKeyEvent* aEvent) {
  // Key events arrive accepted; clearing the flag first means it is set afterwards only if a
  // KeyDown handler took the key.
  aEvent->ignore();
  emit KeyDown(aEvent);
  if (aEvent->isAccepted()) return;
  QScrollArea::keyPressEvent(aEvent);
}

}  // namespace glyphtide
