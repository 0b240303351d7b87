#include "container/glyph_layer_interpolator.h"

#include "container/glyph_layers.h"

namespace glyphtide {

namespace {

// The answer of the glyph interpolator for a glyph with one master layer:
// every location is a copy of that layer.
class TSingleMasterInterpolator : public IGlyphLayerInterpolator {
 public:
  explicit TSingleMasterInterpolator(TGlyphLayers& aLayers) : fLayers(&aLayers) {}

  void Prepare() override {
    fMaster = nullptr;
    int32_t masters = 0;
    for (const auto& layer : *fLayers) {
      if (layer->Ignore()) continue;
      ++masters;
      fMaster = layer.get();
    }
    if (masters > 1)
      throw EInterpolationNotSupported(
          u"Interpolating a glyph between several master layers is not supported yet");
  }

  // No master layer leaves the layer as it is.
  void Generate(TGlyphLayerNew& aLayer) override {
    if (fMaster == nullptr || fMaster == &aLayer) return;
    aLayer.DoStateChange({lsInterpolating}, {});
    struct TLeave {
      TGlyphLayerNew& fLayer;
      ~TLeave() { fLayer.DoStateChange({}, {lsInterpolating}); }
    } leave{aLayer};
    aLayer.Outline().AssignWithConnections(fMaster->Outline());
    aLayer.Metrics().Assign(fMaster->Metrics());
  }

 private:
  TGlyphLayers* fLayers;                  // not owned
  const TGlyphLayerMaster* fMaster = nullptr;  // not owned
};

TGlyphLayerInterpolatorFactory& Factory() {
  static TGlyphLayerInterpolatorFactory factory;
  return factory;
}

}  // namespace

void SetGlyphLayerInterpolatorFactory(TGlyphLayerInterpolatorFactory aFactory) { Factory() = std::move(aFactory); }

std::unique_ptr<IGlyphLayerInterpolator> CreateGlyphLayerInterpolator(TVariationAxes& aAxes, TGlyphLayers& aLayers) {
  if (Factory()) return Factory()(aAxes, aLayers);
  return std::make_unique<TSingleMasterInterpolator>(aLayers);
}

}  // namespace glyphtide
