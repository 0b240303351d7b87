/*
 * Maintains the values of one record across masters and fills in missing ones by interpolation.
 * The paths that compute a value prepare an interpolator over this list, generate into a layer
 * outside it, and add a new layer only afterwards, so a value not yet computed does not feed its
 * own interpolation. GetValueFormats derives from the layers which fields and device offsets a
 * ValueRecord needs.
 */
#include "layout/model/gpos_value_layers.h"

#include <vector>

#include "layout/model/gpos_value_interpolator.h"
#include "variations/font_masters.h"

namespace glyphtide {

const TBaseLayer& TGPOSValueLayerMasterPrimary::BaseLayer() const { return *fMaster; }

void TGPOSValueLayerMasterPrimary::Assign(const TGPOSValueLayerMasterPrimary& aSource) {
  fMaster = aSource.fMaster;
  Value().Assign(aSource.Value());
}

// Borrows the list's own layer if an enabled aLayer has one, else computes and owns an
// interpolated one. A borrowed fLayer must not outlive the list's layer. A disabled aLayer is not
// looked up, so its value is interpolated.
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
  auto layer = std::make_unique<TGPOSValueLayerMasterPrimary>(aMaster);
  TGPOSValueLayerMasterPrimary& result = *layer;
  Add(std::move(layer));
  return result;
}

void TGPOSValueLayers::InterpolateInto(TGPOSValueLayerMasterPrimary& aLayer) const {
  const std::unique_ptr<TGPOSLayerInstance> instance = InstanceNeededEx(aLayer.Master());
  aLayer.Value().Assign(instance->Value());
}

TGPOSValueLayerMasterPrimary& TGPOSValueLayers::ForceMaster(TFontMaster& aMaster, bool aInterpolate) {
  if (TGPOSValueLayerMasterPrimary* layer = FindByLayer(&aMaster)) return *layer;
  auto layer = std::make_unique<TGPOSValueLayerMasterPrimary>(aMaster);
  // An empty list has nothing to interpolate from, so the new layer keeps its initial value. A
  // layer found above is returned untouched, whatever aInterpolate says.
  if (aInterpolate && !Empty()) InterpolateInto(*layer);
  TGPOSValueLayerMasterPrimary& result = *layer;
  Add(std::move(layer));
  return result;
}

void TGPOSValueLayers::ForceDefault(TFontMaster& aMaster) {
  if (FindByLayer(&aMaster) != nullptr) return;
  auto layer = std::make_unique<TGPOSValueLayerMasterPrimary>(aMaster);
  std::unique_ptr<IGPOSValueInterpolator> interpolator = CreateGPOSValueInterpolator(VariationAxes(), *this);
  interpolator->Prepare();
  interpolator->Generate(*layer);
  Add(std::move(layer));
}

// The layers made here take no part in the interpolation.
void TGPOSValueLayers::ForceIntersections() {
  TFontMasters* masters = FontMasters();
  if (masters == nullptr) return;
  std::unique_ptr<IGPOSValueInterpolator> interpolator = CreateGPOSValueInterpolator(VariationAxes(), *this);
  interpolator->Prepare();
  // New layers wait here so that the list does not change while the loop searches it and the
  // prepared interpolator is in use.
  std::vector<std::unique_ptr<TGPOSValueLayerMasterPrimary>> made;
  for (const auto& master : *masters) {
    if (FindByLayer(master.get()) != nullptr) continue;
    made.push_back(std::make_unique<TGPOSValueLayerMasterPrimary>(*master));
    interpolator->Generate(*made.back());
  }
  for (auto& layer : made) Add(std::move(layer));
}

TGPOSValueLayerMasterPrimary& TGPOSValueLayers::Reinterpolate(TFontMaster& aFontMaster) {
  if (TGPOSValueLayerMasterPrimary* layer = FindByLayer(&aFontMaster)) {
    // CollectMasterLayers passes over ignored layers, which keeps this one out of the solving. The
    // flag must come off after an exception too, or the layer would stay out of later
    // interpolations.
    layer->SetIgnore(true);
    try {
      InterpolateInto(*layer);
    } catch (...) {
      layer->SetIgnore(false);
      throw;
    }
    layer->SetIgnore(false);
    return *layer;
  }
  auto layer = std::make_unique<TGPOSValueLayerMasterPrimary>(aFontMaster);
  InterpolateInto(*layer);
  TGPOSValueLayerMasterPrimary& result = *layer;
  Add(std::move(layer));
  return result;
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
  // A field can need a device bit without its value bit: with a default XAdvance of 0 and another
  // master at -20, the result is just XAdvDevice, word 0x0040. Ignored layers are compared as
  // well, so a device bit may end up with offset 0 in WriteValueRecord.
  TValueFormats result = base.ValueFormats();
  for (const TGPOSValueLayerMasterPrimary* layer : *this)
    for (int i = 0; i < 4; ++i)
      if (layer->Value().ValueByFormat(kValueMembers[i]) != base.ValueByFormat(kValueMembers[i]))
        result.Include(kDeviceMembers[i]);
  return result;
}

// Compares by position, so equal layers in a different order do not match; locations are compared
// by tuple, not by master name.
bool TGPOSValueLayers::Matches(const TGPOSValueLayers& aOther) const {
  if (Count() != aOther.Count()) return false;
  for (int32_t i = 0; i < Count(); ++i) {
    if (!Items(i)->BaseLayer().Tuple().Equals(aOther.Items(i)->BaseLayer().Tuple())) return false;
    if (!Items(i)->Value().Matches(&aOther.Items(i)->Value())) return false;
  }
  return true;
}

void TGPOSValueLayers::Assign(const TGPOSValueLayers& aSource) {
  // The list is emptied before aSource is read, so aSource must be a different list; without font
  // masters the result stays empty.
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
  // With a single master on each side names do not matter: the value goes to the default master.
  if (masters->Count() == 1 && sourceMasters != nullptr && sourceMasters->Count() == 1 && aSource.Count() == 1) {
    if (masters->DefaultMaster() != nullptr)
      ForceMaster(*masters->DefaultMaster(), false).Value().Assign(aSource.First()->Value());
    return;
  }
  // Otherwise masters pair up by name. A source layer whose name is not found is dropped, and if
  // two resolve to the same master, the later value wins.
  for (const TGPOSValueLayerMasterPrimary* source : aSource) {
    TFontMaster* master = nullptr;
    if (masters->FindByName(source->Master().Name(), master)) ForceMaster(*master, false).Value().Assign(source->Value());
  }
}

// Leaves one layer for the default master, not an empty list. AddMaster does not look for an
// existing layer, so clearing first prevents a second one.
void TGPOSValueLayers::SetEmpty() {
  Clear();
  AddMaster(FontDefaultMaster());
}

}  // namespace glyphtide
