// A glyph's layers as the glyph variations see them (variations/
// variation_glyph.h): the default master layer as reference, the master
// layers with their masters and compatibility, layers at any location.
#pragma once

#include <map>
#include <memory>

#include "variations/variation_glyph.h"

namespace glyphtide {

class TBaseGlyphLayer;
class TGlyphLayerInterpolated;
class TGlyphLayerMaster;
class TGlyphLayers;

// One glyph layer, lent or owned.
class TGlyphLayerVariationView : public IVariationGlyphLayer {
 public:
  explicit TGlyphLayerVariationView(TBaseGlyphLayer& aLayer) : fLayer(&aLayer) {}
  explicit TGlyphLayerVariationView(std::unique_ptr<TGlyphLayerInterpolated> aLayer);
  ~TGlyphLayerVariationView() override;

  TBaseGlyphLayer& Layer() const { return *fLayer; }
  TOutlineBase& Outline() const override;
  TOutlineMetrics& Metrics() const override;
  const TVarTuple& Location() const override;
  void DuplicateDefault() override;
  void SetInterpolating(bool aValue) override;

 private:
  std::unique_ptr<TGlyphLayerInterpolated> fOwned;
  TBaseGlyphLayer* fLayer;  // fOwned, or lent
};

class TGlyphVariationLayers : public IVariationGlyph {
 public:
  explicit TGlyphVariationLayers(TGlyphLayers& aLayers) : fLayers(&aLayers) {}
  ~TGlyphVariationLayers() override;

  TGlyphLayers& Layers() const { return *fLayers; }
  // The view of one of the glyph's layers, kept while this object lives.
  TGlyphLayerVariationView& ViewOf(TBaseGlyphLayer& aLayer);

  TOutlineBase* DefaultOutline() const override;
  TOutlineMetrics* DefaultMetrics() const override;
  const TFontMaster* DefaultFontMaster() const override;
  int32_t GlyphIndex() const override;
  TText GlyphName() const override;
  int32_t AxisCount() const override;
  int32_t LayerCount() const override;
  TVariationMasterLayer Layer(int32_t aIndex) const override;
  TVariationMasterLayer FindByMaster(const TFontMaster& aMaster) const override;
  std::unique_ptr<IVariationGlyphLayer> NewLayerAt(const TVarTuple& aLocation) override;
  IVariationGlyphLayer& AddMasterLayer(const TFontMaster& aMaster) override;

 private:
  TVariationMasterLayer MasterLayerOf(TGlyphLayerMaster* aLayer) const;

  TGlyphLayers* fLayers;  // not owned
  mutable std::map<const TBaseGlyphLayer*, std::unique_ptr<TGlyphLayerVariationView>> fViews;
};

}  // namespace glyphtide
