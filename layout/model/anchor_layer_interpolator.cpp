#include "layout/model/anchor_layer_interpolator.h"

#include "layout/model/anchor_layers.h"

namespace glyphtide {

namespace {

// A delta arises only where the default layer and a master both hold a real
// anchor at one index; with none, every location has the default anchors.
class TDefaultAnchorInterpolator : public IAnchorLayerInterpolator {
 public:
  explicit TDefaultAnchorInterpolator(const TVarAnchorLayers& aLayers) : fLayers(&aLayers) {}

  void Prepare() override {
    fDefault = fLayers->DefaultMaster();
    if (fDefault == nullptr) return;
    for (const TVarAnchorLayerPrimary* layer : *fLayers) {
      if (layer->Ignore() || !layer->Master().Enabled() || !layer->Anchors().ContainsExistingAnchors()) continue;
      for (int32_t i = 0; i < layer->Anchors().Count(); ++i) {
        const TOTGPOSAnchor* own = layer->Anchors().Items(i);
        const TOTGPOSAnchor* base = fDefault->Anchors().FindAnchor(i);
        if (TOTGPOSAnchor::IsValid(own) && TOTGPOSAnchor::IsValid(base) && !own->Matches(base))
          throw EAnchorInterpolationNotSupported(
              u"Interpolating anchors between masters whose anchors differ is not supported yet");
      }
    }
  }
  void Generate(TVarAnchorLayerMaster& aLayer) override {
    if (fDefault == nullptr)
      aLayer.Anchors().Clear();
    else
      aLayer.Anchors().Assign(fDefault->Anchors());
  }

 private:
  const TVarAnchorLayers* fLayers;                    // not owned
  const TVarAnchorLayerPrimary* fDefault = nullptr;  // not owned
};

TAnchorLayerInterpolatorFactory& Factory() {
  static TAnchorLayerInterpolatorFactory factory;
  return factory;
}

}  // namespace

void SetAnchorLayerInterpolatorFactory(TAnchorLayerInterpolatorFactory aFactory) { Factory() = std::move(aFactory); }

std::unique_ptr<IAnchorLayerInterpolator> CreateAnchorLayerInterpolator(TVariationAxes* aAxes,
                                                                        const TVarAnchorLayers& aLayers) {
  if (Factory()) return Factory()(aAxes, aLayers);
  return std::make_unique<TDefaultAnchorInterpolator>(aLayers);
}

}  // namespace glyphtide
