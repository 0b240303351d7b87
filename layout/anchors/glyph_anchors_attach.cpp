// What composite positioning calls after placing a member: the composite
// takes over the anchors the member brings; and the choice of the mark
// class two glyphs share.
#include "container/glyph_container.h"
#include "container/glyph_layer_kinds.h"
#include "container/glyph_layers.h"
#include "layout/anchors/glyph_anchors.h"

namespace glyphtide {

namespace {

// The copy every helper makes: the source marked as used by another glyph,
// the target unlocked, overwritten, moved and marked as inherited.
void CopyAttachedAnchor(TOTGPOSAnchor& aSource, TOTGPOSAnchor& aTarget, double aOffsetX, double aOffsetY) {
  // Move works on the coordinates Assign has just copied, so it has to follow it. As the target is
  // overwritten each time, repeated calls do not add up: a source at (100, 700) with offset (250,
  // 0) gives (350, 700) on the first call and on the second.
  aSource.UsedByOther();
  aTarget.Lock(false);
  aTarget.Assign(aSource);
  aTarget.Move(aOffsetX, aOffsetY);
  aTarget.AutoAttached();
}

}  // namespace

// Shifts component numbers as well as coordinates: source component i lands on aComponentIndex +
// i, so a member with two base anchors placed at component 1 fills components 1 and 2 of the
// composite. Mark and cursive sets are passed over.
void TGlyphAnchors::AssignKnownBaseMarks(const TGlyphContainer* aGlyphFrom, TGlyphContainer& aGlyphTo,
                                         int32_t aComponentIndex, double aOffsetX, double aOffsetY,
                                         TFontMaster* aMaster) {
  TAnchorContainer* from = ByGlyph(aGlyphFrom);
  // A glyph is not taken as its own source, since ForceAnchor below could then change the sets
  // being looped over.
  if (from == nullptr || aGlyphFrom == &aGlyphTo) return;
  TFontMaster& master = MasterOrDefault(aMaster);
  for (const TVarAnchorSet* set : from->VarAnchorSetList()) {
    if (set->AnchorType() != atBase) continue;
    // The instance has to outlive the inner loop, because anchors refers into its layer.
    const auto instance = set->AnchorsLayers().InstanceNeededEx(master);
    const TOTGPOSAnchorList& anchors = instance->Layer().Anchors();
    for (int32_t i = 0; i < anchors.Count(); ++i) {
      TOTGPOSAnchor* source = anchors.Items(i);
      // A placeholder is skipped but still uses up its index, so later components keep their
      // numbers.
      if (source->IsNULL()) continue;
      TOTGPOSAnchor& target = ForceAnchor(aGlyphTo, set->AnchorClass(), false, aComponentIndex + i, &master);
      CopyAttachedAnchor(*source, target, aOffsetX, aOffsetY);
    }
  }
}

void TGlyphAnchors::AssignKnownCursiveExit(const TGlyphContainer* aGlyphFrom, TGlyphContainer& aGlyphTo,
                                           double aOffsetX, double aOffsetY, TFontMaster* aLayer) {
  TVarAnchorSet* set = FindAnchorSetExit(aGlyphFrom);
  if (set == nullptr || aGlyphFrom == &aGlyphTo) return;
  TFontMaster& master = MasterOrDefault(aLayer);
  const auto instance = set->AnchorsLayers().InstanceNeededEx(master);
  TOTGPOSAnchor* source = nullptr;
  // ForceExit is reached only after ValidAnchor succeeds, so a source without a usable first exit
  // anchor adds nothing to the composite.
  if (instance->Layer().Anchors().ValidAnchor(0, source))
    CopyAttachedAnchor(*source, ForceExit(aGlyphTo, &master), aOffsetX, aOffsetY);
}

// Works on the entry side as AssignKnownCursiveExit does on the exit side; an entry anchor already
// on aGlyphTo is overwritten.
void TGlyphAnchors::AssignKnownCursiveEntry(const TGlyphContainer* aGlyphFrom, TGlyphContainer& aGlyphTo,
                                            double aOffsetX, double aOffsetY, TFontMaster* aLayer) {
  TVarAnchorSet* set = FindAnchorSetEntry(aGlyphFrom);
  if (set == nullptr || aGlyphFrom == &aGlyphTo) return;
  TFontMaster& master = MasterOrDefault(aLayer);
  const auto instance = set->AnchorsLayers().InstanceNeededEx(master);
  TOTGPOSAnchor* source = nullptr;
  if (instance->Layer().Anchors().ValidAnchor(0, source))
    CopyAttachedAnchor(*source, ForceEntry(aGlyphTo, &master), aOffsetX, aOffsetY);
}

// For each layer of aGlyphTo, the mark anchor of aGlyphFrom is paired with base anchor
// aComponentIndex of the same class, and their difference moves the mark's own base anchors. These
// then become the composite's base anchors at that component, for further marks to attach to.
void TGlyphAnchors::AssignKnownMarkMarksCool(const TGlyphContainer* aGlyphFrom, TGlyphContainer& aGlyphTo,
                                             TAnchorClass* aAnchorClass, int32_t aComponentIndex) {
  TAnchorContainer* from = ByGlyph(aGlyphFrom);
  if (from == nullptr || aGlyphFrom == &aGlyphTo) return;
  for (const auto& glyphLayer : *aGlyphTo.Layers()) {
    auto& master = const_cast<TFontMaster&>(glyphLayer->Master());
    const auto markInstance = InstanceNeededEx(aGlyphFrom, aAnchorClass, true, master);
    const auto baseInstance = InstanceNeededEx(&aGlyphTo, aAnchorClass, false, master);
    TOTGPOSAnchor* markAnchor = nullptr;
    TOTGPOSAnchor* baseAnchor = nullptr;
    if (!markInstance->Layer().Anchors().ValidAnchor(0, markAnchor) ||
        !baseInstance->Layer().Anchors().ValidAnchor(aComponentIndex, baseAnchor))
      continue;
    // Taken before the loop, which may overwrite this very base anchor when aGlyphFrom also has a
    // base set of aAnchorClass.
    const TPoint offset = baseAnchor->Diff(*markAnchor);
    for (const TVarAnchorSet* set : from->VarAnchorSetList()) {
      if (set->AnchorType() != atBase) continue;
      const auto instance = set->AnchorsLayers().InstanceNeededEx(master);
      TOTGPOSAnchor* source = nullptr;
      if (!instance->Layer().Anchors().ValidAnchor(0, source)) continue;
      TOTGPOSAnchor& target = ForceAnchor(aGlyphTo, set->AnchorClass(), false, aComponentIndex, &master);
      CopyAttachedAnchor(*source, target, offset.X, offset.Y);
    }
  }
}

TAnchorClass* TGlyphAnchors::GetBestMarkAnchorClass(int32_t /*aMasterCodePoint*/, TGlyphContainer* aGlyphBase,
                                                    TGlyphContainer* aGlyphMark) {
  if (aGlyphBase == nullptr || aGlyphMark == nullptr) return nullptr;
  if (ByGlyph(aGlyphBase) == nullptr || ByGlyph(aGlyphMark) == nullptr) return nullptr;
  // Compacting can take a container away, so both are looked up and tested again afterwards
  // instead of reusing the first lookups.
  CompactGlyph(aGlyphBase);
  CompactGlyph(aGlyphMark);
  TAnchorContainer* base = ByGlyph(aGlyphBase);
  TAnchorContainer* mark = ByGlyph(aGlyphMark);
  if (base == nullptr || mark == nullptr) return nullptr;
  TAnchorClassRefs candidates;
  for (const TVarAnchorSet* markSet : mark->VarAnchorSetList()) {
    if (markSet->AnchorType() != atMark) continue;
    for (const TVarAnchorSet* baseSet : base->VarAnchorSetList())
      if (baseSet->AnchorType() == atBase && baseSet->AnchorClass() == markSet->AnchorClass())
        candidates.push_back(baseSet->AnchorClass());
  }
  if (candidates.empty()) return nullptr;
  SortByImportance(candidates);
  // The classes are the font's own; the scratch list only reads them.
  return const_cast<TAnchorClass*>(candidates.front());
}

// Prefers a class the glyph has on both sides. With base sets A and B and a mark set B, the result
// is B for both. Without such a pair the last base class stays in AnchorClassBase and
// AnchorClassMark keeps its default.
TMarkAnchorClasses TGlyphAnchors::GetMarkAnchorClassesFallback(const TGlyphContainer* aGlyph) const {
  TMarkAnchorClasses result;
  TAnchorContainer* container = ByGlyph(aGlyph);
  if (container == nullptr) return result;
  const TVarAnchorSetList& sets = container->VarAnchorSetList();
  for (const TVarAnchorSet* set : sets) {
    if (set->AnchorType() != atBase) continue;
    result.AnchorClassBase = set->AnchorClass();
    if (sets.FindAnchorSet(set->AnchorClass(), true) != nullptr) {
      result.AnchorClassMark = set->AnchorClass();
      break;
    }
  }
  return result;
}

}  // namespace glyphtide
