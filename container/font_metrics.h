// The arithmetic of the font-wide metrics: vertical line metrics from ink
// boxes, sub- and superscript, strikeout and underline values from the
// measured glyphs, the slant record and the safe line height.
#pragma once

#include <cstdint>

#include "fontdata/double_rect.h"

namespace glyphtide {

class TVariationMetrics;

struct TSlantData {
  int32_t SlantOffset = 0;
  double SlantAngle = 0;
};

inline constexpr double kMaxSlantAngle = 60;

// Typographic, Windows and hhea values of a font's vertical extent.
struct TLineMetrics {
  int32_t TypoAscender = 0;
  int32_t TypoDescender = 0;
  int32_t TypoLineGap = 0;
  int32_t WinAscent = 0;   // also the hhea ascender
  int32_t WinDescent = 0;  // a y coordinate, negative below the baseline; also the hhea descender
};

// aAll covers the ink of every glyph, aLatin that of the mapped Latin
// range. The typographic values cover aLatin (aAll when aLatin is lower
// than 0.1 em) stretched to one em, with the rest of aAll's height, at most
// a fifth of an em, as line gap. A flat or empty box gives ascender
// 0.8 em, descender ascender - em and no gap for all of them.
TLineMetrics CalcLineMetrics(const TDoubleRect& aAll, const TDoubleRect& aLatin, int32_t aUnitsPerEm);

// The glyphs that sub- and superscript values are measured from; nil boxes
// are glyphs the font does not have.
struct TScriptGlyphBoxes {
  const TDoubleRect* Figure = nullptr;
  const TDoubleRect* Superior = nullptr;
  const TDoubleRect* Inferior = nullptr;
  const TDoubleRect* Underscore = nullptr;
  const TDoubleRect* EmDash = nullptr;
};

// Writes the sub- and superscript sizes and offsets, strikeout and
// underline of one master from the defaults and the measured boxes; the
// offsets lean by aItalicAngle (degrees) taken in radians as the factor.
void CalcAdditionalMetrics(bool aIsSymbol, int32_t aUnitsPerEm, double aItalicAngle, const TScriptGlyphBoxes& aBoxes,
                           TVariationMetrics& aMetrics);

// The Windows ascent minus descent, or one em when that is below 0.1 em.
int32_t SafeLineHeight(int32_t aWinAscent, int32_t aWinDescent, int32_t aUnitsPerEm);

}  // namespace glyphtide
