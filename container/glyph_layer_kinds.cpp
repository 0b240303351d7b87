/*
 * Implements the layer kinds that hold a glyph's outline at a master, at another location or for
 * one request. Compatibility issues are cached in the layer but computed through the owning list,
 * which compares each layer with the default master. Selections are shared in the same spirit:
 * compatible masters and intermediate layers use the default master's selection. TLayerInstance
 * ties the kinds together by lending an existing master layer or owning an interpolated one.
 * Changes to a master's outline flow through OutlineChanged, which drops cached data and notifies
 * the list.
 */
#include "container/glyph_layer_kinds.h"

#include <algorithm>

#include "container/glyph_container.h"
#include "container/glyph_layer_selection.h"
#include "container/glyph_layers.h"
#include "variations/font_master.h"

namespace glyphtide {

// --- TGlyphLayerNew

TGlyphLayerNew::TGlyphLayerNew(TGlyphLayers& aOwner) : TBaseGlyphLayer(aOwner) {}

// The mask is built with a reference to this layer, so it is released while the other members
// still exist. In the default order it would go after the fields declared below it.
TGlyphLayerNew::~TGlyphLayerNew() { fMask.reset(); }

TOutlineData& TGlyphLayerNew::Mask() const {
  // Even a read through this const method creates the mask, after which HasMask is true although
  // the mask is empty. Test HasMask or fMask first where that matters.
  if (!fMask) fMask = std::make_unique<TOutlineData>(*const_cast<TGlyphLayerNew*>(this));
  return *fMask;
}

TInterpolationIssues TGlyphLayerNew::CompatibilityIssues() const {
  // Lets the list refresh the cached field before it is read; the field alone may be out of date.
  Owner().CalcInterpolationIssues();
  return fCompatibilityIssues;
}

TInterpolationIssuesExtended TGlyphLayerNew::CompatibilityIssuesExtended() const {
  Owner().CalcInterpolationIssuesExtended();
  return fCompatibilityIssuesExtended;
}

// Without a default master there is nothing to match, so the layer counts as having incompatible
// outlines. The default master itself has no issues.
TInterpolationIssues TGlyphLayerNew::CalcCompatibilityIssues(const TGlyphLayerMaster* aDefault) {
  if (aDefault == nullptr)
    fCompatibilityIssues = {lciOutlines};
  else if (aDefault == this)
    fCompatibilityIssues = {};
  else
    fCompatibilityIssues = Outline().Elements().Compatible(aDefault->Outline().Elements());
  return fCompatibilityIssues;
}

TInterpolationIssuesExtended TGlyphLayerNew::CalcCompatibilityIssuesExtended(const TGlyphLayerMaster* aDefault) {
  fCompatibilityIssuesExtended = {};
  // Reads the basic issues, so CalcCompatibilityIssues must have run first. If the outlines do not
  // match at all, no details are worked out.
  if (fCompatibilityIssues.Contains(lciOutlines)) return fCompatibilityIssuesExtended;
  if (aDefault != nullptr && aDefault != this)
    fCompatibilityIssuesExtended = Outline().Elements().CompatibleEx(aDefault->Outline().Elements());
  return fCompatibilityIssuesExtended;
}

// Just these four issues rule out compatibility; a layer with other issues still counts as
// compatible.
bool TGlyphLayerNew::CompatibleOutlines() const {
  const TInterpolationIssues issues = CompatibilityIssues();
  return !issues.Contains(lciOutlines) && !issues.Contains(lciOutlineContourFlavour) &&
         !issues.Contains(lciOutlineNodeType) && !issues.Contains(lciOutlineGlyphMatrix);
}

void TGlyphLayerNew::CopyToMask(bool aAdd) {
  TOutlineElements& mask = MaskOutline().Elements();
  if (!aAdd) MaskOutline().Clear();
  const TOutlineElements& main = Outline().Elements();
  const TGlyphLayerSelection* selection = Selection();
  if (selection == nullptr || selection->ElementSelection().Empty()) {
    mask.AddElements(main);
    return;
  }
  const TElementSelection& chosen = selection->ElementSelection();
  // The selection may belong to the default master, whose outline can have more elements than this
  // one, so each index is checked against this outline.
  for (int32_t i = 0; i < chosen.Count(); ++i)
    if (main.ValidIndex(chosen[i])) mask.AddElement(*main[chosen[i]]);
}

void TGlyphLayerNew::ClearMask() {
  if (fMask) MaskOutline().Clear();
}

// The outline objects change places, so the cached interpolator goes too.
void TGlyphLayerNew::SwapWithMask() {
  Main().SwapOutline(Mask());
  // The selected indices referred to the elements that have just moved into the mask.
  OwnSelection().Clear();
  // OutlineChanged is called with the layer, not its outline, as sender, so a master would not
  // drop the cached interpolator there. It has to be done here.
  Owner().InvalidateInstance();
  OutlineChanged(this);
}

void TGlyphLayerNew::DecomposeComponentsMarkedForDeletion() {
  Outline().DecomposeComponentsMarkedForDeletion();
  // Decomposing replaces elements, so stored indices would no longer fit.
  if (HasOwnSelection()) OwnSelection().ClearElementSelection();
  if (fMask) MaskOutline().DecomposeComponentsMarkedForDeletion();
}

void TGlyphLayerNew::SetHasMemberRemoveHinting() {
  std::vector<const TGlyphLayerNew*> visited;
  SetHasMemberRemoveHinting(visited);
}

// Every layer is visited once, so members that refer to each other end.
void TGlyphLayerNew::SetHasMemberRemoveHinting(std::vector<const TGlyphLayerNew*>& aVisited) {
  if (std::find(aVisited.begin(), aVisited.end(), this) != aVisited.end()) return;
  aVisited.push_back(this);
  const TOutlineElements& elements = Outline().Elements();
  for (int32_t i = 0; i < elements.Count(); ++i) {
    const TOutlineComponent* component = elements[i]->AsComponent();
    const auto* glyph = component ? dynamic_cast<const TGlyphContainer*>(component->Component().fGlyph) : nullptr;
    // The member is looked up at this layer's own location; if its glyph has no layer there, it is
    // skipped.
    TGlyphLayerMaster* layer = glyph ? glyph->Layers()->FindByLayer(*BaseLayer()) : nullptr;
    if (layer == nullptr) continue;
    // The member is settled before its states are read, so the flag climbs through nesting. If A
    // uses B and B uses C, and C has lsRemoveHinting, B gets lsHasMemberRemoveHinting first and A
    // then gets it from B.
    layer->SetHasMemberRemoveHinting(aVisited);
    if (layer->States().Contains(lsRemoveHinting) || layer->States().Contains(lsHasMemberRemoveHinting))
      DoStateChange({lsHasMemberRemoveHinting}, {});
  }
}

// --- TGlyphLayerMaster

TGlyphLayerMaster::TGlyphLayerMaster(TGlyphLayers& aOwner, const TFontMaster& aMaster)
    : TGlyphLayerNew(aOwner), fMaster(&aMaster) {}

TGlyphLayerMaster::~TGlyphLayerMaster() = default;

const TBaseLayer* TGlyphLayerMaster::BaseLayer() const { return fMaster; }

void TGlyphLayerMaster::OutlineChanged(const TObjectEx* aSender) {
  // Cached interpolation data is dropped only if the outline itself reports the change and the
  // layer is not being interpolated. The steps below run for any sender.
  if (aSender == Main().Outline() && !States().Contains(lsInterpolating)) Owner().InvalidateInstance();
  InvalidateIssues();
  SelectionBoundingBoxes().Invalidate();
  DoStateChange({lsOutlineChanged}, {});
  Owner().Changed();
}

void TGlyphLayerMaster::MarkOutlineChanged(const TObjectEx*) { DoStateChange({lsOutlineChanged}, {}); }

void TGlyphLayerMaster::SelectionChanged() {
  // A layer with mismatched outlines refreshes only its own boxes. Otherwise the selection may be
  // shared, so the boxes of the whole list are dropped.
  if (CompatibilityIssues().Contains(lciOutlines))
    SelectionBoundingBoxes().Invalidate();
  else
    Owner().InvalidateSelectionBoxes();
  DoStateChange({lsSelectionChanged}, {});
}

// When the layers are compatible, an index means the same element in each master, so all use the
// default master's selection. Otherwise each master keeps its own.
TGlyphLayerSelection* TGlyphLayerMaster::Selection() const {
  const TGlyphLayerMaster* main = Owner().DefaultMaster();
  if (main != nullptr && main != this && Owner().CompatibleLayers()) return &main->OwnSelection();
  return &OwnSelection();
}

// --- TGlyphLayerIntermediate

TGlyphLayerIntermediate::TGlyphLayerIntermediate(TGlyphLayers& aOwner, const TVarTuple& aTuple)
    : TGlyphLayerNew(aOwner), fLayer(std::make_unique<TLayerInterpolated>(aTuple)) {}

TGlyphLayerIntermediate::~TGlyphLayerIntermediate() = default;

void TGlyphLayerIntermediate::SelectionChanged() {
  Owner().InvalidateSelectionBoxes();
  DoStateChange({lsSelectionChanged}, {});
}

// Returns null when there is no default master, so callers must check.
TGlyphLayerSelection* TGlyphLayerIntermediate::Selection() const {
  const TGlyphLayerMaster* main = Owner().DefaultMaster();
  return main != nullptr ? &main->OwnSelection() : nullptr;
}

// --- TLayerInstance

TLayerInstance::TLayerInstance(TGlyphLayers& aGlyphLayers, const TBaseLayer& aLayer) {
  // Only an enabled layer may borrow an existing one; a disabled layer is interpolated even if a
  // master sits at its location. A borrowed layer must outlive this instance.
  if (aLayer.Enabled()) fLayer = aGlyphLayers.FindByLayer(aLayer);
  if (fLayer != nullptr) return;
  fOwnedLayer = std::make_unique<TGlyphLayerInterpolated>(aGlyphLayers, aLayer.Tuple());
  fLayer = fOwnedLayer.get();
  // Without any layers there is nothing to interpolate from, and the new layer is left as
  // constructed.
  if (!aGlyphLayers.Empty()) aGlyphLayers.InterpolateLayer(*fOwnedLayer);
}

TLayerInstance::~TLayerInstance() = default;

// --- TGlyphLayerList

void TGlyphLayerList::SortLogical() {
  // A stable sort keeps layers that compare equal in their earlier order.
  std::stable_sort(begin(), end(), [](const TBaseGlyphLayer* a, const TBaseGlyphLayer* b) {
    return a->BaseLayer()->Compare(*b->BaseLayer()) < 0;
  });
}

}  // namespace glyphtide
