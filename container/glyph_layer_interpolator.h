// The glyph-layer interpolator as the layers see it: prepared once over a
// glyph's master layers, it fills any layer at its location. The variation
// model installs its interpolator through the factory; until then a glyph
// with one master layer interpolates to a copy of it (the interpolator's
// answer for a single master), and any other glyph raises
// EInterpolationNotSupported.
#pragma once

#include <functional>
#include <memory>

#include "foundation/exceptions.h"

namespace glyphtide {

class TGlyphLayerNew;
class TGlyphLayers;
class TVariationAxes;

GLYPHTIDE_DECLARE_EXCEPTION(EInterpolationNotSupported, Exception);

class IGlyphLayerInterpolator {
 public:
  virtual ~IGlyphLayerInterpolator() = default;
  virtual void Prepare() = 0;
  // Fills aLayer's outline and metrics for its location.
  virtual void Generate(TGlyphLayerNew& aLayer) = 0;
};

using TGlyphLayerInterpolatorFactory =
    std::function<std::unique_ptr<IGlyphLayerInterpolator>(TVariationAxes& aAxes, TGlyphLayers& aLayers)>;

// An empty factory restores the single-master interpolator.
void SetGlyphLayerInterpolatorFactory(TGlyphLayerInterpolatorFactory aFactory);
std::unique_ptr<IGlyphLayerInterpolator> CreateGlyphLayerInterpolator(TVariationAxes& aAxes, TGlyphLayers& aLayers);

}  // namespace glyphtide
