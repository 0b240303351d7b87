// What the glyph variations need of a glyph's layers, which live above this
// folder: the default master's outline (the reference of every header), the
// master layers the interpolator solves, and layers at any location. The
// glyph layers implement these interfaces (container/glyph_variation_layers.h).
#pragma once

#include <cstdint>
#include <memory>

#include "fontdata/var_tuple.h"
#include "foundation/text.h"

namespace glyphtide {

class TFontMaster;
class TOutlineBase;
class TOutlineMetrics;

// One layer of the glyph, as headers read and change it.
class IVariationGlyphLayer {
 public:
  virtual ~IVariationGlyphLayer() = default;
  virtual TOutlineBase& Outline() const = 0;
  virtual TOutlineMetrics& Metrics() const = 0;
  // The layer's location (its base layer's tuple).
  virtual const TVarTuple& Location() const = 0;
  // Takes the outline and metrics of the glyph's default master layer.
  virtual void DuplicateDefault() = 0;
  // Enters or leaves the interpolating state of the layer.
  virtual void SetInterpolating(bool aValue) = 0;
};

// A master layer as the interpolator sees it.
struct TVariationMasterLayer {
  const TFontMaster* fMaster = nullptr;  // not owned
  bool fIgnore = false;
  // The compatibility issues hold lciOutlines.
  bool fIncompatibleOutlines = false;
  IVariationGlyphLayer* fLayer = nullptr;  // not owned
};

class IVariationGlyph {
 public:
  virtual ~IVariationGlyph() = default;
  // The default master layer's outline and metrics; nullptr without one.
  virtual TOutlineBase* DefaultOutline() const = 0;
  virtual TOutlineMetrics* DefaultMetrics() const = 0;
  virtual const TFontMaster* DefaultFontMaster() const = 0;
  // For messages.
  virtual int32_t GlyphIndex() const = 0;
  virtual TText GlyphName() const = 0;
  // The number of axes the font uses (the tuples' length in gvar).
  virtual int32_t AxisCount() const = 0;

  virtual int32_t LayerCount() const = 0;
  virtual TVariationMasterLayer Layer(int32_t aIndex) const = 0;
  // The layer of aMaster; fLayer nullptr when the glyph has none.
  virtual TVariationMasterLayer FindByMaster(const TFontMaster& aMaster) const = 0;
  // A new interpolated layer of the glyph at aLocation, owned by the caller.
  virtual std::unique_ptr<IVariationGlyphLayer> NewLayerAt(const TVarTuple& aLocation) = 0;
  // Adds the glyph's layer of aMaster.
  virtual IVariationGlyphLayer& AddMasterLayer(const TFontMaster& aMaster) = 0;
};

}  // namespace glyphtide
