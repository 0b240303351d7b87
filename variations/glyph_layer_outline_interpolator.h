// The interpolators of one glyph: over its master layers they build the
// outline headers (the glyph's gvar data, and its outline at any location)
// and the advance-width headers (its horizontal metrics variations).
#pragma once

#include "variations/advance_width_headers.h"
#include "variations/glyph_layer_interpolator_base.h"
#include "variations/tuple_variation_headers.h"

namespace glyphtide {

class IVariationGlyph;
class IVariationGlyphLayer;

class TGlyphLayerInterpolatorEx : public TGlyphLayerInterpolatorBase {
 public:
  TGlyphLayerInterpolatorEx(const TVariationAxes* aVariationAxes, IVariationGlyph& aLayers)
      : TGlyphLayerInterpolatorBase(aVariationAxes), fLayers(&aLayers) {}

 protected:
  const TFontMaster* GetDefaultMaster() const override;
  // Every layer not ignored whose master is enabled, in layer order.
  void CollectMasterLayers() override;

  IVariationGlyph* fLayers;  // not owned
};

class TGlyphLayerInterpolatorGen : public TGlyphLayerInterpolatorEx {
 public:
  using TGlyphLayerInterpolatorEx::TGlyphLayerInterpolatorEx;

  // Fills the layer for its location, interpolating meanwhile (also when
  // the generation raises).
  void Generate(IVariationGlyphLayer& aInstance);

 protected:
  virtual void DoGenerate(IVariationGlyphLayer& aGlyphOutlineLayer) = 0;
};

class TGlyphLayerInterpolator : public TGlyphLayerInterpolatorGen {
 public:
  TGlyphLayerInterpolator(const TVariationAxes* aVariationAxes, IVariationGlyph& aLayers)
      : TGlyphLayerInterpolatorGen(aVariationAxes, aLayers), fTupleVariationHeaders(&aLayers) {}

  TTupleVariationHeaders& TupleVariationHeaders() { return fTupleVariationHeaders; }

  void AddIncompatibleHeader(const TVarTuple& aStart, const TVarTuple& aPeak, const TVarTuple& aEnd,
                             const TFontMaster& aMaster);
  // The master layer's outline minus the prediction's, entry by entry; a
  // layer whose contour, point or member counts differ from the
  // prediction's gets an incompatible header.
  void AddMasterHeader(IVariationGlyphLayer& aPrediction, IVariationGlyphLayer& aLayer, const TVarTuple& aStart,
                       const TVarTuple& aPeak, const TVarTuple& aEnd, const TFontMaster& aMaster);

 protected:
  void SolveMaster(const TFontMaster& aMaster, const TVarTuple& aStartTuple, const TVarTuple& aEndTuple) override;
  void FinishPrepare() override { fTupleVariationHeaders.DoCombineEx(); }
  void DoGenerate(IVariationGlyphLayer& aGlyphOutlineLayer) override;

 private:
  TTupleVariationHeaders fTupleVariationHeaders;
};

class TGlyphLayerInterpolatorAdvanceWidth : public TGlyphLayerInterpolatorEx {
 public:
  // The glyph must have a default master layer.
  TGlyphLayerInterpolatorAdvanceWidth(const TVariationAxes* aVariationAxes, IVariationGlyph& aLayers);

  TTupleVariationHeadersAdvanceWidth& TupleVariationHeaders() { return fTupleVariationHeaders; }
  void AddMasterHeader(IVariationGlyphLayer& aPrediction, IVariationGlyphLayer& aLayer, const TVarTuple& aStart,
                       const TVarTuple& aPeak, const TVarTuple& aEnd);

 protected:
  void SolveMaster(const TFontMaster& aMaster, const TVarTuple& aStartTuple, const TVarTuple& aEndTuple) override;
  void FinishPrepare() override { fTupleVariationHeaders.DoCombineEx(); }

 private:
  TTupleVariationHeadersAdvanceWidth fTupleVariationHeaders;
};

}  // namespace glyphtide
