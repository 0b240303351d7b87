/*
 * Paints the picture in layers, each over the last: the diagonal gradient, the translucent
 * strokes, then the title.
 */
#include "services/widgets/header_picture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "services/widgets/qt_text.h"

namespace glyphtide {

namespace {

// Three pen strokes across the band, like handwriting guide lines.
void DrawStrokes(QPainter& aPainter, QSize aSize) {
  aPainter.setRenderHint(QPainter::Antialiasing);
  for (int i = 0; i < 3; ++i) {
    QPainterPath stroke;
    // At height 64 the strokes start at y 22.4, 35.2 and 48, each more opaque (alpha 60, 90, 120)
    // and wider (2, 3, 4) than the one above.
    const double y = aSize.height() * (0.35 + 0.2 * i);
    stroke.moveTo(aSize.width() * 0.45, y);
    stroke.cubicTo(aSize.width() * 0.6, y - 18, aSize.width() * 0.75, y + 18, aSize.width() * 1.0, y - 6);
    aPainter.setPen(QPen(QColor(255, 255, 255, 60 + 30 * i), 2.0 + i));
    aPainter.drawPath(stroke);
  }
}

}  // namespace

QPixmap DrawHeaderPicture(QSize aSize, TTextView aTitle) {
  // An empty size would give a null pixmap, on which QPainter cannot paint, so each side is at
  // least 1.
  QPixmap picture(aSize.expandedTo(QSize(1, 1)));
  QPainter painter(&picture);
  QLinearGradient band(0, 0, aSize.width(), aSize.height());
  band.setColorAt(0, QColor(0x0b, 0x3d, 0x5c));
  band.setColorAt(1, QColor(0x1f, 0x8a, 0x8a));
  painter.fillRect(picture.rect(), band);
  DrawStrokes(painter, aSize);
  QFont font = painter.font();
  font.setBold(true);
  // Two fifths of the height, 25 pixels at height 64, but never under 10.
  font.setPixelSize(qMax(10, aSize.height() * 2 / 5));
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(picture.rect().adjusted(16, 0, -16, 0), Qt::AlignLeft | Qt::AlignVCenter, ToQString(aTitle));
  return picture;
}

}  // namespace glyphtide
