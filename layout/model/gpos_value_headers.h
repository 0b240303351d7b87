// The interpolator of one GPOS value record over its master layers: one
// header per solved master with the x/y placement and advance deltas, the
// value at any location from the default layer's value plus scaled deltas.
#pragma once

#include <cstdint>

#include "layout/model/gpos_value.h"
#include "layout/model/gpos_value_interpolator.h"
#include "variations/glyph_layer_interpolator_base.h"
#include "variations/var_number_headers.h"

namespace glyphtide {

class TGPOSValueLayerMaster;
class TGPOSValueLayers;

class TGPOSValueHeader : public TVarIntegerHeader {
 public:
  using TVarIntegerHeader::TVarIntegerHeader;
  // The master's values minus the prediction's.
  void BuildDeltas(const TOTGPOSValue& aMasterDefault, const TOTGPOSValue& aMasterPeak);
  // The delta of a device member (vfXPlaDevice .. vfYAdvDevice); 0 for the rest.
  int32_t GetSingleValue(TValueFormat aValueFormat) const;
};

class TGPOSValueHeaders : public TObjectVarIntegerHeaderList<TGPOSValueHeader> {
 public:
  using TObjectVarIntegerHeaderList<TGPOSValueHeader>::TObjectVarIntegerHeaderList;
  // A value outside int16 is clamped; aClamped is set when one was.
  void InterpolateFromDeltas(TGPOSValueLayerMaster& aLayer, bool aAllowExtrapolation, bool& aClamped) const;
};

class TGPOSValueInterpolator : public TGlyphLayerInterpolatorBase, public IGPOSValueInterpolator {
 public:
  TGPOSValueInterpolator(TVariationAxes* aVariationAxes, const TGPOSValueLayers& aLayers);

  const TGPOSValueHeaders& GPOSValueHeaders() const { return fGPOSValueHeaders; }
  void Prepare() override { TGlyphLayerInterpolatorBase::Prepare(); }
  // The first value clamped to int16 warns once.
  void Generate(TGPOSValueLayerMaster& aLayer) override;
  int32_t RegionCount() const override { return fGPOSValueHeaders.Count(); }
  int32_t RegionDelta(int32_t aRegion, TValueFormat aDeviceMember) const override {
    return fGPOSValueHeaders[aRegion].GetSingleValue(aDeviceMember);
  }
  const TVariationRegion& Region(int32_t aRegion) const override { return fGPOSValueHeaders[aRegion]; }

 protected:
  const TFontMaster* GetDefaultMaster() const override;
  void CollectMasterLayers() override;
  void SolveMaster(const TFontMaster& aMaster, const TVarTuple& aStartTuple, const TVarTuple& aEndTuple) override;
  void FinishPrepare() override { fGPOSValueHeaders.DoCombineEx(); }

 private:
  const TGPOSValueLayers* fLayers;  // not owned
  TGPOSValueHeaders fGPOSValueHeaders;
  bool fWarned = false;
};

}  // namespace glyphtide
