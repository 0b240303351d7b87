/*
 * Fills a list of variation instances from the font's STAT axis values. The generator goes one
 * level deeper per axis and branches per value, gathering a name, coordinates and classes on the
 * way. Each complete path ends in Finish, which adds an instance unless one already has those
 * coordinates. The list is cleared before the walk and sorted after it.
 */
#include "container/font_axis_values.h"
#include "fontdata/font_exception.h"
#include "fontdata/os2_classes.h"
#include "foundation/rounding.h"

namespace glyphtide {

namespace {

// The cross product is refused past this many locations: an fvar holds at
// most 65,535 instances, and each new one is looked up among the others.
constexpr int32_t kMaxGeneratedLocations = 8192;

// Walks the axes depth first; the coordinates and the classes are shared
// by every step, so a class set by one value holds for the values after it.
class TInstanceGenerator {
 public:
  TInstanceGenerator(TFontContainer& aFont, TVarInstances& aInstances, TPanose aPanose)
      : fFont(aFont), fInstances(aInstances), fPanose(aPanose) {
    TVariationAxes& axes = aFont.VariationAxes();
    axes.RebuildIds();
    const bool byOrder = axes.HasValidOrdering();
    // These pointers lead into the font's own axes, so the axes must not be added to or removed
    // while the generator runs.
    for (int32_t i = 0; i < axes.Count(); ++i) fAxes.push_back(byOrder ? axes.AxisByOrder(i) : &axes.Items(i));
    axes.ZeroCoordinates(fCoordinates);
  }

  void Run() { Step(0, u""); }

 private:
  void Apply(const TVariationAxis& aAxis, double aValue) {
    if (!aAxis.axisUsed || !fCoordinates.ValidIndex(aAxis.LocationIndex())) return;
    // The axis value is in user space and the coordinates are in design space. The classes below
    // take the unconverted value, so a wght of 700 gives weight class 700.
    fCoordinates.SetItem(aAxis.LocationIndex(), static_cast<float>(aAxis.UserToDesignSpace(aValue)));
    if (aAxis.AxisTag == TTag("wght"))
      fWeightClass = RoundToInt(aValue);
    else if (aAxis.AxisTag == TTag("wdth"))
      fWidthClass = WidthPercentToWidthClass(aValue);
  }

  // "Bold" followed by a value named "Italic" gives "Bold Italic"; an elidable value leaves
  // "Bold". Trimming drops the space left when aName is empty.
  static TText Extended(TTextView aName, const TStatAxisValue& aValue) {
    if (aValue.fElidable) return Trim(aName);
    return Trim(TText(aName) + u" " + aValue.ValueNames.DefaultName());
  }

  void Step(size_t aAxis, TTextView aName) {
    if (aAxis == fAxes.size()) return Finish(aName);
    const TVariationAxis* axis = fAxes[aAxis];
    const TStatAxisValues& values = fFont.StyleAttributes().StatAxisValues;
    bool found = false;
    for (const auto& value : values) {
      if (value->format < 1 || value->format > 3 || value->axisCombinations.Count() == 0) continue;
      if (value->axisCombinations.Items(0).axis != axis) continue;
      found = true;
      Apply(*axis, value->axisCombinations.Items(0).value);
      Step(aAxis + 1, Extended(aName, *value));
    }
    // Format 4 values are considered only for an axis that has no value of its own.
    if (found) return;
    for (const auto& value : values) {
      if (value->format != 4 || !value->axisCombinations.IncludesAxis(axis)) continue;
      found = true;
      // A format 4 value covers several axes but is applied and named once, at its first axis. At
      // its other axes the walk passes through, keeping the coordinates already set.
      if (value->axisCombinations.Items(0).axis != axis) {
        Step(aAxis + 1, aName);
        continue;
      }
      for (const auto& item : value->axisCombinations)
        if (item->axis != nullptr) Apply(*item->axis, item->value);
      Step(aAxis + 1, Extended(aName, *value));
    }
    if (found) return;
    // An axis without any value stays at its default and adds nothing to the name.
    if (axis->axisUsed && fCoordinates.ValidIndex(axis->LocationIndex()))
      fCoordinates.SetItem(axis->LocationIndex(), static_cast<float>(axis->DesignSpaceDef()));
    Step(aAxis + 1, Trim(aName));
  }

  TText StyleName(TTextView aName) const {
    // An empty name means that every value on the path was elided or unnamed, so the fallbacks are
    // tried in turn.
    if (!aName.empty()) return TText(aName);
    TText name = fFont.StyleAttributes().ElidedFallbackNames.DefaultName();
    if (!name.empty()) return name;
    TFontMaster* master = nullptr;
    if (fFont.FontMasters().FindByCoordinates(fCoordinates, master)) name = master->Name();
    return name.empty() ? TText(u"Regular") : name;
  }

  void Finish(TTextView aName) {
    // Counted before the duplicate test, so repeated locations use up the limit too. Three axes of
    // 20 values make 8000 paths and pass; 21 * 20 * 20 = 8400 do not.
    if (++fLocations > kMaxGeneratedLocations)
      RaiseFontExceptionFmt(u"The axis values describe more than %d instances", {kMaxGeneratedLocations});
    // The first path to reach a location decides its name and classes.
    if (fInstances.FindByCoordinates(fCoordinates) >= 0) return;
    TVarInstance& instance = fInstances.AddInstance();
    instance.SetInclude(true);
    instance.StyleName().SetDefaultName(StyleName(aName));
    instance.SetWeightClass(fWeightClass);
    instance.SetWidthClass(fWidthClass);
    TPanose panose = fPanose;
    if (panose.FamilyType >= 2 && panose.FamilyType <= 4)
      panose.Weight = static_cast<uint8_t>(WeightClassToPanoseWeight(fWeightClass));
    instance.SetPanose(panose);
    instance.Coordinates().Assign(fCoordinates);
  }

  TFontContainer& fFont;
  TVarInstances& fInstances;
  const TPanose fPanose;
  std::vector<const TVariationAxis*> fAxes;
  TVarCoordinates fCoordinates;
  int32_t fWeightClass = 400;
  int32_t fWidthClass = 5;
  int32_t fLocations = 0;
};

}  // namespace

void GenerateInstancesFromAxisValues(TFontContainer& aFont, TVarInstances& aVarInstances) {
  // Copied before Clear(), since the list passed in may be the one that holds the default
  // instance.
  const TPanose panose = aFont.GetDefaultVarInstance().Panose();
  aVarInstances.Clear();
  TInstanceGenerator(aFont, aVarInstances, panose).Run();
  aVarInstances.SortByTags();
}

}  // namespace glyphtide
