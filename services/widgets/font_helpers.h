// Font helpers of the forms: the message font and non-antialiased text.
#pragma once

class QFont;
class QPainter;
class QWidget;

namespace glyphtide {

// The system's general font and the style's window-text colour. Qt scales
// the font per screen, so no DPI is asked for.
void AssignMessageFont(QWidget& aWidget);
// The painter's font, the same face, size, weight and style, drawn without
// antialiasing.
void SetNonAntialiased(QPainter& aPainter);
QFont NonAntialiased(const QFont& aFont);

}  // namespace glyphtide
