// The values of one GPOS value record per font master: one layer per master,
// the default master's layer, layers made by interpolation, the instance
// that answers the value anywhere in the design space, and the project and
// font-data forms of the list.
//
// Sections: gpos_value_layers.cpp (layers, instance, master operations),
// gpos_value_layers_streams.cpp (project stream, ValueRecord reading).
#pragma once

#include <cstdint>
#include <memory>

#include "fontdata/font_enums.h"
#include "fontdata/var_tuple.h"
#include "layout/model/gpos_value.h"
#include "layout/model/master_layer_list.h"
#include "variations/base_layer.h"
#include "variations/var_value_record.h"

namespace glyphtide {

class TFontMaster;
class TFontMasters;
class TFontReader;
class TGPOSValueLayers;
class TOpenTypeFeatureSet;
class TVariationAxes;

// One value at one place of the design space.
class TGPOSValueLayerMaster : public TObjectEx {
 public:
  TOTGPOSValue& Value() { return fValue; }
  const TOTGPOSValue& Value() const { return fValue; }
  // Where the value lies.
  virtual const TBaseLayer& BaseLayer() const = 0;
  void Clear() { fValue.Clear(); }

 private:
  TOTGPOSValue fValue;
};

// The value of one font master.
class TGPOSValueLayerMasterPrimary : public TGPOSValueLayerMaster {
 public:
  explicit TGPOSValueLayerMasterPrimary(TFontMaster& aMaster) : fMaster(&aMaster) {}

  TFontMaster& Master() const { return *fMaster; }
  const TBaseLayer& BaseLayer() const override;
  // While set, interpolation leaves this layer out.
  bool Ignore() const { return fIgnore; }
  void SetIgnore(bool aValue) { fIgnore = aValue; }
  void Assign(const TGPOSValueLayerMasterPrimary& aSource);

 private:
  TFontMaster* fMaster;  // not owned
  bool fIgnore = false;
};

// A value at an arbitrary location; the layer owns its place.
class TGPOSValueLayerIntermediate : public TGPOSValueLayerMaster {
 public:
  explicit TGPOSValueLayerIntermediate(const TVarTuple& aTuple) : fLayer(aTuple) {}
  const TBaseLayer& BaseLayer() const override { return fLayer; }

 private:
  TLayerInterpolated fLayer;
};

// What interpolation produces.
class TGPOSValueLayerInterpolated : public TGPOSValueLayerIntermediate {
 public:
  using TGPOSValueLayerIntermediate::TGPOSValueLayerIntermediate;
};

// The value at one layer of the design space: a master's own layer, or an
// owned interpolated one. Whoever asks for an instance frees it.
class TGPOSLayerInstance : public TObjectEx {
 public:
  TGPOSLayerInstance(const TGPOSValueLayers& aLayers, const TBaseLayer& aLayer);
  TGPOSLayerInstance(const TGPOSLayerInstance&) = delete;
  TGPOSLayerInstance& operator=(const TGPOSLayerInstance&) = delete;

  const TGPOSValueLayerMaster& Layer() const { return *fLayer; }
  bool OwnsLayer() const { return fOwnedLayer != nullptr; }
  const TOTGPOSValue& Value() const { return fLayer->Value(); }

 private:
  std::unique_ptr<TGPOSValueLayerInterpolated> fOwnedLayer;
  const TGPOSValueLayerMaster* fLayer = nullptr;  // fOwnedLayer or a list's layer
};

// A VariationIndex found while a ValueRecord is read.
class TVarValValueRecord : public TVarValueRecord {
 public:
  TValueFormat ValueFormat = vfXPlaDevice;  // one of the four device members
};

class TGPOSValueLayers : public TMasterLayerList<TGPOSValueLayerMasterPrimary> {
 public:
  using TMasterLayerList::TMasterLayerList;

  // Appends without looking for an existing layer of the master.
  TGPOSValueLayerMasterPrimary& AddMaster(TFontMaster& aMaster);
  // The master's layer, appended when missing, with the value interpolated
  // at the master when aInterpolate and the list was not empty.
  TGPOSValueLayerMasterPrimary& ForceMaster(TFontMaster& aMaster, bool aInterpolate);
  void ForceDefault(TFontMaster& aMaster);
  // A layer interpolated from the present ones for every master without one.
  void ForceIntersections();
  TGPOSValueLayerMasterPrimary& Reinterpolate(TFontMaster& aFontMaster);
  std::unique_ptr<TGPOSLayerInstance> InstanceNeededEx(const TBaseLayer& aLayer) const;
  bool AllEmpty() const;
  void ClearValues();
  void LayersToDefault();
  // The default value's bits, plus a device bit for every field that varies.
  TValueFormats GetValueFormats() const;
  // Same count, and index by index equal locations and matching values.
  bool Matches(const TGPOSValueLayers& aOther) const;
  // Copies by master identity within one set, else one master to one,
  // else by master name.
  void Assign(const TGPOSValueLayers& aSource);
  // One layer of value 0 for the font's default master.
  void SetEmpty();

  // Project stream (gpos_value_layers_streams.cpp).
  void LoadFromStreamTL13(TStream& aStream);
  void LoadFromStreamTL14(TStream& aStream);
  void SaveToStreamTL14(TStream& aStream) const;
  // Reads a ValueRecord of the layout aFields at aReader's position; aReader's
  // window is the subtable that holds the record, the base of its device
  // offsets. Reading ends after the record; a short record fails the reader.
  void ReadValueRecord(TFontReader& aReader, TValueFormats aFields);

 private:
  // The value at aMaster's location, interpolated over the other layers.
  void InterpolateInto(TGPOSValueLayerMasterPrimary& aLayer) const;
};

}  // namespace glyphtide
