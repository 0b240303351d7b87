// DPI arithmetic of the forms. Qt scales fonts and layouts per screen
// itself; these serve designed pixel sizes (bitmaps, margins) and icon
// sizes.
#pragma once

#include <cstdint>

class QWidget;

namespace glyphtide {

inline constexpr int32_t kDefaultPPI = 96;

// aValue * aNumerator / aDenominator in 64 bits, rounded half away from
// zero; -1 when aDenominator is 0.
int32_t MulDiv(int32_t aValue, int32_t aNumerator, int32_t aDenominator);
// aValue * aDPI / aScreenDPI.
int32_t ScaleFromScreenPPI(int32_t aValue, int32_t aDPI, int32_t aScreenDPI);
// aValue * aDPI / 96.
int32_t ScaleFromDefaultPPI(int32_t aValue, int32_t aDPI);

// The left edge that centres a control aOwnWidth wide in aParentWidth.
int32_t CenterInWidth(int32_t aParentWidth, int32_t aOwnWidth);
// Moves aControl there, keeping its top.
void CenterInWidth(QWidget& aControl, int32_t aParentWidth);

// The size of the icons for a scale percentage: menu size 16 below 125 %,
// 24 up to 174 %, 32 above; large 24, 32, 48.
int32_t ScaledIconSize(int32_t aScalePercent, bool aMenu);

// The widget's logical DPI times its device pixel ratio: 144 on a screen
// scaled to 150 %.
int32_t CurrentPPI(const QWidget& aWidget);
// The scale percentage of the widget's screen: ScaleFromDefaultPPI(100, CurrentPPI).
int32_t ScalePercent(const QWidget& aWidget);

}  // namespace glyphtide
