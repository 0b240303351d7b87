/*
 * Independent helpers without shared state, apart from one changeable font name: they query Qt's
 * font database, describe and convert units, switch tabs and draw text.
 */
#include "services/widgets/ui_helpers.h"

#include <QFontDatabase>

#include "services/widgets/qt_text.h"

namespace glyphtide {

namespace {
constexpr size_t kMaxFaceNameLength = 31;
}  // namespace

bool FontExists(TTextView aFaceName, bool aBold, bool aItalic) {
  // A name of 31 characters or fewer passes whole, because substr stops at its end.
  const QString family = ToQString(aFaceName.substr(0, kMaxFaceNameLength));
  for (const QString& style : QFontDatabase::styles(family)) {
    // The weight is a threshold: a style of weight 900 counts as bold, one of 600 does not. An
    // unknown family yields no styles and so false.
    const bool bold = QFontDatabase::weight(family, style) >= QFont::Bold;
    if (bold == aBold && QFontDatabase::italic(family, style) == aItalic) return true;
  }
  return false;
}

// Returns a reference to the one stored name, so an assignment through it changes the name for
// later callers.
TText& UIFontName() {
  static TText name = u"Tahoma";
  return name;
}

double MeasureUnitStep(int32_t aUnit) { return aUnit == muMillimetres ? 1.0 : 0.1; }

int32_t MeasureUnitDecimals(int32_t aUnit) { return aUnit == muMillimetres ? 1 : 2; }

TText MeasureUnitName(int32_t aUnit) {
  switch (aUnit) {
    case muInches:
      return u"in";
    case muCentimetres:
      return u"cm";
    case muMillimetres:
      return u"mm";
    default:
      return u"?";
  }
}

// For example, 2 inches become 5.08 centimetres or 50.8 millimetres. Nothing is rounded here.
double ConvertMeasure(double aValue, int32_t aFrom, int32_t aTo) {
  if (aFrom == muInches && aTo == muCentimetres) return aValue * 2.54;
  if (aFrom == muInches && aTo == muMillimetres) return aValue * 25.4;
  if (aFrom == muCentimetres && aTo == muInches) return aValue / 2.54;
  if (aFrom == muCentimetres && aTo == muMillimetres) return aValue * 10;
  if (aFrom == muMillimetres && aTo == muInches) return aValue / 25.4;
  if (aFrom == muMillimetres && aTo == muCentimetres) return aValue / 10;
  return aValue;
}

void SetPageTabsVisible(QTabWidget& aPages, bool aVisible) {
  for (int i = aPages.count() - 1; i >= 0; --i) aPages.setTabVisible(i, aVisible);
}

void SetAllTabsVisible(QTabWidget& aPages, bool aVisible) {
  for (int i = 0; i < aPages.count(); ++i) aPages.setTabVisible(i, aVisible);
}

void DrawTextOnDC(QPainter& aPainter, TTextView aText, const QRect& aRect, int aFlags) {
  aPainter.drawText(aRect, aFlags, ToQString(aText.substr(0, aText.find(u'\0'))));
}

}  // namespace glyphtide
