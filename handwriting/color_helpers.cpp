#include "handwriting/color_helpers.h"

#include <algorithm>
#include <array>

namespace glyphtide {

namespace {

// The default colours of the system colour indices 0 (scroll bar) to 30
// (menu bar), as $00BBGGRR.
constexpr std::array<TColor, 31> kSystemColors = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000, 0x000000, 0xB4B4B4,
    0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969,
    0xE3E3E3, 0x000000, 0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0,
};

uint8_t OffsetChannel(uint8_t aChannel, int32_t aOffset) {
  return uint8_t(std::clamp<int64_t>(int64_t(aChannel) + aOffset, 0, 255));
}

}  // namespace

TColor ColorToRGB(TColor aColor) {
  if (aColor >= 0) return aColor;
  const uint32_t index = uint32_t(aColor) & 0xFF;
  return index < kSystemColors.size() ? kSystemColors[index] : 0;
}

TColorRGB SplitColorRGB(TColor aColor) {
  const uint32_t rgb = uint32_t(ColorToRGB(aColor));
  return {uint8_t(rgb), uint8_t(rgb >> 8), uint8_t(rgb >> 16)};
}

TColor OffsetColorBrightness(TColor aColor, int32_t aOffset) {
  const TColorRGB rgb = SplitColorRGB(aColor);
  return TColor(OffsetChannel(rgb.Red, aOffset)) | TColor(OffsetChannel(rgb.Green, aOffset)) << 8 |
         TColor(OffsetChannel(rgb.Blue, aOffset)) << 16;
}

}  // namespace glyphtide
