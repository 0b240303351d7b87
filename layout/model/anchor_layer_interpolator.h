// The anchor-layer interpolator as the anchor layers see it
// (anchor_variation_interpolator.h holds the default one). A factory can
// install another.
#pragma once

#include <functional>
#include <memory>

#include "foundation/exceptions.h"

namespace glyphtide {

class TVarAnchorLayerMaster;
class TVarAnchorLayers;
class TVariationAxes;

GLYPHTIDE_DECLARE_EXCEPTION(EAnchorInterpolationNotSupported, Exception);

class IAnchorLayerInterpolator {
 public:
  virtual ~IAnchorLayerInterpolator() = default;
  // Built from every layer that is not ignored, whose master is enabled and
  // whose list holds a real anchor.
  virtual void Prepare() = 0;
  // aLayer's anchors become those at its location.
  virtual void Generate(TVarAnchorLayerMaster& aLayer) = 0;
};

using TAnchorLayerInterpolatorFactory =
    std::function<std::unique_ptr<IAnchorLayerInterpolator>(TVariationAxes* aAxes, const TVarAnchorLayers& aLayers)>;

void SetAnchorLayerInterpolatorFactory(TAnchorLayerInterpolatorFactory aFactory);
std::unique_ptr<IAnchorLayerInterpolator> CreateAnchorLayerInterpolator(TVariationAxes* aAxes,
                                                                        const TVarAnchorLayers& aLayers);

}  // namespace glyphtide
