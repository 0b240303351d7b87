/*
 * Turns painter calls into lists that a test can query. QPainter passes state changes and drawing
 * primitives to the engine, which appends them to the TRecording owned by the device, keeping
 * drawing order within each list. Lines and rectangles take the pen held at that moment. The
 * queries read those lists afterwards without changing them.
 */
#include "shell/templates/tests/recording_paint_device.h"

#include <algorithm>
#include <cmath>

#include <QTextItem>

namespace glyphtide::testing {

QString TRecording::TextIn(const QRectF& aArea) const {
  std::vector<const TRecordedText*> inside;
  for (const TRecordedText& text : Texts) {
    // Only the baseline start decides, so text that begins inside and runs out of the area counts
    // in full.
    if (aArea.contains(text.Origin)) inside.push_back(&text);
  }
  // Stable, so texts with the same x stay in drawing order.
  std::stable_sort(inside.begin(), inside.end(),
                   [](const TRecordedText* a, const TRecordedText* b) { return a->Origin.x() < b->Origin.x(); });
  QString joined;
  for (const TRecordedText* text : inside) joined += text->Text;
  return joined;
}

QString AllTexts(const TRecording& aRecording) {
  QString all;
  for (size_t i = 0; i < aRecording.Texts.size(); ++i) {
    // The y values are compared exactly, so any shift of the baseline starts a new line.
    if (i > 0 && aRecording.Texts[i].Origin.y() != aRecording.Texts[i - 1].Origin.y()) all += u' ';
    all += aRecording.Texts[i].Text;
  }
  return all;
}

std::vector<QLineF> TRecording::LinesOfWidth(double aWidth) const {
  std::vector<QLineF> lines;
  for (const TRecordedLine& line : Lines) {
    if (std::abs(line.Pen.widthF() - aWidth) < 1e-9) lines.push_back(line.Line);
  }
  return lines;
}

void TRecordingPaintEngine::updateState(const QPaintEngineState& aState) {
  // Other state, such as transform and clipping, is not read, so coordinates are recorded as the
  // engine receives them.
  if (aState.state() & DirtyPen) fPen = aState.pen();
}

void TRecordingPaintEngine::drawLines(const QLineF* aLines, int aCount) {
  for (int i = 0; i < aCount; ++i) fRecording.Lines.push_back({aLines[i], fPen});
}

void TRecordingPaintEngine::drawRects(const QRectF* aRects, int aCount) {
  for (int i = 0; i < aCount; ++i) fRecording.Rects.push_back({aRects[i], fPen});
}

void TRecordingPaintEngine::drawPolygon(const QPointF* aPoints, int aCount, PolygonDrawMode) {
  // Four points give three lines, and fewer than two give none.
  for (int i = 0; i + 1 < aCount; ++i) fRecording.Lines.push_back({QLineF(aPoints[i], aPoints[i + 1]), fPen});
}

void TRecordingPaintEngine::drawTextItem(const QPointF& aOrigin, const QTextItem& aItem) {
  fRecording.Texts.push_back({aOrigin, aItem.text(), aItem.font()});
}

void TRecordingPaintEngine::drawImage(const QRectF& aTarget, const QImage& aPicture, const QRectF& aSource,
                                      Qt::ImageConversionFlags) {
  // Keeps the source pixels unscaled; the target rectangle alone tells the drawn size.
  fRecording.Pictures.push_back({aTarget, aPicture.copy(aSource.toRect())});
}

void TRecordingPaintEngine::drawPixmap(const QRectF& aTarget, const QPixmap& aPixmap, const QRectF& aSource) {
  fRecording.Pictures.push_back({aTarget, aPixmap.toImage().copy(aSource.toRect())});
}

TRecordingPaintDevice::~TRecordingPaintDevice() = default;

// 21590 / 2540 is 8.5 inches, or 215.9 mm, given as 216 because metrics are whole numbers.
int TRecordingPaintDevice::metric(PaintDeviceMetric aMetric) const {
  switch (aMetric) {
    case PdmWidth:
      return 21590;
    case PdmHeight:
      return 27940;
    case PdmWidthMM:
      return 216;
    case PdmHeightMM:
      return 279;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
      return 2540;
    case PdmDepth:
      return 32;
    case PdmNumColors:
      return INT_MAX;
    case PdmDevicePixelRatio:
      return 1;
    case PdmDevicePixelRatioScaled:
      return int(QPaintDevice::devicePixelRatioFScale());
    default:
      return 0;
  }
}

}  // namespace glyphtide::testing
