/*
 * Owns the axes and converts whole locations by asking each used axis in turn for its own value.
 * Coordinates and tuples hold one value per used axis, and an axis finds its value through
 * LocationIndex, which RebuildIds assigns. After a change to the list or to an axisUsed flag,
 * RebuildIds must therefore run before the conversions, except in the methods that call it
 * themselves. The item index, the position in the list, is separate from axisOrdering, which is a
 * stored property of the axis.
 */
#include "variations/variation_axes.h"

#include <algorithm>

#include "fontdata/comparisons.h"
#include "fontdata/project_stream_values.h"
#include "foundation/value_formatting.h"
#include "variations/base_layer.h"
#include "variations/ds_location.h"
#include "variations/font_master.h"
#include "variations/project_stream_checks.h"

namespace glyphtide {

namespace {

// Must change together with the layout in TVariationAxis, whose loading expects the axisDiscrete
// byte from version 3 on.
constexpr int32_t kAxesStreamVersion = 3;
// Tag, the names' count, ordering, used, range, hidden and the map count.
constexpr int64_t kMinAxisBytes = 4 + 4 + 4 + 1 + 24 + 1 + 4;

}  // namespace

TVariationAxis& TVariationAxes::Items(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseError(u"Axis index out of bounds (%d)", {aIndex});
  return *fAxes[static_cast<size_t>(aIndex)];
}

void TVariationAxes::Delete(int32_t aIndex) {
  // Called for its bounds check alone, so that a bad index raises before the erase.
  Items(aIndex);
  fAxes.erase(fAxes.begin() + aIndex);
}

void TVariationAxes::Move(int32_t aIndexFrom, int32_t aIndexTo) {
  Items(aIndexFrom);
  // Both indexes are checked before anything moves, so a raise leaves the list intact.
  Items(aIndexTo);
  auto axis = std::move(fAxes[static_cast<size_t>(aIndexFrom)]);
  fAxes.erase(fAxes.begin() + aIndexFrom);
  // aIndexTo is the position in the finished list, as the axis has already been taken out. Moving
  // 0 to 2 in A B C D gives B C D, then B C A D.
  fAxes.insert(fAxes.begin() + aIndexTo, std::move(axis));
}

TVariationAxis& TVariationAxes::AddVariationAxis(int32_t aIndex) {
  auto axis = std::make_unique<TVariationAxis>();
  // Taken before the insertion and independent of aIndex: a fourth axis gets ordering 3 even when
  // it is inserted at the front.
  axis->axisOrdering = static_cast<uint16_t>(Count());
  // The reference outlives the std::move below, since only the pointer changes hands and the axis
  // stays where it is on the heap.
  TVariationAxis& result = *axis;
  // An index at or past the end appends as well, just as a negative one does.
  if (aIndex < 0 || aIndex >= Count()) {
    fAxes.push_back(std::move(axis));
  } else {
    fAxes.insert(fAxes.begin() + aIndex, std::move(axis));
  }
  RebuildIds();
  return result;
}

void TVariationAxes::RebuildIds() {
  int32_t location = 0;
  for (int32_t i = 0; i < Count(); ++i) {
    TVariationAxis& axis = *fAxes[static_cast<size_t>(i)];
    axis.fItemIndex = i;
    // Unused axes get -1 and take up no number: used, unused, used gives 0, -1, 1. These numbers
    // match the positions in the list UsedAxes returns.
    axis.fLocationIndex = axis.axisUsed ? location++ : -1;
  }
}

void TVariationAxes::Assign(TVariationAxes& aSource) {
  // Without this test, assigning a list to itself would clear the axes it is about to copy.
  if (&aSource == this) return;
  fAxes.clear();
  // The axes copy their item and location indexes along, so the source is renumbered first. This
  // is why aSource is not const.
  aSource.RebuildIds();
  for (const auto& source : aSource.fAxes) {
    auto axis = std::make_unique<TVariationAxis>();
    axis->Assign(*source);
    fAxes.push_back(std::move(axis));
  }
}

TVariationAxis* TVariationAxes::FindByTag(const TTag& aTag) const {
  const int32_t index = IndexByTag(aTag);
  return index < 0 ? nullptr : fAxes[static_cast<size_t>(index)].get();
}

int32_t TVariationAxes::IndexByTag(const TTag& aTag) const {
  for (int32_t i = 0; i < Count(); ++i) {
    if (fAxes[static_cast<size_t>(i)]->AxisTag == aTag) return i;
  }
  return -1;
}

// Passes over an unused axis with the same tag and goes on to a used one, where FindByTag would
// stop at the first match. On failure aAxis is set to null, so no earlier value remains in it.
bool TVariationAxes::FindUsedByTag(const TTag& aTag, TVariationAxis*& aAxis) const {
  aAxis = nullptr;
  for (const auto& axis : fAxes) {
    if (axis->axisUsed && axis->AxisTag == aTag) {
      aAxis = axis.get();
      return true;
    }
  }
  return false;
}

TVariationAxis* TVariationAxes::FindByName(TTextView aName) const {
  const int32_t index = IndexByName(aName);
  return index < 0 ? nullptr : fAxes[static_cast<size_t>(index)].get();
}

int32_t TVariationAxes::IndexByName(TTextView aName) const {
  for (int32_t i = 0; i < Count(); ++i) {
    if (fAxes[static_cast<size_t>(i)]->Names.DefaultName() == aName) return i;
  }
  return -1;
}

int32_t TVariationAxes::IndexByInternalName(TTextView aName) const {
  for (int32_t i = 0; i < Count(); ++i) {
    if (fAxes[static_cast<size_t>(i)]->fInternalName == aName) return i;
  }
  return -1;
}

// With duplicate orderings the first axis in list order wins. FixOrder makes the orderings unique.
TVariationAxis* TVariationAxes::AxisByOrder(int32_t aOrder) const {
  for (const auto& axis : fAxes) {
    if (axis->axisOrdering == aOrder) return axis.get();
  }
  return nullptr;
}

int32_t TVariationAxes::Used() const {
  return static_cast<int32_t>(std::count_if(fAxes.begin(), fAxes.end(), [](const auto& a) { return a->axisUsed; }));
}

TVariationAxis* TVariationAxes::FirstUsed() const {
  for (const auto& axis : fAxes) {
    if (axis->axisUsed) return axis.get();
  }
  return nullptr;
}

std::vector<TVariationAxis*> TVariationAxes::UsedAxes() const {
  std::vector<TVariationAxis*> used;
  for (const auto& axis : fAxes) {
    if (axis->axisUsed) used.push_back(axis.get());
  }
  return used;
}

// Replaces the contents with one float per used axis in list order, so position k belongs to the
// axis whose location index is k once the numbering is current.
template <class Value>
void TVariationAxes::FillPerUsedAxis(TVarCoordinates& aCoordinates, Value aValue) const {
  aCoordinates.Clear();
  for (const TVariationAxis* axis : UsedAxes()) aCoordinates.Add(static_cast<float>(aValue(*axis)));
}

void TVariationAxes::ZeroCoordinates(TVarCoordinates& aCoordinates) const {
  FillPerUsedAxis(aCoordinates, [](const TVariationAxis&) { return 0.0; });
}

void TVariationAxes::DefaultTuple(TVarTuple& aTuple) const {
  aTuple.Clear();
  // The default of an axis is 0 in normalised space, so only the number of used axes matters here.
  for (int32_t i = Used(); i > 0; --i) aTuple.Add(0);
}

void TVariationAxes::DefaultCoordinates(TVarCoordinates& aCoordinates) const {
  FillPerUsedAxis(aCoordinates, [](const TVariationAxis& a) { return a.DesignSpaceDef(); });
}

void TVariationAxes::SetDSMin(TVarCoordinates& aCoordinates) const {
  FillPerUsedAxis(aCoordinates, [](const TVariationAxis& a) { return a.DesignSpaceMin(); });
}

void TVariationAxes::SetDSMax(TVarCoordinates& aCoordinates) const {
  FillPerUsedAxis(aCoordinates, [](const TVariationAxis& a) { return a.DesignSpaceMax(); });
}

void TVariationAxes::SetUSMin(TVarCoordinates& aCoordinates) const {
  FillPerUsedAxis(aCoordinates, [](const TVariationAxis& a) { return a.minValue; });
}

void TVariationAxes::SetUSMax(TVarCoordinates& aCoordinates) const {
  FillPerUsedAxis(aCoordinates, [](const TVariationAxis& a) { return a.maxValue; });
}

void TVariationAxes::SetCoordinates(TVarCoordinates& aCoordinates, const TVarTuple& aTuple,
                                    bool aAllowExtrapolation) const {
  // Collected in a local list, so that a source that is too short raises before aCoordinates has
  // changed.
  TVarCoordinates result;
  for (const TVariationAxis* axis : UsedAxes()) {
    result.Add(static_cast<float>(axis->NormalizedToDesignSpace(aTuple[axis->LocationIndex()], aAllowExtrapolation)));
  }
  aCoordinates.Assign(result);
}

void TVariationAxes::SetTuple(TVarTuple& aTuple, const TVarCoordinates& aCoordinates) const {
  TVarTuple result;
  for (const TVariationAxis* axis : UsedAxes()) {
    result.Add(axis->DesignSpaceToNormalized(aCoordinates[axis->LocationIndex()]));
  }
  aTuple.Assign(result);
}

void TVariationAxes::UserToDesignSpace(const TVarCoordinates& aCoordinatesUser,
                                       TVarCoordinates& aCoordinatesDS) const {
  // The local result also lets a caller pass the same list as source and target. Writing straight
  // into the target would overwrite values still to be read.
  TVarCoordinates result;
  for (const TVariationAxis* axis : UsedAxes()) {
    result.Add(static_cast<float>(axis->UserToDesignSpace(aCoordinatesUser[axis->LocationIndex()])));
  }
  aCoordinatesDS.Assign(result);
}

void TVariationAxes::DesignSpaceToUser(const TVarCoordinates& aCoordinatesDS,
                                       TVarCoordinates& aCoordinatesUser) const {
  TVarCoordinates result;
  for (const TVariationAxis* axis : UsedAxes()) {
    result.Add(static_cast<float>(axis->DesignSpaceToUser(aCoordinatesDS[axis->LocationIndex()])));
  }
  aCoordinatesUser.Assign(result);
}

bool TVariationAxes::IsDefault(const TVarCoordinates& aCoordinates) {
  // The look-ups below rely on location indexes, so they are renumbered first, which is why this
  // method is not const.
  RebuildIds();
  for (const TVariationAxis* axis : UsedAxes()) {
    if (!RoughlyEqual(axis->DesignSpaceDef(), aCoordinates[axis->LocationIndex()])) return false;
  }
  return true;
}

void TVariationAxes::NeutralizeTuple(TVarTuple& aTuple) const {
  for (const TVariationAxis* axis : UsedAxes()) {
    const int32_t index = axis->LocationIndex();
    const double value = aTuple[index];
    // With a range of 400, 400, 700 (minimum, default, maximum) a value of -0.5 becomes 0, as
    // there is nothing below the default, while 0.5 stays.
    if ((value < 0 && AlmostEqual(axis->minValue, axis->defaultValue)) ||
        (value > 0 && AlmostEqual(axis->defaultValue, axis->maxValue))) {
      aTuple.SetItem(index, 0);
    }
  }
}

void TVariationAxes::SetLocation(TDSLocation& aLocation, const TBaseLayer& aBaseLayer) const {
  aLocation.Clear();
  aLocation.SetName(aBaseLayer.Name());
  const TFontMaster* master = aBaseLayer.IsMaster() ? &aBaseLayer.AsMaster() : nullptr;
  for (const TVariationAxis* axis : UsedAxes()) {
    const int32_t index = axis->LocationIndex();
    // A master supplies its own design coordinates. For other layers the tuple is converted with
    // extrapolation off, which limits it to -1..1 and keeps the location within the axis range.
    const double value = master != nullptr ? master->Coordinates()[index]
                                           : axis->NormalizedToDesignSpace(aBaseLayer.Tuple()[index], false);
    aLocation.AddAxisValue(axis->AxisTag, value);
  }
}

TText TVariationAxes::DisplayName(const TVarCoordinates& aCoordinates) const {
  TText result;
  for (const TVariationAxis* axis : UsedAxes()) {
    const int32_t index = axis->LocationIndex();
    // A list shorter than the used axes leaves out the remaining axes instead of raising.
    if (index >= aCoordinates.Count()) continue;
    result += u" " + TagToString(axis->AxisTag) + u" " + FloatToDisplayStr(aCoordinates[index], false);
  }
  return Trim(result);
}

TText TVariationAxes::DisplayName(const TVarTuple& aTuple) const {
  TVarCoordinates coordinates;
  // Extrapolation is on, so a tuple value beyond -1..1 is shown as the coordinate it stands for
  // and not as the axis end.
  SetCoordinates(coordinates, aTuple, true);
  return DisplayName(coordinates);
}

TText TVariationAxes::DisplayName(const TBaseLayer& aLayer) const {
  if (aLayer.IsMaster()) return aLayer.Name();
  return DisplayName(aLayer.Tuple());
}

bool TVariationAxes::HasAxisValueMaps() const {
  return std::any_of(fAxes.begin(), fAxes.end(), [](const auto& a) { return a->HasAxisValueMaps(); });
}

void TVariationAxes::Optimize() {
  for (const auto& axis : fAxes) axis->AxisValueMaps.Optimize();
}

bool TVariationAxes::HasValidOrdering() const {
  std::vector<int32_t> orderings;
  for (const auto& axis : fAxes) orderings.push_back(axis->axisOrdering);
  std::sort(orderings.begin(), orderings.end());
  for (size_t i = 0; i < orderings.size(); ++i) {
    // After sorting, position i must hold i, so both gaps and duplicates fail: 0, 2, 1 is valid,
    // while 0, 1, 1 and 0, 2, 3 are not.
    if (orderings[i] != static_cast<int32_t>(i)) return false;
  }
  return true;
}

void TVariationAxes::FixOrder() {
  // A valid ordering may differ from the list order on purpose, so it is kept. Otherwise all
  // orderings are replaced, not just the clashing ones.
  if (HasValidOrdering()) return;
  for (size_t i = 0; i < fAxes.size(); ++i) fAxes[i]->axisOrdering = static_cast<uint16_t>(i);
}

// Copies the selection flags to a list of item indexes when aToList is true, and sets the flags
// from such a list when it is false.
void TVariationAxes::SyncSelection(TIntegerList& aSelection, bool aToList) {
  RebuildIds();
  if (aToList) {
    aSelection.Clear();
    for (const auto& axis : fAxes) {
      if (axis->fSelected) aSelection.Add(axis->fItemIndex);
    }
    return;
  }
  // The list replaces the former selection. An index outside the axes raises in Items, after the
  // old flags have been cleared.
  ClearSelection();
  for (int32_t index : aSelection) Items(index).fSelected = true;
}

void TVariationAxes::ClearSelection() {
  for (const auto& axis : fAxes) axis->fSelected = false;
}

bool TVariationAxes::ProcessNaming(int32_t aLanguageID, int32_t aNameID, TTextView aNameString) {
  bool taken = false;
  // The call stands before the || so that it runs for each axis. The other way round, the first
  // match would end the calls, and further axes with the same name ID would miss the name.
  for (const auto& axis : fAxes) taken = axis->ProcessNaming(aLanguageID, aNameID, aNameString) || taken;
  return taken;
}

void TVariationAxes::AddToName(TNameList& aNameTable) {
  for (const auto& axis : fAxes) axis->AddToName(aNameTable);
}

TCombinedAxisProperties TVariationAxes::CalcCombinedProperties() const {
  TCombinedAxisProperties result;
  result.Init();
  for (const auto& axis : fAxes) {
    // Only selected axes contribute, so with nothing selected the result stays as Init left it.
    if (!axis->fSelected) continue;
    result.fTag.Add(TagToString(axis->AxisTag));
    result.fName.Add(axis->Names);
    result.fOrdering.Add(axis->axisOrdering);
    result.fAxisUse.Add(axis->axisUsed);
    result.fAxisHidden.Add(axis->axisHidden);
    result.fAxisDiscrete.Add(axis->axisDiscrete);
    result.fAxisMappings.Add(axis->MappingsString());
  }
  return result;
}

void TVariationAxes::LoadFromProjectStream(TStream& aStream) {
  RequireStreamBytes(aStream, 4);
  const int32_t version = ReadInteger(aStream);
  const int32_t count = ReadCheckedCount(aStream, kMinAxisBytes);
  // Axes are gathered here first. If one of them fails to load, the exception discards this vector
  // and fAxes has not been touched.
  std::vector<std::unique_ptr<TVariationAxis>> read;
  for (int32_t i = 0; i < count; ++i) {
    auto axis = std::make_unique<TVariationAxis>();
    // The stream's version is passed on because the axis layout depends on it.
    axis->LoadFromProjectStream(aStream, version);
    read.push_back(std::move(axis));
  }
  for (auto& axis : read) fAxes.push_back(std::move(axis));
  RebuildIds();
}

void TVariationAxes::SaveToProjectStream(TStream& aStream) const {
  WriteInteger(aStream, kAxesStreamVersion);
  WriteInteger(aStream, Count());
  for (const auto& axis : fAxes) axis->SaveToProjectStream(aStream);
}

void TVariationAxesRef::SortByOrder() {
  std::stable_sort(fItems.begin(), fItems.end(), [](const TVariationAxis* a, const TVariationAxis* b) {
    if (a->axisOrdering != b->axisOrdering) return a->axisOrdering < b->axisOrdering;
    // Item indexes settle ties, so RebuildIds must have run since the last change to the list.
    return a->ItemIndex() < b->ItemIndex();
  });
}

}  // namespace glyphtide
