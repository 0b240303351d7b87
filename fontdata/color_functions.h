// Colour values and the functions between them. A platform colour (TColor)
// holds red in byte 0, green in byte 1 and blue in byte 2; a negative value
// is a system colour whose low byte indexes the system's colour table. An
// ARGB colour (TAlphaColor) holds alpha in byte 3, then red, green and blue
// in bytes 2, 1 and 0.
#pragma once

#include <cstdint>

#include "fontdata/alpha_color.h"
#include "foundation/text.h"

namespace glyphtide {

using TColor = int32_t;

inline uint8_t ColorRed(uint32_t aColor) { return static_cast<uint8_t>(aColor); }
inline uint8_t ColorGreen(uint32_t aColor) { return static_cast<uint8_t>(aColor >> 8); }
inline uint8_t ColorBlue(uint32_t aColor) { return static_cast<uint8_t>(aColor >> 16); }

// Bytes 0 and 2 exchanged, byte 3 cleared: a platform colour and an ARGB
// colour into each other, without alpha.
uint32_t SwapRedBlue(uint32_t aColor);
// Bytes 2, 1 and 0.
void ColorToRGBBytes(uint32_t aColor, uint8_t& aByte2, uint8_t& aByte1, uint8_t& aByte0);
// Bytes 2, 1, 0 and 3.
void ColorToARGBBytes(uint32_t aColor, uint8_t& aByte2, uint8_t& aByte1, uint8_t& aByte0, uint8_t& aByte3);
// aOffset added to bytes 0, 1 and 2, each clamped to 0..255; byte 3 unchanged.
uint32_t AdjustColorBrightness(uint32_t aColor, int32_t aOffset);
// The brightness of an ARGB colour drawn over white, 0..255.
int32_t AlphaColorBrightness(TAlphaColor aColor);
// A system colour becomes the RGB value of the platform's default colour
// table (black for an index it has not); other colours stay as they are.
TColor ResolveColor(TColor aColor);
TAlphaColor ColorToAlphaColorWithAlpha(TColor aColor, uint8_t aAlpha);
inline TAlphaColor ColorToAlphaColor(TColor aColor) { return ColorToAlphaColorWithAlpha(aColor, 255); }
// The Euclidean distance of bytes 0, 1 and 2.
double ColorDistance(uint32_t a, uint32_t b);
// The name of the last named colour within distance 32 of the ARGB colour;
// empty when none is.
TText NearestColorName(TAlphaColor aColor);

}  // namespace glyphtide
