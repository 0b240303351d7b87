/*
 * Supplies what layers at a design-space location have in common: enabling, the step down to a
 * master, axis edits and ordering. Axis edits reach only a tuple the layer owns and pass over
 * masters, whose tuples would otherwise be edited twice.
 */
#include "variations/base_layer.h"

#include "foundation/member_structure_epoch.h"
#include "variations/font_master.h"

namespace glyphtide {

void TBaseLayer::SetEnabled(bool aValue) {
  // Stored before the notifications, so an EnabledChanged override sees the new state. Both calls
  // also run when the value stays the same.
  fEnabled = aValue;
  MemberStructureChanged();
  EnabledChanged();
}

TFontMaster& TBaseLayer::AsMaster() {
  auto* master = dynamic_cast<TFontMaster*>(this);
  if (master == nullptr) RaiseError(u"Error TBaseLayer.GetAsMaster but no master!");
  return *master;
}

const TFontMaster& TBaseLayer::AsMaster() const { return const_cast<TBaseLayer*>(this)->AsMaster(); }

bool TBaseLayer::IsDefault() const {
  // Unlike AsMaster, this cast may fail quietly: a layer that is no master answers false.
  const auto* master = dynamic_cast<const TFontMaster*>(this);
  return master != nullptr && master->IsDefault();
}

bool TBaseLayer::IsVisible() const {
  const auto* master = dynamic_cast<const TFontMaster*>(this);
  return master != nullptr && master->Visible();
}

void TBaseLayer::AddVariationAxis(int32_t aIndex) {
  if (TVarTuple* tuple = OwnedTuple(); tuple != nullptr && !IsMaster()) InsertAxisValue(*tuple, aIndex);
}

void TBaseLayer::DeleteVariationAxis(int32_t aIndex) {
  if (TVarTuple* tuple = OwnedTuple(); tuple != nullptr && !IsMaster()) tuple->Delete(aIndex);
}

void TBaseLayer::MoveVariationAxis(int32_t aIndexFrom, int32_t aIndexTo) {
  if (TVarTuple* tuple = OwnedTuple(); tuple != nullptr && !IsMaster()) MoveTupleValue(*tuple, aIndexFrom, aIndexTo);
}

int32_t TBaseLayer::Compare(const TBaseLayer& aBaseLayer) const {
  const int32_t byTuple = CompareVarTuples(Tuple(), aBaseLayer.Tuple());
  if (byTuple != 0) return byTuple;
  const TText mine = Name(), theirs = aBaseLayer.Name();
  return mine < theirs ? -1 : (mine > theirs ? 1 : 0);
}

void InsertAxisValue(TVarTuple& aTuple, int32_t aIndex) {
  if (aIndex < 0) {
    // In normalised coordinates 0 is an axis's default, so the layer's place on the other axes is
    // kept.
    aTuple.Add(0);
  } else {
    aTuple.Insert(aIndex, 0);
  }
}

void MoveTupleValue(TVarTuple& aTuple, int32_t aIndexFrom, int32_t aIndexTo) {
  const double value = aTuple[aIndexFrom];
  aTuple.Delete(aIndexFrom);
  // The target index counts after the removal: moving 0 to 1 in (1, 0, 0.5) gives (0, 1, 0.5).
  aTuple.Insert(aIndexTo, value);
}

}  // namespace glyphtide
