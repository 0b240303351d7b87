// Small helpers of the main window and the dialogs: the installed-font
// test, the measurement units of the print margins, tab visibility, text
// drawing and the progress notes.
#pragma once

#include <cstdint>

#include <QPainter>
#include <QTabWidget>

#include "foundation/text.h"

namespace glyphtide {

// The settings' MeasurementUnit values.
enum TMeasureUnit : int32_t { muInches = 0, muCentimetres = 1, muMillimetres = 2 };

// Whether a face of the family (cut to 31 characters) is installed that is
// bold (weight 700 or more) exactly when aBold and italic exactly when aItalic.
bool FontExists(TTextView aFaceName, bool aBold, bool aItalic);
// The shared user-interface font name.
TText& UIFontName();

// Step, decimals and name of a unit: 0.1, 2, "in" / 0.1, 2, "cm" / 1, 1,
// "mm"; any other value 0.1, 2, "?".
double MeasureUnitStep(int32_t aUnit);
int32_t MeasureUnitDecimals(int32_t aUnit);
TText MeasureUnitName(int32_t aUnit);
// aValue in aTo units; unchanged for the same unit or one outside 0 to 2.
double ConvertMeasure(double aValue, int32_t aFrom, int32_t aTo);

// Every page's tab visibility, last page first; the pages stay usable.
void SetPageTabsVisible(QTabWidget& aPages, bool aVisible);
void SetAllTabsVisible(QTabWidget& aPages, bool aVisible);

// Draws the text up to its first zero character.
void DrawTextOnDC(QPainter& aPainter, TTextView aText, const QRect& aRect, int aFlags);

// Notes about a caller's progress; kept nowhere.
inline void TraceNote(TTextView) {}

}  // namespace glyphtide
