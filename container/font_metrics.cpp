/*
 * Turns ink boxes into a font's vertical, script, strikeout and underline numbers, rounded to
 * 32-bit integers. In these boxes y grows upward, so Bottom holds the upper edge and Top the lower
 * one. CalcLineMetrics and SafeLineHeight work from their arguments alone, while
 * CalcAdditionalMetrics writes into a TVariationMetrics whose x-height has to be set before the
 * call.
 */
#include "container/font_metrics.h"

#include <algorithm>
#include <cmath>

#include "foundation/rounding.h"
#include "variations/variation_metrics.h"

namespace glyphtide {

namespace {

constexpr double kRadiansPerDegree = 0.017453292519943295;

// Boxes come from outside data: values beyond 32 bits clamp, NaN gives 0.
int32_t Ceil(double aValue) { return RoundToInt(std::ceil(aValue)); }
int32_t Floor(double aValue) { return RoundToInt(std::floor(aValue)); }
int32_t Clamped(int64_t aValue) { return static_cast<int32_t>(std::clamp<int64_t>(aValue, INT32_MIN, INT32_MAX)); }
double Width(const TDoubleRect& aRect) { return aRect.Right - aRect.Left; }
double Height(const TDoubleRect& aRect) { return aRect.Bottom - aRect.Top; }

}  // namespace

TLineMetrics CalcLineMetrics(const TDoubleRect& aAll, const TDoubleRect& aLatin, int32_t aUnitsPerEm) {
  const int32_t a = Ceil(aAll.Bottom);
  const int32_t b = Floor(aAll.Top);
  int32_t f = a;
  int32_t e = b;
  if (Height(aLatin) >= 0.1 * aUnitsPerEm) {
    f = Ceil(aLatin.Bottom);
    e = Floor(aLatin.Top);
  }
  TLineMetrics result;
  if (f <= e) {  // nothing measured: an em from 0.8 em down
    result.TypoAscender = result.WinAscent = RoundToInt(0.8 * aUnitsPerEm);
    result.TypoDescender = result.WinDescent = Clamped(int64_t{result.TypoAscender} - aUnitsPerEm);
    return result;
  }
  // f is above e here, so the divisor is at least 1. A range already taller than an em gives g <=
  // 1 and is kept, not shrunk.
  const double g = static_cast<double>(aUnitsPerEm) / (int64_t{f} - e);
  if (g > 1) {
    // With 1000 units and Latin ink from -220 to 730, g is 1000 / 950, f becomes 769 and e 769 -
    // 1000 = -231. Taking e from the rounded f, not scaling it too, keeps the span at exactly one
    // em.
    f = Ceil(f * g);
    e = Clamped(int64_t{f} - aUnitsPerEm);
  }
  // If all ink runs from -300 to 1100, this leaves 1400 - 1000 = 400, which the fifth of an em
  // below cuts to 200. Ink shorter than the stretched range gives 0 instead of a negative gap.
  const int64_t gap = std::max<int64_t>(int64_t{a} - b - (int64_t{f} - e), 0);
  result.TypoAscender = f;
  result.TypoDescender = e;
  result.TypoLineGap = static_cast<int32_t>(std::min<int64_t>(gap, aUnitsPerEm / 5));
  result.WinAscent = a;
  result.WinDescent = b;
  return result;
}

void CalcAdditionalMetrics(bool aIsSymbol, int32_t aUnitsPerEm, double aItalicAngle, const TScriptGlyphBoxes& aBoxes,
                           TVariationMetrics& aMetrics) {
  const double upm = aUnitsPerEm;
  const double r = aItalicAngle * kRadiansPerDegree;
  double xs = aIsSymbol ? 0.6006 : 0.7;
  double ys = aIsSymbol ? 0.6006 : 0.65;
  int32_t so = RoundToInt((aIsSymbol ? 0.3857 : 0.15) * upm);
  int32_t po = RoundToInt((aIsSymbol ? 0.3857 : 0.45) * upm);
  // Each measured value replaces its default only when it passes its own threshold, so a missing
  // or implausible glyph leaves the default in place.
  if (!aIsSymbol && aBoxes.Figure && aBoxes.Superior && aBoxes.Inferior) {
    const TDoubleRect& figure = *aBoxes.Figure;
    const TDoubleRect& superior = *aBoxes.Superior;
    if (figure.Top - aBoxes.Inferior->Top > 0.05 * upm) so = RoundToInt(figure.Top - aBoxes.Inferior->Top);
    if (superior.Top - figure.Top > 0.15 * upm) po = RoundToInt(superior.Top - figure.Top);
    // Both scripts take their scale from the superior figure: a width of 330 against 550 gives
    // 0.6.
    if (Width(figure) > 0.1 * upm && Width(superior) > 0.1 * upm) xs = Width(superior) / Width(figure);
    if (Height(figure) > 0.1 * upm && Height(superior) > 0.1 * upm) ys = Height(superior) / Height(figure);
  }
  aMetrics.SetSubscriptXSize(RoundToInt(upm * xs));
  aMetrics.SetSuperscriptXSize(RoundToInt(upm * xs));
  aMetrics.SetSubscriptYSize(RoundToInt(upm * ys));
  aMetrics.SetSuperscriptYSize(RoundToInt(upm * ys));
  aMetrics.SetSubscriptXOffset(RoundToInt(-(so * r * xs)));
  // An angle of -12 gives r = -0.2094; with the defaults at 1000 units the shift is 450 * 0.2094 *
  // 0.7, rounded to 66.
  aMetrics.SetSuperscriptXOffset(RoundToInt(-(po * r * xs)));
  aMetrics.SetSubscriptYOffset(so);
  aMetrics.SetSuperscriptYOffset(po);

  aMetrics.SetStrikeoutSize(RoundToInt(0.05 * upm));
  aMetrics.SetStrikeoutPosition(RoundToInt(aMetrics.xHeight() / 2.0));
  aMetrics.SetUnderlineThickness(RoundToInt(0.025 * upm));
  aMetrics.SetUnderlinePosition(RoundToInt(-0.05 * upm));
  // Counts only when its upper edge lies below the baseline: ink from -125 to -75 gives thickness
  // 50 and position -75.
  if (aBoxes.Underscore && aBoxes.Underscore->Bottom < 0) {
    aMetrics.SetUnderlineThickness(RoundToInt(Height(*aBoxes.Underscore)));
    aMetrics.SetUnderlinePosition(RoundToInt(aBoxes.Underscore->Bottom));
  }
  if (aBoxes.EmDash) {
    aMetrics.SetStrikeoutSize(RoundToInt(Height(*aBoxes.EmDash)));
    aMetrics.SetStrikeoutPosition(RoundToInt(aBoxes.EmDash->Bottom));
  }
}

int32_t SafeLineHeight(int32_t aWinAscent, int32_t aWinDescent, int32_t aUnitsPerEm) {
  // Subtracted in 64 bits so that extreme values cannot overflow. At 1000 units, 40 and -30 give
  // 70, which is under 100 and yields 1000.
  const int64_t height = int64_t{aWinAscent} - aWinDescent;
  return height < 0.1 * aUnitsPerEm ? aUnitsPerEm : Clamped(height);
}

}  // namespace glyphtide
