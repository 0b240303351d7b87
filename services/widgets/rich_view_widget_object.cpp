/*
 * Lets a text layout reserve room for a live widget and puts the widget there when that place is
 * painted. The layout asks intrinsicSize for the room, and drawObject later moves the real widget
 * instead of painting anything itself.
 */
#include "services/widgets/rich_view_widget_object.h"

#include <QScrollBar>
#include <QTextBrowser>
#include <QWidget>

namespace glyphtide {

TWidgetTextObject::TWidgetTextObject(QTextBrowser& aView) : QObject(&aView), fView(aView) {}

// A format without the property yields 0 and so nullptr, which both callers below check.
QWidget* TWidgetTextObject::WidgetOf(const QTextFormat& aFormat) {
  return reinterpret_cast<QWidget*>(aFormat.property(kWidgetObjectProperty).value<quintptr>());
}

QSizeF TWidgetTextObject::intrinsicSize(QTextDocument*, int, const QTextFormat& aFormat) {
  const QWidget* widget = WidgetOf(aFormat);
  return widget ? QSizeF(widget->size()) : QSizeF();
}

void TWidgetTextObject::drawObject(QPainter*, const QRectF& aRect, QTextDocument*, int, const QTextFormat& aFormat) {
  QWidget* widget = WidgetOf(aFormat);
  if (!widget) return;
  // The painter works in document coordinates; the widget lives on the viewport.
  const QPoint scrolled(fView.horizontalScrollBar()->value(), fView.verticalScrollBar()->value());
  // With the text scrolled down by 200, an object at document y 250 lands at viewport y 50.
  widget->move(aRect.topLeft().toPoint() - scrolled);
  if (!widget->isVisible()) widget->show();
}

}  // namespace glyphtide
