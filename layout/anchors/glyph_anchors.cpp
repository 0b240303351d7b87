/*
 * Stores the positioning anchors of a font's glyphs in nested levels: a container per glyph, in it
 * a set per anchor class and side (mark or base), in that a layer per master, and in that the
 * anchors by component index. fContainers holds the containers and fIndex finds them by glyph
 * address, so the two must change together. The Find methods give null where a level is missing,
 * while the Force methods create what is missing on the way down. Where a layer or master may be
 * null, null stands for the default master. Removing anchors, classes or masters ends in
 * compaction, which drops containers left empty and with them the pointers earlier lookups gave
 * out.
 */
#include "layout/anchors/glyph_anchors.h"

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "container/glyph_layer.h"
#include "container/glyph_layer_kinds.h"
#include "layout/model/feature_set.h"
#include "layout/model/master_layer_list.h"
#include "outline/anchor_selection.h"
#include "variations/font_master_reference_list.h"
#include "variations/font_masters.h"

namespace glyphtide {

namespace {

// The largest component index an anchor list takes.
constexpr int32_t kMaxComponentIndex = 0xFFFF;

}  // namespace

TGlyphAnchors::TGlyphAnchors(TOpenTypeFeatureSet* aFeatureSet, TAnchorClassList& aClasses)
    : fFeatureSet(aFeatureSet), fClasses(&aClasses) {}

TGlyphAnchors::~TGlyphAnchors() = default;

TAnchorClass* TGlyphAnchors::ClassById(int32_t aId) const {
  // The entry/exit class is not among the list's items, so -1 must be answered before Items is
  // asked. Other ids are taken as positions in the list.
  if (aId == -1) return &fClasses->EntryExitClass();
  return fClasses->Items(aId);
}

TFontContainer& TGlyphAnchors::FontContainer() const {
  // The result is a reference, so a store without a feature set or font has nothing to return and
  // must raise.
  if (fFeatureSet == nullptr || fFeatureSet->FontContainer() == nullptr)
    RaiseError(u"The glyph anchors belong to no font");
  return *fFeatureSet->FontContainer();
}

TFontMaster& TGlyphAnchors::DefaultMaster() const { return FeatureSetDefaultMaster(fFeatureSet); }

TFontMaster& TGlyphAnchors::MasterOrDefault(TFontMaster* aMaster) const {
  return aMaster ? *aMaster : DefaultMaster();
}

const TBaseLayer& TGlyphAnchors::LayerOrDefault(const TBaseLayer* aLayer) const {
  return aLayer ? *aLayer : DefaultMaster();
}

bool TGlyphAnchors::FontIsVariable() const {
  // Unlike FontContainer(), this answers false instead of raising when there is no feature set or
  // font.
  return fFeatureSet && fFeatureSet->FontContainer() && fFeatureSet->FontContainer()->IsVariable();
}

// Lookups

TAnchorContainer* TGlyphAnchors::ByGlyph(const TGlyphContainer* aGlyph) const {
  // The key is the glyph's address. An entry that outlived its container would hand out a dangling
  // pointer here, which is why each removal below erases it too. A null aGlyph finds nothing, as
  // only addresses of real glyphs are entered.
  const auto it = fIndex.find(aGlyph);
  return it == fIndex.end() ? nullptr : it->second;
}

bool TGlyphAnchors::FindByGlyph(const TGlyphContainer* aGlyph, TVarAnchorSetList*& aVarAnchorSetList) const {
  TAnchorContainer* container = ByGlyph(aGlyph);
  // Also set when nothing is found, so that the caller is not left with the list of an earlier
  // call.
  aVarAnchorSetList = container ? &container->VarAnchorSetList() : nullptr;
  return container != nullptr;
}

TVarAnchorSet* TGlyphAnchors::FindAnchorSet(const TGlyphContainer* aGlyph, const TAnchorClass* aAnchorClass,
                                            bool aMark) const {
  TAnchorContainer* container = ByGlyph(aGlyph);
  return container ? container->VarAnchorSetList().FindAnchorSet(aAnchorClass, aMark) : nullptr;
}

TVarAnchorSet* TGlyphAnchors::FindAnchorSet(const TBaseGlyphLayer& aGlyphLayer, int32_t aAnchorClassId,
                                            bool aMark) const {
  return FindAnchorSet(&aGlyphLayer.GlyphContainer(), ClassById(aAnchorClassId), aMark);
}

TVarAnchorSet* TGlyphAnchors::FindAnchorSetEntry(const TGlyphContainer* aGlyph) const {
  // The cursive entry is kept as the mark side of the entry/exit class and the exit as its base
  // side. The find, instance and force methods for entry and exit must agree on this flag, or
  // anchors written by one would be missed by another.
  return FindAnchorSet(aGlyph, &fClasses->EntryExitClass(), true);
}

TVarAnchorSet* TGlyphAnchors::FindAnchorSetExit(const TGlyphContainer* aGlyph) const {
  return FindAnchorSet(aGlyph, &fClasses->EntryExitClass(), false);
}

TOTGPOSAnchor* TGlyphAnchors::FindAnchor(const TGlyphContainer* aGlyph, const TAnchorClass* aAnchorClass, bool aMark,
                                         int32_t aComponentIndex, const TBaseLayer* aLayer) const {
  // Goes down from set to layer to component and stops with null at the first level that is
  // missing; nothing is created, so this can be called just to test for an anchor.
  TVarAnchorSet* set = FindAnchorSet(aGlyph, aAnchorClass, aMark);
  if (set == nullptr) return nullptr;
  const TVarAnchorLayerPrimary* layer = set->AnchorsLayers().FindByLayer(&LayerOrDefault(aLayer));
  return layer ? layer->Anchors().FindAnchor(aComponentIndex) : nullptr;
}

TOTGPOSAnchor* TGlyphAnchors::FindAnchor(const TGlyphContainer* aGlyph, int32_t aAnchorClassId, bool aMark,
                                         int32_t aComponentIndex, const TBaseLayer* aLayer) const {
  return FindAnchor(aGlyph, ClassById(aAnchorClassId), aMark, aComponentIndex, aLayer);
}

TOTGPOSAnchorList* TGlyphAnchors::FindBaseAnchors(const TGlyphContainer* aGlyph, const TAnchorClass* aAnchorClass,
                                                  const TBaseLayer* aLayer) const {
  TVarAnchorSet* set = FindAnchorSetBase(aGlyph, aAnchorClass);
  if (set == nullptr) return nullptr;
  TVarAnchorLayerPrimary* layer = set->AnchorsLayers().FindByLayer(&LayerOrDefault(aLayer));
  return layer ? &layer->Anchors() : nullptr;
}

TOTGPOSAnchor* TGlyphAnchors::FindEntry(const TGlyphContainer* aGlyph, const TBaseLayer* aLayer) const {
  // A cursive entry or exit is stored under component index 0.
  return FindAnchor(aGlyph, &fClasses->EntryExitClass(), true, 0, aLayer);
}

TOTGPOSAnchor* TGlyphAnchors::FindExit(const TGlyphContainer* aGlyph, const TBaseLayer* aLayer) const {
  return FindAnchor(aGlyph, &fClasses->EntryExitClass(), false, 0, aLayer);
}

bool TGlyphAnchors::GlyphHasMarkAnchors(const TGlyphContainer* aGlyph) const {
  TAnchorContainer* container = ByGlyph(aGlyph);
  return container && container->VarAnchorSetList().HasMarkAnchors();
}

std::unique_ptr<TVarAnchorLayerInstance> TGlyphAnchors::InstanceNeededEx(const TGlyphContainer* aGlyph,
                                                                         const TAnchorClass* aAnchorClass,
                                                                         bool aMark, const TBaseLayer& aLayer) const {
  if (TVarAnchorSet* set = FindAnchorSet(aGlyph, aAnchorClass, aMark))
    return set->AnchorsLayers().InstanceNeededEx(aLayer);
  // Without a set there is nothing to derive anchors from, so the caller gets a new instance made
  // for aLayer alone rather than null.
  return std::make_unique<TVarAnchorLayerInstance>(aLayer);
}

std::unique_ptr<TVarAnchorLayerInstance> TGlyphAnchors::InstanceNeededEntry(const TGlyphContainer* aGlyph,
                                                                            const TBaseLayer& aLayer) const {
  return InstanceNeededEx(aGlyph, &fClasses->EntryExitClass(), true, aLayer);
}

std::unique_ptr<TVarAnchorLayerInstance> TGlyphAnchors::InstanceNeededExit(const TGlyphContainer* aGlyph,
                                                                           const TBaseLayer& aLayer) const {
  return InstanceNeededEx(aGlyph, &fClasses->EntryExitClass(), false, aLayer);
}

void TGlyphAnchors::CollectMasters(const TGlyphContainer* aGlyph, TFontMasterReferenceList& aFontMasters) const {
  TAnchorContainer* container = ByGlyph(aGlyph);
  if (container == nullptr) return;
  for (const TVarAnchorSet* set : container->VarAnchorSetList()) set->AnchorsLayers().CollectMasters(aFontMasters);
}

// Works in two ways: with aAnchors null it is a yes/no test that returns at the first hit,
// otherwise it visits all the sets and records each anchor inside the rectangle.
bool TGlyphAnchors::AnchorsInRectangle(const TBaseGlyphLayer& aGlyphLayer, const TDoubleRect& aRect,
                                       TAnchorSelection* aAnchors) const {
  // Cleared before the early return, so a glyph without anchors leaves an empty selection and not
  // the previous one.
  if (aAnchors) aAnchors->Clear();
  TAnchorContainer* container = ByGlyph(&aGlyphLayer.GlyphContainer());
  if (container == nullptr) return false;
  TDoubleRect rect = aRect;
  // A rectangle dragged up or to the left has its edges swapped and would contain nothing; the
  // caller's own rectangle stays as it was.
  rect.NormalizeRect();
  bool result = false;
  for (const TVarAnchorSet* set : container->VarAnchorSetList()) {
    // The instance must outlive the loop below, because anchors refers into its layer.
    const auto instance = set->AnchorsLayers().InstanceNeededEx(*aGlyphLayer.BaseLayer());
    const TOTGPOSAnchorList& anchors = instance->Layer().Anchors();
    for (int32_t i = 0; i < anchors.Count(); ++i) {
      const TOTGPOSAnchor* anchor = anchors.Items(i);
      if (anchor->IsNULL() || !rect.Contains(TPoint{anchor->XCoord(), anchor->YCoord()})) continue;
      if (aAnchors == nullptr) return true;
      result = true;
      aAnchors->AddSelection(set->AnchorClass()->Id(), set->Mark(), i);
    }
  }
  return result;
}

// Creation

TAnchorContainer& TGlyphAnchors::AppendContainer(TGlyphContainer& aGlyph) {
  auto container = std::make_unique<TAnchorContainer>(*this, aGlyph);
  // The reference is taken before the move, which leaves the local pointer empty. The glyph must
  // not have a container yet: a second one would take over the index entry, and the first would
  // stay in fContainers out of ByGlyph's reach. ForceByGlyph looks before it calls this.
  TAnchorContainer& result = *container;
  fContainers.Add(std::move(container));
  fIndex[&aGlyph] = &result;
  return result;
}

TVarAnchorSetList& TGlyphAnchors::ForceByGlyph(TGlyphContainer& aGlyph) {
  if (TAnchorContainer* container = ByGlyph(&aGlyph)) return container->VarAnchorSetList();
  return AppendContainer(aGlyph).VarAnchorSetList();
}

TVarAnchorSet& TGlyphAnchors::ForceAnchorSet(TGlyphContainer& aGlyph, TAnchorClass* aAnchorClass, bool aMark) {
  // Tested before ForceByGlyph runs, so a refused call does not leave an empty container behind.
  if (aAnchorClass == nullptr) RaiseError(u"An anchor set needs an anchor class");
  return ForceByGlyph(aGlyph).ForceAnchorSet(aAnchorClass, aMark);
}

TVarAnchorSet& TGlyphAnchors::ForceAnchorSetEntry(TGlyphContainer& aGlyph) {
  return ForceAnchorSet(aGlyph, &fClasses->EntryExitClass(), true);
}

TVarAnchorSet& TGlyphAnchors::ForceAnchorSetExit(TGlyphContainer& aGlyph) {
  return ForceAnchorSet(aGlyph, &fClasses->EntryExitClass(), false);
}

TOTGPOSAnchorList& TGlyphAnchors::ForceAnchors(TGlyphContainer& aGlyph, TAnchorClass* aAnchorClass, bool aMark,
                                               TFontMaster* aMaster) {
  // The master is settled before the set is created, so a failure to find one would leave the
  // store as it was.
  TFontMaster& master = MasterOrDefault(aMaster);
  return ForceAnchorSet(aGlyph, aAnchorClass, aMark).AnchorsLayers().ForceMaster(master, false).Anchors();
}

TOTGPOSAnchor& TGlyphAnchors::ForceAnchor(TGlyphContainer& aGlyph, TAnchorClass* aAnchorClass, bool aMark,
                                          int32_t aComponentIndex, TFontMaster* aMaster) {
  // Also tested before any level is created. 65535 is still taken, 65536 raises.
  if (aComponentIndex < 0 || aComponentIndex > kMaxComponentIndex)
    RaiseError(u"Anchor component index %d outside 0 to 65535", {aComponentIndex});
  return ForceAnchors(aGlyph, aAnchorClass, aMark, aMaster).ForceAnchor(aComponentIndex);
}

TOTGPOSAnchor& TGlyphAnchors::ForceAnchor(const TGlyphLayerMaster& aGlyphLayer, TAnchorClass* aAnchorClass,
                                          bool aMark, int32_t aComponentIndex) {
  // The layer names its master read-only; the store keeps it as the font's master.
  auto& master = const_cast<TFontMaster&>(aGlyphLayer.Master());
  return ForceAnchor(aGlyphLayer.GlyphContainer(), aAnchorClass, aMark, aComponentIndex, &master);
}

TOTGPOSAnchor& TGlyphAnchors::ForceEntry(TGlyphContainer& aGlyph, TFontMaster* aLayer) {
  return ForceAnchor(aGlyph, &fClasses->EntryExitClass(), true, 0, aLayer);
}

TOTGPOSAnchor& TGlyphAnchors::ForceExit(TGlyphContainer& aGlyph, TFontMaster* aLayer) {
  return ForceAnchor(aGlyph, &fClasses->EntryExitClass(), false, 0, aLayer);
}

// Removal and cleaning

void TGlyphAnchors::Clear() {
  // The index goes first, so at no moment does it point at containers already freed.
  fIndex.clear();
  fContainers.Clear();
}

void TGlyphAnchors::DeleteContainer(int32_t aIndex) {
  // The key is read from the container itself, so the entry has to be erased while the container
  // still exists.
  fIndex.erase(&fContainers.Items(aIndex)->Glyph());
  fContainers.Delete(aIndex);
}

void TGlyphAnchors::DeleteByGlyph(const TGlyphContainer* aGlyph) {
  TAnchorContainer* container = ByGlyph(aGlyph);
  if (container) DeleteContainer(fContainers.IndexOf(container));
}

void TGlyphAnchors::DeleteMarkedGlyphs() {
  // The predicate erases the index entry while the container is still there to name its glyph,
  // then returns true to have it deleted. It asks the glyph for its pending mark, so this must run
  // before the marked glyphs themselves are destroyed.
  fContainers.DeleteIf([this](const TAnchorContainer* container) {
    if (!container->Glyph().IsDeletePending()) return false;
    fIndex.erase(&container->Glyph());
    return true;
  });
}

void TGlyphAnchors::CompactGlyph(const TGlyphContainer* aGlyph) {
  TAnchorContainer* container = ByGlyph(aGlyph);
  if (container == nullptr) return;
  container->VarAnchorSetList().Compact();
  // Compacting can leave no sets at all, and the container then goes as well. Callers must treat
  // pointers and references they hold to this glyph's sets, layers or anchors as invalid
  // afterwards.
  if (container->VarAnchorSetList().Empty()) DeleteByGlyph(aGlyph);
}

void TGlyphAnchors::CompactAll() {
  // Compaction comes first because it is what empties containers; the second pass then removes the
  // empty ones from the list and the index together.
  for (TAnchorContainer* container : fContainers) container->VarAnchorSetList().Compact();
  fContainers.DeleteIf([this](const TAnchorContainer* container) {
    if (!container->VarAnchorSetList().Empty()) return false;
    fIndex.erase(&container->Glyph());
    return true;
  });
}

void TGlyphAnchors::DeleteAnchor(TGlyphContainer& aGlyph, const TAnchorClass* aAnchorClass, bool aMark,
                                 int32_t aComponentIndex, const TBaseLayer* aActiveLayer) {
  TVarAnchorSet* set = FindAnchorSet(&aGlyph, aAnchorClass, aMark);
  TVarAnchorLayerPrimary* layer = set ? set->AnchorsLayers().FindByLayer(&LayerOrDefault(aActiveLayer)) : nullptr;
  // With no set or no such layer the glyph is left alone and gets no change notice.
  if (layer == nullptr) return;
  layer->Anchors().DeleteAnchor(aComponentIndex);
  // This may destroy set and layer, so neither may be used below. The glyph is told last, when the
  // store is already in its final state; it is told even if the layer had no anchor at
  // aComponentIndex.
  CompactGlyph(&aGlyph);
  aGlyph.AnchorsChanged();
}

void TGlyphAnchors::DeleteClassReferences(const TAnchorClass* aClass) {
  for (TAnchorContainer* container : fContainers) container->VarAnchorSetList().DeleteClassReferences(aClass);
  // Empty containers are swept after the loop, not inside it, since deleting from fContainers
  // would disturb the iteration.
  CompactAll();
}

void TGlyphAnchors::DeleteMaster(const TFontMaster* aFontMaster) {
  for (TAnchorContainer* container : fContainers) container->VarAnchorSetList().DeleteMaster(aFontMaster);
  CompactAll();
}

void TGlyphAnchors::DeleteVarLayers() {
  // Unlike DeleteMaster, no compaction follows, so the containers themselves stay in place.
  for (TAnchorContainer* container : fContainers) container->VarAnchorSetList().DeleteVarLayers();
}

void TGlyphAnchors::RemoveInheritedAnchors(const TGlyphContainer* aGlyph) {
  TAnchorContainer* container = ByGlyph(aGlyph);
  if (container == nullptr) return;
  for (const TVarAnchorSet* set : container->VarAnchorSetList()) set->AnchorsLayers().RemoveInheritedAnchors();
  // Sets that held only inherited anchors may now be empty. The container may be deleted here, so
  // it must not be touched afterwards.
  CompactGlyph(aGlyph);
}

// Masters, flags and geometry

void TGlyphAnchors::ForceDefault(TFontMaster* aMaster) {
  // Settled once before the loop, so that all glyphs are given the same master.
  TFontMaster& master = MasterOrDefault(aMaster);
  for (TAnchorContainer* container : fContainers) container->VarAnchorSetList().ForceDefault(master);
}

void TGlyphAnchors::ForceIntersections() {
  for (TAnchorContainer* container : fContainers) container->VarAnchorSetList().ForceIntersections();
}

void TGlyphAnchors::Reinterpolate(TFontMaster* aFontMaster) {
  TFontMaster& master = MasterOrDefault(aFontMaster);
  for (TAnchorContainer* container : fContainers)
    for (TVarAnchorSet* set : container->VarAnchorSetList()) set->AnchorsLayers().Reinterpolate(master);
}

void TGlyphAnchors::ClearInternalFlags() const {
  // Being const covers the store's own list and index, not what the containers hold: this method
  // and the const ones below do change the sets, layers or anchors.
  for (const TAnchorContainer* container : fContainers) container->VarAnchorSetList().ClearInternalFlags();
}

void TGlyphAnchors::ClearReferences() const {
  for (const TAnchorContainer* container : fContainers) container->VarAnchorSetList().ClearReferences();
}

void TGlyphAnchors::ReferenceAnchor(const TGlyphContainer* aGlyph, const TAnchorClass* aAnchorClass, bool aMark,
                                    int32_t aComponentIndex) const {
  // A missing set is passed over and not created, so marking references does not grow the store.
  if (TVarAnchorSet* set = FindAnchorSet(aGlyph, aAnchorClass, aMark))
    set->AnchorsLayers().ReferenceAnchor(aComponentIndex);
}

void TGlyphAnchors::LockAnchors(const TGlyphContainer* aGlyph, bool aLock) const {
  TAnchorContainer* container = ByGlyph(aGlyph);
  if (container == nullptr) return;
  for (const TVarAnchorSet* set : container->VarAnchorSetList()) set->AnchorsLayers().LockAnchors(aLock);
}

void TGlyphAnchors::TransMatrix(const TGlyphContainer* aGlyph, const TBaseLayer* aLayer, const TCM& aMatrix) const {
  TAnchorContainer* container = ByGlyph(aGlyph);
  if (container == nullptr) return;
  // Looked up only after the container test, so a glyph without anchors does not need a default
  // master.
  const TBaseLayer& layer = LayerOrDefault(aLayer);
  for (const TVarAnchorSet* set : container->VarAnchorSetList())
    if (const TVarAnchorLayerPrimary* own = set->AnchorsLayers().FindByLayer(&layer))
      own->Anchors().TransMatrix(aMatrix);
}

void TGlyphAnchors::ValidateSelection(const TGlyphContainer& aGlyph, const TBaseLayer* aLayer) const {
  TAnchorSelection& selection = aGlyph.AnchorSelection();
  // Runs from the end because Delete(i) shifts the later items down; going forward would skip the
  // item after each deleted one.
  for (int32_t i = selection.Count() - 1; i >= 0; --i) {
    const TAnchorSelectionItem& item = selection.Items(i);
    // The range is tested first because FindAnchor hands the index on to the class list unchecked.
    // With 3 classes, -1 (entry/exit) and 0 to 2 pass, while -2 and 3 drop the item without a
    // lookup.
    const bool known = item.AnchorClassIndex == -1 || (item.AnchorClassIndex >= 0 &&
                                                       item.AnchorClassIndex < fClasses->Count());
    // An item also goes when its anchor no longer exists on this layer or is not valid. item
    // refers into the selection, so it must not be read after the deletion.
    if (!known || !TOTGPOSAnchor::IsValid(FindAnchor(&aGlyph, item.AnchorClassIndex, item.Mark,
                                                     item.ComponentIndex, aLayer)))
      selection.Delete(i);
  }
}

}  // namespace glyphtide
