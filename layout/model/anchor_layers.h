// The anchors of one glyph, anchor class and side per font master: one
// layer per master, the instance that answers the anchors anywhere in the
// design space, the ligature-component operations and the project form.
#pragma once

#include <cstdint>
#include <memory>

#include "fontdata/var_tuple.h"
#include "layout/model/gpos_anchor.h"
#include "layout/model/master_layer_list.h"
#include "variations/base_layer.h"

namespace glyphtide {

class TFontMasterReferenceList;
class TVarAnchorLayers;

// The anchors of one place of the design space.
class TVarAnchorLayerMaster : public TObjectEx {
 public:
  TOTGPOSAnchorList& Anchors() { return fAnchors; }
  const TOTGPOSAnchorList& Anchors() const { return fAnchors; }
  virtual const TBaseLayer& BaseLayer() const = 0;

 private:
  TOTGPOSAnchorList fAnchors;
};

class TVarAnchorLayerPrimary : public TVarAnchorLayerMaster {
 public:
  explicit TVarAnchorLayerPrimary(TFontMaster& aMaster) : fMaster(&aMaster) {}
  TFontMaster& Master() const { return *fMaster; }
  const TBaseLayer& BaseLayer() const override;
  // While set, interpolation leaves this layer out.
  bool Ignore() const { return fIgnore; }
  void SetIgnore(bool aValue) { fIgnore = aValue; }

 private:
  TFontMaster* fMaster;  // not owned
  bool fIgnore = false;
};

class TVarAnchorLayerIntermediate : public TVarAnchorLayerMaster {
 public:
  explicit TVarAnchorLayerIntermediate(const TVarTuple& aTuple) : fLayer(aTuple) {}
  const TBaseLayer& BaseLayer() const override { return fLayer; }

 private:
  TLayerInterpolated fLayer;
};

// What interpolation produces.
class TVarAnchorLayerInterpolated : public TVarAnchorLayerIntermediate {
 public:
  using TVarAnchorLayerIntermediate::TVarAnchorLayerIntermediate;
};

// The anchors at one layer: a master's own layer holding a real anchor, or
// an owned interpolated one. Whoever asks for an instance frees it.
class TVarAnchorLayerInstance : public TObjectEx {
 public:
  TVarAnchorLayerInstance(const TVarAnchorLayers& aLayers, const TBaseLayer& aLayer);
  // An owned layer without anchors at aLayer's place.
  explicit TVarAnchorLayerInstance(const TBaseLayer& aLayer);
  TVarAnchorLayerInstance(const TVarAnchorLayerInstance&) = delete;
  TVarAnchorLayerInstance& operator=(const TVarAnchorLayerInstance&) = delete;

  const TVarAnchorLayerMaster& Layer() const { return *fLayer; }
  bool OwnsLayer() const { return fOwnedLayer != nullptr; }

 private:
  std::unique_ptr<TVarAnchorLayerInterpolated> fOwnedLayer;
  const TVarAnchorLayerMaster* fLayer = nullptr;  // fOwnedLayer or a list's layer
};

class TVarAnchorLayers : public TMasterLayerList<TVarAnchorLayerPrimary> {
 public:
  using TMasterLayerList::TMasterLayerList;

  // The master's layer, appended when missing, with the anchors interpolated
  // at the master when aInterpolate and the list was not empty.
  TVarAnchorLayerPrimary& ForceMaster(TFontMaster& aMaster, bool aInterpolate);
  void ForceDefault(TFontMaster& aMaster);
  void ForceIntersections();
  TVarAnchorLayerPrimary& Reinterpolate(TFontMaster& aFontMaster);
  std::unique_ptr<TVarAnchorLayerInstance> InstanceNeededEx(const TBaseLayer& aLayer) const;

  // Copies each source layer's anchors to the master at the same position
  // of this font's master list.
  void Assign(const TVarAnchorLayers& aSource);
  // A ligature's anchors one component at a time: each source layer's first
  // anchor goes to aComponentIndex; index 0 clears the list first.
  void AssignToComponent(const TVarAnchorLayers& aSource, int32_t aComponentIndex);
  void ClearInternalFlags() const;
  void ClearReferences() const;
  void LockAnchors(bool aLock) const;
  void RemoveInheritedAnchors() const;
  void ReferenceAnchor(int32_t aComponentIndex) const;
  void CollectMasters(TFontMasterReferenceList& aFontMasters) const;
  // Trailing placeholders go; a layer left empty goes too.
  void Compact();
  bool ContainsAnchor(int32_t aComponentIndex) const;
  int32_t MaxComponents() const;
  // This single-anchor list equals component aComponentIndex of aOther in every master.
  bool MatchesComponent(const TVarAnchorLayers& aOther, int32_t aComponentIndex) const;
  // Matching anchor lists index by index; the masters are not compared.
  bool SameEx(const TVarAnchorLayers& aOther) const;
  bool IsNull() const { return Empty(); }
  void SetEmpty() { Clear(); }

  // int32 layer count, then per layer the int32 master position and the
  // TL14 anchor list; counts are checked against the bytes left and every
  // position against the master list before a layer is made.
  void LoadFromStreamTL14(TStream& aStream);
  void SaveToProjectStream(TStream& aStream) const;

 private:
  // The layer of this font's master at aItemIndex, appended when missing;
  // an index outside the master list raises.
  TVarAnchorLayerPrimary& LayerAtMasterIndex(int32_t aItemIndex);
  void InterpolateInto(TVarAnchorLayerPrimary& aLayer) const;
};

}  // namespace glyphtide
