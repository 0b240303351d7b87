// A paint device in paper units that records what is drawn on it: lines
// and rectangles with their pens, texts with their fonts, pictures with
// their rectangles.
#pragma once

#include <vector>

#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPen>
#include <QRectF>
#include <QString>

namespace glyphtide::testing {

struct TRecordedLine {
  QLineF Line;
  QPen Pen;
};
struct TRecordedRect {
  QRectF Rect;
  QPen Pen;
};
struct TRecordedText {
  QPointF Origin;  // the baseline's start
  QString Text;
  QFont Font;
};
struct TRecordedPicture {
  QRectF Target;
  QImage Picture;
};

struct TRecording {
  std::vector<TRecordedLine> Lines;
  std::vector<TRecordedRect> Rects;
  std::vector<TRecordedText> Texts;
  std::vector<TRecordedPicture> Pictures;

  // The texts whose origins lie inside aArea, joined left to right.
  QString TextIn(const QRectF& aArea) const;
  // The lines of a pen width.
  std::vector<QLineF> LinesOfWidth(double aWidth) const;
};

// Every text in drawing order, the items of one line joined, lines
// separated by a blank.
QString AllTexts(const TRecording& aRecording);

class TRecordingPaintEngine : public QPaintEngine {
 public:
  explicit TRecordingPaintEngine(TRecording& aRecording) : QPaintEngine(AllFeatures), fRecording(aRecording) {}

  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState& aState) override;
  void drawLines(const QLineF* aLines, int aCount) override;
  void drawRects(const QRectF* aRects, int aCount) override;
  void drawPolygon(const QPointF* aPoints, int aCount, PolygonDrawMode aMode) override;
  void drawTextItem(const QPointF& aOrigin, const QTextItem& aItem) override;
  void drawImage(const QRectF& aTarget, const QImage& aPicture, const QRectF& aSource,
                 Qt::ImageConversionFlags aFlags) override;
  void drawPixmap(const QRectF& aTarget, const QPixmap& aPixmap, const QRectF& aSource) override;
  Type type() const override { return User; }

 private:
  TRecording& fRecording;
  QPen fPen;
};

// A letter page (21590 x 27940 paper units) at 2540 dots per inch, so that
// one paper unit is one device unit.
class TRecordingPaintDevice : public QPaintDevice {
 public:
  TRecordingPaintDevice() : fEngine(fRecording) {}
  ~TRecordingPaintDevice() override;
  QPaintEngine* paintEngine() const override { return const_cast<TRecordingPaintEngine*>(&fEngine); }
  const TRecording& Recording() const { return fRecording; }

 protected:
  int metric(PaintDeviceMetric aMetric) const override;

 private:
  TRecording fRecording;
  TRecordingPaintEngine fEngine;
};

}  // namespace glyphtide::testing
