// The interpolators of the font-wide metrics: over the enabled primary
// masters they build one header per solved master (the 38 MVAR values, or
// ascender, descender, line gap and italic angle) and evaluate the metrics
// at any location from the default master's values plus the scaled deltas.
#pragma once

#include <cstdint>

#include "variations/font_metrics_interpolator.h"
#include "variations/glyph_layer_interpolator_base.h"
#include "variations/var_number_headers.h"

namespace glyphtide {

class TFontMasters;
class TMetricsExtended;
class TVariationMetrics;

class TFontMetricsHeader : public TVarIntegerHeader {
 public:
  using TVarIntegerHeader::TVarIntegerHeader;
  // The delta of value aIndex (0 .. 37, in tag-table order); 0 outside.
  int32_t Delta(int32_t aIndex) const { return aIndex >= 0 && aIndex < fDeltas.Count() ? fDeltas[aIndex] : 0; }
};

class TFontMetricsExHeader : public TVarSingleHeader {
 public:
  using TVarSingleHeader::TVarSingleHeader;
  // Ascender, descender and line gap as int32 differences, the italic angle
  // difference in double precision; stored as singles.
  void BuildDeltas(const TMetricsExtended& aMasterDefault, const TMetricsExtended& aMasterPeak);
};

class TFontMetricsHeaders : public TObjectVarIntegerHeaderList<TFontMetricsHeader> {
 public:
  using TObjectVarIntegerHeaderList<TFontMetricsHeader>::TObjectVarIntegerHeaderList;
  // aMetrics gets the default's values plus every header's scaled deltas at
  // its own tuple; without a default it is left as it is.
  void InterpolateFromDeltas(TVariationMetrics& aMetrics, bool aAllowExtrapolation) const;
};

class TFontMetricsExHeaders : public TObjectVarSingleHeaderList<TFontMetricsExHeader> {
 public:
  using TObjectVarSingleHeaderList<TFontMetricsExHeader>::TObjectVarSingleHeaderList;
  void InterpolateFromDeltas(TMetricsExtended& aMetrics, bool aAllowExtrapolation) const;
};

// The masters' interpolator base: the default master (the first enabled
// primary master when the list has none marked) and every enabled primary
// master taking part.
class TFontMastersInterpolatorBase : public TGlyphLayerInterpolatorBase {
 public:
  TFontMastersInterpolatorBase(const TVariationAxes* aVariationAxes, const TFontMasters& aMasters);

 protected:
  const TFontMaster* GetDefaultMaster() const override { return fDefaultMaster; }
  void CollectMasterLayers() override;

  const TFontMasters* fFontMasters;      // not owned
  const TFontMaster* fDefaultMaster;     // not owned, may be nil
};

class TFontMetricsInterpolator : public TFontMastersInterpolatorBase, public IFontMetricsInterpolator {
 public:
  TFontMetricsInterpolator(const TVariationAxes* aVariationAxes, const TFontMasters& aMasters);

  const TFontMetricsHeaders& FontMetricsHeaders() const { return fFontMetricsHeaders; }
  void Generate(TVariationMetrics& aInstance) override;
  bool HasVariableMetrics() override { return !fFontMetricsHeaders.Useless(); }
  void AddMasterHeader(const TVariationMetrics& aPrediction, const TVariationMetrics& aMaster,
                       const TVarTuple& aStart, const TVarTuple& aPeak, const TVarTuple& aEnd);

 protected:
  void SolveMaster(const TFontMaster& aMaster, const TVarTuple& aStartTuple, const TVarTuple& aEndTuple) override;
  void FinishPrepare() override { fFontMetricsHeaders.DoCombineEx(); }

 private:
  TFontMetricsHeaders fFontMetricsHeaders;
};

class TFontMetricsExInterpolator : public TFontMastersInterpolatorBase, public IFontMetricsExInterpolator {
 public:
  TFontMetricsExInterpolator(const TVariationAxes* aVariationAxes, const TFontMasters& aMasters);

  const TFontMetricsExHeaders& FontMetricsExHeaders() const { return fFontMetricsExHeaders; }
  void Generate(TMetricsExtended& aInstance) override;
  void AddMasterHeader(const TMetricsExtended& aPrediction, const TMetricsExtended& aMaster, const TVarTuple& aStart,
                       const TVarTuple& aPeak, const TVarTuple& aEnd);

 protected:
  void SolveMaster(const TFontMaster& aMaster, const TVarTuple& aStartTuple, const TVarTuple& aEndTuple) override;
  void FinishPrepare() override { fFontMetricsExHeaders.DoCombineEx(); }

 private:
  TFontMetricsExHeaders fFontMetricsExHeaders;
};

}  // namespace glyphtide
