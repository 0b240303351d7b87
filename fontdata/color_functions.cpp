/*
 * Converts between platform and ARGB colours, shifts and measures them byte by byte, and finds a
 * name for a colour in a fixed table. SwapRedBlue is the bridge between the two layouts, and
 * ResolveColor turns negative system colours into plain ones before they cross it. The functions
 * keep no state and only read the constant tables.
 */
#include "fontdata/color_functions.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace glyphtide {

namespace {

struct TNamedColor {
  uint32_t fColor;  // platform colour, red in byte 0
  const char16_t* fName;
};

// The order matters: NearestColorName keeps the last match, so a later entry overrides an earlier
// one that is also in range.
constexpr std::array<TNamedColor, 17> NamedColorTable = {{
    {0x9999FF, u"Red"},
    {0xFF999A, u"Blue"},
    {0x99FF9A, u"Light Green"},
    {0xCD99FF, u"Orchid"},
    {0xFFFF99, u"Cyan"},
    {0xFFCD99, u"Cyan"},
    {0xFD99FF, u"Magenta"},
    {0x99FEFF, u"Yellow"},
    {0x99CCFF, u"Orange"},
    {0x99FFCD, u"Sulu"},
    {0xCDFF99, u"Aquamarine"},
    {0xCC99FF, u"Rose"},
    {0x00FFF7, u"Yellow"},
    {0xC91780, u"Purple"},
    {0xAB5CFA, u"Pink"},
    {0x61F2AB, u"Green"},
    {0x404040, u"Dark Gray"},
}};

// The default colours of the system colour indices 0 .. 30 (scroll bar to
// menu bar), as platform colours.
constexpr std::array<uint32_t, 31> SystemColorTable = {
    0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000, 0x000000, 0xB4B4B4,
    0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969,
    0xE3E3E3, 0x000000, 0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0};

uint32_t AdjustByte(uint32_t aColor, int aShift, int32_t aOffset) {
  // The sum is signed, so it can leave the byte range before it is clamped: F0 + 32 = 272 becomes
  // 255, and F0 - 250 = -10 becomes 0.
  const int32_t value = std::clamp(static_cast<int32_t>((aColor >> aShift) & 0xFF) + aOffset, 0, 255);
  return static_cast<uint32_t>(value) << aShift;
}

}  // namespace

uint32_t SwapRedBlue(uint32_t aColor) { return ((aColor & 0xFF) << 16) | (aColor & 0xFF00) | ((aColor >> 16) & 0xFF); }

void ColorToRGBBytes(uint32_t aColor, uint8_t& aByte2, uint8_t& aByte1, uint8_t& aByte0) {
  aByte2 = static_cast<uint8_t>(aColor >> 16);
  aByte1 = static_cast<uint8_t>(aColor >> 8);
  aByte0 = static_cast<uint8_t>(aColor);
}

void ColorToARGBBytes(uint32_t aColor, uint8_t& aByte2, uint8_t& aByte1, uint8_t& aByte0, uint8_t& aByte3) {
  ColorToRGBBytes(aColor, aByte2, aByte1, aByte0);
  aByte3 = static_cast<uint8_t>(aColor >> 24);
}

uint32_t AdjustColorBrightness(uint32_t aColor, int32_t aOffset) {
  return (aColor & 0xFF000000u) | AdjustByte(aColor, 16, aOffset) | AdjustByte(aColor, 8, aOffset) |
         AdjustByte(aColor, 0, aOffset);
}

int32_t AlphaColorBrightness(TAlphaColor aColor) {
  const int32_t a = static_cast<int32_t>(aColor >> 24);
  const int32_t r = static_cast<int32_t>((aColor >> 16) & 0xFF);
  const int32_t g = static_cast<int32_t>((aColor >> 8) & 0xFF);
  const int32_t b = static_cast<int32_t>(aColor & 0xFF);
  // The weights 174, 61 and 21 add up to 256, so white gives exactly 255.
  const int32_t lum = (g * 174 + r * 61 + b * 21) / 256;
  // Alpha scales the distance from white: alpha 0 gives 255 for any colour, and black at alpha 128
  // gives 255 - 127 = 128.
  return 255 - (a * (255 - lum)) / 256;
}

TColor ResolveColor(TColor aColor) {
  if (aColor >= 0) return aColor;
  const uint32_t index = static_cast<uint32_t>(aColor) & 0xFF;
  // The low byte picks the entry: FF00000D has index 13 and gives D77800.
  return index < SystemColorTable.size() ? static_cast<TColor>(SystemColorTable[index]) : 0;
}

TAlphaColor ColorToAlphaColorWithAlpha(TColor aColor, uint8_t aAlpha) {
  // SwapRedBlue clears byte 3, which leaves it free for the alpha. The resolved D77800 with alpha
  // 255 becomes FF0078D7.
  return (static_cast<uint32_t>(aAlpha) << 24) | SwapRedBlue(static_cast<uint32_t>(ResolveColor(aColor)));
}

double ColorDistance(uint32_t a, uint32_t b) {
  double sum = 0;
  for (int shift : {0, 8, 16}) {
    const double d = static_cast<double>((a >> shift) & 0xFF) - static_cast<double>((b >> shift) & 0xFF);
    sum += d * d;
  }
  return std::sqrt(sum);
}

TText NearestColorName(TAlphaColor aColor) {
  // The table holds platform colours, so the ARGB colour is brought into that layout once, which
  // also drops its alpha.
  const uint32_t color = SwapRedBlue(aColor);
  TText name;
  for (const TNamedColor& named : NamedColorTable) {
    // The loop does not stop at a match, even an exact one: platform colour CD99FF meets "Orchid"
    // at distance 0, then "Rose" at distance 1, and ends as "Rose".
    if (ColorDistance(named.fColor, color) <= 32) name = named.fName;
  }
  return name;
}

}  // namespace glyphtide
