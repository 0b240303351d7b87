#include "layout/model/gpos_value_layers.h"

#include "layout/model/gpos_value_interpolator.h"
#include "variations/font_masters.h"

namespace glyphtide {

const TBaseLayer& TGPOSValueLayerMasterPrimary::BaseLayer() const { return *fMaster; }

void TGPOSValueLayerMasterPrimary::Assign(const TGPOSValueLayerMasterPrimary& aSource) {
  fMaster = aSource.fMaster;
  Value().Assign(aSource.Value());
}

TGPOSLayerInstance::TGPOSLayerInstance(const TGPOSValueLayers& aLayers, const TBaseLayer& aLayer) {
  if (aLayer.Enabled()) fLayer = aLayers.FindByLayer(&aLayer);
  if (fLayer != nullptr) return;
  std::unique_ptr<IGPOSValueInterpolator> interpolator = CreateGPOSValueInterpolator(aLayers.VariationAxes(), aLayers);
  interpolator->Prepare();
  fOwnedLayer = std::make_unique<TGPOSValueLayerInterpolated>(aLayer.Tuple());
  interpolator->Generate(*fOwnedLayer);
  fLayer = fOwnedLayer.get();
}

TGPOSValueLayerMasterPrimary& TGPOSValueLayers::AddMaster(TFontMaster& aMaster) {
  return Append(std::make_unique<TGPOSValueLayerMasterPrimary>(aMaster));
}

void TGPOSValueLayers::InterpolateInto(TGPOSValueLayerMasterPrimary& aLayer) const {
  const std::unique_ptr<TGPOSLayerInstance> instance = InstanceNeededEx(aLayer.Master());
  aLayer.Value().Assign(instance->Value());
}

std::unique_ptr<IGPOSValueInterpolator> TGPOSValueLayers::NewInterpolator() const {
  return CreateGPOSValueInterpolator(VariationAxes(), *this);
}

std::unique_ptr<TGPOSLayerInstance> TGPOSValueLayers::InstanceNeededEx(const TBaseLayer& aLayer) const {
  return std::make_unique<TGPOSLayerInstance>(*this, aLayer);
}

bool TGPOSValueLayers::AllEmpty() const {
  for (const TGPOSValueLayerMasterPrimary* layer : *this)
    if (!layer->Value().Empty()) return false;
  return true;
}

void TGPOSValueLayers::ClearValues() {
  for (TGPOSValueLayerMasterPrimary* layer : *this) layer->Clear();
}

void TGPOSValueLayers::LayersToDefault() {
  const TGPOSValueLayerMasterPrimary* defaultLayer = DefaultMaster();
  if (defaultLayer == nullptr) return;
  TOTGPOSValue value;
  value.Assign(defaultLayer->Value());
  for (TGPOSValueLayerMasterPrimary* layer : *this) layer->Value().Assign(value);
}

// An empty list needs no bits.
TValueFormats TGPOSValueLayers::GetValueFormats() const {
  const TGPOSValueLayerMasterPrimary* defaultLayer = DefaultMaster();
  if (defaultLayer == nullptr) return {};
  const TOTGPOSValue& base = defaultLayer->Value();
  TValueFormats result = base.ValueFormats();
  for (const TGPOSValueLayerMasterPrimary* layer : *this)
    for (int i = 0; i < 4; ++i)
      if (layer->Value().ValueByFormat(kValueMembers[i]) != base.ValueByFormat(kValueMembers[i]))
        result.Include(kDeviceMembers[i]);
  return result;
}

bool TGPOSValueLayers::Matches(const TGPOSValueLayers& aOther) const {
  if (Count() != aOther.Count()) return false;
  for (int32_t i = 0; i < Count(); ++i) {
    if (!Items(i)->BaseLayer().Tuple().Equals(aOther.Items(i)->BaseLayer().Tuple())) return false;
    if (!Items(i)->Value().Matches(&aOther.Items(i)->Value())) return false;
  }
  return true;
}

void TGPOSValueLayers::Assign(const TGPOSValueLayers& aSource) {
  Clear();
  TFontMasters* masters = FontMasters();
  if (masters == nullptr) return;
  if (aSource.FeatureSet() == FeatureSet()) {
    for (const TGPOSValueLayerMasterPrimary* source : aSource) {
      TFontMaster* master = nullptr;
      if (masters->FindByLayer(source->Master(), master)) ForceMaster(*master, false).Value().Assign(source->Value());
    }
    return;
  }
  const TFontMasters* sourceMasters = aSource.FontMasters();
  if (masters->Count() == 1 && sourceMasters != nullptr && sourceMasters->Count() == 1 && aSource.Count() == 1) {
    if (masters->DefaultMaster() != nullptr)
      ForceMaster(*masters->DefaultMaster(), false).Value().Assign(aSource.First()->Value());
    return;
  }
  for (const TGPOSValueLayerMasterPrimary* source : aSource) {
    TFontMaster* master = nullptr;
    if (masters->FindByName(source->Master().Name(), master)) ForceMaster(*master, false).Value().Assign(source->Value());
  }
}

void TGPOSValueLayers::SetEmpty() {
  Clear();
  AddMaster(FontDefaultMaster());
}

}  // namespace glyphtide
