/*
 * Resolves a colour to plain RGB before splitting it into channel bytes or shifting its
 * brightness, so system colours work as well.
 */
#include "handwriting/color_helpers.h"

namespace glyphtide {

TColor ColorToRGB(TColor aColor) { return ResolveColor(aColor); }

TColorRGB SplitColorRGB(TColor aColor) {
  const uint32_t rgb = uint32_t(ColorToRGB(aColor));
  return {uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16)};
}

TColor OffsetColorBrightness(TColor aColor, int32_t aOffset) {
  return TColor(AdjustColorBrightness(uint32_t(ColorToRGB(aColor)) & 0xFFFFFFu, aOffset));
}

}  // namespace glyphtide
