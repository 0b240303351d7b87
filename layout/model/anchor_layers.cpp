/*
 * Keeps a glyph's anchors per font master and fills gaps by interpolation. An instance answers
 * either a layer of the list or an interpolated one that it owns, and the Force methods and
 * Reinterpolate turn computed anchors into layers of the list. An interpolator is created,
 * prepared and then asked to generate, in that order. Where a missing layer is interpolated, it
 * joins the list afterwards, so it is no input to its own result. Copying between lists and the
 * project stream identify masters by their position in the master list, while lookups within a
 * font go by pointer.
 */
#include "layout/model/anchor_layers.h"

#include <vector>

#include "fontdata/stream_bytes.h"
#include "layout/model/anchor_layer_interpolator.h"
#include "layout/model/project_stream_reading.h"
#include "variations/font_master_reference_list.h"
#include "variations/font_masters.h"

namespace glyphtide {

namespace {

// int32 master position and an empty anchor list's int32 count.
constexpr int64_t kAnchorLayerRecordSize = 8;

}  // namespace

const TBaseLayer& TVarAnchorLayerPrimary::BaseLayer() const { return *fMaster; }

TVarAnchorLayerInstance::TVarAnchorLayerInstance(const TVarAnchorLayers& aLayers, const TBaseLayer& aLayer) {
  // A disabled layer is not looked up, so its anchors are interpolated even if the list has a
  // layer for it.
  if (aLayer.Enabled()) fLayer = aLayers.FindByLayer(&aLayer);
  // A layer found here but holding no real anchor is not an answer; fLayer is pointed at the
  // interpolated layer below instead.
  if (fLayer != nullptr && fLayer->Anchors().ContainsExistingAnchors()) return;
  std::unique_ptr<IAnchorLayerInterpolator> interpolator = CreateAnchorLayerInterpolator(aLayers.VariationAxes(), aLayers);
  interpolator->Prepare();
  fOwnedLayer = std::make_unique<TVarAnchorLayerInterpolated>(aLayer.Tuple());
  interpolator->Generate(*fOwnedLayer);
  fLayer = fOwnedLayer.get();
}

TVarAnchorLayerInstance::TVarAnchorLayerInstance(const TBaseLayer& aLayer)
    : fOwnedLayer(std::make_unique<TVarAnchorLayerInterpolated>(aLayer.Tuple())), fLayer(fOwnedLayer.get()) {}

void TVarAnchorLayers::InterpolateInto(TVarAnchorLayerPrimary& aLayer) const {
  const std::unique_ptr<TVarAnchorLayerInstance> instance = InstanceNeededEx(aLayer.Master());
  // The instance may answer aLayer itself when that is in the list with a real anchor; copying it
  // onto itself is skipped.
  if (&instance->Layer() != &aLayer) aLayer.Anchors().Assign(instance->Layer().Anchors());
}

TVarAnchorLayerPrimary& TVarAnchorLayers::ForceMaster(TFontMaster& aMaster, bool aInterpolate) {
  if (TVarAnchorLayerPrimary* layer = FindByLayer(&aMaster)) return *layer;
  auto layer = std::make_unique<TVarAnchorLayerPrimary>(aMaster);
  // Until Add runs the list is unchanged, so an exception here drops the new layer and leaves the
  // list as it was.
  if (aInterpolate && !Empty()) InterpolateInto(*layer);
  // Taken before the move, which leaves the local pointer null.
  TVarAnchorLayerPrimary& result = *layer;
  Add(std::move(layer));
  return result;
}

void TVarAnchorLayers::ForceDefault(TFontMaster& aMaster) {
  if (FindByLayer(&aMaster) != nullptr) return;
  auto layer = std::make_unique<TVarAnchorLayerPrimary>(aMaster);
  // Generates straight into the new layer rather than through an instance, so the anchors are
  // computed even when aMaster is disabled.
  std::unique_ptr<IAnchorLayerInterpolator> interpolator = CreateAnchorLayerInterpolator(VariationAxes(), *this);
  interpolator->Prepare();
  interpolator->Generate(*layer);
  Add(std::move(layer));
}

void TVarAnchorLayers::ForceIntersections() {
  TFontMasters* masters = FontMasters();
  if (masters == nullptr) return;
  std::unique_ptr<IAnchorLayerInterpolator> interpolator = CreateAnchorLayerInterpolator(VariationAxes(), *this);
  interpolator->Prepare();
  // New layers wait here until the loop is over, so the searches and the interpolation work on the
  // layers the list had at the start. An exception midway also leaves the list untouched.
  std::vector<std::unique_ptr<TVarAnchorLayerPrimary>> made;
  for (const auto& master : *masters) {
    if (FindByLayer(master.get()) != nullptr) continue;
    made.push_back(std::make_unique<TVarAnchorLayerPrimary>(*master));
    interpolator->Generate(*made.back());
  }
  for (auto& layer : made) Add(std::move(layer));
}

TVarAnchorLayerPrimary& TVarAnchorLayers::Reinterpolate(TFontMaster& aFontMaster) {
  if (TVarAnchorLayerPrimary* layer = FindByLayer(&aFontMaster)) {
    layer->SetIgnore(true);
    try {
      InterpolateInto(*layer);
    } catch (...) {
      // The flag has to come off on failure too, or the layer would stay left out of later
      // interpolations.
      layer->SetIgnore(false);
      throw;
    }
    layer->SetIgnore(false);
    return *layer;
  }
  auto layer = std::make_unique<TVarAnchorLayerPrimary>(aFontMaster);
  InterpolateInto(*layer);
  TVarAnchorLayerPrimary& result = *layer;
  Add(std::move(layer));
  return result;
}

std::unique_ptr<TVarAnchorLayerInstance> TVarAnchorLayers::InstanceNeededEx(const TBaseLayer& aLayer) const {
  return std::make_unique<TVarAnchorLayerInstance>(*this, aLayer);
}

TVarAnchorLayerPrimary& TVarAnchorLayers::LayerAtMasterIndex(int32_t aItemIndex) {
  TFontMasters* masters = FontMasters();
  if (masters == nullptr) FontDefaultMaster();  // raises
  // Matching by position is what lets a list of another font be copied: the layer of its master 2
  // goes to master 2 of this font.
  for (TVarAnchorLayerPrimary* layer : *this)
    if (layer->Master().ItemIndex() == aItemIndex) return *layer;
  auto layer = std::make_unique<TVarAnchorLayerPrimary>(masters->Items(aItemIndex));
  TVarAnchorLayerPrimary& result = *layer;
  Add(std::move(layer));
  return result;
}

void TVarAnchorLayers::Assign(const TVarAnchorLayers& aSource) {
  // Without this check Clear would empty the source before it is copied.
  if (&aSource == this) return;
  Clear();
  for (const TVarAnchorLayerPrimary* source : aSource)
    LayerAtMasterIndex(source->Master().ItemIndex()).Anchors().Assign(source->Anchors());
}

void TVarAnchorLayers::AssignToComponent(const TVarAnchorLayers& aSource, int32_t aComponentIndex) {
  // Components are meant to be filled from 0 upwards. A run that starts at 1 adds to whatever the
  // list already holds.
  if (aComponentIndex == 0) Clear();
  for (const TVarAnchorLayerPrimary* source : aSource) {
    // First is dereferenced below, so a layer with no anchors has to be passed over.
    if (source->Anchors().Empty()) continue;
    LayerAtMasterIndex(source->Master().ItemIndex()).Anchors().ForceAnchor(aComponentIndex).Assign(
        *source->Anchors().First());
  }
}

// Const covers the list of layers, not the anchors in them: this method and the similar ones below
// change anchors through the layer pointers.
void TVarAnchorLayers::ClearInternalFlags() const {
  for (TVarAnchorLayerPrimary* layer : *this) layer->Anchors().ClearInternalFlags();
}

void TVarAnchorLayers::ClearReferences() const {
  for (TVarAnchorLayerPrimary* layer : *this) layer->Anchors().ClearReferences();
}

void TVarAnchorLayers::LockAnchors(bool aLock) const {
  for (TVarAnchorLayerPrimary* layer : *this) layer->Anchors().LockAnchors(aLock);
}

void TVarAnchorLayers::RemoveInheritedAnchors() const {
  for (TVarAnchorLayerPrimary* layer : *this) layer->Anchors().RemoveInheritedAnchors();
}

void TVarAnchorLayers::ReferenceAnchor(int32_t aComponentIndex) const {
  for (TVarAnchorLayerPrimary* layer : *this) layer->Anchors().ReferenceAnchor(aComponentIndex);
}

void TVarAnchorLayers::CollectMasters(TFontMasterReferenceList& aFontMasters) const {
  for (const TVarAnchorLayerPrimary* layer : *this) aFontMasters.AddUnique(&layer->Master());
}

void TVarAnchorLayers::Compact() {
  // Runs backwards so that deleting a layer shifts only those already visited.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    Items(i)->Anchors().Compact();
    if (Items(i)->Anchors().Empty()) Delete(i);
  }
}

bool TVarAnchorLayers::ContainsAnchor(int32_t aComponentIndex) const {
  for (const TVarAnchorLayerPrimary* layer : *this)
    if (layer->Anchors().ValidAnchor(aComponentIndex)) return true;
  return false;
}

int32_t TVarAnchorLayers::MaxComponents() const {
  int32_t result = 0;
  for (const TVarAnchorLayerPrimary* layer : *this) result = std::max(result, layer->Anchors().Count());
  return result;
}

bool TVarAnchorLayers::MatchesComponent(const TVarAnchorLayers& aOther, int32_t aComponentIndex) const {
  // An empty list has 0 components and so matches nothing, as does a list with two or more.
  if (MaxComponents() != 1 || !aOther.ContainsAnchor(aComponentIndex)) return false;
  // The masters of both lists are gathered, so an anchor that only aOther has is noticed. A master
  // in both lists is compared twice, with the same result.
  std::vector<TFontMaster*> masters;
  for (const TVarAnchorLayerPrimary* layer : *this) masters.push_back(&layer->Master());
  for (const TVarAnchorLayerPrimary* layer : aOther) masters.push_back(&layer->Master());
  for (TFontMaster* master : masters) {
    TOTGPOSAnchor* a1 = nullptr;
    TOTGPOSAnchor* a2 = nullptr;
    if (const TVarAnchorLayerPrimary* own = FindByLayer(master)) own->Anchors().ValidAnchor(0, a1);
    if (const TVarAnchorLayerPrimary* other = aOther.FindByLayer(master))
      other->Anchors().ValidAnchor(aComponentIndex, a2);
    // Missing on both sides counts as equal; missing on one side is a mismatch.
    if (a1 == nullptr && a2 == nullptr) continue;
    if (a1 == nullptr || a2 == nullptr || !a1->Matches(a2)) return false;
  }
  return true;
}

bool TVarAnchorLayers::SameEx(const TVarAnchorLayers& aOther) const {
  if (Count() != aOther.Count()) return false;
  for (int32_t i = 0; i < Count(); ++i)
    if (!Items(i)->Anchors().Matches(&aOther.Items(i)->Anchors())) return false;
  return true;
}

// A repeated position accumulates anchors in one layer.
void TVarAnchorLayers::LoadFromStreamTL14(TStream& aStream) {
  Clear();
  // A layer takes at least 8 bytes, so with 40 bytes left no more than 5 layers can follow.
  const int32_t count = project_stream::ReadCount(aStream, kAnchorLayerRecordSize, u"Anchor layer");
  TFontMasters* masters = FontMasters();
  // A count of 0 needs no master list and loads as an empty list.
  if (count > 0 && masters == nullptr) FontDefaultMaster();  // raises
  for (int32_t i = 0; i < count; ++i) {
    TFontMaster& master = masters->Items(project_stream::ReadInt32(aStream));
    // No interpolation here: loading adds to the anchors a layer already has, so interpolated ones
    // would mix with those read.
    ForceMaster(master, false).Anchors().LoadFromStreamTL14(aStream);
  }
}

void TVarAnchorLayers::SaveToProjectStream(TStream& aStream) const {
  stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(Count()));
  for (const TVarAnchorLayerPrimary* layer : *this) {
    // The position is written, not an identity of the master, so the master list must have the
    // same order when this is read back.
    stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(layer->Master().ItemIndex()));
    layer->Anchors().SaveToStreamTL14(aStream);
  }
}

}  // namespace glyphtide
