// The glyph-layer interpolator as the layers see it: prepared once over a
// glyph's master layers, it fills any layer at its location. The factory
// makes the variation model's outline interpolator (its headers are the
// glyph's gvar data) unless another factory is set.
#pragma once

#include <functional>
#include <memory>

#include "foundation/exceptions.h"

namespace glyphtide {

class TGlyphLayerNew;
class TGlyphLayers;
class TTupleVariationHeaders;
class TVariationAxes;

class IGlyphLayerInterpolator {
 public:
  virtual ~IGlyphLayerInterpolator() = default;
  virtual void Prepare() = 0;
  // Fills aLayer's outline and metrics for its location.
  virtual void Generate(TGlyphLayerNew& aLayer) = 0;
  // The outline headers, when the interpolator has them.
  virtual TTupleVariationHeaders* TupleVariationHeaders() { return nullptr; }
};

using TGlyphLayerInterpolatorFactory =
    std::function<std::unique_ptr<IGlyphLayerInterpolator>(TVariationAxes& aAxes, TGlyphLayers& aLayers)>;

// An empty factory restores the outline interpolator.
void SetGlyphLayerInterpolatorFactory(TGlyphLayerInterpolatorFactory aFactory);
std::unique_ptr<IGlyphLayerInterpolator> CreateGlyphLayerInterpolator(TVariationAxes& aAxes, TGlyphLayers& aLayers);

}  // namespace glyphtide
