// The GPOS value interpolator as the value layers see it: prepared once over
// a list's layers, it answers the value at any location and the regions with
// their deltas (gpos_value_headers.h holds the default one). A factory can
// install another.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "foundation/exceptions.h"
#include "layout/model/gpos_value.h"

namespace glyphtide {

class TGPOSValueLayerMaster;
class TGPOSValueLayers;
class TVariationAxes;
class TVariationRegion;

GLYPHTIDE_DECLARE_EXCEPTION(EValueInterpolationNotSupported, Exception);

class IGPOSValueInterpolator {
 public:
  virtual ~IGPOSValueInterpolator() = default;
  // Built from every layer that is not ignored and whose master is enabled.
  virtual void Prepare() = 0;
  // Sets aLayer's value to the value at its location.
  virtual void Generate(TGPOSValueLayerMaster& aLayer) = 0;
  virtual int32_t RegionCount() const = 0;
  // A region's delta for a device member (vfXPlaDevice .. vfYAdvDevice).
  virtual int32_t RegionDelta(int32_t aRegion, TValueFormat aDeviceMember) const = 0;
  // The region of a delta (for the item variation store).
  virtual const TVariationRegion& Region(int32_t aRegion) const = 0;
};

// aAxes is nil for a set without a font container.
using TGPOSValueInterpolatorFactory =
    std::function<std::unique_ptr<IGPOSValueInterpolator>(TVariationAxes* aAxes, const TGPOSValueLayers& aLayers)>;

// An empty factory restores the default interpolator.
void SetGPOSValueInterpolatorFactory(TGPOSValueInterpolatorFactory aFactory);
std::unique_ptr<IGPOSValueInterpolator> CreateGPOSValueInterpolator(TVariationAxes* aAxes,
                                                                    const TGPOSValueLayers& aLayers);

}  // namespace glyphtide
