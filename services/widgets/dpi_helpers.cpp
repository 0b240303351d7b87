/*
 * Integer scaling built on MulDiv: the two ScaleFrom functions only choose its denominator, and
 * ScalePercent passes CurrentPPI through it to get the kind of percentage that ScaledIconSize
 * takes.
 */
#include "services/widgets/dpi_helpers.h"

#include <cmath>

#include <QWidget>

namespace glyphtide {

int32_t MulDiv(int32_t aValue, int32_t aNumerator, int32_t aDenominator) {
  if (aDenominator == 0) return -1;
  const int64_t product = static_cast<int64_t>(aValue) * aNumerator;
  // Half the denominator is added to the magnitude so that the truncating division rounds to
  // nearest, and the sign goes back on last: -5 * 1 / 2 gives (5 + 1) / 2 = 3, then -3.
  const int64_t half = std::abs(static_cast<int64_t>(aDenominator)) / 2;
  const bool negative = (product < 0) != (aDenominator < 0);
  const int64_t magnitude = (std::abs(product) + half) / std::abs(static_cast<int64_t>(aDenominator));
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

int32_t ScaleFromScreenPPI(int32_t aValue, int32_t aDPI, int32_t aScreenDPI) {
  return MulDiv(aValue, aDPI, aScreenDPI);
}

int32_t ScaleFromDefaultPPI(int32_t aValue, int32_t aDPI) { return MulDiv(aValue, aDPI, kDefaultPPI); }

// Each width is halved on its own, so 100 and 51 give 50 - 25 = 25.
int32_t CenterInWidth(int32_t aParentWidth, int32_t aOwnWidth) { return aParentWidth / 2 - aOwnWidth / 2; }

void CenterInWidth(QWidget& aControl, int32_t aParentWidth) {
  aControl.move(CenterInWidth(aParentWidth, aControl.width()), aControl.y());
}

int32_t ScaledIconSize(int32_t aScalePercent, bool aMenu) {
  if (aScalePercent >= 175) return aMenu ? 32 : 48;
  if (aScalePercent >= 125) return aMenu ? 24 : 32;
  return aMenu ? 16 : 24;
}

int32_t CurrentPPI(const QWidget& aWidget) {
  return static_cast<int32_t>(std::lround(aWidget.logicalDpiX() * aWidget.devicePixelRatioF()));
}

int32_t ScalePercent(const QWidget& aWidget) { return ScaleFromDefaultPPI(100, CurrentPPI(aWidget)); }

}  // namespace glyphtide
