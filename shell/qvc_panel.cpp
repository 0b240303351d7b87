/*
 * Draws a raised frame and, when told to, a filled client area with a caption; each setter stores
 * its value and asks for a repaint.
 */
#include "shell/qvc_panel.h"

#include <QPainter>

namespace glyphtide {

TQvcPanel::TQvcPanel(QWidget* aParent) : QFrame(aParent) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setAutoFillBackground(false);
  setAttribute(Qt::WA_NoSystemBackground);
}

void TQvcPanel::SetPaintThePanel(bool aValue) {
  fPaintThePanel = aValue;
  update();
}

void TQvcPanel::SetCaption(const QString& aCaption) {
  fCaption = aCaption;
  update();
}

void TQvcPanel::SetAlignment(Qt::Alignment aAlignment) {
  // Keeps the horizontal part only, as paintEvent adds the vertical centring: AlignRight with
  // AlignTop is stored as AlignRight.
  fAlignment = aAlignment & Qt::AlignHorizontal_Mask;
  update();
}

void TQvcPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (fPaintThePanel) {
    const QRect client = contentsRect();
    painter.fillRect(client, palette().window());
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    const int flags = static_cast<int>(fAlignment | Qt::AlignVCenter) | Qt::TextExpandTabs;
    painter.drawText(client, flags, fCaption);
  }
  // Drawn in both modes, and after the fill.
  drawFrame(&painter);
}

}  // namespace glyphtide
