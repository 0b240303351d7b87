/*
 * Applies system fonts and text settings to widgets and painters. AssignMessageFont changes one
 * colour in a copy of the widget's palette, and SetNonAntialiased gives the painter the altered
 * copy that NonAntialiased makes.
 */
#include "services/widgets/font_helpers.h"

#include <QFontDatabase>
#include <QPainter>
#include <QStyle>
#include <QWidget>

namespace glyphtide {

void AssignMessageFont(QWidget& aWidget) {
  aWidget.setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
  QPalette palette = aWidget.palette();
  palette.setColor(QPalette::WindowText, aWidget.style()->standardPalette().color(QPalette::WindowText));
  aWidget.setPalette(palette);
}

QFont NonAntialiased(const QFont& aFont) {
  QFont font(aFont);
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

void SetNonAntialiased(QPainter& aPainter) { aPainter.setFont(NonAntialiased(aPainter.font())); }

}  // namespace glyphtide
