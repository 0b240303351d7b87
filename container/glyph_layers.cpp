/*
 * Owns a glyph's master layers and answers questions that span them: look-up by master or
 * location, compatibility, change states, tags and members. New layers can be filled by an
 * interpolator that is built on demand from the existing layers and cached until
 * InvalidateInstance drops it. Compatibility results are cached too, behind three flags that
 * Changed() raises again. Work that alters outlines across all layers therefore usually ends by
 * dropping the interpolator. Many queries go to the default layer, for which another layer can
 * stand in.
 */
#include "container/glyph_layers.h"

#include <new>

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "container/glyph_layer_selection.h"
#include "container/member_glyphs.h"
#include "foundation/member_structure_epoch.h"
#include "geometry/geometry_types.h"
#include "outline/outline_issues.h"
#include "variations/font_master.h"
#include "variations/font_master_reference_list.h"

namespace glyphtide {

TGlyphLayers::TGlyphLayers(TGlyphContainer& aGlyph) : fGlyph(&aGlyph) {}

TGlyphLayers::~TGlyphLayers() {
  // The interpolator may refer to layers, so it goes first. Emptying the list in the body keeps
  // fSlotUsed alive while the deleters write to it.
  fInterpolator.reset();
  while (!fItems.empty()) fItems.pop_back();
  MemberStructureChanged();
}

// For callers that cannot work without a font; it raises instead of handing back null.
TFontContainer& TGlyphLayers::Font() const {
  TFontContainer* font = fGlyph->FontContainer();
  if (font == nullptr) RaiseError(u"The glyph belongs to no font");
  return *font;
}

TGlyphLayerMaster& TGlyphLayers::Items(int32_t aIndex) const {
  if (aIndex < 0 || aIndex >= Count()) RaiseIndexOutOfRange(aIndex);
  return *fItems[static_cast<size_t>(aIndex)];
}

// Removing a layer drops the interpolator, which may hold it.
void TGlyphLayers::Clear() {
  InvalidateInstance();
  while (!fItems.empty()) fItems.pop_back();
  MemberStructureChanged();
}

void TGlyphLayers::Delete(int32_t aIndex) {
  // Called only for its range check, so a bad index raises before anything is dropped.
  Items(aIndex);
  InvalidateInstance();
  fItems.erase(fItems.begin() + aIndex);
  MemberStructureChanged();
}

// --- look-up

TGlyphLayerMaster* TGlyphLayers::FindDefaultMaster() const {
  TGlyphLayerMaster* standIn = nullptr;
  for (const auto& layer : fItems) {
    if (layer->Ignore()) continue;
    if (layer->Master().IsDefault()) return layer.get();
    if (standIn == nullptr) standIn = layer.get();
  }
  return standIn;
}

TOutlineBase* TGlyphLayers::MainOutline() const {
  TGlyphLayerMaster* layer = DefaultMaster();
  return layer != nullptr ? &layer->Outline() : nullptr;
}

TOutlineMetrics* TGlyphLayers::DefaultMetrics() const {
  TGlyphLayerMaster* layer = DefaultMaster();
  return layer != nullptr ? &layer->Metrics() : nullptr;
}

TGlyphLayerMaster* TGlyphLayers::FindByMaster(const TFontMaster& aMaster) const {
  for (const auto& layer : fItems)
    if (&layer->Master() == &aMaster) return layer.get();
  return nullptr;
}

// A master is matched by identity, any other location by equal tuple coordinates, so an instance
// placed exactly on a master finds that master's layer.
TGlyphLayerMaster* TGlyphLayers::FindByLayer(const TBaseLayer& aLayer) const {
  if (aLayer.IsMaster()) return FindByMaster(aLayer.AsMaster());
  for (const auto& layer : fItems)
    if (layer->Master().Tuple().Equals(aLayer.Tuple())) return layer.get();
  return nullptr;
}

// Compares addresses, not coordinates: an equal but separate location object gives -1.
int32_t TGlyphLayers::IndexByLayer(const TBaseLayer& aLayer) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (fItems[static_cast<size_t>(i)]->BaseLayer() == &aLayer) return i;
  return -1;
}

// --- adding and removing

void TGlyphLayers::TLayerDeleter::operator()(TGlyphLayerMaster* aLayer) const {
  // A null slot owner marks a layer from the heap. A layer in fSlot was built by placement new, so
  // only its destructor may run; delete would release memory that was never allocated on its own.
  if (fSlotOwner == nullptr) {
    delete aLayer;
    return;
  }
  aLayer->~TGlyphLayerMaster();
  // Freed only after the destructor has finished, so the slot is never on offer while its old
  // object still exists.
  fSlotOwner->fSlotUsed = false;
}

// One layer at a time lives inside this object and the others on the heap. With three masters
// added in turn, the first takes fSlot and two are allocated; once the first is deleted, the next
// layer made takes the slot, whatever its position in the list.
TGlyphLayers::TOwnedLayer TGlyphLayers::MakeLayer(const TFontMaster& aMaster) {
  if (fSlotUsed) return TOwnedLayer(new TGlyphLayerMaster(*this, aMaster));
  TOwnedLayer layer(new (fSlot) TGlyphLayerMaster(*this, aMaster), TLayerDeleter{this});
  // Set after construction, so a constructor that throws leaves the slot free.
  fSlotUsed = true;
  return layer;
}

// Takes ownership. The returned reference is to the layer itself, not to the list entry, so it
// survives growth of fItems. Callers follow up with Changed() themselves, which lets
// ForceIntersections add many layers and report once.
TGlyphLayerMaster& TGlyphLayers::Append(TOwnedLayer aLayer) {
  if (fItems.empty()) InvalidateCompatibility();
  fItems.push_back(std::move(aLayer));
  MemberStructureChanged();
  return *fItems.back();
}

TGlyphLayers::TOwnedLayer TGlyphLayers::NewLayer(const TFontMaster& aMaster, bool aInterpolate) {
  TOwnedLayer layer = MakeLayer(aMaster);
  // The layer is not in the list yet, so it cannot serve as a source for its own interpolation. In
  // an empty list there is nothing to interpolate from and it stays as constructed.
  if (aInterpolate && !fItems.empty()) InterpolateLayer(*layer);
  return layer;
}

TGlyphLayerMaster& TGlyphLayers::AddMaster(const TFontMaster& aFontMaster) {
  TGlyphLayerMaster& layer = Append(MakeLayer(aFontMaster));
  Changed();
  return layer;
}

TGlyphLayerMaster& TGlyphLayers::ForceMaster(const TFontMaster& aMaster, bool aInterpolate) {
  // An existing layer is returned untouched; aInterpolate matters only for a new one.
  if (TGlyphLayerMaster* existing = FindByMaster(aMaster)) return *existing;
  TGlyphLayerMaster& layer = Append(NewLayer(aMaster, aInterpolate));
  Changed();
  return layer;
}

// Gives every master of the font a layer. The interpolator built for the first gap is reused for
// the following ones, as Append does not drop it.
void TGlyphLayers::ForceIntersections() {
  const TFontMasters& masters = Font().FontMasters();
  for (const auto& master : masters)
    if (FindByMaster(*master) == nullptr) Append(NewLayer(*master, true));
  Changed();
}

TGlyphLayerMaster& TGlyphLayers::Reinterpolate(const TFontMaster& aMaster) {
  TGlyphLayerMaster* layer = FindByMaster(aMaster);
  if (layer == nullptr) {
    TGlyphLayerMaster& added = Append(NewLayer(aMaster, true));
    Changed();
    return added;
  }
  // Restores the flag on every way out, including an exception from the interpolation.
  struct TClearIgnore {
    TGlyphLayerMaster& fLayer;
    ~TClearIgnore() { fLayer.SetIgnore(false); }
  } clearIgnore{*layer};
  // While ignored, the layer is passed over by FindDefaultMaster, so its old outline does not act
  // as the reference. If it is the default itself, the first other layer stands in.
  layer->SetIgnore(true);
  // Anything cached so far was worked out with this layer included and has to go before
  // generating.
  InvalidateInstance();
  InvalidateCompatibility();
  InterpolateLayer(*layer);
  // The interpolator just used was built while the layer was ignored, so later requests must not
  // find it.
  InvalidateInstance();
  return *layer;
}

void TGlyphLayers::DeleteMaster(const TFontMaster& aFontMaster) {
  // Runs backwards because Delete shifts the later entries down; going forwards would skip the
  // layer after each removal.
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (&fItems[static_cast<size_t>(i)]->Master() == &aFontMaster) Delete(i);
  InvalidateInstance();
}

void TGlyphLayers::DeleteVarLayers() {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (!fItems[static_cast<size_t>(i)]->Master().IsDefault()) Delete(i);
}

// Keeps the layer of the given master by identity, whether or not that master is flagged as
// default.
void TGlyphLayers::DeleteVarLayers(const TFontMaster& aDefaultMaster) {
  for (int32_t i = Count() - 1; i >= 0; --i)
    if (&fItems[static_cast<size_t>(i)]->Master() != &aDefaultMaster) Delete(i);
}

void TGlyphLayers::ForceDecomposedInstances(const TFontMasterReferenceList& aMasters) {
  if (aMasters.Count() == 0) return;
  // Add the missing layers first, while the existing ones still have their components, and then
  // decompose old and new alike. ForceMaster may grow fItems, so this loop runs over the master
  // list instead.
  for (int32_t i = 0; i < aMasters.Count(); ++i) ForceMaster(*aMasters.Items(i), true);
  for (const auto& layer : fItems) layer->Decompose();
  InvalidateInstance();
}

void TGlyphLayers::DecomposedComponentsMarkedForDeletion() {
  // Masters are gathered in a pass of their own, because adding layers while iterating over fItems
  // would invalidate the iterators.
  TFontMasterReferenceList masters;
  for (const auto& layer : fItems) layer->Outline().NeedsSimplification(masters, false);
  for (int32_t i = 0; i < masters.Count(); ++i) ForceMaster(*masters.Items(i), true);
  for (const auto& layer : fItems) layer->DecomposeComponentsMarkedForDeletion();
}

// --- instances and interpolation

std::unique_ptr<TLayerInstance> TGlyphLayers::InstanceNeededEx(const TBaseLayer& aLayer) {
  return std::make_unique<TLayerInstance>(*this, aLayer);
}

IGlyphLayerInterpolator& TGlyphLayers::Interpolator() {
  ForceInterpolator();
  return *fInterpolator;
}

void TGlyphLayers::ForceInterpolator() {
  if (fInterpolator) return;
  // Issues are brought up to date before the interpolator is created from the layers.
  CalcInterpolationIssues();
  auto interpolator = CreateGlyphLayerInterpolator(Font().VariationAxes(), *this);
  interpolator->Prepare();
  // Stored only after Prepare() succeeds, so an exception leaves no half-prepared interpolator in
  // the cache.
  fInterpolator = std::move(interpolator);
}

void TGlyphLayers::InterpolateLayer(TGlyphLayerNew& aLayer) { Interpolator().Generate(aLayer); }

void TGlyphLayers::InvalidateInstance() { fInterpolator.reset(); }

// --- compatibility

bool TGlyphLayers::CompatibleLayers() {
  CalcCompatibleLayers();
  return fCompatibleLayers;
}

TInterpolationIssues TGlyphLayers::InterpolationIssues() {
  CalcInterpolationIssues();
  return fInterpolationIssues;
}

TInterpolationIssuesExtended TGlyphLayers::InterpolationIssuesExtended() {
  CalcInterpolationIssuesExtended();
  return fInterpolationIssuesExtended;
}

bool TGlyphLayers::AllowMakeCompatible() {
  // Needs two layers and a reference layer. The extended issues are worked out only when the plain
  // ones are empty.
  return Count() >= 2 && DefaultMaster() != nullptr &&
         (!InterpolationIssues().Empty() || !InterpolationIssuesExtended().Empty());
}

void TGlyphLayers::InvalidateCompatibility() {
  fCalcCompatibleLayers = fCalcInterpolationIssues = fCalcInterpolationIssuesExtended = true;
}

void TGlyphLayers::CalcCompatibleLayers() {
  if (!fCalcCompatibleLayers) return;
  fCalcCompatibleLayers = false;
  // An empty list counts as compatible; the first layer that does not fit settles the answer.
  fCompatibleLayers = true;
  for (const auto& layer : fItems) {
    if (!layer->CompatibleOutlines()) {
      fCompatibleLayers = false;
      break;
    }
  }
}

void TGlyphLayers::CalcInterpolationIssues() {
  if (!fCalcInterpolationIssues) return;
  fCalcInterpolationIssues = false;
  fInterpolationIssues = {};
  // Each layer is compared with the same reference, which is null when every layer is ignored.
  const TGlyphLayerMaster* main = DefaultMaster();
  for (const auto& layer : fItems) fInterpolationIssues += layer->CalcCompatibilityIssues(main);
}

void TGlyphLayers::CalcInterpolationIssuesExtended() {
  if (!fCalcInterpolationIssuesExtended) return;
  // The plain issues are refreshed before the extended ones are gathered.
  CalcInterpolationIssues();
  fCalcInterpolationIssuesExtended = false;
  fInterpolationIssuesExtended = {};
  const TGlyphLayerMaster* main = DefaultMaster();
  for (const auto& layer : fItems) fInterpolationIssuesExtended += layer->CalcCompatibilityIssuesExtended(main);
}

// --- states

void TGlyphLayers::Changed() {
  fStates.Include(lsOutlineChanged);
  InvalidateCompatibility();
}

TLayerStates TGlyphLayers::CalcCombinedStates() {
  TLayerStates result = fStates;
  for (const auto& layer : fItems) result += layer->States();
  // A layer may carry lsOutlineChanged without Changed() having run here, so the cached
  // compatibility results are dropped at this point as well.
  if (result.Contains(lsOutlineChanged)) InvalidateCompatibility();
  return result;
}

void TGlyphLayers::ResetStates() {
  fStates.Clear();
  for (const auto& layer : fItems) layer->DoStateChange({}, layer->States());
}

// --- members and their glyphs

bool TGlyphLayers::UsesGlyph(int32_t aGlyphIndex) const {
  for (const auto& layer : fItems)
    if (layer->Outline().UsesGlyph(aGlyphIndex)) return true;
  return false;
}

bool TGlyphLayers::ContainsScaledComponent() const {
  for (const auto& layer : fItems)
    if (layer->Outline().ContainsScaledComponent()) return true;
  return false;
}

// Crossing members count too: the intersecting elements leave pairs of
// members out.
bool TGlyphLayers::ContainsOverlappingComponents() const {
  for (const auto& layer : fItems) {
    // Only composites can have overlapping members, so the issues of other layers are not
    // requested.
    if (!layer->Outline().HasComposites()) continue;
    TOutlineIssues& issues = layer->Issues();
    if (!issues.IntersectingElements().Empty() || !issues.IntersectingComponents().Empty()) return true;
  }
  return false;
}

bool TGlyphLayers::HasLinkedMetricsExpressions() const {
  for (const auto& layer : fItems)
    for (const TExpressionDestination side : {edLSB, edRSB, edAW, edTSB, edBSB, edAH})
      if (layer->Metrics().HasEffectiveExpression(side)) return true;
  return false;
}

void TGlyphLayers::ClearInvalidExpressions() {
  for (const auto& layer : fItems) layer->Metrics().ClearInvalidExpressions();
}

// Every layer is asked, even after a hit. The mask is looked at only where HasMask() says there is
// one.
bool TGlyphLayers::HasComponentsMarkedForDeletion() const {
  bool result = false;
  for (const auto& layer : fItems) {
    if (layer->Outline().HasComponentsMarkedForDeletion()) result = true;
    if (layer->HasMask() && layer->MaskOutline().HasComponentsMarkedForDeletion()) result = true;
  }
  return result;
}

// Stops at the first layer that says yes, so on true aMasters holds nothing from the layers after
// it.
bool TGlyphLayers::NeedsSimplification(TFontMasterReferenceList& aMasters, bool aAllMembers) const {
  aMasters.Clear();
  for (const auto& layer : fItems)
    if (layer->Outline().NeedsSimplification(aMasters, aAllMembers)) return true;
  return false;
}

namespace {

// Asks every member glyph of the layer's outline (none skipped).
bool MembersHaveChanges(TGlyphLayerMaster& aLayer) {
  bool changed = false;
  // The call stands left of the || so that a hit already found cannot short-circuit it away.
  ForEachMemberGlyph(aLayer.Outline(),
                     [&changed](TGlyphContainer& aGlyph) { changed = aGlyph.HasMemberChanges() || changed; });
  return changed;
}

}  // namespace

bool TGlyphLayers::HasMemberChanges() const {
  bool result = false;
  for (const auto& layer : fItems) {
    if (layer->States().Contains(lsOutlineChanged)) result = true;
    if (MembersHaveChanges(*layer)) {
      // Not a pure query despite the const: a change in a member glyph is passed on to the outline
      // that uses it. There is no early return, so later layers are notified too.
      layer->Outline().Changed();
      result = true;
    }
  }
  return result;
}

bool TGlyphLayers::HasChangedDependancy() const {
  for (const auto& layer : fItems)
    if (layer->Outline().HasChangedDependancy()) return true;
  return false;
}

TGlyphContainerStates TGlyphLayers::HasChangingDependancy() const {
  TGlyphContainerStates states;
  for (const auto& layer : fItems) states = states + layer->Outline().HasChangingDependancy();
  return states;
}

// --- forwards

void TGlyphLayers::Decompose() {
  for (const auto& layer : fItems) layer->Decompose();
  // The cached interpolator was prepared from the outlines before they were decomposed.
  InvalidateInstance();
}

void TGlyphLayers::DecomposeHybrids() {
  for (const auto& layer : fItems) layer->DecomposeHybrids();
  InvalidateInstance();
}

void TGlyphLayers::ForceSupportedComponents() {
  for (const auto& layer : fItems) layer->ForceSupportedComponents();
  InvalidateInstance();
}

void TGlyphLayers::FlattenComponents() {
  for (const auto& layer : fItems) layer->FlattenComponents();
  InvalidateInstance();
}

void TGlyphLayers::RemoveOverlap() {
  for (const auto& layer : fItems) layer->RemoveOverlap();
  InvalidateInstance();
}

void TGlyphLayers::DeleteOpenContours() {
  for (const auto& layer : fItems) layer->DeleteOpenContours();
}

void TGlyphLayers::DeleteSinglePointContours() {
  for (const auto& layer : fItems) layer->DeleteSinglePointContours();
}

void TGlyphLayers::PreventSelectionOutOfBounds() {
  for (const auto& layer : fItems) layer->PreventSelectionOutOfBounds();
}

void TGlyphLayers::ResetComposites() {
  for (const auto& layer : fItems) layer->ResetComposites();
}

void TGlyphLayers::ResetControlPointContour() {
  for (const auto& layer : fItems) layer->SelectionBoundingBoxes().ResetControlPointContour();
}

void TGlyphLayers::InvalidateValidationIssues() {
  for (const auto& layer : fItems) layer->InvalidateIssues();
}

void TGlyphLayers::InvalidateSelectionBoxes() {
  for (const auto& layer : fItems) layer->SelectionBoundingBoxes().Invalidate();
}

// The colour selection belongs to the glyph, so a change concerns all its layers, not just one.
void TGlyphLayers::ColorSelectionChanged() {
  for (const auto& layer : fItems) layer->SelectionChanged();
}

void TGlyphLayers::ClearTags() {
  for (const auto& layer : fItems) layer->TagObject().SetTagType(ttNone);
}

bool TGlyphLayers::HasTags() const {
  for (const auto& layer : fItems)
    if (layer->TagObject().TagType() != ttNone) return true;
  return false;
}

// True only when every layer has a tag and all colours agree. aColor is written along the way:
// with red then blue it returns false and leaves red in aColor, so use it only on true.
bool TGlyphLayers::SameTagColor(TAlphaColor& aColor) const {
  if (fItems.empty()) return false;
  for (size_t i = 0; i < fItems.size(); ++i) {
    const TTagObject& tag = fItems[i]->TagObject();
    if (tag.TagType() == ttNone) return false;
    if (i > 0 && tag.TagColor() != aColor) return false;
    aColor = tag.TagColor();
  }
  return true;
}

// --- what the glyph asks of its default layer

bool TGlyphLayers::DefaultHasOutlines() const {
  const TOutlineBase* outline = MainOutline();
  return outline != nullptr && outline->HasOutlines();
}

bool TGlyphLayers::DefaultIsNotEmpty() const {
  const TOutlineBase* outline = MainOutline();
  return outline != nullptr && !outline->IsEmpty();
}

// Lists members in element order, once per use, so a glyph placed twice appears twice. Components
// that resolve to no glyph container are left out.
std::vector<TGlyphContainer*> TGlyphLayers::DefaultCompositeMembers() const {
  std::vector<TGlyphContainer*> result;
  const TOutlineBase* outline = MainOutline();
  if (outline == nullptr) return result;
  const TOutlineElements& elements = outline->Elements();
  for (int32_t i = 0; i < elements.Count(); ++i) {
    const TOutlineComponent* component = elements[i]->AsComponent();
    const TGlyphContainer* glyph = component ? AsGlyphContainer(component->Component().fGlyph) : nullptr;
    if (glyph != nullptr) result.push_back(const_cast<TGlyphContainer*>(glyph));
  }
  return result;
}

// Zero can mean either a zero width or that there is no default layer.
double TGlyphLayers::DefaultAdvanceWidth() const {
  const TOutlineMetrics* metrics = DefaultMetrics();
  return metrics != nullptr ? metrics->ValueAW() : 0;
}

bool TGlyphLayers::MasterIsNotEmpty(const TFontMaster& aMaster) const {
  const TGlyphLayerMaster* layer = FindByMaster(aMaster);
  return layer != nullptr && !layer->Outline().IsEmpty();
}

void TGlyphLayers::CopyMasterFrom(const TFontMaster& aMaster, const TGlyphLayers& aSource,
                                  const TFontMaster& aSourceMaster, int aTagIndex) {
  TGlyphLayerMaster* layer = FindByMaster(aMaster);
  const TGlyphLayerMaster* source = aSource.FindByMaster(aSourceMaster);
  // Does nothing, and reports nothing, when either side has no layer for its master; a missing
  // target layer is not created.
  if (layer == nullptr || source == nullptr) return;
  layer->CopyFrom(*source);
  // Applied after the copy, so that it replaces whatever tag came with the source. A negative
  // index leaves the tag as CopyFrom left it.
  if (aTagIndex >= 0) layer->TagObject().SetTagIndex(aTagIndex);
}

// Gives -1 without a layer, a value that CopyMasterFrom takes as no index to set.
int TGlyphLayers::MasterTagIndex(const TFontMaster& aMaster) const {
  const TGlyphLayerMaster* layer = FindByMaster(aMaster);
  return layer != nullptr ? layer->TagObject().TagIndex() : -1;
}

}  // namespace glyphtide
