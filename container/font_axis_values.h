// Axis values and instance classes of a font container: STAT values added
// one by one, the registered defaults, STAT values derived from the
// instances' style names, instances derived from the STAT values, axis
// ranges recomputed from the masters and an instance's OS/2 classes from
// its location. STAT values and axis ranges are user space, master and
// instance coordinates design space.
//
// Sections: font_axis_values.cpp (adders, defaults, ranges, classes),
// font_axis_values_from_instances.cpp, font_instances_from_axis_values.cpp.
#pragma once

#include "container/font_container.h"

namespace glyphtide {

// Format 1; nil, nothing added, when aValue is outside the axis range.
TStatAxisValue* AddAxisValue(TFontContainer& aFont, TVariationAxis& aAxis, double aValue, TTextView aName,
                             bool aElided);
// Format 3 when aLinkedValue is inside the range too, else format 1.
TStatAxisValue* AddAxisValueLinked(TFontContainer& aFont, TVariationAxis& aAxis, double aValue, double aLinkedValue,
                                   TTextView aName, bool aElided);
// Format 2 with the given range.
TStatAxisValue* AddAxisValueRange(TFontContainer& aFont, TVariationAxis& aAxis, TFixedRec aMin, double aValue,
                                  TFixedRec aMax, TTextView aName, bool aElided);
// Format 4: the first pair checked against its range, the second taken as it is.
TStatAxisValue* AddAxisValueCombi(TFontContainer& aFont, TVariationAxis& aAxis1, double aValue1, TVariationAxis& aAxis2,
                                  double aValue2, TTextView aName, bool aElided);

// The registered values of the used registered axes.
void GenerateDefaultAxisValues(TFontContainer& aFont);
// STAT values named by the words the included instances' style names share.
void GenerateAxisValuesFromInstances(TFontContainer& aFont);
// aVarInstances becomes the cross product of the STAT values, sorted by
// location (aVarInstances may be the font's own list).
void GenerateInstancesFromAxisValues(TFontContainer& aFont, TVarInstances& aVarInstances);

// Every used axis's range and default from its maps, the masters and the
// feature-variation conditions; the masters' tuples follow.
void UpdateAxesValues(TFontContainer& aFont);
// Weight class, width class and PANOSE weight from the instance's location
// taken to user space; the PANOSE weight only where a weight axis gives the
// weight class.
void UpdateAxisValues(TFontContainer& aFont, TVarInstance& aVarInstance);

// The third registered optical size between 12 and 24 points.
inline constexpr double kOpticalSizeMiddle = 18;

}  // namespace glyphtide
