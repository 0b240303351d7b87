/*
 * Implements axis ranges, the tests that decide whether a location lies inside them, and their
 * clipping to a smaller design space. Ends are kept in user units and converted through the axis
 * when needed, so a condition must have an axis before it is evaluated. Comparing conditions with
 * one another uses a small tolerance in user units, while testing a location uses whole F2Dot14
 * steps.
 */
#include <algorithm>
#include <cmath>

#include "fontdata/comparisons.h"
#include "fontdata/single_list.h"
#include "foundation/format.h"
#include "foundation/rounding.h"
#include "foundation/value_formatting.h"
#include "layout/model/feature_variation.h"
#include "variations/variation_axis.h"

namespace glyphtide {

namespace {

// The F2Dot14 range: -2 to 32767/16384.
constexpr double kF2Dot14Min = -2.0;
constexpr double kF2Dot14Max = 32767.0 / 16384.0;

// Clamping before scaling keeps the result within 16 bits: 0.5 gives 8192 and 3.0 gives 32767. NaN
// passes through the clamp, so callers must sort it out first.
int32_t F2Dot14Units(double aValue) { return RoundToInt(std::clamp(aValue, kF2Dot14Min, kF2Dot14Max) * 16384.0); }

// The tag as four characters, blank padded.
TText AxisTagText(const TVariationAxis& aAxis) {
  std::string tag = aAxis.AxisTag.AsString();
  // Pads a short tag with blanks and would also cut a longer one to four characters.
  tag.resize(4, ' ');
  return FromLatin1(tag);
}

}  // namespace

double TVarCondition::NormalizedMinValue() const { return fAxis->UserToNormalized(fMin); }

double TVarCondition::NormalizedMaxValue() const { return fAxis->UserToNormalized(fMax); }

bool TVarCondition::Matches(const TVarCondition& aCondition) const {
  return fAxis == aCondition.fAxis && AlmostEqual(fMin, aCondition.fMin) && AlmostEqual(fMax, aCondition.fMax);
}

bool TVarCondition::MatchesT(double aValue) const {
  const double low = NormalizedMinValue();
  const double high = NormalizedMaxValue();
  if (std::isnan(aValue) || std::isnan(low) || std::isnan(high)) return false;
  const int32_t value = F2Dot14Units(aValue);
  // Whole steps absorb conversion noise at the ends. With a low end of 0.5 (8192), 0.49999 also
  // rounds to 8192 and matches, while 0.4999 gives 8190 and does not.
  return F2Dot14Units(low) <= value && value <= F2Dot14Units(high);
}

// The axes are not compared, so the caller must pass conditions of one axis. 400 to 600 overlaps
// 500 to 700 but not 600 to 700.
bool TVarCondition::Overlaps(const TVarCondition& aCondition) const {
  return !(LessOrAlmostEqual(fMax, aCondition.fMin) || LessOrAlmostEqual(aCondition.fMax, fMin));
}

TVarCondition* TVarConditions::AddConditionUser(TVariationAxis* aAxis, double aMin, double aMax) {
  auto condition = std::make_unique<TVarCondition>(FeatureSet(), aAxis, aMin, aMax);
  TVarCondition* result = condition.get();
  Add(std::move(condition));
  return result;
}

TVarCondition* TVarConditions::FindByAxis(const TVariationAxis* aAxis) const {
  for (TVarCondition* condition : *this)
    if (condition->Axis() == aAxis) return condition;
  return nullptr;
}

// Order matters: equal conditions listed differently do not match. Two empty lists do.
bool TVarConditions::Matches(const TVarConditions& aConditions) const {
  if (Count() != aConditions.Count()) return false;
  for (int32_t i = 0; i < Count(); ++i)
    if (!Items(i)->Matches(*aConditions.Items(i))) return false;
  return true;
}

// A condition on an axis without a place among the coordinates stays as it is.
bool TVarConditions::SubSet(const TVarCoordinates& aCoordinatesMin, const TVarCoordinates& aCoordinatesMax) {
  for (TVarCondition* condition : *this) {
    const int32_t index = condition->Axis()->LocationIndex();
    if (index < 0 || index >= aCoordinatesMin.Count() || index >= aCoordinatesMax.Count()) continue;
    // The limits arrive in design-space units and must be in user units to be compared with the
    // ends.
    const double low = condition->Axis()->DesignSpaceToUser(aCoordinatesMin[index]);
    const double high = condition->Axis()->DesignSpaceToUser(aCoordinatesMax[index]);
    // For limits 400 to 700, a range of 500 to 900 becomes 500 to 700, and 750 to 900 fails.
    // Conditions before the failing one are already clipped by then, so after false the list
    // should be dropped.
    if (LessNotAlmostEqual(condition->MaxValue(), low) || GreaterNotAlmostEqual(condition->MinValue(), high))
      return false;
    condition->SetMaxValue(std::min(condition->MaxValue(), high));
    condition->SetMinValue(std::max(condition->MinValue(), low));
  }
  return true;
}

void TVarConditions::DeleteVariationAxis(const TVariationAxis* aAxis) {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (Items(i)->Axis() == aAxis) Delete(i);
}

TText TVarConditions::GetDisplayName() const {
  TText text;
  for (const TVarCondition* condition : *this)
    text += Format(u" (%s: %s to %s)", {AxisTagText(*condition->Axis()), FloatToDisplayStr(condition->MinValue(), true),
                                        FloatToDisplayStr(condition->MaxValue(), true)});
  // Each piece starts with a blank as separator; trimming removes the leading one.
  return Trim(text);
}

void TVarConditions::Assign(const TVarConditions& aSource) {
  // Without this check Clear would empty the source before it is read.
  if (&aSource == this) return;
  Clear();
  for (const TVarCondition* condition : aSource)
    AddConditionUser(condition->Axis(), condition->MinValue(), condition->MaxValue());
}

}  // namespace glyphtide
