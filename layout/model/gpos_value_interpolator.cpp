/*
 * Turns the values of a record's master layers into regions with deltas and evaluates them at any
 * location. During Prepare, CollectMasterLayers picks the masters and SolveMaster adds at most one
 * header for each, holding what the earlier headers fail to predict. Generate then adds the scaled
 * deltas to the default layer's value, so Prepare has to run first. CreateGPOSValueInterpolator
 * chooses between this class and an installed factory.
 */
#include "layout/model/gpos_value_interpolator.h"

#include <algorithm>

#include "fontdata/warning_collector.h"
#include "layout/model/gpos_value_headers.h"
#include "layout/model/gpos_value_layers.h"
#include "variations/font_master.h"

namespace glyphtide {

namespace {

// Adds in 64 bits and clamps to int16: 32760 plus 9.6 rounds to 32770 and returns 32767. aClamped
// is set but not reset here, so one flag covers several calls.
int16_t ClampedSum(int32_t aBase, float aSum, bool& aClamped) {
  const int64_t value = aBase + RoundToInt64(static_cast<double>(aSum));
  const int64_t clamped = std::clamp<int64_t>(value, -32768, 32767);
  if (clamped != value) aClamped = true;
  return static_cast<int16_t>(clamped);
}

TGPOSValueInterpolatorFactory& Factory() {
  static TGPOSValueInterpolatorFactory factory;
  return factory;
}

}  // namespace

void TGPOSValueHeader::BuildDeltas(const TOTGPOSValue& aMasterDefault, const TOTGPOSValue& aMasterPeak) {
  fDeltas.Clear();
  // These four follow the order of kDeviceMembers and of the sums in InterpolateFromDeltas; 32-bit
  // arithmetic holds differences up to 65535.
  fDeltas.Add(int32_t{aMasterPeak.XPlacement()} - aMasterDefault.XPlacement());
  fDeltas.Add(int32_t{aMasterPeak.YPlacement()} - aMasterDefault.YPlacement());
  fDeltas.Add(int32_t{aMasterPeak.XAdvance()} - aMasterDefault.XAdvance());
  fDeltas.Add(int32_t{aMasterPeak.YAdvance()} - aMasterDefault.YAdvance());
}

int32_t TGPOSValueHeader::GetSingleValue(TValueFormat aValueFormat) const {
  // A member's place in kDeviceMembers is its delta index, so vfXAdvDevice reads fDeltas[2]; a
  // missing delta counts as 0.
  for (int32_t k = 0; k < 4; ++k)
    if (kDeviceMembers[k] == aValueFormat) return k < fDeltas.Count() ? fDeltas[k] : 0;
  return 0;
}

void TGPOSValueHeaders::InterpolateFromDeltas(TGPOSValueLayerMaster& aLayer, bool aAllowExtrapolation,
                                              bool& aClamped) const {
  std::vector<float> sums(4, 0.0f);
  for (const auto& header : *this) header->Apply(sums, aLayer.BaseLayer().Tuple(), aAllowExtrapolation);
  // Without a default layer there is no base to add to, and aLayer keeps the value it had.
  const auto* defaults = dynamic_cast<const TGPOSValueLayerMaster*>(Default());
  if (defaults == nullptr) return;
  TOTGPOSValue& value = aLayer.Value();
  value.Assign(defaults->Value());
  value.SetXPlacement(ClampedSum(value.XPlacement(), sums[0], aClamped));
  value.SetYPlacement(ClampedSum(value.YPlacement(), sums[1], aClamped));
  value.SetXAdvance(ClampedSum(value.XAdvance(), sums[2], aClamped));
  value.SetYAdvance(ClampedSum(value.YAdvance(), sums[3], aClamped));
}

TGPOSValueInterpolator::TGPOSValueInterpolator(TVariationAxes* aVariationAxes, const TGPOSValueLayers& aLayers)
    : TGlyphLayerInterpolatorBase(aVariationAxes), fLayers(&aLayers), fGPOSValueHeaders(aLayers.DefaultMaster()) {}

const TFontMaster* TGPOSValueInterpolator::GetDefaultMaster() const {
  const TGPOSValueLayerMasterPrimary* layer = fLayers->DefaultMaster();
  return layer != nullptr ? &layer->Master() : nullptr;
}

void TGPOSValueInterpolator::CollectMasterLayers() {
  for (TGPOSValueLayerMasterPrimary* layer : *fLayers)
    if (!layer->Ignore() && layer->Master().Enabled()) fMasters.Add(&layer->Master());
}

void TGPOSValueInterpolator::SolveMaster(const TFontMaster& aMaster, const TVarTuple& aStartTuple,
                                         const TVarTuple& aEndTuple) {
  const TGPOSValueLayerMasterPrimary* layer = fLayers->FindByLayer(&aMaster);
  if (layer == nullptr) return;
  const TVarTuple& tuple = layer->BaseLayer().Tuple();
  // The prediction is what the headers found so far give at this master, without extrapolation. If
  // they predict 14 and the master holds 20, the new header stores 6.
  TGPOSValueLayerInterpolated prediction(tuple);
  bool clamped = false;
  fGPOSValueHeaders.InterpolateFromDeltas(prediction, false, clamped);
  auto header = std::make_unique<TGPOSValueHeader>(aStartTuple, tuple, aEndTuple, fVariationAxes);
  header->BuildDeltas(prediction.Value(), layer->Value());
  if (!header->Useless()) fGPOSValueHeaders.Add(std::move(header));
}

void TGPOSValueInterpolator::Generate(TGPOSValueLayerMaster& aLayer) {
  bool clamped = false;
  fGPOSValueHeaders.InterpolateFromDeltas(aLayer, true, clamped);
  // One warning per interpolator, however many fields or locations are clamped; clamping inside
  // SolveMaster does not warn.
  if (clamped && !fWarned) {
    fWarned = true;
    TWarningCollector::Add(u"A GPOS value evaluated at a location lies outside -32768..32767 and was clamped");
  }
}

void SetGPOSValueInterpolatorFactory(TGPOSValueInterpolatorFactory aFactory) { Factory() = std::move(aFactory); }

std::unique_ptr<IGPOSValueInterpolator> CreateGPOSValueInterpolator(TVariationAxes* aAxes,
                                                                    const TGPOSValueLayers& aLayers) {
  if (Factory()) return Factory()(aAxes, aLayers);
  return std::make_unique<TGPOSValueInterpolator>(aAxes, aLayers);
}

}  // namespace glyphtide
