/*
 * Keeps a plain pointer to the current layer and, for an interpolated layer, also the object that
 * owns it. With an owned layer both pointers name the same object; otherwise the owner is empty
 * and the layer referred to must outlive its use here. Assign makes its own copy of an owned
 * layer, so later axis edits on one handle do not touch the other.
 */
#include "variations/base_layer_instance.h"

namespace glyphtide {

void TBaseLayerInstance::SetLayer(TBaseLayer& aLayer) {
  if (aLayer.LayerType() == ltInterpolated) {
    SetInstance(aLayer.Tuple());
    return;
  }
  // Cannot destroy aLayer: an owned layer is always interpolated, and that case has returned
  // above.
  fOwnedLayer.reset();
  fLayer = &aLayer;
}

void TBaseLayerInstance::SetInstance(const TVarTuple& aTuple) {
  auto layer = std::make_unique<TLayerInterpolated>(aTuple);  // aTuple may belong to the old layer
  fOwnedLayer = std::move(layer);
  fLayer = fOwnedLayer.get();
}

void TBaseLayerInstance::Assign(const TBaseLayerInstance& aSource) {
  if (&aSource == this) return;
  if (aSource.OwnsLayer()) {
    SetInstance(aSource.fLayer->Tuple());
  } else if (aSource.fLayer != nullptr) {
    SetLayer(*aSource.fLayer);
  } else {
    fOwnedLayer.reset();
    fLayer = nullptr;
  }
}

bool TBaseLayerInstance::Matches(const TBaseLayer& aLayer) const {
  if (fLayer == nullptr) RaiseError(u"TBaseLayerInstance.Matches without a layer");
  if (fLayer->LayerType() != aLayer.LayerType()) return false;
  // Each handle owns a separate copy, so identity would fail even for equal locations.
  if (aLayer.LayerType() == ltInterpolated) return fLayer->Tuple().Equals(aLayer.Tuple());
  return fLayer == &aLayer;
}

void TBaseLayerInstance::AddVariationAxis(int32_t aIndex) {
  if (fOwnedLayer) fOwnedLayer->AddVariationAxis(aIndex);
}

void TBaseLayerInstance::DeleteVariationAxis(int32_t aIndex) {
  if (fOwnedLayer) fOwnedLayer->DeleteVariationAxis(aIndex);
}

void TBaseLayerInstance::MoveVariationAxis(int32_t aIndexFrom, int32_t aIndexTo) {
  if (fOwnedLayer) fOwnedLayer->MoveVariationAxis(aIndexFrom, aIndexTo);
}

}  // namespace glyphtide
