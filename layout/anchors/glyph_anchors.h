// The glyph anchor store of a font: per glyph a container of anchor sets,
// one set per anchor class and side, each with its anchors per font master
// and ligature component. Containers are found through a hash of the glyph,
// so reading and writing stay linear in the anchors.
//
// Sections: glyph_anchors.cpp (lookups, creation, removal, masters, flags,
// geometry), var_anchor_sets.cpp (the container, the set list, the set),
// var_anchor_set_variations.cpp (a set's deltas for the item variation
// store), glyph_anchors_copies.cpp (copying, merging, master import, class
// replacement, sorting), glyph_anchors_attach.cpp (attachment helpers, the
// best mark class), glyph_anchors_streams.cpp (project, undo and interchange
// streams).
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "fontdata/double_rect.h"
#include "fontdata/matrix.h"
#include "foundation/object_list.h"
#include "foundation/streams.h"
#include "layout/anchors/anchor_class_list.h"
#include "layout/model/anchor_layers.h"
#include "layout/tables/table_optimizer_sources.h"

namespace glyphtide {

class TAnchorContainer;
class TAnchorSelection;
class TBaseGlyphLayer;
class TBaseLayer;
class TFontContainer;
class TFontMaster;
class TFontMasterReferenceList;
class TGlyphAnchors;
class TGlyphContainer;
class TGlyphLayerMaster;
class TOpenTypeFeatureSet;
class TVarAnchorSetList;

GLYPHTIDE_DECLARE_EXCEPTION(EGlyphAnchorsError, Exception);

enum class TAnchorType : uint8_t { atEntry, atExit, atBase, atMark };
using enum TAnchorType;

// A glyph's anchors of one class and side, per master.
class TVarAnchorSet : public TObjectEx, public IAnchorSetSource {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EGlyphAnchorsError)

  TVarAnchorSet(TVarAnchorSetList& aParent, TAnchorClass* aAnchorClass, bool aMark);

  TVarAnchorSetList& Parent() const { return *fParent; }
  TAnchorClass* AnchorClass() const { return fAnchorClass; }
  void SetAnchorClass(TAnchorClass* aClass) { fAnchorClass = aClass; }
  bool Mark() const { return fMark; }
  TVarAnchorLayers& AnchorsLayers() const { return *fAnchorsLayers; }
  // Takes layers read and checked elsewhere in place of its own.
  void ReplaceLayers(std::unique_ptr<TVarAnchorLayers> aLayers) { fAnchorsLayers = std::move(aLayers); }

  TAnchorType AnchorType() const;
  TText AnchorClassTypeName() const;
  // The anchor at aIndex in the master layer aLayer; nil without that layer;
  // an index outside the list raises.
  TOTGPOSAnchor* FindAnchor(int32_t aIndex, const TBaseLayer* aLayer) const;
  int32_t UsedAnchorCount() const;
  void SaveToProjectStream(TStream& aStream) const;

  // IAnchorSetSource, for the table optimizer.
  bool HasDefaultLayer() const override;
  int32_t DefaultAnchorCount() const override;
  bool DefaultAnchor(int32_t aIndex, int16_t& aX, int16_t& aY) const override;
  bool SameEx(const IAnchorSetSource& aOther) const override;
  // var_anchor_set_variations.cpp
  TAnchorVarRecords StoreVariations(int32_t aIndex, bool aWithY, TTextView aTableName) const override;

 private:
  const TVarAnchorLayerPrimary* DefaultLayer() const;

  TVarAnchorSetList* fParent;  // not owned
  bool fMark;
  std::unique_ptr<TVarAnchorLayers> fAnchorsLayers;
  TAnchorClass* fAnchorClass;  // not owned
};

class TVarAnchorSetList : public TObjectList<TVarAnchorSet> {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EGlyphAnchorsError)

  explicit TVarAnchorSetList(TAnchorContainer& aParent) : fParent(&aParent) {}

  TAnchorContainer& Parent() const { return *fParent; }
  TVarAnchorSet* FindAnchorSet(const TAnchorClass* aAnchorClass, bool aMark) const;
  TVarAnchorSet& ForceAnchorSet(TAnchorClass* aAnchorClass, bool aMark);
  // Without looking: the caller knows the glyph has no such set yet.
  TVarAnchorSet& AppendAnchorSet(TAnchorClass* aAnchorClass, bool aMark);
  bool HasMarkAnchors() const;
  void Compact();
  void DeleteClassReferences(const TAnchorClass* aClass);
  void DeleteLayer(const TBaseLayer* aBaseLayer);
  void DeleteMaster(const TFontMaster* aFontMaster);
  void DeleteVarLayers();
  void ForceDefault(TFontMaster& aMaster);
  void ForceIntersections();
  void ClearReferences() const;
  void ClearInternalFlags() const;
  // Classes re-bound by position (see TGlyphAnchors::Assign) or by name.
  void Assign(const TVarAnchorSetList& aSource, bool aByPosition);
  void Merge(const TVarAnchorSetList& aSource);
  // Stable: sets of one class keep their order.
  void SortByAnchorClass();
  void SaveToProjectStream(TStream& aStream) const;

 private:
  void CopySet(const TVarAnchorSet& aSource, bool aByPosition);

  TAnchorContainer* fParent;  // not owned
};

// The anchor sets of one glyph.
class TAnchorContainer : public TObjectEx {
 public:
  TAnchorContainer(TGlyphAnchors& aOwner, TGlyphContainer& aGlyph);

  TGlyphAnchors& Owner() const { return *fOwner; }
  TOpenTypeFeatureSet* FeatureSet() const;
  TGlyphContainer& Glyph() const { return *fGlyph; }
  TVarAnchorSetList& VarAnchorSetList() const { return *fVarAnchorSetList; }

 private:
  TGlyphAnchors* fOwner;    // not owned
  TGlyphContainer* fGlyph;  // not owned
  std::unique_ptr<TVarAnchorSetList> fVarAnchorSetList;
};

// A non-owning list of sets (nil entries allowed).
class TVarAnchorSetRefList : public TObjectList<TVarAnchorSet> {
 public:
  TVarAnchorSetRefList() : TObjectList<TVarAnchorSet>(false) {}
  bool SameEx(const TVarAnchorSetRefList& aOther) const;
};

class TGlyphAnchors : public TObjectEx {
 public:
  GLYPHTIDE_EXCEPTION_CLASS(EGlyphAnchorsError)

  // aClasses: the feature set's anchor class list, kept with the store.
  TGlyphAnchors(TOpenTypeFeatureSet* aFeatureSet, TAnchorClassList& aClasses);
  ~TGlyphAnchors() override;

  TOpenTypeFeatureSet* FeatureSet() const { return fFeatureSet; }
  TAnchorClassList& AnchorClasses() const { return *fClasses; }
  int32_t Count() const { return fContainers.Count(); }
  TAnchorContainer& Items(int32_t aIndex) const { return *fContainers.Items(aIndex); }
  // -1 the entry/exit class, else the class at that position (raises outside).
  TAnchorClass* ClassById(int32_t aId) const;

  // --- lookups; none creates anything
  TAnchorContainer* ByGlyph(const TGlyphContainer* aGlyph) const;
  bool FindByGlyph(const TGlyphContainer* aGlyph, TVarAnchorSetList*& aVarAnchorSetList) const;
  TVarAnchorSet* FindAnchorSet(const TGlyphContainer* aGlyph, const TAnchorClass* aAnchorClass, bool aMark) const;
  TVarAnchorSet* FindAnchorSet(const TBaseGlyphLayer& aGlyphLayer, int32_t aAnchorClassId, bool aMark) const;
  TVarAnchorSet* FindAnchorSetBase(const TGlyphContainer* aGlyph, const TAnchorClass* aClass) const {
    return FindAnchorSet(aGlyph, aClass, false);
  }
  TVarAnchorSet* FindAnchorSetMark(const TGlyphContainer* aGlyph, const TAnchorClass* aClass) const {
    return FindAnchorSet(aGlyph, aClass, true);
  }
  TVarAnchorSet* FindAnchorSetEntry(const TGlyphContainer* aGlyph) const;
  TVarAnchorSet* FindAnchorSetExit(const TGlyphContainer* aGlyph) const;
  // aLayer nil: the default master. Possibly a placeholder; nil outside.
  TOTGPOSAnchor* FindAnchor(const TGlyphContainer* aGlyph, const TAnchorClass* aAnchorClass, bool aMark,
                            int32_t aComponentIndex, const TBaseLayer* aLayer) const;
  TOTGPOSAnchor* FindAnchor(const TGlyphContainer* aGlyph, int32_t aAnchorClassId, bool aMark,
                            int32_t aComponentIndex, const TBaseLayer* aLayer) const;
  TOTGPOSAnchorList* FindBaseAnchors(const TGlyphContainer* aGlyph, const TAnchorClass* aAnchorClass,
                                     const TBaseLayer* aLayer) const;
  TOTGPOSAnchor* FindEntry(const TGlyphContainer* aGlyph, const TBaseLayer* aLayer) const;
  TOTGPOSAnchor* FindExit(const TGlyphContainer* aGlyph, const TBaseLayer* aLayer) const;
  bool GlyphHasMarkAnchors(const TGlyphContainer* aGlyph) const;
  // Never nil; the caller frees it.
  std::unique_ptr<TVarAnchorLayerInstance> InstanceNeededEx(const TGlyphContainer* aGlyph,
                                                            const TAnchorClass* aAnchorClass, bool aMark,
                                                            const TBaseLayer& aLayer) const;
  std::unique_ptr<TVarAnchorLayerInstance> InstanceNeededEntry(const TGlyphContainer* aGlyph,
                                                               const TBaseLayer& aLayer) const;
  std::unique_ptr<TVarAnchorLayerInstance> InstanceNeededExit(const TGlyphContainer* aGlyph,
                                                              const TBaseLayer& aLayer) const;
  void CollectMasters(const TGlyphContainer* aGlyph, TFontMasterReferenceList& aFontMasters) const;
  bool AnchorsInRectangle(const TBaseGlyphLayer& aGlyphLayer, const TDoubleRect& aRect,
                          TAnchorSelection* aAnchors) const;

  // --- creation
  TVarAnchorSetList& ForceByGlyph(TGlyphContainer& aGlyph);
  TVarAnchorSet& ForceAnchorSet(TGlyphContainer& aGlyph, TAnchorClass* aAnchorClass, bool aMark);
  TVarAnchorSet& ForceAnchorSetEntry(TGlyphContainer& aGlyph);
  TVarAnchorSet& ForceAnchorSetExit(TGlyphContainer& aGlyph);
  // aMaster nil: the default master. Components above 65,535 raise.
  TOTGPOSAnchor& ForceAnchor(TGlyphContainer& aGlyph, TAnchorClass* aAnchorClass, bool aMark,
                             int32_t aComponentIndex, TFontMaster* aMaster);
  TOTGPOSAnchor& ForceAnchor(const TGlyphLayerMaster& aGlyphLayer, TAnchorClass* aAnchorClass, bool aMark,
                             int32_t aComponentIndex);
  TOTGPOSAnchorList& ForceAnchors(TGlyphContainer& aGlyph, TAnchorClass* aAnchorClass, bool aMark,
                                  TFontMaster* aMaster);
  TOTGPOSAnchor& ForceEntry(TGlyphContainer& aGlyph, TFontMaster* aLayer);
  TOTGPOSAnchor& ForceExit(TGlyphContainer& aGlyph, TFontMaster* aLayer);

  // --- removal and cleaning
  void Clear();
  void DeleteByGlyph(const TGlyphContainer* aGlyph);
  void DeleteMarkedGlyphs();
  void DeleteAnchor(TGlyphContainer& aGlyph, const TAnchorClass* aAnchorClass, bool aMark, int32_t aComponentIndex,
                    const TBaseLayer* aActiveLayer);
  void DeleteClassReferences(const TAnchorClass* aClass);
  void DeleteMaster(const TFontMaster* aFontMaster);
  void DeleteVarLayers();
  void CompactAll();
  void RemoveInheritedAnchors(const TGlyphContainer* aGlyph);
  void ReplaceAnchorClass(const TAnchorClass* aAnchorClassFrom, TAnchorClass* aAnchorClassTo);

  // --- masters, flags and geometry
  void ForceDefault(TFontMaster* aMaster);
  void ForceIntersections();
  void Reinterpolate(TFontMaster* aFontMaster);
  void ImportMaster(TFontMaster* aDstMaster, const TGlyphAnchors& aSource, TFontMaster* aSrcMaster);
  void ClearInternalFlags() const;
  void ClearReferences() const;
  void ReferenceAnchor(const TGlyphContainer* aGlyph, const TAnchorClass* aAnchorClass, bool aMark,
                       int32_t aComponentIndex) const;
  void LockAnchors(const TGlyphContainer* aGlyph, bool aLock) const;
  // The master layer aLayer of every set of the glyph; unlocked anchors
  // mapped and rounded, kept in 16 bits.
  void TransMatrix(const TGlyphContainer* aGlyph, const TBaseLayer* aLayer, const TCM& aMatrix) const;
  void ValidateSelection(const TGlyphContainer& aGlyph, const TBaseLayer* aLayer) const;

  // --- copying and order (glyph_anchors_copies.cpp)
  // A whole-set copy: glyphs by index, classes by their position in the
  // source's class list (names need not be unique). Every glyph index is
  // checked before anything changes.
  void Assign(const TGlyphAnchors& aSource);
  // Raises when a source container's glyph index lies outside this font.
  void CheckSourceGlyphs(const TGlyphAnchors& aSource) const;
  // Glyphs by index, classes by name.
  void Merge(const TGlyphAnchors& aSource);
  void SortEx();

  // --- attachment helpers (glyph_anchors_attach.cpp)
  void AssignKnownBaseMarks(const TGlyphContainer* aGlyphFrom, TGlyphContainer& aGlyphTo, int32_t aComponentIndex,
                            double aOffsetX, double aOffsetY, TFontMaster* aMaster);
  void AssignKnownCursiveExit(const TGlyphContainer* aGlyphFrom, TGlyphContainer& aGlyphTo, double aOffsetX,
                              double aOffsetY, TFontMaster* aLayer);
  void AssignKnownCursiveEntry(const TGlyphContainer* aGlyphFrom, TGlyphContainer& aGlyphTo, double aOffsetX,
                               double aOffsetY, TFontMaster* aLayer);
  void AssignKnownMarkMarksCool(const TGlyphContainer* aGlyphFrom, TGlyphContainer& aGlyphTo,
                                TAnchorClass* aAnchorClass, int32_t aComponentIndex);
  TAnchorClass* GetBestMarkAnchorClass(int32_t aMasterCodePoint, TGlyphContainer* aGlyphBase,
                                       TGlyphContainer* aGlyphMark);
  TMarkAnchorClasses GetMarkAnchorClassesFallback(const TGlyphContainer* aGlyph) const;

  // --- streams (glyph_anchors_streams.cpp); every reader checks its whole
  // block (counts, glyph, class and master indexes) before it changes the store
  void LoadFromStreamTL14(TStream& aStream);
  void SaveToProjectStream(TStream& aStream) const;
  void LoadFromUndoStream(TStream& aStream);
  void SaveToUndoStream(TStream& aStream) const;
  void LoadFromUndoStreamMasters(TStream& aStream);
  void SaveToUndoStreamMasters(TStream& aStream) const;
  void LoadFromUniversalStream(TStream& aStream, TGlyphContainer& aGlyph);
  void SaveToUniversalStream(TStream& aStream, const TGlyphContainer& aGlyph) const;
  void LoadFromUniversalStreamInstance(TStream& aStream, TGlyphContainer& aGlyph, double aScale,
                                       TFontMaster* aBaseLayer);
  void SaveToUniversalStreamInstance(TStream& aStream, const TGlyphContainer& aGlyph,
                                     const TBaseLayer& aBaseLayer) const;

  // What the table optimizer reads of the store.
  const IAnchorStore& OptimizerView() const { return fOptimizerView; }
  bool FontIsVariable() const;

  TFontContainer& FontContainer() const;
  TFontMaster& DefaultMaster() const;
  TFontMaster& MasterOrDefault(TFontMaster* aMaster) const;
  const TBaseLayer& LayerOrDefault(const TBaseLayer* aLayer) const;

 private:
  class TOptimizerView : public IAnchorStore {
   public:
    explicit TOptimizerView(const TGlyphAnchors& aOwner) : fOwner(&aOwner) {}
    const IAnchorSetSource* FindAnchorSet(const TGlyphContainer* aGlyph, const TAnchorClass* aClass,
                                          bool aMark) const override {
      return fOwner->FindAnchorSet(aGlyph, aClass, aMark);
    }
    const TAnchorClass* FindClass(TTextView aName) const override { return fOwner->fClasses->FindClass(aName); }
    bool FontIsVariable() const override { return fOwner->FontIsVariable(); }

   private:
    const TGlyphAnchors* fOwner;
  };

  TAnchorContainer& AppendContainer(TGlyphContainer& aGlyph);
  void DeleteContainer(int32_t aIndex);
  void CompactGlyph(const TGlyphContainer* aGlyph);
  void RebuildIndex();

  TOpenTypeFeatureSet* fFeatureSet;  // not owned
  TAnchorClassList* fClasses;        // not owned
  TObjectList<TAnchorContainer> fContainers;
  std::unordered_map<const TGlyphContainer*, TAnchorContainer*> fIndex;
  TOptimizerView fOptimizerView{*this};
};

}  // namespace glyphtide
