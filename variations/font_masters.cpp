/*
 * Owns the masters of a font, finds them by location, name or identity, creates missing ones and
 * keeps their locations in step with the axes. fDefaultMaster points at one of the owned masters
 * or is null, so it has to be cleared or moved before that master is destroyed. Masters live on
 * the heap, which keeps references to them valid when the list grows or is sorted. Their item
 * indexes are copies of their positions and are renewed by RebuildIds.
 */
#include "variations/font_masters.h"

#include <algorithm>

#include "fontdata/number_list.h"
#include "foundation/member_structure_epoch.h"
#include "variations/ds_location.h"

namespace glyphtide {

TFontMasters::TFontMasters(TVariationAxes& aVariationAxes) : fVariationAxes(&aVariationAxes) {}

TFontMasters::~TFontMasters() {
  InvalidateInstance();
  // Cleared before the masters go, so the pointer never refers to a destroyed one.
  fDefaultMaster = nullptr;
  fMasters.clear();
}

TFontMaster& TFontMasters::Items(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseErrorAs<EListError>(SafeFormat(u"List index out of bounds (%d)", {aIndex}));
  return *fMasters[static_cast<size_t>(aIndex)];
}

int32_t TFontMasters::IndexOf(const TFontMaster& aMaster) const {
  for (int32_t i = 0; i < Count(); ++i) {
    if (fMasters[static_cast<size_t>(i)].get() == &aMaster) return i;
  }
  return -1;
}

void TFontMasters::SetDefaultMaster(TFontMaster& aMaster) {
  // Runs while the previous default is still in place; if it throws, the default has not changed.
  ForcePrimary(aMaster);
  fDefaultMaster = &aMaster;
  MemberStructureChanged();
  InvalidateInstance();
}

TVarTuple TFontMasters::DefaultMasterTuple() const {
  TVarTuple tuple;
  if (fDefaultMaster != nullptr) {
    tuple.Assign(fDefaultMaster->Tuple());
  } else {
    fVariationAxes->DefaultTuple(tuple);
  }
  return tuple;
}

TFontMaster& TFontMasters::InsertMasterAt(int32_t aIndex, const TVarTuple& aTuple, bool aWithMetrics) {
  // Used only to raise the list error. With 3 masters, index 3 still inserts at the end, 4 raises,
  // and a negative index appends.
  if (aIndex > Count()) Items(aIndex);
  auto master = std::make_unique<TFontMaster>(*this);
  master->SetTuple(aTuple);
  // The metrics are generated while the new master is not yet in the list.
  if (aWithMetrics) GenerateMetrics(master->Metrics(), master->MetricsEx());
  TFontMaster& result = *master;
  if (aIndex < 0) {
    fMasters.push_back(std::move(master));
  } else {
    fMasters.insert(fMasters.begin() + aIndex, std::move(master));
  }
  RebuildIds();
  InvalidateInstance();
  return result;
}

TFontMaster& TFontMasters::AddMaster(const TVarTuple& aTuple) {
  TFontMaster& master = AppendMaster(aTuple, false);
  // The new master starts with the default's metrics rather than generated ones. Without a default
  // it keeps those it was constructed with.
  if (fDefaultMaster != nullptr) {
    master.Metrics().Assign(fDefaultMaster->Metrics());
    master.MetricsEx().Assign(fDefaultMaster->MetricsEx());
  }
  return master;
}

TFontMaster& TFontMasters::AddMaster() { return AddMaster(DefaultMasterTuple()); }

TFontMaster& TFontMasters::InsertMaster(int32_t aIndex) { return InsertMasterAt(aIndex, DefaultMasterTuple(), false); }

TFontMaster& TFontMasters::AddDefault() {
  TVarTuple tuple;
  fVariationAxes->DefaultTuple(tuple);
  TFontMaster& master = AppendMaster(tuple, false);
  SetDefaultMaster(master);
  master.SetSelected(true);
  return master;
}

TFontMaster& TFontMasters::ForceMaster(TVarTuple& aTuple, bool aNeutralize) {
  // Changes the caller's tuple too, and comes before the search so that the neutralised location
  // is the one looked up and stored.
  if (aNeutralize) fVariationAxes->NeutralizeTuple(aTuple);
  TFontMaster* found = nullptr;
  if (FindByTuple(aTuple, found)) return *found;
  TFontMaster& master = AppendMaster(aTuple, true);
  // A new master is primary by construction, so one whose tuple is not on an axis has to be marked
  // intermediate here.
  master.fLayerType = aTuple.OnAxis() ? ltPrimaryMaster : ltIntermediateMaster;
  return master;
}

TFontMaster* TFontMasters::FindByLocation(const TDSLocation& aLocation, bool aSameName) const {
  TFontMaster* firstMatch = nullptr;
  for (const auto& master : fMasters) {
    if (!master->MatchLocation(aLocation)) continue;
    // A match in both location and name wins at once, even over an earlier master that matched by
    // location only. That earlier one is the answer only when aSameName is false.
    if (master->Name() == aLocation.Name()) return master.get();
    if (firstMatch == nullptr) firstMatch = master.get();
  }
  return aSameName ? nullptr : firstMatch;
}

TFontMaster& TFontMasters::ForceByLocation(const TDSLocation& aLocation, bool aSameName) {
  if (TFontMaster* found = FindByLocation(aLocation, aSameName)) return *found;
  TFontMaster& master = AddMaster();
  TVarCoordinates coordinates;
  // Axes that the location does not mention keep the default master's coordinates.
  if (fDefaultMaster != nullptr) coordinates.Assign(fDefaultMaster->Coordinates());
  for (int32_t i = 0; i < aLocation.Count(); ++i) {
    const TAxisValue& value = aLocation.Items(i);
    TVariationAxis* axis = nullptr;
    // A tag without a used axis is skipped, so the location may come from a font with other axes.
    if (fVariationAxes->FindUsedByTag(value.Tag, axis)) {
      coordinates.SetItem(axis->LocationIndex(), static_cast<float>(value.Value));
    }
  }
  // Moves the master away from the default's location, where AddMaster put it, and recomputes its
  // tuple.
  master.SetCoordinates(coordinates);
  master.SetName(aLocation.Name());
  return master;
}

void TFontMasters::ForceIntersections(const TVarCoordinates& aCoordinatesMin, const TVarCoordinates& aCoordinatesDef,
                                      const TVarCoordinates& aCoordinatesMax) {
  const int32_t used = fVariationAxes->Used();
  if (used == 0) return;
  // One set of distinct coordinates per axis. With 100, 400, 900 on one axis and 75, 100, 100 on
  // another, the sets have 3 and 2 values and give 6 combinations.
  std::vector<TSingleList> sets(static_cast<size_t>(used));
  int64_t combinations = 1;
  for (int32_t k = 0; k < used; ++k) {
    TSingleList& set = sets[static_cast<size_t>(k)];
    set.AddUnique(aCoordinatesMin[k]);
    set.AddUnique(aCoordinatesDef[k]);
    set.AddUnique(aCoordinatesMax[k]);
    for (const auto& master : fMasters) set.AddUnique(master->Coordinates()[k]);
    combinations *= set.Count();
    // Tested after each axis, which keeps the product small and raises before any master has been
    // added.
    if (combinations > kMaxMasterIntersections) {
      RaiseError(u"Too many axis intersections: at most %d masters can be made", {kMaxMasterIntersections});
    }
  }
  std::vector<int32_t> position(static_cast<size_t>(used), 0);
  TVarCoordinates coordinates;
  coordinates.Assign(aCoordinatesDef);
  // position works like an odometer with one digit per axis. For sets of 3 and 2 values it runs
  // 00, 01, 10, 11, 20, 21.
  for (int64_t n = 0; n < combinations; ++n) {
    for (int32_t k = 0; k < used; ++k) {
      coordinates.SetItem(k, sets[static_cast<size_t>(k)][position[static_cast<size_t>(k)]]);
    }
    TFontMaster* found = nullptr;
    // Masters added in earlier rounds are searched as well, so a location that is already taken
    // gets no second master.
    if (!FindByCoordinates(coordinates, found)) {
      auto master = std::make_unique<TFontMaster>(*this);
      master->SetCoordinates(coordinates);
      master->fLayerType = ltIntermediateMaster;
      fMasters.push_back(std::move(master));
    }
    // The last axis advances first; a digit that runs over returns to 0 and carries to the axis
    // before it.
    for (int32_t k = used - 1; k >= 0; --k) {
      if (++position[static_cast<size_t>(k)] < sets[static_cast<size_t>(k)].Count()) break;
      position[static_cast<size_t>(k)] = 0;
    }
  }
  RebuildIds();
  // Done only when all the new masters are in the list. ForcePrimary must not add or remove
  // masters while this loop runs.
  for (const auto& master : fMasters) ForcePrimary(*master);
  RebuildIds();
  InvalidateInstance();
}

// The extracted master is returned in a smart pointer that nobody keeps, which destroys it.
void TFontMasters::DeleteMaster(int32_t aIndex) { ExtractMaster(aIndex); }

// The successor of a deleted default is made primary first, while the old
// default still takes part in evaluating its metrics; when that fails the
// list is unchanged.
std::unique_ptr<TFontMaster> TFontMasters::ExtractMaster(int32_t aIndex) {
  TFontMaster& master = Items(aIndex);
  if (Count() == 1) RaiseError(u"The only master of a font cannot be deleted");
  const bool wasDefault = &master == fDefaultMaster;
  // The first master that remains: index 1 when the default stands at 0, otherwise index 0.
  TFontMaster* successor = wasDefault ? fMasters[aIndex == 0 ? 1 : 0].get() : nullptr;
  if (successor != nullptr) ForcePrimary(*successor);
  if (wasDefault) fDefaultMaster = nullptr;
  // The caller becomes the owner, but the master still refers to this list, so it must not be
  // asked for axes or default state once the list is gone.
  std::unique_ptr<TFontMaster> removed = std::move(fMasters[static_cast<size_t>(aIndex)]);
  fMasters.erase(fMasters.begin() + aIndex);
  MemberStructureChanged();
  if (successor != nullptr) SetDefaultMaster(*successor);
  RebuildIds();
  return removed;
}

void TFontMasters::DeleteNonDefault() {
  // Going backwards, an erase moves only entries that have already been visited.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    if (fMasters[static_cast<size_t>(i)].get() != fDefaultMaster) fMasters.erase(fMasters.begin() + i);
  }
}

void TFontMasters::ClearFull() {
  fDefaultMaster = nullptr;
  MemberStructureChanged();
  fMasters.clear();
  InvalidateInstance();
}

void TFontMasters::Assign(const TFontMasters& aSource) {
  // Needed because ClearFull would otherwise empty the source before it is read.
  if (&aSource == this) return;
  ClearFull();
  const TText defaultName = aSource.fDefaultMaster != nullptr ? aSource.fDefaultMaster->Name() : TText();
  for (const auto& source : aSource.fMasters) {
    auto master = std::make_unique<TFontMaster>(*this);
    master->Assign(*source);
    // The source's default pointer is of no use here, as the copies are new objects. The first
    // copy bearing the default's name takes the role.
    if (fDefaultMaster == nullptr && aSource.fDefaultMaster != nullptr && master->Name() == defaultName) {
      fDefaultMaster = master.get();
      MemberStructureChanged();
    }
    fMasters.push_back(std::move(master));
  }
}

// Like the other searches with an output parameter, it sets aFontMaster to null when nothing is
// found and otherwise answers the first match in list order.
bool TFontMasters::FindByTuple(const TVarTuple& aTuple, TFontMaster*& aFontMaster) const {
  aFontMaster = nullptr;
  for (const auto& master : fMasters) {
    if (master->Tuple().Equals(aTuple)) {
      aFontMaster = master.get();
      return true;
    }
  }
  return false;
}

bool TFontMasters::FindByCoordinates(const TVarCoordinates& aCoordinates, TFontMaster*& aFontMaster) const {
  aFontMaster = nullptr;
  for (const auto& master : fMasters) {
    if (master->Coordinates().Equals(aCoordinates)) {
      aFontMaster = master.get();
      return true;
    }
  }
  return false;
}

bool TFontMasters::FindByLayer(const TBaseLayer& aLayer, TFontMaster*& aFontMaster) const {
  aFontMaster = nullptr;
  for (const auto& master : fMasters) {
    // Compares addresses, so this also tells whether a layer is one of this list's masters.
    if (master.get() == &aLayer) {
      aFontMaster = master.get();
      return true;
    }
  }
  return false;
}

bool TFontMasters::FindByName(TTextView aName, TFontMaster*& aFontMaster) const {
  aFontMaster = nullptr;
  for (const auto& master : fMasters) {
    if (master->Name() == aName) {
      aFontMaster = master.get();
      return true;
    }
  }
  return false;
}

bool TFontMasters::FindByID(TTextView aID, TFontMaster*& aFontMaster) const {
  aFontMaster = nullptr;
  for (const auto& master : fMasters) {
    if (master->ID() == aID) {
      aFontMaster = master.get();
      return true;
    }
  }
  return false;
}

TFontMaster& TFontMasters::FindNextLayer(const TBaseLayer& aLayer) const {
  // Raises the list error for an empty list, which has no master to return.
  Items(0);
  for (int32_t i = 0; i < Count(); ++i) {
    // Wraps from the last master to the first. A layer that is not in the list leads to the first
    // as well.
    if (fMasters[static_cast<size_t>(i)].get() == &aLayer) return Items((i + 1) % Count());
  }
  return Items(0);
}

TFontMaster& TFontMasters::FindPreviousLayer(const TBaseLayer& aLayer) const {
  Items(0);
  for (int32_t i = 0; i < Count(); ++i) {
    // Adding Count() keeps the value from going negative: of 3 masters, the one before index 0 is
    // index 2.
    if (fMasters[static_cast<size_t>(i)].get() == &aLayer) return Items((i + Count() - 1) % Count());
  }
  return Items(0);
}

// A negative index appends. Coordinates and tuple are extended together, since both are indexed by
// axis and must stay equally long.
void TFontMasters::AddVariationAxis(int32_t aIndex) {
  for (const auto& master : fMasters) {
    if (aIndex < 0) {
      master->fCoordinates.Add(0);
    } else {
      master->fCoordinates.Insert(aIndex, 0);
    }
    InsertAxisValue(master->fTuple, aIndex);
  }
}

void TFontMasters::DeleteVariationAxis(int32_t aIndex) {
  for (const auto& master : fMasters) {
    master->fCoordinates.Delete(aIndex);
    master->fTuple.Delete(aIndex);
  }
}

void TFontMasters::MoveVariationAxis(int32_t aIndexFrom, int32_t aIndexTo) {
  for (const auto& master : fMasters) {
    const float value = master->fCoordinates[aIndexFrom];
    master->fCoordinates.Delete(aIndexFrom);
    // aIndexTo counts after the removal: moving 0 to 2 turns a, b, c into b, c, a.
    master->fCoordinates.Insert(aIndexTo, value);
    MoveTupleValue(master->fTuple, aIndexFrom, aIndexTo);
  }
}

void TFontMasters::NormalizeCaret() {
  for (const auto& master : fMasters) master->NormalizeCaret();
}

void TFontMasters::ForceColors() {
  // ForceColor picks by item index, so the indexes must match the positions first.
  RebuildIds();
  for (const auto& master : fMasters) master->ForceColor();
}

void TFontMasters::ForceUniqueNames() {
  for (size_t i = 0; i < fMasters.size(); ++i) {
    const TText name = fMasters[i]->Name();
    int32_t counter = 0;
    // The first master of a name keeps it and later ones are numbered: three called Bold become
    // Bold, Bold (1) and Bold (2).
    for (size_t j = i + 1; j < fMasters.size(); ++j) {
      if (fMasters[j]->Name() != name) continue;
      ++counter;
      fMasters[j]->SetName(name + u" (" + IntToText(counter) + u")");
    }
  }
}

void TFontMasters::ForceUniqueName(TFontMaster& aFontMaster, TTextView aName) {
  aFontMaster.SetName(aName);
  const auto clash = [&] {
    return std::any_of(fMasters.begin(), fMasters.end(), [&](const auto& m) {
      return m.get() != &aFontMaster && m->Name() == aFontMaster.Name();
    });
  };
  // Each try starts from aName again, so suffixes do not pile up. The master itself is left out of
  // the comparison, and the loop ends at the first number no other master uses.
  for (int32_t counter = 1; clash(); ++counter) {
    aFontMaster.SetName(TText(aName) + u" (" + IntToText(counter) + u")");
  }
}

void TFontMasters::SortByTags() {
  // Masters with equal coordinates keep their order. Only the owning pointers are moved, so
  // fDefaultMaster stays valid.
  std::stable_sort(fMasters.begin(), fMasters.end(), [](const auto& a, const auto& b) {
    return CompareVarCoordinates(a->Coordinates(), b->Coordinates()) < 0;
  });
  RebuildIds();
}

void TFontMasters::RebuildIds() {
  for (int32_t i = 0; i < Count(); ++i) fMasters[static_cast<size_t>(i)]->SetItemIndex(i);
}

void TFontMasters::SyncSelection(TIntegerList& aSelection, bool aToList) {
  // The selection list holds item indexes, and the way back treats them as positions, so the two
  // must agree.
  RebuildIds();
  if (aToList) {
    aSelection.Clear();
    for (const auto& master : fMasters) {
      if (master->Selected()) aSelection.Add(master->ItemIndex());
    }
    return;
  }
  ClearSelection();
  // An index outside the list raises EListError; by then the old selection is gone and the indexes
  // before it are selected.
  for (int32_t index : aSelection) Items(index).SetSelected(true);
}

void TFontMasters::ClearSelection() {
  for (const auto& master : fMasters) master->SetSelected(false);
}

TFontMaster* TFontMasters::SingleSelected() const {
  TFontMaster* selected = nullptr;
  for (const auto& master : fMasters) {
    if (!master->Selected()) continue;
    // A second selected master makes the answer null, just as when none is selected.
    if (selected != nullptr) return nullptr;
    selected = master.get();
  }
  return selected;
}

}  // namespace glyphtide
