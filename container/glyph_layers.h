// The master layers of one glyph: one TGlyphLayerMaster per font master on
// which the glyph is drawn. The list knows the default master layer (the
// glyph's main outline), hands out the glyph's layer at any location, keeps
// the cached interpolator and the compatibility of its masters, forwards
// repairs to every layer and reads and writes the glyph's layer streams.
//
// Sections: glyph_layers.cpp (look-ups, adding and removing, instances,
// compatibility, states, forwards), glyph_layers_curves.cpp (compatible
// curve conversion), glyph_layers_streams.cpp (project, undo, universal),
// glyph_layers_positioning.cpp (automatic member positioning).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "container/glyph_layer_interpolator.h"
#include "container/glyph_layer_kinds.h"
#include "fontdata/alpha_color.h"

namespace glyphtide {

class TFontMasterReferenceList;
class TGlyphContainer;

GLYPHTIDE_DECLARE_EXCEPTION(EGlyphLayersException, Exception);

class TGlyphLayers : public TObjectEx {
  // Frees a layer, or only ends it when it lives in the list's own slot.
  struct TLayerDeleter {
    TGlyphLayers* fSlotOwner = nullptr;  // set for the slot's layer
    void operator()(TGlyphLayerMaster* aLayer) const;
  };
  using TOwnedLayer = std::unique_ptr<TGlyphLayerMaster, TLayerDeleter>;

 public:
  GLYPHTIDE_EXCEPTION_CLASS(EGlyphLayersException)

  explicit TGlyphLayers(TGlyphContainer& aGlyph);
  ~TGlyphLayers() override;
  TGlyphLayers(const TGlyphLayers&) = delete;
  TGlyphLayers& operator=(const TGlyphLayers&) = delete;

  TGlyphContainer& GlyphObject() const { return *fGlyph; }
  int32_t Count() const { return static_cast<int32_t>(fItems.size()); }
  bool Empty() const { return fItems.empty(); }
  // Raises EListError outside 0..Count-1.
  TGlyphLayerMaster& Items(int32_t aIndex) const;
  TGlyphLayerMaster& operator[](int32_t aIndex) const { return Items(aIndex); }
  void Clear();
  void Delete(int32_t aIndex);
  std::vector<TOwnedLayer>::const_iterator begin() const { return fItems.begin(); }
  std::vector<TOwnedLayer>::const_iterator end() const { return fItems.end(); }

  // --- look-up
  // The default master's layer, else the first layer not ignored.
  TGlyphLayerMaster* DefaultMaster() const {
    if (fItems.size() != 1) return FindDefaultMaster();
    TGlyphLayerMaster* only = fItems.front().get();
    return only->Ignore() ? nullptr : only;
  }
  TOutlineBase* MainOutline() const;
  TOutlineMetrics* DefaultMetrics() const;
  TGlyphLayerMaster* FindByMaster(const TFontMaster& aMaster) const;
  // A master by identity, any other layer by its tuple (within 1e-4).
  TGlyphLayerMaster* FindByLayer(const TBaseLayer& aLayer) const;
  int32_t IndexByLayer(const TBaseLayer& aLayer) const;

  // --- adding and removing
  TGlyphLayerMaster& AddMaster(const TFontMaster& aFontMaster);
  TGlyphLayerMaster& ForceMaster(const TFontMaster& aMaster, bool aInterpolate);
  void ForceIntersections();
  TGlyphLayerMaster& Reinterpolate(const TFontMaster& aMaster);
  void DeleteMaster(const TFontMaster& aFontMaster);
  void DeleteVarLayers();
  // Removes every layer but the one of aDefaultMaster.
  void DeleteVarLayers(const TFontMaster& aDefaultMaster);
  void ForceDecomposedInstances(const TFontMasterReferenceList& aMasters);
  // Layers (interpolated) for the masters on which member glyphs pending
  // deletion are drawn, then every layer decomposes those members.
  void DecomposedComponentsMarkedForDeletion();

  // --- instances and interpolation
  // The caller owns the instance.
  std::unique_ptr<TLayerInstance> InstanceNeededEx(const TBaseLayer& aLayer);
  IGlyphLayerInterpolator& Interpolator();
  void ForceInterpolator();
  void InterpolateLayer(TGlyphLayerNew& aLayer);
  void InvalidateInstance();
  bool HasInterpolator() const { return fInterpolator != nullptr; }

  // --- compatibility
  bool CompatibleLayers();
  TInterpolationIssues InterpolationIssues();
  TInterpolationIssuesExtended InterpolationIssuesExtended();
  bool AllowMakeCompatible();
  void InvalidateCompatibility();
  void CalcCompatibleLayers();
  void CalcInterpolationIssues();
  void CalcInterpolationIssuesExtended();
  // Curve conversion keeping the masters compatible (glyph_layers_curves.cpp).
  void ForceCompatibleCurves(TBezierCurve aBezierCurve, double aTolerance);
  void KeepCompatibleCurves(const TElementSelection& aElementSelection, TBezierCurve aBezierCurve);

  // --- states
  TLayerStates States() const { return fStates; }
  void Changed();
  TLayerStates CalcCombinedStates();
  void ResetStates();

  // --- members and their glyphs
  bool UsesGlyph(int32_t aGlyphIndex) const;
  bool ContainsScaledComponent() const;
  // Some layer with members lists crossing elements or crossing members.
  bool ContainsOverlappingComponents() const;
  // Some layer's metrics have an effective linked-metrics expression.
  bool HasLinkedMetricsExpressions() const;
  // Every layer's invalid linked-metrics sides fall back to their values.
  void ClearInvalidExpressions();
  // Some layer's outline or mask has a member whose glyph is pending deletion.
  bool HasComponentsMarkedForDeletion() const;
  // aMasters cleared, then the layers asked in order until one answers true.
  bool NeedsSimplification(TFontMasterReferenceList& aMasters, bool aAllMembers) const;
  // A layer's outline changed, or a member glyph's outline did (the
  // outlines of such layers are marked changed).
  bool HasMemberChanges() const;
  // A member glyph of some layer changed (TGlyphContainer::HasChangedDependancy).
  bool HasChangedDependancy() const;
  // The states of the glyphs the layers' members refer to, at any depth.
  TGlyphContainerStates HasChangingDependancy() const;

  // --- member positioning (glyph_layers_positioning.cpp)
  // Members reset; layers kept for the default master and the masters the
  // member glyphs have, the latter given the default layer's members.
  void PrepareAutoAttach();
  // A composite main outline: nested auto-attached members first, then the
  // members of every layer placed along the pen; the advance follows.
  void DoPositionGlyphMembers();

  // --- forwards to every layer
  void Decompose();
  void DecomposeHybrids();
  void ForceSupportedComponents();
  void FlattenComponents();
  void RemoveOverlap();
  void DeleteOpenContours();
  void DeleteSinglePointContours();
  void PreventSelectionOutOfBounds();
  void ResetComposites();
  void ResetControlPointContour();
  void InvalidateSelectionBoxes();
  void InvalidateValidationIssues();
  void ColorSelectionChanged();
  void ClearTags();
  bool HasTags() const;
  bool SameTagColor(TAlphaColor& aColor) const;

  // --- what the glyph asks of its default layer
  bool HasDefaultLayer() const { return DefaultMaster() != nullptr; }
  bool DefaultHasOutlines() const;
  bool DefaultIsNotEmpty() const;
  std::vector<TGlyphContainer*> DefaultCompositeMembers() const;
  double DefaultAdvanceWidth() const;
  bool MasterIsNotEmpty(const TFontMaster& aMaster) const;
  // Outline and metrics of aSource's layer at aSourceMaster into the layer
  // of aMaster (CopyFrom); the tag gets aTagIndex when it is 0 or more.
  void CopyMasterFrom(const TFontMaster& aMaster, const TGlyphLayers& aSource, const TFontMaster& aSourceMaster,
                      int aTagIndex);
  int MasterTagIndex(const TFontMaster& aMaster) const;

  // --- streams (glyph_layers_streams.cpp); counts, indexes and offsets
  // are checked against the font and the stream, damage raises EReadError
  // or the list's range error.
  void OutlinesSaveToStream(TStream& aStream) const;
  void OutlinesLoadFromStream(TStream& aStream);
  void SaveToStreamTL14(TStream& aStream) const;
  void LoadGlyphFromStreamTL14(TStream& aStream, int32_t aVersion);
  void SaveToUndoStreamMasters(TStream& aStream) const;
  void LoadFromUndoStreamMasters(TStream& aStream);
  void SaveToUniversalStream(TStream& aStream) const;
  void LoadFromUniversalStream(TStream& aStream, bool aSameFont, double aScale, TGlyphPropertyFlags aGlyphPropertyFlags,
                               TMetricsPropertyFlags aMetricsPropertyFlags);

 private:
  TFontContainer& Font() const;
  TGlyphLayerMaster* FindDefaultMaster() const;
  // In the slot while it is free, else on the heap.
  TOwnedLayer MakeLayer(const TFontMaster& aMaster);
  TOwnedLayer NewLayer(const TFontMaster& aMaster, bool aInterpolate);
  TGlyphLayerMaster& Append(TOwnedLayer aLayer);

  TLayerStates fStates;
  bool fCalcCompatibleLayers = false;
  bool fCalcInterpolationIssues = false;
  bool fCalcInterpolationIssuesExtended = false;
  bool fCompatibleLayers = false;
  TInterpolationIssues fInterpolationIssues;
  TInterpolationIssuesExtended fInterpolationIssuesExtended;
  TGlyphContainer* fGlyph;  // not owned
  std::unique_ptr<IGlyphLayerInterpolator> fInterpolator;
  std::vector<TOwnedLayer> fItems;
  // Most glyphs have one layer: it lives here rather than on the heap.
  alignas(TGlyphLayerMaster) std::byte fSlot[sizeof(TGlyphLayerMaster)];
  bool fSlotUsed = false;
};

}  // namespace glyphtide
