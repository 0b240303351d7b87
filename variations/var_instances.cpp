/*
 * Keeps the named instances of a variable font in order and their locations in step with its axes.
 * Lookups compare locations within a tolerance, and the axis edits add, remove or move the same
 * position in each instance's coordinates. The axis list is shared, not owned: loading checks
 * locations against its number of used axes, while ForceAxisMappings writes maps back into it.
 * Item indexes are refreshed by RebuildIds, which SyncSelection and project loading call; adding,
 * deleting, sorting and SetFirst leave them as they were.
 */
#include "variations/var_instances.h"

#include <algorithm>

#include "fontdata/comparisons.h"
#include "fontdata/os2_classes.h"
#include "fontdata/project_stream_values.h"
#include "variations/project_stream_checks.h"
#include "variations/variation_axes.h"

namespace glyphtide {

namespace {

// 5: the instances' style bits (OS/2 fsSelection) follow the records, one
// int32 each, which readers of version 4 leave unread.
constexpr int32_t kInstancesStreamVersion = 5;
// Flags, coordinate count and the two name-list counts.
constexpr int64_t kMinInstanceBytes = 2 + 4 + 4 + 4;
constexpr int32_t kPostScriptNameID = 6;

}  // namespace

TVarInstances::TVarInstances(TVariationAxes& aVariationAxes)
    : fVariationAxes(&aVariationAxes), fDummy(std::make_unique<TVarInstance>()) {}

TVarInstance& TVarInstances::Items(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseError(u"Argument out of range (%d)", {aIndex});
  return *fInstances[static_cast<size_t>(aIndex)];
}

TVarInstance& TVarInstances::AddInstance() {
  // Each instance has its own heap object, so references handed out earlier survive growth and
  // reordering of the vector. The item index stays 0 until RebuildIds runs.
  fInstances.push_back(std::make_unique<TVarInstance>());
  return *fInstances.back();
}

void TVarInstances::DeleteInstance(int32_t aIndex) {
  // Called only for its range check, since erasing at an invalid position is undefined.
  Items(aIndex);
  fInstances.erase(fInstances.begin() + aIndex);
}

void TVarInstances::Assign(const TVarInstances& aSource) {
  if (&aSource == this) return;
  // The old instances are destroyed, so pointers to them must not be kept. The copies start
  // unselected because TVarInstance::Assign skips the selection.
  fInstances.clear();
  for (const auto& source : aSource.fInstances) AddInstance().Assign(*source);
}

int32_t TVarInstances::FindByCoordinates(const TVarCoordinates& aCoordinates) const {
  for (int32_t i = 0; i < Count(); ++i) {
    if (fInstances[static_cast<size_t>(i)]->fCoordinates.Equals(aCoordinates)) return i;
  }
  return -1;
}

bool TVarInstances::FindByCoordinates(const TVarCoordinates& aCoordinates, TVarInstance*& aVarInstance) const {
  const int32_t index = FindByCoordinates(aCoordinates);
  aVarInstance = index < 0 ? nullptr : fInstances[static_cast<size_t>(index)].get();
  return aVarInstance != nullptr;
}

TVarInstance& TVarInstances::ForceInstance(const TVarCoordinates& aCoordinates) {
  TVarInstance* found = nullptr;
  // A match keeps its own stored coordinates, which may differ from aCoordinates within the
  // tolerance.
  if (FindByCoordinates(aCoordinates, found)) return *found;
  TVarInstance& instance = AddInstance();
  instance.fCoordinates.Assign(aCoordinates);
  return instance;
}

void TVarInstances::SetFirst(const TVarCoordinates& aCoordinates) {
  const int32_t index = FindByCoordinates(aCoordinates);
  // Covers both no match (-1) and an instance that is already in front.
  if (index <= 0) return;
  // Rotating keeps the order of the others, which a swap would not: with index 2, A B C D becomes
  // C A B D.
  std::rotate(fInstances.begin(), fInstances.begin() + index, fInstances.begin() + index + 1);
}

TVarInstance* TVarInstances::FindBySubfamilyName(TTextView aName) const {
  for (const auto& instance : fInstances) {
    if (instance->fStyleName.DefaultName() == aName) return instance.get();
  }
  return nullptr;
}

TVarInstance* TVarInstances::SingleSelected() const {
  TVarInstance* selected = nullptr;
  for (const auto& instance : fInstances) {
    if (!instance->fSelected) continue;
    // A second selected instance gives null too, so callers cannot tell none from several.
    if (selected != nullptr) return nullptr;
    selected = instance.get();
  }
  return selected;
}

int32_t TVarInstances::IncludesCount() const {
  return static_cast<int32_t>(
      std::count_if(fInstances.begin(), fInstances.end(), [](const auto& i) { return i->fInclude; }));
}

bool TVarInstances::IncludesPostScriptNames() const {
  return std::any_of(fInstances.begin(), fInstances.end(), [](const auto& i) {
    // The initial id -1 passes both tests as well, so the answer reflects the names only once ids
    // are set, as AddToName does for included instances.
    return i->fInclude && i->PostScriptNameID != kPostScriptNameID && i->PostScriptNameID != kNoPostScriptNameID;
  });
}

void TVarInstances::AddToName(TNameList& aNameTable) {
  for (const auto& instance : fInstances) {
    if (instance->fInclude) instance->AddToName(aNameTable);
  }
}

bool TVarInstances::ProcessNaming(int32_t aLanguageID, int32_t aNameID, TTextView aNameString) {
  bool stored = false;
  // The call stands left of the || so that it runs for each instance; the other way round, the
  // first match would keep the record from later instances that share the id.
  for (const auto& instance : fInstances) stored = instance->ProcessNaming(aLanguageID, aNameID, aNameString) || stored;
  return stored;
}

void TVarInstances::AddVariationAxis(int32_t aIndex) {
  for (const auto& instance : fInstances) {
    if (aIndex < 0) {
      instance->fCoordinates.Add(0);
    } else {
      // An index equal to the count is allowed and appends, as a negative one does.
      if (aIndex > instance->fCoordinates.Count()) RaiseError(u"Argument out of range (%d)", {aIndex});
      instance->fCoordinates.Insert(aIndex, 0);
    }
  }
}

void TVarInstances::DeleteVariationAxis(int32_t aIndex) {
  for (const auto& instance : fInstances) {
    if (!instance->fCoordinates.ValidIndex(aIndex)) RaiseError(u"Argument out of range (%d)", {aIndex});
    instance->fCoordinates.Delete(aIndex);
  }
}

void TVarInstances::MoveVariationAxis(int32_t aIndexFrom, int32_t aIndexTo) {
  for (const auto& instance : fInstances) {
    TVarCoordinates& coordinates = instance->fCoordinates;
    if (!coordinates.ValidIndex(aIndexFrom) || !coordinates.ValidIndex(aIndexTo)) {
      // Reports the source index when both are bad.
      RaiseError(u"Argument out of range (%d)", {coordinates.ValidIndex(aIndexFrom) ? aIndexTo : aIndexFrom});
    }
    const float value = coordinates[aIndexFrom];
    // aIndexTo counts positions after the removal: moving 0 to 2 in 10 20 30 leaves 20 30, and the
    // insert at 2 gives 20 30 10.
    coordinates.Delete(aIndexFrom);
    coordinates.Insert(aIndexTo, value);
  }
}

void TVarInstances::SortByTags() {
  if (fInstances.empty()) return;
  // The comparison below indexes both locations by the length of the first, so all lengths must be
  // equal before sorting starts.
  const auto longest = std::max_element(fInstances.begin(), fInstances.end(), [](const auto& a, const auto& b) {
    return a->fCoordinates.Count() < b->fCoordinates.Count();
  });
  for (const auto& instance : fInstances) {
    if (instance->fCoordinates.Count() < (*longest)->fCoordinates.Count()) {
      RaiseError(u"Argument out of range (%d)", {instance->fCoordinates.Count()});
    }
  }
  std::stable_sort(fInstances.begin(), fInstances.end(), [](const auto& a, const auto& b) {
    const TVarCoordinates& x = a->fCoordinates;
    const TVarCoordinates& y = b->fCoordinates;
    for (int32_t i = 0; i < x.Count(); ++i) {
      // The first differing axis decides: (400, 100), (400, 125), (700, 75) is in order. The
      // values are compared exactly, since equality within a tolerance is not transitive and would
      // break the sort.
      if (x[i] != y[i]) return x[i] < y[i];
    }
    return false;
  });
}

void TVarInstances::ForceAxisMappings() {
  struct Mapping {
    TTag tag;
    double (*input)(const TVarInstance&);
  };
  // A wght axis uses the scale of the weight class directly, while wdth is a percentage and needs
  // the class converted.
  const Mapping mappings[] = {
      {"wght", [](const TVarInstance& i) { return static_cast<double>(i.WeightClass()); }},
      {"wdth", [](const TVarInstance& i) { return WidthClassToWidthPercent(i.WidthClass()); }},
  };
  for (const Mapping& mapping : mappings) {
    TVariationAxis* axis = nullptr;
    // An axis that already has maps is left alone.
    if (!fVariationAxes->FindUsedByTag(mapping.tag, axis) || !axis->AxisValueMaps.Empty()) continue;
    TAxisValueMaps maps;
    for (const auto& instance : fInstances) {
      const int32_t index = axis->LocationIndex();
      if (!instance->fCoordinates.ValidIndex(index)) RaiseError(u"Argument out of range (%d)", {index});
      // Pairs the user value with the design value: weight class 700 at design location 150 adds
      // 700 to 150. Collecting into a local list leaves the axis unchanged if an instance raises.
      maps.AddMap(mapping.input(*instance), instance->fCoordinates[index]);
    }
    maps.Optimize();
    axis->AxisValueMaps.Assign(maps);
  }
}

TCombinedInstanceProperties TVarInstances::CalcCombinedProperties() const {
  TCombinedInstanceProperties result;
  const int32_t used = fVariationAxes->Used();
  result.Init(used);
  for (const auto& instance : fInstances) {
    if (!instance->fSelected) continue;
    // Relies on each selected instance having a coordinate for each used axis.
    for (int32_t i = 0; i < used; ++i) result.AddAxisValue(i, instance->fCoordinates[i]);
    result.fInclude.Add(instance->fInclude);
    result.fName.Add(instance->fStyleName);
    result.fNamePostscript.Add(instance->fNamePostScript);
    result.fNameTypographicFamily.Add(instance->fNameTypographicFamily);
    result.fNameTypographicSubfamily.Add(instance->fNameTypographicSubfamily);
    result.fNameFontFamily.Add(instance->fNameFontFamily);
    result.fNameFontSubfamily.Add(instance->fNameFontSubfamily);
    result.fNameUniqueFontID.Add(instance->fNameUniqueFontID);
    result.fNameFullFontName.Add(instance->fNameFullFontName);
    result.fNameVersion.Add(instance->fNameVersion);
    result.fNameWWSFamily.Add(instance->fNameWWSFamily);
    result.fNameWWSSubfamily.Add(instance->fNameWWSSubfamily);
    result.fNamePostScriptCIDFindfontName.Add(instance->fNamePostScriptCIDFindfontName);
    result.fNameCompatibleFull.Add(instance->fNameCompatibleFull);
    result.fWeightClass.Add(instance->fWeightClass);
    result.fWidthClass.Add(instance->fWidthClass);
    result.fPanose.Add(instance->fPanose);
    // The high byte is the class and the low byte the subclass: 2053 is split into 8 and 5.
    result.fFamilyClass.Add(instance->fFamilyClass / 256, instance->fFamilyClass % 256);
  }
  return result;
}

void TVarInstances::ClearSelection() {
  for (const auto& instance : fInstances) instance->fSelected = false;
}

void TVarInstances::SyncSelection(TIntegerList& aSelection, bool aToList) {
  // Item indexes may be out of date after a sort or deletion, and the list must receive current
  // positions.
  RebuildIds();
  if (aToList) {
    aSelection.Clear();
    for (const auto& instance : fInstances) {
      if (instance->fSelected) aSelection.Add(instance->fItemIndex);
    }
    return;
  }
  // Checks the whole list first, so a bad index raises before the current selection is lost.
  for (int32_t index : aSelection) Items(index);
  ClearSelection();
  for (int32_t index : aSelection) Items(index).fSelected = true;
}

void TVarInstances::RebuildIds() {
  for (int32_t i = 0; i < Count(); ++i) fInstances[static_cast<size_t>(i)]->fItemIndex = i;
}

void TVarInstances::LoadFromProjectStream(TStream& aStream) {
  RequireStreamBytes(aStream, 4);
  // A newer version is read with the newest layout known here.
  const int32_t version = std::min(ReadInteger(aStream), kInstancesStreamVersion);
  const int32_t count = ReadCheckedCount(aStream, kMinInstanceBytes);
  const int32_t used = fVariationAxes->Used();
  // Records collect here and replace the list only after the last read, so an exception leaves it
  // untouched.
  std::vector<std::unique_ptr<TVarInstance>> read;
  for (int32_t i = 0; i < count; ++i) {
    auto instance = std::make_unique<TVarInstance>();
    instance->LoadFromProjectStream(aStream, version);
    if (instance->fCoordinates.Count() != used) {
      throw EReadError(SafeFormat(u"Instance location has %d values for %d axes", {instance->fCoordinates.Count(), used}));
    }
    read.push_back(std::move(instance));
  }
  if (version >= 5) {
    // The 64-bit product cannot overflow: a count of 600 million needs 2.4 billion bytes, more
    // than an int32 holds. Older versions leave the style bits at 0.
    RequireStreamBytes(aStream, int64_t{4} * count);
    for (const auto& instance : read) instance->SetSelection(static_cast<uint32_t>(ReadInteger(aStream)));
  }
  fInstances = std::move(read);
  RebuildIds();
}

void TVarInstances::SaveToProjectStream(TStream& aStream) const {
  WriteInteger(aStream, kInstancesStreamVersion);
  WriteInteger(aStream, Count());
  for (const auto& instance : fInstances) instance->SaveToProjectStream(aStream);
  // The bits go out as a signed value and are cast back on loading, so the pattern survives even
  // with the top bit set.
  for (const auto& instance : fInstances) WriteInteger(aStream, static_cast<int32_t>(instance->Selection()));
}

void TVarInstances::LoadFromUndoStreamAxis(TStream& aStream) {
  // The number of locations to read comes from the list itself, so it must hold as many instances,
  // in the same order, as when SaveToUndoStreamAxis ran.
  std::vector<TVarCoordinates> read(fInstances.size());
  for (TVarCoordinates& coordinates : read) {
    RequireStreamBytes(aStream, 4);
    coordinates.LoadFromStreamTL14(aStream);
  }
  for (size_t i = 0; i < read.size(); ++i) fInstances[i]->fCoordinates.Assign(read[i]);
}

void TVarInstances::SaveToUndoStreamAxis(TStream& aStream) const {
  for (const auto& instance : fInstances) instance->fCoordinates.SaveToStreamTL14(aStream);
}

}  // namespace glyphtide
