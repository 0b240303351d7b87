// What the per-master lists of GPOS values and of anchors share: one layer
// per font master in insertion order, found by master identity, the default
// master's layer, layers made by interpolation, and the removal of masters'
// layers.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "fontdata/font_enums.h"
#include "foundation/object_list.h"
#include "variations/font_master.h"

namespace glyphtide {

class TFontMasters;
class TOpenTypeFeatureSet;
class TVariationAxes;

// The font's masters and axes of a set; nil when it has no font container.
TFontMasters* FeatureSetFontMasters(const TOpenTypeFeatureSet* aFeatureSet);
TVariationAxes* FeatureSetVariationAxes(const TOpenTypeFeatureSet* aFeatureSet);
// The font's default master; raises when there is none.
TFontMaster& FeatureSetDefaultMaster(const TOpenTypeFeatureSet* aFeatureSet);
int32_t MasterCount(const TFontMasters& aMasters);
TFontMaster& MasterAt(const TFontMasters& aMasters, int32_t aIndex);

// TLayer has Master() (a TFontMaster&), BaseLayer() and Ignore. TList, the
// list itself, makes its interpolator (NewInterpolator, with Prepare and
// Generate) and fills a layer with the value at its master (InterpolateInto).
template <class TLayer, class TList>
class TMasterLayerList : public TObjectList<TLayer> {
 public:
  explicit TMasterLayerList(TOpenTypeFeatureSet* aFeatureSet) : fFeatureSet(aFeatureSet) {}

  TOpenTypeFeatureSet* FeatureSet() const { return fFeatureSet; }
  TFontMasters* FontMasters() const { return FeatureSetFontMasters(fFeatureSet); }
  TVariationAxes* VariationAxes() const { return FeatureSetVariationAxes(fFeatureSet); }

  // The first layer whose master is this very object; nil when none.
  TLayer* FindByLayer(const TBaseLayer* aLayer) const {
    for (TLayer* layer : *this)
      if (&layer->Master() == aLayer) return layer;
    return nullptr;
  }
  // The first layer of a default master, else the first layer; nil when empty.
  TLayer* DefaultMaster() const {
    for (TLayer* layer : *this)
      if (layer->Master().IsDefault()) return layer;
    return this->Empty() ? nullptr : this->First();
  }
  void DeleteMaster(const TFontMaster* aFontMaster) {
    for (int32_t i = this->Count() - 1; i >= 0; --i)
      if (&this->Items(i)->Master() == aFontMaster) this->Delete(i);
  }
  // Keeps only the default master's layers.
  void DeleteVarLayers() {
    for (int32_t i = this->Count() - 1; i >= 0; --i)
      if (!this->Items(i)->Master().IsDefault()) this->Delete(i);
  }
  // The master's layer, appended when missing, filled by interpolation at
  // the master when aInterpolate and the list was not empty.
  TLayer& ForceMaster(TFontMaster& aMaster, bool aInterpolate) {
    if (TLayer* layer = FindByLayer(&aMaster)) return *layer;
    auto layer = std::make_unique<TLayer>(aMaster);
    if (aInterpolate && !this->Empty()) Self().InterpolateInto(*layer);
    return Append(std::move(layer));
  }
  // A layer interpolated from the present ones when aMaster has none.
  void ForceDefault(TFontMaster& aMaster) {
    if (FindByLayer(&aMaster) != nullptr) return;
    auto layer = std::make_unique<TLayer>(aMaster);
    auto interpolator = Self().NewInterpolator();
    interpolator->Prepare();
    interpolator->Generate(*layer);
    Append(std::move(layer));
  }
  // A layer for every master of the font without one, interpolated from the
  // layers present before; the new layers take no part.
  void ForceIntersections() {
    TFontMasters* masters = FontMasters();
    if (masters == nullptr) return;
    auto interpolator = Self().NewInterpolator();
    interpolator->Prepare();
    std::vector<std::unique_ptr<TLayer>> made;
    for (int32_t i = 0; i < MasterCount(*masters); ++i) {
      TFontMaster& master = MasterAt(*masters, i);
      if (FindByLayer(&master) != nullptr) continue;
      made.push_back(std::make_unique<TLayer>(master));
      interpolator->Generate(*made.back());
    }
    for (auto& layer : made) Append(std::move(layer));
  }
  // The master's layer recomputed with itself left out (Ignore is reset
  // also when that fails), or made by interpolation.
  TLayer& Reinterpolate(TFontMaster& aFontMaster) {
    if (TLayer* layer = FindByLayer(&aFontMaster)) {
      layer->SetIgnore(true);
      try {
        Self().InterpolateInto(*layer);
      } catch (...) {
        layer->SetIgnore(false);
        throw;
      }
      layer->SetIgnore(false);
      return *layer;
    }
    auto layer = std::make_unique<TLayer>(aFontMaster);
    Self().InterpolateInto(*layer);
    return Append(std::move(layer));
  }

  // drAll also for an empty list.
  TDeleteRange ContainsMasterMarkedForDeletion() const {
    int32_t marked = 0;
    for (const TLayer* layer : *this)
      if (layer->Master().MarkedForDeletion()) ++marked;
    if (marked == this->Count()) return drAll;
    return marked == 0 ? drNone : drSome;
  }

 protected:
  TFontMaster& FontDefaultMaster() const { return FeatureSetDefaultMaster(fFeatureSet); }
  TLayer& Append(std::unique_ptr<TLayer> aLayer) {
    TLayer& result = *aLayer;
    this->Add(std::move(aLayer));
    return result;
  }

 private:
  const TList& Self() const { return static_cast<const TList&>(*this); }

  TOpenTypeFeatureSet* fFeatureSet;  // not owned
};

}  // namespace glyphtide
