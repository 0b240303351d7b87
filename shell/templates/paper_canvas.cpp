/*
 * Builds the pens, fonts, text blocks and pictures of a page with every size given in paper units,
 * leaving it to the painter's transform to scale them to the device. Text is measured and drawn
 * with whatever font the painter holds, so a caller sets the font before DrawTextBlock. Functions
 * that place something report the space used, by moving the rectangle's top or returning the
 * painted rectangle, and the caller lays out the next item from that.
 */
#include "shell/templates/paper_canvas.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>

#include "handwriting/color_helpers.h"
#include "services/widgets/qt_text.h"

namespace glyphtide {

namespace {

QPen GeometricPen(int32_t aWidth, TColor aColor) {
  const TColorRGB rgb = SplitColorRGB(aColor);
  return QPen(QColor(rgb.Red, rgb.Green, rgb.Blue), aWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
}

int QtTextFlags(TTextBlockFlags aFlags) {
  switch (aFlags) {
    case tbfSingleLineLeft:
      return Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    case tbfSingleLineRight:
      return Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine;
    case tbfWordWrap:
      return Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    case tbfCentred:
      return Qt::AlignCenter | Qt::TextSingleLine;
  }
  return Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
}

}  // namespace

QPen CreateGeometricPenX(int32_t aWidth, TColor aColor) { return GeometricPen(aWidth, aColor); }

QPen CreateGeometricPenY(int32_t aWidth, TColor aColor) { return GeometricPen(aWidth, aColor); }

void DrawInsideFrame(QPainter& aPainter, const TPaperRect& aRect) {
  // Qt centres a stroke on its path, so the path moves in by half the pen: 15 units for a 30 unit
  // pen.
  const double half = aPainter.pen().widthF() / 2;
  aPainter.drawRect(aRect.ToQRectF().adjusted(half, half, -half, -half));
}

QFont PaperFont(TTextView aFamily, double aPoints, bool aBold) {
  QFont font(ToQString(aFamily));
  // Pixel size here means paper units: 8 points are 282. Qt takes only sizes above zero, hence the
  // floor of 1.
  font.setPixelSize(std::max(1, int(std::lround(aPoints * kPaperUnitsPerPoint))));
  font.setBold(aBold);
  // Outlines at the page's own size: the same layout at every resolution.
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferOutline);
  return font;
}

int32_t TextHeight(const QFont& aFont) { return int32_t(std::lround(QFontMetricsF(aFont).height())); }

void DrawTextBlock(QPainter& aPainter, TPaperRect& aRect, TTextView aText, TTextBlockFlags aFlags, bool aAdvance) {
  const int flags = QtTextFlags(aFlags);
  // CR LF is one line break, as in the texts' source.
  QString text = ToQString(aText);
  // CR LF goes first; replacing the lone CR first would leave two breaks.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
  const QRectF measured = QFontMetricsF(aPainter.font()).boundingRect(aRect.ToQRectF(), flags, text);
  aPainter.drawText(aRect.ToQRectF(), flags, text);
  // Only the top moves, and only after drawing, so the rectangle gets shorter by the measured
  // height.
  if (aAdvance) aRect.Top += int32_t(std::lround(measured.height()));
}

TPaperRect PaintGraphicEx2(QPainter& aPainter, const QImage& aPicture, const TPaperRect& aRect, TPictureVAlign aVAlign,
                           TPictureHAlign aHAlign) {
  if (aPicture.isNull() || aRect.Width() <= 0 || aRect.Height() <= 0)
    return {aRect.Left, aRect.Top, aRect.Left, aRect.Top};
  const double unitsPerPixel = kPaperUnitsPerInch / kScreenPictureDpi;
  double w = aPicture.width() * unitsPerPixel, h = aPicture.height() * unitsPerPixel;
  // The 1.0 keeps small pictures from being enlarged. A 320 x 100 picture measures about 8467 x
  // 2646 units; in a box 2032 high it becomes 6502 x 2032.
  const double shrink = std::min({1.0, aRect.Width() / w, aRect.Height() / h});
  const int32_t width = int32_t(std::lround(w * shrink)), height = int32_t(std::lround(h * shrink));
  TPaperRect painted{aRect.Left, aRect.Top, aRect.Left + width, aRect.Top + height};
  const int32_t dx = aHAlign == phaLeft     ? 0
                     : aHAlign == phaCenter ? (aRect.Width() - width) / 2
                                            : aRect.Width() - width;
  const int32_t dy = aVAlign == pvaTop      ? 0
                     : aVAlign == pvaCenter ? (aRect.Height() - height) / 2
                                            : aRect.Height() - height;
  painted = {painted.Left + dx, painted.Top + dy, painted.Right + dx, painted.Bottom + dy};
  aPainter.save();
  aPainter.setRenderHint(QPainter::SmoothPixmapTransform);
  aPainter.drawImage(painted.ToQRectF(), aPicture);
  aPainter.restore();
  return painted;
}

}  // namespace glyphtide
