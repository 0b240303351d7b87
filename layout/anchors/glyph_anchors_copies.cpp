// Copying, merging and importing a master from another store; replacing a
// class; the order of containers and sets.
#include <vector>

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "layout/anchors/glyph_anchors.h"

namespace glyphtide {

namespace {

// This font's glyph for each source container, every index checked first.
std::vector<TGlyphContainer*> GlyphsByIndex(const TGlyphAnchors& aSource, const TGlyphAnchors& aTarget) {
  std::vector<TGlyphContainer*> glyphs;
  // Returns before the font is asked for, so an empty source needs none.
  if (aSource.Count() == 0) return glyphs;
  const TFontContainer& font = aTarget.FontContainer();
  glyphs.reserve(static_cast<size_t>(aSource.Count()));
  // Entry i belongs to source container i; Assign and Merge rely on this pairing.
  for (int32_t i = 0; i < aSource.Count(); ++i) glyphs.push_back(font.Glyph(aSource.Items(i).Glyph().GlyphIndex()));
  return glyphs;
}

}  // namespace

void TGlyphAnchors::CheckSourceGlyphs(const TGlyphAnchors& aSource) const {
  // The returned list is dropped; the call matters only for the error that an index outside the
  // font raises.
  if (&aSource != this) GlyphsByIndex(aSource, *this);
}

// The glyph and class checks run before Clear, so a source they refuse leaves the sets here as
// they were. The class list must already match the source's by position: a set whose class has id
// 3 there is bound to class 3 here, whatever its name.
void TGlyphAnchors::Assign(const TGlyphAnchors& aSource) {
  if (&aSource == this) return;
  const std::vector<TGlyphContainer*> glyphs = GlyphsByIndex(aSource, *this);
  // The ids serve as positions below, so they are renumbered before the first one is read.
  aSource.AnchorClasses().RebuildIds();
  for (int32_t i = 0; i < aSource.Count(); ++i)
    for (const TVarAnchorSet* set : aSource.Items(i).VarAnchorSetList())
      if (!set->AnchorClass()->IsCursive()) ClassById(set->AnchorClass()->Id());  // raises outside the list
  Clear();
  for (int32_t i = 0; i < aSource.Count(); ++i)
    AppendContainer(*glyphs[static_cast<size_t>(i)]).VarAnchorSetList().Assign(aSource.Items(i).VarAnchorSetList(), true);
}

void TGlyphAnchors::Merge(const TGlyphAnchors& aSource) {
  if (&aSource == this) return;
  const std::vector<TGlyphContainer*> glyphs = GlyphsByIndex(aSource, *this);
  for (int32_t i = 0; i < aSource.Count(); ++i) {
    TGlyphContainer& glyph = *glyphs[static_cast<size_t>(i)];
    const TVarAnchorSetList& source = aSource.Items(i).VarAnchorSetList();
    // A glyph without a container here takes over the source's sets whole, with classes bound by
    // name rather than by position.
    if (TAnchorContainer* container = ByGlyph(&glyph)) container->VarAnchorSetList().Merge(source);
    else AppendContainer(glyph).VarAnchorSetList().Assign(source, false);
  }
}

// Pairs glyphs by name, where Assign and Merge go by index, and skips names this font lacks.
// Classes are also found by name, except the entry/exit class, which each list holds separately.
void TGlyphAnchors::ImportMaster(TFontMaster* aDstMaster, const TGlyphAnchors& aSource, TFontMaster* aSrcMaster) {
  TFontMaster& dstMaster = MasterOrDefault(aDstMaster);
  const TBaseLayer& srcMaster = aSource.LayerOrDefault(aSrcMaster);
  // Sets already here get a layer for the master first, so those without a counterpart in the
  // source have one too.
  for (TAnchorContainer* container : fContainers)
    for (TVarAnchorSet* set : container->VarAnchorSetList()) set->AnchorsLayers().ForceMaster(dstMaster, false);
  TFontContainer& font = FontContainer();
  for (int32_t i = 0; i < aSource.Count(); ++i) {
    const TAnchorContainer& source = aSource.Items(i);
    TGlyphContainer* glyph = nullptr;
    if (!font.GlyphByName(source.Glyph().Name(), glyph)) continue;
    for (const TVarAnchorSet* sourceSet : source.VarAnchorSetList()) {
      TAnchorClass* anchorClass = sourceSet->AnchorClass()->IsCursive()
                                      ? &fClasses->EntryExitClass()
                                      : fClasses->ForceClass(sourceSet->AnchorClass()->Name());
      TVarAnchorSet& set = ForceAnchorSet(*glyph, anchorClass, sourceSet->Mark());
      const auto instance = sourceSet->AnchorsLayers().InstanceNeededEx(srcMaster);
      set.AnchorsLayers().ForceMaster(dstMaster, false).Anchors().Assign(instance->Layer().Anchors());
    }
  }
}

// Walks backwards so that Delete does not shift the sets still to be visited. The last set of each
// side survives: with base sets [To, From], the one at 1 is re-bound and kept, and the one at 0 is
// deleted, its anchors not merged.
void TGlyphAnchors::ReplaceAnchorClass(const TAnchorClass* aAnchorClassFrom, TAnchorClass* aAnchorClassTo) {
  for (TAnchorContainer* container : fContainers) {
    TVarAnchorSetList& sets = container->VarAnchorSetList();
    bool seenBase = false, seenMark = false;
    for (int32_t i = sets.Count() - 1; i >= 0; --i) {
      TVarAnchorSet* set = sets.Items(i);
      if (set->AnchorClass() == aAnchorClassFrom) set->SetAnchorClass(aAnchorClassTo);
      if (set->AnchorClass() != aAnchorClassTo) continue;
      bool& seen = set->Mark() ? seenMark : seenBase;
      if (seen) sets.Delete(i);
      seen = true;
    }
  }
}

// The hash index maps glyphs to container pointers, not to positions, so it stays valid after
// reordering.
void TGlyphAnchors::SortEx() {
  fContainers.Sort([](const TAnchorContainer* a, const TAnchorContainer* b) {
    return a->Glyph().GlyphIndex() < b->Glyph().GlyphIndex();
  });
  for (TAnchorContainer* container : fContainers) container->VarAnchorSetList().SortByAnchorClass();
}

}  // namespace glyphtide
