#include "layout/model/gpos_value_interpolator.h"

#include "layout/model/gpos_value_layers.h"
#include "variations/font_master.h"

namespace glyphtide {

namespace {

// Every layer that takes part holds the default value, so every location
// has that value and no region varies.
class TDefaultValueInterpolator : public IGPOSValueInterpolator {
 public:
  explicit TDefaultValueInterpolator(const TGPOSValueLayers& aLayers) : fLayers(&aLayers) {}

  void Prepare() override {
    fDefault.Clear();
    const TGPOSValueLayerMasterPrimary* defaultLayer = fLayers->DefaultMaster();
    if (defaultLayer == nullptr) return;
    fDefault.Assign(defaultLayer->Value());
    for (const TGPOSValueLayerMasterPrimary* layer : *fLayers) {
      if (layer->Ignore() || !layer->Master().Enabled()) continue;
      if (!layer->Value().Matches(&fDefault))
        throw EValueInterpolationNotSupported(
            u"Interpolating a GPOS value between masters whose values differ is not supported yet");
    }
  }
  void Generate(TGPOSValueLayerMaster& aLayer) override { aLayer.Value().Assign(fDefault); }
  int32_t RegionCount() const override { return 0; }
  int32_t RegionDelta(int32_t /*aRegion*/, TValueFormat /*aDeviceMember*/) const override { return 0; }

 private:
  const TGPOSValueLayers* fLayers;  // not owned
  TOTGPOSValue fDefault;
};

TGPOSValueInterpolatorFactory& Factory() {
  static TGPOSValueInterpolatorFactory factory;
  return factory;
}

}  // namespace

void SetGPOSValueInterpolatorFactory(TGPOSValueInterpolatorFactory aFactory) { Factory() = std::move(aFactory); }

std::unique_ptr<IGPOSValueInterpolator> CreateGPOSValueInterpolator(TVariationAxes* aAxes,
                                                                    const TGPOSValueLayers& aLayers) {
  if (Factory()) return Factory()(aAxes, aLayers);
  return std::make_unique<TDefaultValueInterpolator>(aLayers);
}

}  // namespace glyphtide
