/*
 * Cuts a variable font in place to limits given in user space. SubSet turns a definition into a
 * minimum, default and maximum per used axis and hands the three lists to SubSetToRange, which
 * converts them to design space for masters, instances and layout and keeps the user values for
 * axes and style attributes. Discrete axes select their masters first, then intersections are
 * forced at the limits, then masters and instances outside are deleted. Axes leave the coordinate
 * lists near the end, because the earlier steps index those lists by the locations of all used
 * axes.
 */
#include "container/font_subset.h"

#include <algorithm>
#include <functional>

#include "container/font_axis_values.h"
#include "container/font_layout.h"
#include "fontdata/comparisons.h"
#include "fontdata/font_exception.h"

namespace glyphtide {

namespace {

// The user-space minimum, default and maximum that a definition asks of one axis.
struct TAxisLimits {
  double Minimum, Default, Maximum;
};

// The first rule that applies wins: no entry for the axis pins it at its default, a user value
// pins it there, and a discrete axis without a user value stays at its default. Otherwise each
// limit falls back on its own, so an axis of 100/400/900 with only a user minimum of 300 gives
// 300/400/900.
TAxisLimits LimitsOf(const TVariationAxis& aAxis, const TVFSubset* aSubset) {
  if (aSubset == nullptr) return {aAxis.defaultValue, aAxis.defaultValue, aAxis.defaultValue};
  const TVFSubsetIncludes includes = aSubset->Includes();
  if (includes.Contains(siUserValue)) return {aSubset->UserValue(), aSubset->UserValue(), aSubset->UserValue()};
  if (aAxis.axisDiscrete) return {aAxis.defaultValue, aAxis.defaultValue, aAxis.defaultValue};
  return {includes.Contains(siUserMinimum) ? aSubset->UserMinimum() : aAxis.minValue,
          includes.Contains(siUserDefault) ? aSubset->UserDefault() : aAxis.defaultValue,
          includes.Contains(siUserMaximum) ? aSubset->UserMaximum() : aAxis.maxValue};
}

void DeleteMastersWhere(TFontContainer& aFont, const std::function<bool(const TFontMaster&)>& aOutside) {
  // Runs backwards because DeleteMaster removes the entry at i, and the indexes still to visit lie
  // below it.
  for (int32_t i = aFont.FontMasters().Count() - 1; i >= 0; --i)
    if (aOutside(aFont.FontMasters()[i])) aFont.DeleteMaster(i);
}

bool Outside(const TVarCoordinates& aCoordinates, const TVarCoordinates& aMinimum, const TVarCoordinates& aMaximum) {
  return aCoordinates.Less(aMinimum) || aCoordinates.More(aMaximum);
}

[[noreturn]] void RaiseNoDiscreteDefault(const TFontContainer& aFont, const TVarCoordinates& aLocation) {
  RaiseFontExceptionFmt(u"No default master defined at location (%s) for variable font with discrete axis.",
                        {aFont.VariationAxes().DisplayName(aLocation)});
}

// Discrete axes keep the masters at their default; true when there are any.
// A selection that would leave no master raises before any is deleted.
bool SelectDiscreteMasters(TFontContainer& aFont, const TVarCoordinates& aDesignDefault) {
  // The search starts from the default master's coordinates, not from the requested default,
  // because a continuous axis may be asked to default where no master stands yet; intersections
  // are forced only later.
  TFontMaster* defaultMaster = aFont.FontMasters().DefaultMaster();
  TVarCoordinates location;
  if (defaultMaster != nullptr)
    location.Assign(defaultMaster->Coordinates());
  else
    location.Assign(aDesignDefault);
  std::vector<const TVariationAxis*> discrete;
  for (const TVariationAxis* axis : aFont.VariationAxes().UsedAxes())
    if (axis->axisDiscrete) discrete.push_back(axis);
  if (discrete.empty()) return false;
  auto selected = [&](const TFontMaster& aMaster, const TVariationAxis& aAxis) {
    const int32_t index = aAxis.LocationIndex();
    return aMaster.Coordinates().ValidIndex(index) && AlmostEqual(aMaster.Coordinates()[index], aDesignDefault[index]);
  };
  // Only the discrete values are replaced. With a default master at (400, 0) and the second axis
  // discrete and asked at 1, the master looked for is (400, 1).
  for (const TVariationAxis* axis : discrete)
    if (location.ValidIndex(axis->LocationIndex()))
      location.SetItem(axis->LocationIndex(), aDesignDefault[axis->LocationIndex()]);
  // One master must match on all discrete axes together; a match on each axis by a different
  // master would still leave nothing after the deletions below.
  const bool anyKept = std::any_of(aFont.FontMasters().begin(), aFont.FontMasters().end(), [&](const auto& master) {
    return std::all_of(discrete.begin(), discrete.end(),
                       [&](const TVariationAxis* a) { return selected(*master, *a); });
  });
  if (!anyKept) RaiseNoDiscreteDefault(aFont, location);
  for (const TVariationAxis* axis : discrete) {
    // A non-zero ital default makes the remaining masters the italic ones, so the fallback name
    // for elided styles is replaced before the axis goes.
    if (axis->AxisTag == TTag("ital") && !AlmostEqual(aDesignDefault[axis->LocationIndex()], 0)) {
      aFont.StyleAttributes().ElidedFallbackNames.Clear();
      aFont.StyleAttributes().ElidedFallbackNames.SetDefaultName(u"Italic");
    }
    DeleteMastersWhere(aFont, [&](const TFontMaster& aMaster) { return !selected(aMaster, *axis); });
  }
  TFontMaster* master = nullptr;
  // Masters with the right discrete values can remain without one at this full location, for
  // instance when the selected set has nothing at the old default's weight. That raises too, as
  // the font needs a default master.
  if (!aFont.FontMasters().FindByCoordinates(location, master)) RaiseNoDiscreteDefault(aFont, location);
  aFont.FontMasters().SetDefaultMaster(*master);
  return true;
}

void ForceIntersections(TFontContainer& aFont, const TVarCoordinates& aMinimum, const TVarCoordinates& aDefault,
                        const TVarCoordinates& aMaximum) {
  aFont.FontMasters().ForceIntersections(aMinimum, aDefault, aMaximum);
  for (int32_t i = 0; i < aFont.Count(); ++i) aFont.Glyph(i)->Layers()->ForceIntersections();
  aFont.Layout().ForceIntersections();
}

// The dummy instance stands at the requested default, in design space as
// every other location.
void PlaceDummyInstance(TFontContainer& aFont, const TVarCoordinates& aDesignDefault) {
  const TFontMaster* master = aFont.FontMasters().DefaultMaster();
  // A named instance that already stands at the default master makes the dummy's coordinates
  // unnecessary. Instances outside the range are gone by now, so only a surviving one counts.
  if (master != nullptr && aFont.VarInstances().FindByCoordinates(master->Coordinates()) >= 0) return;
  TVarInstance& dummy = aFont.VarInstances().Dummy();
  dummy.Coordinates().Assign(aDesignDefault);
  UpdateAxisValues(aFont, dummy);
}

void DropCoordinate(TFontContainer& aFont, int32_t aLocation) {
  aFont.FontMasters().DeleteVariationAxis(aLocation);
  aFont.VarInstances().DeleteVariationAxis(aLocation);
  TVarCoordinates& dummy = aFont.VarInstances().Dummy().Coordinates();
  // The dummy is handled apart from the instance list, and its coordinates may be shorter than the
  // axis count, hence the index test.
  if (dummy.ValidIndex(aLocation)) dummy.Delete(aLocation);
  aFont.LayerInstance().DeleteVariationAxis(aLocation);
}

// Axes that no longer vary become global and leave the coordinate lists,
// from the highest location down so the others stay in place.
void RestrictAxes(TFontContainer& aFont, const TVarCoordinates& aMinimum, const TVarCoordinates& aDefault,
                  const TVarCoordinates& aMaximum) {
  std::vector<int32_t> dropped;
  for (TVariationAxis* axis : aFont.VariationAxes().UsedAxes()) {
    const int32_t index = axis->LocationIndex();
    const double minimum = aMinimum[index], def = aDefault[index], maximum = aMaximum[index];
    // Discrete axes go in any case, since one value has been selected; a continuous axis goes when
    // its SubSet reports false.
    if (axis->axisDiscrete || !axis->SubSet(minimum, def, maximum)) {
      axis->axisUsed = false;
      dropped.push_back(index);
      if (axis->axisDiscrete) continue;
    }
    axis->minValue = minimum;
    axis->defaultValue = def;
    axis->maxValue = maximum;
  }
  // With locations 0 and 2 dropped out of three, 2 is deleted first. Deleting 0 first would move
  // the last value to 1 and leave index 2 past the end.
  std::sort(dropped.rbegin(), dropped.rend());
  for (int32_t index : dropped) DropCoordinate(aFont, index);
  aFont.VariationAxes().RebuildIds();
}

}  // namespace

void SubSet(TFontContainer& aFont, const TVFVariableFont& aVariableFont) {
  TVariationAxes& axes = aFont.VariationAxes();
  axes.RebuildIds();
  TVarCoordinates minimum, def, maximum;
  axes.DefaultCoordinates(minimum);
  axes.DefaultCoordinates(def);
  axes.DefaultCoordinates(maximum);
  for (const TVariationAxis* axis : axes.UsedAxes()) {
    const TAxisLimits limits = LimitsOf(*axis, aVariableFont.FindSubset(axis->Names.DefaultName()));
    const int32_t index = axis->LocationIndex();
    minimum.SetItem(index, static_cast<float>(limits.Minimum));
    def.SetItem(index, static_cast<float>(limits.Default));
    maximum.SetItem(index, static_cast<float>(limits.Maximum));
  }
  SubSetToRange(aFont, minimum, def, maximum);
  if (aFont.FontMasters().Count() == 0) RaiseFontExceptionFmt(u"No masters found in subset %s", {aVariableFont.Name()});
  aFont.VarInstances().Dummy().StyleName().SetDefaultName(aVariableFont.Name());
}

void SubSetToRange(TFontContainer& aFont, const TVarCoordinates& aMinimum, const TVarCoordinates& aDefault,
                   const TVarCoordinates& aMaximum) {
  TVariationAxes& axes = aFont.VariationAxes();
  axes.RebuildIds();
  const int32_t used = axes.Used();
  // The lists are read by location index below, so each needs exactly one value per used axis,
  // pinned axes included.
  if (aMinimum.Count() != used || aDefault.Count() != used || aMaximum.Count() != used)
    RaiseFontExceptionFmt(u"A subset needs %d values per limit", {used});
  TVarCoordinates designMinimum, designDefault, designMaximum;
  axes.UserToDesignSpace(aMinimum, designMinimum);
  axes.UserToDesignSpace(aDefault, designDefault);
  axes.UserToDesignSpace(aMaximum, designMaximum);
  SelectDiscreteMasters(aFont, designDefault);
  TFontMasters& masters = aFont.FontMasters();
  // Leaves the font without masters for the caller to judge; SubSet raises its own error for this.
  if (masters.Count() == 0) return;
  ForceIntersections(aFont, designMinimum, designDefault, designMaximum);
  // The default moves before the deletion: with a range of 500 to 700, an old default master at
  // 400 is about to go.
  TFontMaster* atDefault = nullptr;
  if (masters.FindByCoordinates(designDefault, atDefault)) masters.SetDefaultMaster(*atDefault);
  DeleteMastersWhere(
      aFont, [&](const TFontMaster& aMaster) { return Outside(aMaster.Coordinates(), designMinimum, designMaximum); });
  TVarInstances& instances = aFont.VarInstances();
  for (int32_t i = instances.Count() - 1; i >= 0; --i)
    if (Outside(instances[i].Coordinates(), designMinimum, designMaximum)) aFont.DeleteInstance(i);
  PlaceDummyInstance(aFont, designDefault);
  aFont.Layout().SubsetVariations(designMinimum, designMaximum);
  // Takes the limits in user space, unlike the layout call above, which takes them in design
  // space.
  aFont.StyleAttributes().StatAxisValues.SubSet(aMinimum, aMaximum);
  RestrictAxes(aFont, aMinimum, aDefault, aMaximum);
  aFont.MastersChanged();
}

}  // namespace glyphtide
