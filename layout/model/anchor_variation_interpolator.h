// The interpolator of one glyph's anchors (per class and side) over its
// master layers: one header per solved master with a point delta per anchor
// index; the anchors at any location are the default layer's moved by the
// scaled deltas. Its headers are what the item variation store takes
// (StoreAnchorVar).
#pragma once

#include "layout/model/anchor_layer_interpolator.h"
#include "variations/glyph_layer_interpolator_base.h"
#include "variations/var_number_headers.h"

namespace glyphtide {

class TVarAnchorLayerMaster;

class TAnchorLayerInterpolator : public TGlyphLayerInterpolatorBase, public IAnchorLayerInterpolator {
 public:
  TAnchorLayerInterpolator(TVariationAxes* aVariationAxes, const TVarAnchorLayers& aLayers);

  const TAnchorVariationHeadersEx& AnchorVariationHeaders() const { return fAnchorVariationHeaders; }
  void Prepare() override { TGlyphLayerInterpolatorBase::Prepare(); }
  // Without a default layer aLayer is left as it is.
  void Generate(TVarAnchorLayerMaster& aLayer) override;

 protected:
  const TFontMaster* GetDefaultMaster() const override;
  void CollectMasterLayers() override;
  void SolveMaster(const TFontMaster& aMaster, const TVarTuple& aStartTuple, const TVarTuple& aEndTuple) override;
  void FinishPrepare() override { fAnchorVariationHeaders.DoCombineEx(); }

 private:
  void InterpolateFromDeltas(TVarAnchorLayerMaster& aLayer, bool aAllowExtrapolation) const;

  const TVarAnchorLayers* fLayers;  // not owned
  TAnchorVariationHeadersEx fAnchorVariationHeaders;
};

}  // namespace glyphtide
