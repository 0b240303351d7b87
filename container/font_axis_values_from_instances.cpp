/*
 * Derives the named axis values of a variable font from the names of its instances.
 * GenerateAxisValuesFromInstances feeds the included instances to a TVarInstanceNames, which then
 * yields, one axis at a time, groups of a value and a name. AddGroupValue turns each group into a
 * linked, ranged or plain axis value.
 */
#include <algorithm>

#include "container/font_axis_values.h"
#include "container/var_instance_names.h"
#include "fontdata/comparisons.h"
#include "foundation/rounding.h"

namespace glyphtide {

namespace {

// The midpoint of two sizes rounded to tenths, as 16.16.
TFixedRec Midpoint(double a, double b) {
  TFixedRec result;
  // Dividing the sum by 0.2 gives ten times the midpoint, so the rounding acts on tenths: sizes 8
  // and 13 give 105.
  result.FromDouble(RoundHalfEven((a + b) / 0.2) / 10);
  return result;
}

TText ElidedText(const TVariationAxis& aAxis, double aValue) {
  if (aAxis.AxisTag == TTag("wdth") && RoughlyEqual(aValue, 100)) return u"Normal";
  if (aAxis.AxisTag == TTag("ital") && RoughlyEqual(aValue, 0)) return u"Roman";
  if (aAxis.AxisTag == TTag("YTDE")) return u"Default";
  return u"Regular";
}

void AddGroupValue(TFontContainer& aFont, TVariationAxis& aAxis, const TVarAxisValueGroups& aGroups, size_t aIndex) {
  const TVarAxisValueGroup& group = *aGroups.fItems[aIndex];
  const double v = group.fValue;
  const bool isWeight = aAxis.AxisTag == TTag("wght");
  TText text = group.fName;
  bool elided = false;
  if (text.empty()) {
    elided = true;
    text = ElidedText(aAxis, v);
  } else if (isWeight && RoughlyEqual(v, 400)) {
    // A weight of 400 with a name is elided only if that name is the default elided fallback.
    elided = text == aFont.StyleAttributes().ElidedFallbackNames.DefaultName();
  }
  if (isWeight && RoughlyEqual(v, 400)) {
    AddAxisValueLinked(aFont, aAxis, 400, 700, text, elided);
  } else if (aAxis.AxisTag == TTag("ital") && RoughlyEqual(v, 0)) {
    AddAxisValueLinked(aFont, aAxis, 0, 1, text, elided);
  } else if (aAxis.AxisTag == TTag("opsz")) {
    TFixedRec minimum, maximum;
    // Neighbouring sizes share a midpoint, so their ranges meet: with 8, 12 and 20, size 12 covers
    // 10 to 16. This needs groups in ascending order.
    if (aIndex > 0) minimum = Midpoint(aGroups.fItems[aIndex - 1]->fValue, v);
    if (aIndex + 1 < aGroups.fItems.size())
      maximum = Midpoint(v, aGroups.fItems[aIndex + 1]->fValue);
    else
      maximum.SetIsMax();
    AddAxisValueRange(aFont, aAxis, minimum, v, maximum, text, elided);
  } else {
    AddAxisValue(aFont, aAxis, v, text, elided);
  }
}

}  // namespace

// Each axis is tried in STAT order; one that cannot be named yet is tried
// again after another axis took its words away.
void GenerateAxisValuesFromInstances(TFontContainer& aFont) {
  TVariationAxes& axes = aFont.VariationAxes();
  axes.RebuildIds();
  TVarInstanceNames names(axes);
  for (int32_t i = 0; i < aFont.VarInstances().Count(); ++i) {
    TVarInstance& instance = aFont.VarInstances()[i];
    if (instance.Include()) names.AddInstance(instance, axes.IsDefault(instance.Coordinates()));
  }
  TVariationAxesRef order;
  for (int32_t i = 0; i < axes.Count(); ++i) order.fItems.push_back(&axes.Items(i));
  order.SortByOrder();
  size_t current = 0;
  // Success removes the axis and restarts at the front, failure moves on, so the loop ends once a
  // full pass names nothing.
  while (current < order.fItems.size()) {
    TVariationAxis& axis = *order.fItems[current];
    if (!names.ProcessAxis(axis)) {
      ++current;
      continue;
    }
    const TVarAxisValueGroups& groups = names.Groups();
    for (size_t g = 0; g < groups.fItems.size(); ++g) AddGroupValue(aFont, axis, groups, g);
    order.fItems.erase(order.fItems.begin() + static_cast<std::ptrdiff_t>(current));
    current = 0;
  }
}

}  // namespace glyphtide
