// The handle that tells drawing, metrics and shaping at which layer or
// location to evaluate: it refers to a layer owned elsewhere (normally a
// master) or owns an interpolated layer.
#pragma once

#include <memory>

#include "variations/base_layer.h"

namespace glyphtide {

class TBaseLayerInstance : public TObjectEx {
 public:
  TBaseLayerInstance() = default;
  TBaseLayerInstance(const TBaseLayerInstance&) = delete;
  TBaseLayerInstance& operator=(const TBaseLayerInstance&) = delete;

  // None until SetLayer or SetInstance.
  TBaseLayer* Layer() const { return fLayer; }
  bool OwnsLayer() const { return fOwnedLayer != nullptr; }

  // An interpolated layer is copied (owned); any other layer is held.
  void SetLayer(TBaseLayer& aLayer);
  // Owns a new interpolated layer at a copy of the tuple.
  void SetInstance(const TVarTuple& aTuple);
  void Assign(const TBaseLayerInstance& aSource);
  // Same layer type; interpolated layers by tuple (within 0.0001), other
  // layers by identity. Raises Exception without a held layer.
  bool Matches(const TBaseLayer& aLayer) const;

  // Passed on to an owned layer only.
  void AddVariationAxis(int32_t aIndex);
  void DeleteVariationAxis(int32_t aIndex);
  void MoveVariationAxis(int32_t aIndexFrom, int32_t aIndexTo);

 private:
  TBaseLayer* fLayer = nullptr;
  std::unique_ptr<TLayerInterpolated> fOwnedLayer;
};

}  // namespace glyphtide
