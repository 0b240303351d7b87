// The OS/2 weight and width classes and their neighbours: width percentages,
// PANOSE weights and style names.
#pragma once

#include <cstdint>

#include "foundation/text.h"

namespace glyphtide {

// 9 above 175, 8 above 137.5, ... 2 above 56.25, else 1.
int32_t WidthPercentToWidthClass(double aPercent);
// 1 -> 50, 2 -> 62.5, 3 -> 75, 4 -> 87.5, 6 -> 112.5, 7 -> 125, 8 -> 150, 9 -> 200, else 100.
double WidthClassToWidthPercent(int32_t aClass);
// Below 150 -> 2, ... below 850 -> 9, 850 .. 949 -> 10, from 950 -> 11.
int32_t WeightClassToPanoseWeight(int32_t aWeight);
// "Thin" for 100 ... "Heavy" for 1000; "Regular" for 400 and every other value.
TText WeightClassToStyleName(int32_t aWeight);

}  // namespace glyphtide
