/*
 * Supplies the interpolator that fills a glyph layer at its location. CreateGlyphLayerInterpolator
 * asks the factory if one is set, and otherwise wraps the variation model's interpolator around
 * the glyph's layers. Prepare has to precede Generate, which writes through a view of the target
 * layer.
 */
#include "container/glyph_layer_interpolator.h"

#include "container/glyph_layers.h"
#include "container/glyph_variation_layers.h"
#include "variations/glyph_layer_outline_interpolator.h"

namespace glyphtide {

namespace {

// The variation model's outline interpolator over the glyph's layers.
class TGlyphOutlineInterpolator : public IGlyphLayerInterpolator {
 public:
  TGlyphOutlineInterpolator(TVariationAxes& aAxes, TGlyphLayers& aLayers)
      : fGlyph(aLayers), fInterpolator(&aAxes, fGlyph) {}

  void Prepare() override { fInterpolator.Prepare(); }
  // A glyph without layers leaves the layer as it is.
  void Generate(TGlyphLayerNew& aLayer) override {
    if (fGlyph.DefaultOutline() == nullptr) return;
    TGlyphLayerVariationView view(aLayer);
    fInterpolator.Generate(view);
  }
  TTupleVariationHeaders* TupleVariationHeaders() override { return &fInterpolator.TupleVariationHeaders(); }

 private:
  // Must stay declared before fInterpolator, which is constructed from it; members are initialized
  // in declaration order.
  TGlyphVariationLayers fGlyph;
  TGlyphLayerInterpolator fInterpolator;
};

TGlyphLayerInterpolatorFactory& Factory() {
  // A local static is built on first use, so a factory can be set even during static
  // initialization.
  static TGlyphLayerInterpolatorFactory factory;
  return factory;
}

}  // namespace

void SetGlyphLayerInterpolatorFactory(TGlyphLayerInterpolatorFactory aFactory) { Factory() = std::move(aFactory); }

std::unique_ptr<IGlyphLayerInterpolator> CreateGlyphLayerInterpolator(TVariationAxes& aAxes, TGlyphLayers& aLayers) {
  if (Factory()) return Factory()(aAxes, aLayers);
  return std::make_unique<TGlyphOutlineInterpolator>(aAxes, aLayers);
}

}  // namespace glyphtide
