// The anchor container of a glyph, its set list and the set.
#include "container/glyph_container.h"
#include "fontdata/font_stream.h"
#include "fontdata/stream_bytes.h"
#include "layout/anchors/glyph_anchors.h"
#include "variations/font_masters.h"

namespace glyphtide {

// TVarAnchorSet

TVarAnchorSet::TVarAnchorSet(TVarAnchorSetList& aParent, TAnchorClass* aAnchorClass, bool aMark)
    : fParent(&aParent),
      fMark(aMark),
      fAnchorsLayers(std::make_unique<TVarAnchorLayers>(aParent.Parent().FeatureSet())),
      fAnchorClass(aAnchorClass) {}

// Entry and exit anchors share one cursive class, so the mark flag alone tells them apart: set
// means entry, clear means exit. A set without a class is treated as an ordinary base or mark set.
TAnchorType TVarAnchorSet::AnchorType() const {
  if (fAnchorClass != nullptr && fAnchorClass->IsCursive()) return fMark ? atEntry : atExit;
  return fMark ? atMark : atBase;
}

TText TVarAnchorSet::AnchorClassTypeName() const {
  switch (AnchorType()) {
    case atEntry: return u"Entry";
    case atExit: return u"Exit";
    case atBase: return u"Base";
    case atMark: return u"Mark";
  }
  // Reached only with a value outside the four enumerators. The switch has no default, so a
  // compiler can still warn when a new type is added.
  return TText();
}

// Gives nil when the set has no layer for aLayer. The anchor stays owned by its layer and may be a
// placeholder, so callers have to check IsNULL as well.
TOTGPOSAnchor* TVarAnchorSet::FindAnchor(int32_t aIndex, const TBaseLayer* aLayer) const {
  const TVarAnchorLayerPrimary* layer = fAnchorsLayers->FindByLayer(aLayer);
  return layer ? layer->Anchors().Items(aIndex) : nullptr;
}

// Only a base set on a ligature needs an anchor per component. Mark, entry and exit sets need one
// even when the glyph is a ligature.
int32_t TVarAnchorSet::UsedAnchorCount() const {
  const TGlyphContainer& glyph = fParent->Parent().Glyph();
  if (AnchorType() == atBase && glyph.OTTypeUsed() == gotLigature) return glyph.LigaCompCountUsed();
  return 1;
}

// Class id, mark byte, then the layers. The entry/exit id -1 passes through the unsigned cast as
// FF FF FF FF. The set must have a class here, since its id is read without a check.
void TVarAnchorSet::SaveToProjectStream(TStream& aStream) const {
  stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(fAnchorClass->Id()));
  WriteBoolean(aStream, fMark);
  fAnchorsLayers->SaveToProjectStream(aStream);
}

// Nil if there are no masters, no default master, or no layer of this set for it. The other
// default methods rely on this one check.
const TVarAnchorLayerPrimary* TVarAnchorSet::DefaultLayer() const {
  const TFontMasters* masters = fAnchorsLayers->FontMasters();
  const TFontMaster* master = masters ? masters->DefaultMaster() : nullptr;
  return master ? fAnchorsLayers->FindByLayer(master) : nullptr;
}

bool TVarAnchorSet::HasDefaultLayer() const { return DefaultLayer() != nullptr; }

// Placeholders count too: a set with a real anchor only at component 3 reports 4.
int32_t TVarAnchorSet::DefaultAnchorCount() const {
  const TVarAnchorLayerPrimary* layer = DefaultLayer();
  return layer ? layer->Anchors().Count() : 0;
}

// On false aX and aY are left as they were, so callers must not read them without checking the
// result.
bool TVarAnchorSet::DefaultAnchor(int32_t aIndex, int16_t& aX, int16_t& aY) const {
  const TVarAnchorLayerPrimary* layer = DefaultLayer();
  TOTGPOSAnchor* anchor = nullptr;
  if (layer == nullptr || !layer->Anchors().ValidAnchor(aIndex, anchor)) return false;
  aX = anchor->XCoord();
  aY = anchor->YCoord();
  return true;
}

// A source of another type is never the same. Between two sets only the layers are compared, not
// the class or the mark side.
bool TVarAnchorSet::SameEx(const IAnchorSetSource& aOther) const {
  const auto* other = dynamic_cast<const TVarAnchorSet*>(&aOther);
  return other != nullptr && fAnchorsLayers->SameEx(*other->fAnchorsLayers);
}

// TVarAnchorSetList

TVarAnchorSet* TVarAnchorSetList::FindAnchorSet(const TAnchorClass* aAnchorClass, bool aMark) const {
  // Classes are compared by address, so two classes with the same name stay distinct. If a pair
  // occurs twice, the first set in the list wins.
  for (TVarAnchorSet* set : *this)
    if (set->AnchorClass() == aAnchorClass && set->Mark() == aMark) return set;
  return nullptr;
}

// Going through this method keeps one set per class and side; AppendAnchorSet does not look for an
// existing one.
TVarAnchorSet& TVarAnchorSetList::ForceAnchorSet(TAnchorClass* aAnchorClass, bool aMark) {
  if (TVarAnchorSet* set = FindAnchorSet(aAnchorClass, aMark)) return *set;
  return AppendAnchorSet(aAnchorClass, aMark);
}

TVarAnchorSet& TVarAnchorSetList::AppendAnchorSet(TAnchorClass* aAnchorClass, bool aMark) {
  auto set = std::make_unique<TVarAnchorSet>(*this, aAnchorClass, aMark);
  // The reference is taken before the move, which leaves the local pointer null. The set itself
  // stays at its heap address, so the reference remains good.
  TVarAnchorSet& result = *set;
  Add(std::move(set));
  return result;
}

// Entry sets also have the mark flag set, so the test goes by type and leaves them out.
bool TVarAnchorSetList::HasMarkAnchors() const {
  for (const TVarAnchorSet* set : *this)
    if (set->AnchorType() == atMark) return true;
  return false;
}

void TVarAnchorSetList::Compact() {
  // Runs from the end so that a deletion shifts only sets already visited. Each set is compacted
  // before the test, since it may become empty only then.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    Items(i)->AnchorsLayers().Compact();
    if (Items(i)->AnchorsLayers().Empty()) Delete(i);
  }
}

// Removes the base and the mark set alike. The list may end up empty, and its container is left to
// the caller.
void TVarAnchorSetList::DeleteClassReferences(const TAnchorClass* aClass) {
  DeleteIf([aClass](const TVarAnchorSet* set) { return set->AnchorClass() == aClass; });
}

void TVarAnchorSetList::DeleteLayer(const TBaseLayer* aBaseLayer) {
  for (TVarAnchorSet* set : *this) {
    TVarAnchorLayers& layers = set->AnchorsLayers();
    layers.DeleteIf([aBaseLayer](const TVarAnchorLayerPrimary* layer) { return &layer->Master() == aBaseLayer; });
  }
  // Sets that lost their last layer above are dropped here.
  Compact();
}

// Unlike DeleteLayer this does not compact, so a set left without layers stays in the list until
// Compact runs.
void TVarAnchorSetList::DeleteMaster(const TFontMaster* aFontMaster) {
  for (TVarAnchorSet* set : *this) set->AnchorsLayers().DeleteMaster(aFontMaster);
}

void TVarAnchorSetList::DeleteVarLayers() {
  for (TVarAnchorSet* set : *this) set->AnchorsLayers().DeleteVarLayers();
}

void TVarAnchorSetList::ForceDefault(TFontMaster& aMaster) {
  for (TVarAnchorSet* set : *this) set->AnchorsLayers().ForceDefault(aMaster);
}

void TVarAnchorSetList::ForceIntersections() {
  for (TVarAnchorSet* set : *this) set->AnchorsLayers().ForceIntersections();
}

// Can be const because the list holds pointers: the list stays the same while the sets behind it
// change.
void TVarAnchorSetList::ClearReferences() const {
  for (TVarAnchorSet* set : *this) set->AnchorsLayers().ClearReferences();
}

void TVarAnchorSetList::ClearInternalFlags() const {
  for (TVarAnchorSet* set : *this) set->AnchorsLayers().ClearInternalFlags();
}

// An existing set of the same class and side has its layers replaced, not merged.
void TVarAnchorSetList::CopySet(const TVarAnchorSet& aSource, bool aByPosition) {
  TAnchorClassList& classes = fParent->Owner().AnchorClasses();
  const TAnchorClass* sourceClass = aSource.AnchorClass();
  TAnchorClass* anchorClass = nullptr;
  // The cursive class is handled first because its id -1 is no position in the class list.
  if (sourceClass->IsCursive()) anchorClass = &classes.EntryExitClass();
  else if (aByPosition) anchorClass = classes.Items(sourceClass->Id());
  else anchorClass = classes.ForceClass(sourceClass->Name());
  ForceAnchorSet(anchorClass, aSource.Mark()).AnchorsLayers().Assign(aSource.AnchorsLayers());
}

// Copying onto itself has to stop before Clear, which would destroy the source. By position, the
// class lists of both sides must already agree in order, since a source id is used directly as an
// index.
void TVarAnchorSetList::Assign(const TVarAnchorSetList& aSource, bool aByPosition) {
  if (&aSource == this) return;
  Clear();
  for (const TVarAnchorSet* source : aSource) CopySet(*source, aByPosition);
}

// Classes are bound by name and created when absent. Sets that only the target has are kept.
void TVarAnchorSetList::Merge(const TVarAnchorSetList& aSource) {
  if (&aSource == this) return;
  for (const TVarAnchorSet* source : aSource) CopySet(*source, false);
}

// Entry and exit sets come first with id -1. The two sides of one class compare equal, so this
// comparison does not fix their order.
void TVarAnchorSetList::SortByAnchorClass() {
  Sort([](const TVarAnchorSet* a, const TVarAnchorSet* b) { return a->AnchorClass()->Id() < b->AnchorClass()->Id(); });
}

void TVarAnchorSetList::SaveToProjectStream(TStream& aStream) const {
  stream_bytes::WriteLittleEndian<4>(aStream, static_cast<uint32_t>(Count()));
  for (const TVarAnchorSet* set : *this) set->SaveToProjectStream(aStream);
}

// TAnchorContainer

TAnchorContainer::TAnchorContainer(TGlyphAnchors& aOwner, TGlyphContainer& aGlyph)
    : fOwner(&aOwner), fGlyph(&aGlyph), fVarAnchorSetList(std::make_unique<TVarAnchorSetList>(*this)) {}

TOpenTypeFeatureSet* TAnchorContainer::FeatureSet() const { return fOwner->FeatureSet(); }

// TVarAnchorSetRefList

bool TVarAnchorSetRefList::SameEx(const TVarAnchorSetRefList& aOther) const {
  // The comparison is by position: the same sets in another order are not the same list.
  if (Count() != aOther.Count()) return false;
  for (int32_t i = 0; i < Count(); ++i) {
    const TVarAnchorSet* mine = Values()[static_cast<size_t>(i)];
    const TVarAnchorSet* theirs = aOther.Values()[static_cast<size_t>(i)];
    // Two empty places match; an empty place against a set does not.
    if (mine == nullptr && theirs == nullptr) continue;
    if (mine == nullptr || theirs == nullptr || !mine->AnchorsLayers().SameEx(theirs->AnchorsLayers())) return false;
  }
  return true;
}

}  // namespace glyphtide
