/*
 * Lays out the page and cell drawings as lists of items and paints such a list. The layout needs
 * only a paint box and the ratios, no painter or font, so items can be examined without drawing.
 * CellDrawing cuts off the caption band first, because the guide lines divide only what remains.
 * AddGuideLine hands a running sum and the top of the free room from call to call, so its calls
 * must go from top to bottom.
 */
#include "shell/template_editor/guideline_drawing.h"

#include <algorithm>
#include <cmath>

#include <QFontMetrics>

#include "services/widgets/qt_text.h"

namespace glyphtide {

namespace {

TDrawnItem Item(TDrawnKind aKind, const QRect& aRect) {
  TDrawnItem item;
  item.Kind = aKind;
  item.Rect = aRect;
  return item;
}

int32_t RoundHalfAway(double aValue) { return int32_t(std::lround(aValue)); }

QRect InsetRect(const QRect& aPaintBox) {
  return aPaintBox.adjusted(kDrawingInsetX, kDrawingInsetY, -kDrawingInsetX, -kDrawingInsetY);
}

// A ratio of 0 draws nothing; a line at the running sum unless it lies on
// the rectangle's top or bottom.
void AddGuideLine(std::vector<TDrawnItem>& aItems, const QRect& aRect, int32_t aRatio, int64_t& aSum, int64_t aTotal,
                  TTextView aLabel, int32_t& aRoomTop) {
  if (aRatio == 0) return;
  aSum += aRatio;
  // Leaving here keeps aRoomTop as it was. If the last ratio is 0, the sum before it already
  // equals the total, and the line that would cover the bottom edge is left out.
  if (aSum == 0 || aSum == aTotal || aTotal == 0) return;
  // With the default cell ratios the total is 80: in a rectangle 100 high the first line lies 30
  // below the top (24/80) and the second 45 (36/80).
  const int32_t y = aRect.top() + RoundHalfAway(double(aSum) / double(aTotal) * aRect.height());
  aItems.push_back(Item(dkHorizontalLine, QRect(QPoint(aRect.left(), y), QPoint(aRect.right(), y))));
  // When two lines fall on the same row, aRoomTop is already y + 1; the minimum keeps the
  // rectangle from turning upside down.
  TDrawnItem label = Item(dkLabel, QRect(QPoint(aRect.left(), std::min(aRoomTop, y)), QPoint(aRect.right(), y)));
  label.Centre = QPoint(aRect.center().x(), y);
  label.Label = aLabel;
  aItems.push_back(label);
  aRoomTop = y + 1;
}

// A guide line's label stands on its line, or hangs below it when the room
// above is too low for the text: never across the line.
void PaintGuideLabel(QPainter& aPainter, const TDrawnItem& aItem, const QString& aText) {
  const QFontMetrics metrics(aPainter.font());
  const int h = metrics.height();
  const int line = aItem.Rect.bottom();
  // One row stays free between text and line. For text 12 high and a line at 40, the room must
  // start at 27 or higher; the text then fills rows 27 to 38. Otherwise it starts at 42.
  const bool above = line - aItem.Rect.top() - 1 >= h;
  const QRect slot(aItem.Rect.left(), above ? line - 1 - h : line + 2, aItem.Rect.width(), h);
  aPainter.drawText(slot, Qt::AlignHCenter | (above ? Qt::AlignBottom : Qt::AlignTop) | Qt::TextSingleLine, aText);
}

TDrawnItem CentredLabel(QPoint aCentre, int32_t aAngle, TTextView aLabel) {
  TDrawnItem label = Item(dkLabel, QRect());
  label.Centre = aCentre;
  label.Angle = aAngle;
  label.Label = aLabel;
  return label;
}

// The caption band cut off the rectangle.
void AddCaptionBand(std::vector<TDrawnItem>& aItems, QRect& aRect, int32_t aPosition, double aCaption) {
  // Only whole percents count: 20.75 is drawn as 20.
  const int32_t percent = int32_t(std::trunc(aCaption));
  const double h = percent / 100.0 * aRect.height();
  const double w = percent / 100.0 * aRect.width();
  const int32_t midX = aRect.left() + aRect.width() / 2;
  const int32_t midY = aRect.top() + aRect.height() / 2;
  switch (aPosition) {
    case 0: {
      const int32_t y = aRect.top() + RoundHalfAway(h);
      aItems.push_back(Item(dkHorizontalLine, QRect(QPoint(aRect.left(), y), QPoint(aRect.right(), y))));
      aItems.push_back(CentredLabel(QPoint(midX, aRect.top() + RoundHalfAway(h / 2)), 0, u"Caption"));
      // The band's line becomes the edge of the remaining rectangle. At 20 percent of a height of
      // 160 it lies 32 below the old top, with the caption centred at 16.
      aRect.setTop(y);
      break;
    }
    case 1: {
      const int32_t x = aRect.left() + RoundHalfAway(w);
      aItems.push_back(Item(dkVerticalLine, QRect(QPoint(x, aRect.top()), QPoint(x, aRect.bottom()))));
      aItems.push_back(CentredLabel(QPoint(aRect.left() + RoundHalfAway(w / 2), midY), 90, u"Caption"));
      aRect.setLeft(x);
      break;
    }
    case 2: {
      const int32_t y = aRect.bottom() - RoundHalfAway(h);
      aItems.push_back(Item(dkHorizontalLine, QRect(QPoint(aRect.left(), y), QPoint(aRect.right(), y))));
      aItems.push_back(CentredLabel(QPoint(midX, aRect.bottom() - RoundHalfAway(h / 2)), 0, u"Caption"));
      aRect.setBottom(y);
      break;
    }
    case 3: {
      const int32_t x = aRect.right() - RoundHalfAway(w);
      aItems.push_back(Item(dkVerticalLine, QRect(QPoint(x, aRect.top()), QPoint(x, aRect.bottom()))));
      aItems.push_back(CentredLabel(QPoint(aRect.right() - RoundHalfAway(w / 2), midY), 270, u"Caption"));
      aRect.setRight(x);
      break;
    }
    // Position 4, and -1 for no selection, leave the rectangle whole.
    default:
      break;
  }
}

void PaintLabel(QPainter& aPainter, const TDrawnItem& aItem) {
  const QString text = ToQString(aItem.Label);
  // Only guide line labels carry a rectangle; CentredLabel leaves it null, and that tells the two
  // kinds apart.
  if (!aItem.Rect.isNull() && aItem.Angle == 0) return PaintGuideLabel(aPainter, aItem, text);
  const QFontMetrics metrics(aPainter.font());
  const int w = metrics.horizontalAdvance(text);
  const int h = metrics.height();
  aPainter.save();
  aPainter.translate(aItem.Centre);
  // Angles count counter-clockwise, as the screen's y grows downwards.
  aPainter.rotate(-aItem.Angle);
  // The origin now lies at the label's centre, so a rectangle around it turns in place.
  aPainter.drawText(QRect(-w / 2, -h / 2, w, h), Qt::AlignCenter | Qt::TextSingleLine, text);
  aPainter.restore();
}

}  // namespace

std::vector<TDrawnItem> PageDrawing(const QRect& aPaintBox, const TGuidelineRatios& aRatios) {
  const QRect rect = InsetRect(aPaintBox);
  std::vector<TDrawnItem> items{Item(dkFrame, rect)};
  int64_t sum = 0;
  int32_t roomTop = rect.top() + 1;
  // The default ratios 1 and 15 put the header line a sixteenth of the way down. The sum is
  // widened first so that large ratios cannot overflow it.
  AddGuideLine(items, rect, aRatios.PageRatioTopHeader, sum,
               int64_t(aRatios.PageRatioTopHeader) + aRatios.PageRatioHeaderBottom, u"Header", roomTop);
  return items;
}

std::vector<TDrawnItem> CellDrawing(const QRect& aPaintBox, const TGuidelineRatios& aRatios) {
  const int64_t total = int64_t(aRatios.CellRatioHeaderAscender) + aRatios.CellRatioAscenderxHeight +
                        aRatios.CellRatioxHeightBaseline + aRatios.CellRatioBaselineDescender +
                        aRatios.CellRatioDescenderBottom;
  QRect rect = InsetRect(aPaintBox);
  std::vector<TDrawnItem> items{Item(dkFrame, rect)};
  AddCaptionBand(items, rect, aRatios.CellCaptionPosition, aRatios.CellRatioCaption);
  int64_t sum = 0;
  int32_t roomTop = rect.top() + 1;
  AddGuideLine(items, rect, aRatios.CellRatioHeaderAscender, sum, total, u"Ascender", roomTop);
  AddGuideLine(items, rect, aRatios.CellRatioAscenderxHeight, sum, total, u"x-Height", roomTop);
  AddGuideLine(items, rect, aRatios.CellRatioxHeightBaseline, sum, total, u"Baseline", roomTop);
  // The fifth ratio counts only in the total, since the rectangle's bottom edge ends its section.
  AddGuideLine(items, rect, aRatios.CellRatioBaselineDescender, sum, total, u"Descender", roomTop);
  return items;
}

void PaintDrawing(QPainter& aPainter, const QRect& aPaintBox, const std::vector<TDrawnItem>& aItems) {
  aPainter.fillRect(aPaintBox, Qt::white);
  aPainter.setPen(Qt::black);
  aPainter.setBrush(Qt::NoBrush);
  for (const TDrawnItem& item : aItems) {
    switch (item.Kind) {
      case dkFrame:
        aPainter.drawRect(item.Rect);
        break;
      case dkHorizontalLine:
      case dkVerticalLine:
        // A line's rectangle is one pixel thick, so these two corners are its ends in both
        // directions.
        aPainter.drawLine(item.Rect.topLeft(), item.Rect.bottomRight());
        break;
      case dkLabel:
        PaintLabel(aPainter, item);
        break;
    }
  }
}

}  // namespace glyphtide
