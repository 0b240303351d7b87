// Conversions of the sfnt fixed-point number types: 16.16 Fixed and 2.14 F2Dot14.
#pragma once

#include <cstdint>

namespace glyphtide {

// (v >> 16) + (v & FFFF) / 65536, the shift arithmetic.
double FixedToDouble(int32_t aValue);
// Low 16 bits RoundToInt(x * 65536) and FFFF, upper 16 bits RoundToInt(x - low / 65536):
// 1.5 gives 00018000 and -1.5 gives FFFE8000. Values outside -32768 .. 32767.99998 wrap.
int32_t DoubleToFixed(double aValue);
// True when x lies in the range DoubleToFixed represents without wrapping.
bool IsFixedValue(double aValue);

// (v >> 14) + (v & 3FFF) / 16384, the shift arithmetic.
double F2Dot14ToDouble(int16_t aValue);
// RoundToInt(x * 16384) clamped to -32768 .. 32767: saturates, never wraps.
int16_t DoubleToF2Dot14(double aValue);
// True when RoundToInt(x * 16384) lies in -32768 .. 32767.
bool IsF2Dot14Value(double aValue);

}  // namespace glyphtide
