// The caption text of a template cell drawn as the printed template draws
// it (bold sans serif, one line, centred in its band), into a small grey
// patch of samples, for comparison with the same patch read off a page.
#pragma once

#include <cstdint>
#include <vector>

#include "foundation/text.h"

namespace glyphtide {

class TFontTemplate;

// Darkness samples 0..1, row by row.
struct TSamplePatch {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<float> Values;

  float& At(int32_t x, int32_t y) { return Values[size_t(y) * size_t(Width) + size_t(x)]; }
  float At(int32_t x, int32_t y) const { return Values[size_t(y) * size_t(Width) + size_t(x)]; }
};

// The caption of cell (column, row) of a page, as the page drawing prints
// it: the character (for symbol templates the ANSI character), or, when
// the caption face has no glyph for it, the code point as "$" hexadecimal
// (the default) or in decimal, as the options say; empty for a cell
// without a character.
TText CellCaptionOf(const TFontTemplate& aTemplate, int32_t aPage, int32_t aColumn, int32_t aRow,
                    bool aDecimal = false);

// The bold family captions are drawn in: the page drawing's fallback,
// nearly the design of Verdana, its first choice.
inline constexpr const char* kCaptionFamily = "DejaVu Sans";

// Whether fontconfig finds aFamily itself (not another family in its place).
bool CaptionFamilyInstalled(const char* aFamily);

// Line height (ascent + descent) of the bold face of aFamily per unit of
// its size.
double CaptionLineHeightPerEm(const char* aFamily = kCaptionFamily);

// The advance of aText in the bold face of aFamily at an em of aEm.
double CaptionTextAdvance(TTextView aText, double aEm, const char* aFamily = kCaptionFamily);

// aText drawn in the bold face of aFamily with an em of aEm samples, its
// advance centred on aCentreX and its line box centred on aCentreY, into
// a patch of aWidth x aHeight.
TSamplePatch RenderCaption(TTextView aText, double aEm, double aCentreX, double aCentreY, int32_t aWidth,
                           int32_t aHeight, const char* aFamily = kCaptionFamily);

}  // namespace glyphtide
