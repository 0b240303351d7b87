/*
 * Fills a font's STAT axis values and keeps axis ranges and instance classes in step with the
 * masters and locations. AddAxisValue makes the range check and creates a format 1 value; the
 * linked, range and combined adders call it and then raise the format of the value it returned.
 * GenerateDefaultAxisValues feeds these adders from tables of registered positions, which the
 * check cuts down to the axis's own range. UpdateAxesValues and UpdateAxisValues go the other way,
 * from design space coordinates through DesignSpaceToUser to user space ranges and classes.
 */
#include "container/font_axis_values.h"

#include <optional>

#include "container/font_layout.h"
#include "fontdata/os2_classes.h"
#include "foundation/rounding.h"

namespace glyphtide {

namespace {

// The value belongs to the font's list from the first statement on, so a caller must finish its
// range check before calling.
TStatAxisValue& NewStatValue(TFontContainer& aFont, int16_t aFormat, TTextView aName, bool aElided) {
  TStatAxisValue& value = aFont.StyleAttributes().StatAxisValues.AddStatAxisValue();
  value.format = aFormat;
  value.ValueNames.SetDefaultName(aName);
  value.fElidable = aElided;
  return value;
}

// A value of a registered axis: its position and name, elided or linked.
struct TRegisteredValue {
  TRegisteredValue(double aValue, const char16_t* aName, bool aElided = false,
                   std::optional<double> aLinked = std::nullopt)
      : Value(aValue), Name(aName), Elided(aElided), Linked(aLinked) {}
  double Value;
  const char16_t* Name;
  bool Elided;
  // Absent rather than 0 when there is no link, because 0 is a real position on axes such as slnt.
  std::optional<double> Linked;
};

// Positions outside the axis are dropped silently, so the tables can list a full scale. A weight
// axis from 250 to 650 gets Light, Regular, Medium and SemiBold; Regular stays unlinked, since its
// partner 700 is out of range.
void AddRegisteredValues(TFontContainer& aFont, TVariationAxis& aAxis,
                         std::initializer_list<TRegisteredValue> aValues) {
  for (const TRegisteredValue& value : aValues) {
    if (value.Linked)
      AddAxisValueLinked(aFont, aAxis, value.Value, *value.Linked, value.Name, value.Elided);
    else
      AddAxisValue(aFont, aAxis, value.Value, value.Name, value.Elided);
  }
}

void AddWeightDefaults(TFontContainer& aFont, TVariationAxis& aAxis) {
  // The light end has two naming scales, and the axis minimum picks one so that 100 never gets two
  // names. With a minimum of 60 the entry at 50 is dropped, yet 100 is still called ExtraLight and
  // not Thin.
  if (aAxis.minValue < 75)
    AddRegisteredValues(aFont, aAxis, {{50, u"Thin"}, {100, u"ExtraLight"}, {200, u"Light"}, {300, u"SemiLight"}});
  else
    AddRegisteredValues(aFont, aAxis, {{100, u"Thin"}, {200, u"ExtraLight"}, {300, u"Light"}});
  AddRegisteredValues(aFont, aAxis,
                      {{400, u"Regular", true, 700},
                       {500, u"Medium"},
                       {600, u"SemiBold"},
                       {700, u"Bold"},
                       {800, u"ExtraBold"},
                       {900, u"Black"},
                       {1000, u"ExtraBlack"}});
}

void AddSlantDefaults(TFontContainer& aFont, TVariationAxis& aAxis) {
  TVariationAxis* cursive = nullptr;
  // With a used cursive axis, upright and italic are told apart by both axes together, and the
  // single-axis values below are not added.
  if (aFont.VariationAxes().FindUsedByTag(TTag("CRSV"), cursive) && aAxis.minValue < 0) {
    AddAxisValueCombi(aFont, aAxis, 0, *cursive, 0.5, u"Upright", true);
    AddAxisValueCombi(aFont, aAxis, aAxis.minValue, *cursive, 1.0, u"Italic", false);
    return;
  }
  if (aAxis.minValue < 0) {
    AddAxisValue(aFont, aAxis, aAxis.minValue, u"Slanted", false);
    // On an axis from -12 to 0, Slanted sits at -12 and the elided Upright at 0 links to it.
    AddAxisValueLinked(aFont, aAxis, 0, aAxis.minValue, u"Upright", true);
  } else {
    AddAxisValue(aFont, aAxis, 0, u"Upright", false);
  }
  if (aAxis.maxValue > 0) AddAxisValue(aFont, aAxis, aAxis.maxValue, u"Backslanted", false);
}

// A range that starts empty and grows by each value.
struct TValueRange {
  // Both ends start absent, not at 0; otherwise values of 300 and 700 would give a range from 0.
  std::optional<double> Min, Max;
  void Widen(double aValue) {
    if (!Min || aValue < *Min) Min = aValue;
    if (!Max || aValue > *Max) Max = aValue;
  }
};

void WidenByConditions(const TFontContainer& aFont, const TVariationAxis& aAxis, TValueRange& aRange) {
  aFont.Layout().ForEachConditionLimit(aAxis, [&](double aValue) { aRange.Widen(aValue); });
}

}  // namespace

TStatAxisValue* AddAxisValue(TFontContainer& aFont, TVariationAxis& aAxis, double aValue, TTextView aName,
                             bool aElided) {
  // Checked before NewStatValue, which would already have added the value to the font.
  if (!aAxis.InRange(aValue)) return nullptr;
  TStatAxisValue& value = NewStatValue(aFont, 1, aName, aElided);
  value.AddAxisValue(&aAxis, aValue);
  return &value;
}

TStatAxisValue* AddAxisValueLinked(TFontContainer& aFont, TVariationAxis& aAxis, double aValue, double aLinkedValue,
                                   TTextView aName, bool aElided) {
  TStatAxisValue* value = AddAxisValue(aFont, aAxis, aValue, aName, aElided);
  if (value != nullptr && aAxis.InRange(aLinkedValue)) {
    // The value is upgraded in place, so when the link does not fit, a complete format 1 value
    // remains.
    value->format = 3;
    value->linkedValue = aLinkedValue;
  }
  return value;
}

TStatAxisValue* AddAxisValueRange(TFontContainer& aFont, TVariationAxis& aAxis, TFixedRec aMin, double aValue,
                                  TFixedRec aMax, TTextView aName, bool aElided) {
  TStatAxisValue* value = AddAxisValue(aFont, aAxis, aValue, aName, aElided);
  if (value != nullptr) {
    value->format = 2;
    // Only aValue was tested against the axis; the caller answers for aMin and aMax enclosing it.
    value->rangeMinValue = aMin;
    value->rangeMaxValue = aMax;
  }
  return value;
}

TStatAxisValue* AddAxisValueCombi(TFontContainer& aFont, TVariationAxis& aAxis1, double aValue1, TVariationAxis& aAxis2,
                                  double aValue2, TTextView aName, bool aElided) {
  TStatAxisValue* value = AddAxisValue(aFont, aAxis1, aValue1, aName, aElided);
  if (value != nullptr) {
    value->format = 4;
    // The second pair goes behind the one AddAxisValue stored, so the order is aAxis1, then
    // aAxis2.
    value->AddAxisValue(&aAxis2, aValue2);
  }
  return value;
}

// Adds to the STAT values the font already has; none are removed first. The axis pointer is shared
// by all lookups and is used only after its own lookup succeeded.
void GenerateDefaultAxisValues(TFontContainer& aFont) {
  const TVariationAxes& axes = aFont.VariationAxes();
  TVariationAxis* axis = nullptr;
  if (axes.FindUsedByTag(TTag("wght"), axis)) AddWeightDefaults(aFont, *axis);
  if (axes.FindUsedByTag(TTag("wdth"), axis))
    AddRegisteredValues(aFont, *axis,
                        {{50, u"UltraCondensed"},
                         {62.5, u"ExtraCondensed"},
                         {75, u"Condensed"},
                         {87.5, u"SemiCondensed"},
                         {100, u"Normal", true},
                         {112.5, u"SemiExpanded"},
                         {125, u"Expanded"},
                         {150, u"ExtraExpanded"},
                         {200, u"UltraExpanded"}});
  if (axes.FindUsedByTag(TTag("opsz"), axis))
    AddRegisteredValues(aFont, *axis,
                        {{8, u"8pt"},
                         {12, u"12pt"},
                         {kOpticalSizeMiddle, u"18pt"},
                         {24, u"24pt"},
                         {36, u"36pt"},
                         {48, u"48pt"},
                         {72, u"72pt"},
                         {96, u"96pt"}});
  if (axes.FindUsedByTag(TTag("ital"), axis))
    AddRegisteredValues(aFont, *axis, {{0, u"Roman", true, 1}, {1, u"Italic"}});
  if (axes.FindUsedByTag(TTag("CASL"), axis)) AddRegisteredValues(aFont, *axis, {{0, u"Linear", true}, {1, u"Casual"}});
  if (axes.FindUsedByTag(TTag("slnt"), axis)) AddSlantDefaults(aFont, *axis);
  if (axes.FindUsedByTag(TTag("FILL"), axis)) AddRegisteredValues(aFont, *axis, {{0, u"Normal", true}, {1, u"Fill"}});
  if (axes.FindUsedByTag(TTag("MONO"), axis))
    AddRegisteredValues(aFont, *axis, {{0, u"Proportional", true}, {1, u"Mono"}});
  if (axes.FindUsedByTag(TTag("WONK"), axis)) AddRegisteredValues(aFont, *axis, {{0, u"Normal", true}, {1, u"Wonky"}});
}

// A used axis without maps, masters or conditions keeps its range.
void UpdateAxesValues(TFontContainer& aFont) {
  TVariationAxes& axes = aFont.VariationAxes();
  axes.RebuildIds();
  const TFontMaster* defaultMaster = aFont.FontMasters().DefaultMaster();
  for (int32_t i = 0; i < axes.Count(); ++i) {
    TVariationAxis& axis = axes.Items(i);
    TValueRange range;
    // An unused axis starts from its present range, so conditions can widen it but never narrow
    // it, and masters are not asked.
    if (!axis.axisUsed) {
      range.Widen(axis.minValue);
      range.Widen(axis.maxValue);
    } else {
      const std::vector<TAxisValueMap>& maps = axis.AxisValueMaps.Values();
      if (axis.HasAxisValueMaps()) {
        // Only the first and last map are read, which relies on the maps being in coordinate
        // order.
        range.Widen(maps.front().fromCoordinate);
        range.Widen(maps.back().fromCoordinate);
      }
      const int32_t location = axis.LocationIndex();
      for (const auto& master : aFont.FontMasters()) {
        // A master without a coordinate for this axis has no say in its range or default.
        if (!master->Coordinates().ValidIndex(location)) continue;
        const double user = axis.DesignSpaceToUser(master->Coordinates()[location]);
        range.Widen(user);
        // The default follows the default master alone; if the font has none, the axis keeps its
        // default value.
        if (master.get() == defaultMaster) axis.defaultValue = user;
      }
    }
    // Conditions count like masters: with masters at 300 and 700 and a condition limit of 800, the
    // axis runs from 300 to 800.
    WidenByConditions(aFont, axis, range);
    if (range.Min) axis.minValue = *range.Min;
    if (range.Max) axis.maxValue = *range.Max;
  }
  // Done after the loop, when every axis has its new range and default.
  for (const auto& master : aFont.FontMasters()) master->RecalcTuple();
}

void UpdateAxisValues(TFontContainer& aFont, TVarInstance& aVarInstance) {
  const TVarCoordinates& coordinates = aVarInstance.Coordinates();
  bool weighted = false;
  for (const TVariationAxis* axis : aFont.VariationAxes().UsedAxes()) {
    // An axis the instance has no coordinate for leaves the matching class untouched.
    if (!coordinates.ValidIndex(axis->LocationIndex())) continue;
    const double user = axis->DesignSpaceToUser(coordinates[axis->LocationIndex()]);
    if (axis->AxisTag == TTag("wght")) {
      // The class is a whole number, so a user position of 649.6 is passed on as 650.
      aVarInstance.SetWeightClass(RoundToInt(user));
      weighted = true;
    } else if (axis->AxisTag == TTag("wdth")) {
      aVarInstance.SetWidthClass(WidthPercentToWidthClass(user));
    }
  }
  // Without a weight axis the PANOSE weight stays as the font gave it.
  TPanose panose = aVarInstance.Panose();
  // Types 2 to 4 are the PANOSE Latin text, hand-written and decorative kinds; other types keep
  // their Weight digit.
  if (weighted && panose.FamilyType >= 2 && panose.FamilyType <= 4) {
    // Read back from the instance, so the digit agrees with the weight class it now holds. The
    // record is a local copy and takes effect only through SetPanose.
    panose.Weight = static_cast<uint8_t>(WeightClassToPanoseWeight(aVarInstance.WeightClass()));
    aVarInstance.SetPanose(panose);
  }
}

}  // namespace glyphtide
