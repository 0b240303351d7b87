/*
 * Builds the text shown for a value on an axis. The tag=value form is composed first as a
 * fallback, and for the weight, width and italic axes a table lookup may replace it. Other axes,
 * and values that match no table entry, keep the fallback.
 */
#include "variations/axis_value_names.h"

#include <array>

#include "fontdata/comparisons.h"
#include "foundation/value_formatting.h"
#include "variations/variation_axis.h"

namespace glyphtide {

namespace {

struct TRegisteredValue {
  double Value;
  const char16_t* Name;
};

// 700 gives Bold, while 650 matches no entry and stays in the wght=650 form; there is no rounding
// to the nearest name.
constexpr std::array kWeightNames{
    TRegisteredValue{100, u"Thin"},     TRegisteredValue{200, u"ExtraLight"}, TRegisteredValue{300, u"Light"},
    TRegisteredValue{400, u""},         TRegisteredValue{500, u"Medium"},     TRegisteredValue{600, u"SemiBold"},
    TRegisteredValue{700, u"Bold"},     TRegisteredValue{800, u"ExtraBold"},  TRegisteredValue{900, u"Black"},
    TRegisteredValue{1000, u"ExtraBlack"}};
constexpr std::array kWidthNames{
    TRegisteredValue{50, u"UltraCondensed"}, TRegisteredValue{62.5, u"ExtraCondensed"},
    TRegisteredValue{75, u"Condensed"},      TRegisteredValue{87.5, u"SemiCondensed"},
    TRegisteredValue{100, u""},              TRegisteredValue{112.5, u"SemiExpanded"},
    TRegisteredValue{125, u"Expanded"},      TRegisteredValue{150, u"ExtraExpanded"},
    TRegisteredValue{200, u"UltraExpanded"}};
constexpr std::array kItalicNames{TRegisteredValue{0, u""}, TRegisteredValue{1, u"Italic"}};

// Writes aName only on a match, which is what lets the caller pass its fallback in. The length is
// a template parameter because the tables differ in size.
template <size_t N>
bool FindRegistered(const std::array<TRegisteredValue, N>& aNames, double aValue, TText& aName) {
  for (const TRegisteredValue& entry : aNames) {
    // The tolerance lets a value with a small rounding error still find its name.
    if (AlmostEqual(entry.Value, aValue)) {
      aName = entry.Name;
      return true;
    }
  }
  return false;
}

}  // namespace

TText AxisValueDisplayName(const TVariationAxis& aAxis, double aValue) {
  TText result = TagToString(aAxis.AxisTag) + u"=" + FloatToDisplayStr(aValue, false);
  const TTag tag = aAxis.AxisTag;
  // The returned flag can be ignored, as result holds a usable text either way.
  if (SameTag(tag, TTag("wght"))) FindRegistered(kWeightNames, aValue, result);
  else if (SameTag(tag, TTag("wdth"))) FindRegistered(kWidthNames, aValue, result);
  else if (SameTag(tag, TTag("ital"))) FindRegistered(kItalicNames, aValue, result);
  return result;
}

}  // namespace glyphtide
