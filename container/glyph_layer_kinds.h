// The concrete glyph layers: a layer with a mask and its compatibility with
// the glyph's default master (TGlyphLayerNew), the layer of one font master
// (TGlyphLayerMaster), a layer at another location (TGlyphLayerIntermediate
// with its named forms), the glyph's layer at a design-space layer
// (TLayerInstance) and a plain non-owning list of layers.
//
// Sections: glyph_layer_kinds.cpp, glyph_layer_streams.cpp (generation-14
// and universal layer records).
#pragma once

#include <memory>
#include <vector>

#include "container/glyph_layer.h"
#include "foundation/member_structure_epoch.h"
#include "variations/base_layer.h"

namespace glyphtide {

class TFontMaster;
class TGlyphLayerMaster;

class TGlyphLayerNew : public TBaseGlyphLayer {
 public:
  explicit TGlyphLayerNew(TGlyphLayers& aOwner);
  ~TGlyphLayerNew() override;

  // Made on first use: most layers never have a mask.
  TOutlineData& Mask() const;
  TOutlineBase& MaskOutline() const { return *Mask().Outline(); }
  bool HasMask() const { return fMask != nullptr; }
  bool Ignore() const { return fIgnore; }
  void SetIgnore(bool aValue) {
    fIgnore = aValue;
    MemberStructureChanged();
  }

  // Compatibility with the default master layer; read through the list,
  // which recomputes its caches when they are marked.
  TInterpolationIssues CompatibilityIssues() const;
  TInterpolationIssuesExtended CompatibilityIssuesExtended() const;
  TInterpolationIssues CalcCompatibilityIssues(const TGlyphLayerMaster* aDefault);
  TInterpolationIssuesExtended CalcCompatibilityIssuesExtended(const TGlyphLayerMaster* aDefault);
  bool CompatibleOutlines() const;

  // The mask.
  void CopyToMask(bool aAdd);
  void ClearMask();
  void SwapWithMask();
  // The mask outline, only when the glyph's effective draw mode for the
  // options' mode is monochrome.
  void DrawMaskOnBitmap(TCanvas& aCanvas, const TOutlineDrawOptions& aOutlineDrawOptions,
                        const TOutlinePositionScaleTransformData& aOutlinePositionScaleTransformData) const;
  void SetHasMemberRemoveHinting();
  // The members whose glyphs are pending deletion are decomposed in the
  // outline (the layer's element selection emptied) and in the mask.
  void DecomposeComponentsMarkedForDeletion();

  // Streams (glyph_layer_streams.cpp).
  void LoadFromStreamTL14(TStream& aStream, int32_t aVersion);
  void SaveToStreamTL14(TStream& aStream) const;
  void LoadMaskFromStream(TStream& aStream);
  void SaveMaskToStream(TStream& aStream) const;
  // A damaged record (offsets outside it or the stream) raises EReadError.
  void LoadFromUniversalStream(TStream& aStream, bool aSameFont, double aScale, TGlyphPropertyFlags aGlyphPropertyFlags,
                               TMetricsPropertyFlags aMetricsPropertyFlags);
  void SaveToUniversalStream(TStream& aStream) const override;

 private:
  void SetHasMemberRemoveHinting(std::vector<const TGlyphLayerNew*>& aVisited);

  mutable std::unique_ptr<TOutlineData> fMask;  // see Mask
  TInterpolationIssues fCompatibilityIssues;
  TInterpolationIssuesExtended fCompatibilityIssuesExtended;
  bool fIgnore = false;
};

class TGlyphLayerMaster : public TGlyphLayerNew {
 public:
  TGlyphLayerMaster(TGlyphLayers& aOwner, const TFontMaster& aMaster);
  ~TGlyphLayerMaster() override;

  const TFontMaster& Master() const { return *fMaster; }

  const TBaseLayer* BaseLayer() const override;
  void OutlineChanged(const TObjectEx* aSender) override;
  void MarkOutlineChanged(const TObjectEx* aSender) override;
  void SelectionChanged() override;
  TGlyphLayerSelection* Selection() const override;

 private:
  const TFontMaster* fMaster;  // not owned
};

class TGlyphLayerIntermediate : public TGlyphLayerNew {
 public:
  TGlyphLayerIntermediate(TGlyphLayers& aOwner, const TVarTuple& aTuple);
  ~TGlyphLayerIntermediate() override;

  const TBaseLayer* BaseLayer() const override { return fLayer.get(); }
  // The issues still go: they describe the outline.
  void OutlineChanged(const TObjectEx*) override { InvalidateIssues(); }
  void MarkOutlineChanged(const TObjectEx*) override {}
  void SelectionChanged() override;
  TGlyphLayerSelection* Selection() const override;

 private:
  std::unique_ptr<TLayerInterpolated> fLayer;
};

// The kind instances and interpolators create.
class TGlyphLayerInterpolated : public TGlyphLayerIntermediate {
 public:
  using TGlyphLayerIntermediate::TGlyphLayerIntermediate;
};

class TGlyphLayerTemp : public TGlyphLayerIntermediate {
 public:
  using TGlyphLayerIntermediate::TGlyphLayerIntermediate;
};

// The glyph's layer at a design-space layer: the master layer itself
// (lent), or an interpolated layer the instance owns.
class TLayerInstance : public TObjectEx {
 public:
  TLayerInstance(TGlyphLayers& aGlyphLayers, const TBaseLayer& aLayer);
  ~TLayerInstance() override;
  TLayerInstance(const TLayerInstance&) = delete;
  TLayerInstance& operator=(const TLayerInstance&) = delete;

  bool OwnsLayer() const { return fOwnedLayer != nullptr; }
  TGlyphLayerNew& Layer() const { return *fLayer; }

 private:
  std::unique_ptr<TGlyphLayerInterpolated> fOwnedLayer;
  TGlyphLayerNew* fLayer = nullptr;
};

// Layers that the list does not own.
class TGlyphLayerList : public std::vector<TBaseGlyphLayer*> {
 public:
  // By the layers' base layers (tuple, then name).
  void SortLogical();
};

}  // namespace glyphtide
