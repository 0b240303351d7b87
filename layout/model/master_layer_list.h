// What the per-master lists of GPOS values and of anchors share: one layer
// per font master in insertion order, found by master identity, the default
// master's layer, and the removal of masters' layers.
#pragma once

#include <cstdint>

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

// TLayer has Master() (a TFontMaster&) and BaseLayer().
template <class TLayer>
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

 private:
  TOpenTypeFeatureSet* fFeatureSet;  // not owned
};

}  // namespace glyphtide
