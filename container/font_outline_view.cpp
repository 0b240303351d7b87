/*
 * Answers the outlines' questions about the font by passing them on to the container, its masters
 * and its glyphs. Glyphs travel as opaque TObjectEx handles, which AsGlyph turns back into glyph
 * containers before use. A null handle or an object of another class leads to a neutral answer
 * such as null, -1, 0, false or an empty list, not to an error. The view keeps no state but the
 * font pointer, so the font must outlive it.
 */
#include "container/font_outline_view.h"

#include <typeinfo>

#include "container/complex_glyph_name.h"
#include "container/font_container.h"
#include "container/font_layout.h"
#include "outline/outline_metrics.h"
#include "variations/font_master.h"
#include "variations/font_master_reference_list.h"

namespace glyphtide {

namespace {

// Glyph handles are the font's glyphs: one of exactly that class is taken
// at once, without the cast's search of the class hierarchy.
const TGlyphContainer* AsGlyph(const TObjectEx* aGlyph) {
  // Must come first, since typeid on a dereferenced null pointer throws std::bad_typeid.
  if (aGlyph == nullptr) return nullptr;
  if (typeid(*aGlyph) == typeid(TGlyphContainer)) return static_cast<const TGlyphContainer*>(aGlyph);
  // Reached by classes derived from the glyph container, which are accepted, and by unrelated
  // objects, which give null.
  return dynamic_cast<const TGlyphContainer*>(aGlyph);
}

// The glyphs are the font's own; the view hands them out as constants.
TGlyphContainer* AsMutableGlyph(const TObjectEx* aGlyph) { return const_cast<TGlyphContainer*>(AsGlyph(aGlyph)); }

}  // namespace

int32_t TFontOutlineView::GlyphCount() const { return fFont->Count(); }

const TObjectEx* TFontOutlineView::GlyphAt(int32_t aIndex) const {
  // The index is tested before the lookup, so callers can probe any number and get null for one
  // outside the font.
  return fFont->ValidGlyphId(aIndex) ? fFont->Glyph(aIndex) : nullptr;
}

int32_t TFontOutlineView::GlyphIndexOf(const TObjectEx* aGlyph) const {
  const TGlyphContainer* glyph = AsGlyph(aGlyph);
  return glyph != nullptr ? glyph->GlyphIndex() : -1;
}

TText TFontOutlineView::GlyphNameOf(const TObjectEx* aGlyph) const {
  const TGlyphContainer* glyph = AsGlyph(aGlyph);
  return glyph != nullptr ? glyph->Name() : TText();
}

const TObjectEx* TFontOutlineView::GlyphByName(TTextView aName) const {
  TGlyphContainer* glyph = nullptr;
  // The out parameter is used only when the lookup reports success.
  return fFont->GlyphByName(aName, glyph) ? glyph : nullptr;
}

// Unlike LayerOutlineAt, this asks for an instance of the layer, so it can also answer where the
// glyph stores no layer of its own.
std::shared_ptr<const TOutlineBase> TFontOutlineView::OutlineAt(const TObjectEx* aGlyph,
                                                               const TBaseLayer* aLayer) const {
  const TGlyphContainer* glyph = AsGlyph(aGlyph);
  if (glyph == nullptr || aLayer == nullptr) return nullptr;
  std::shared_ptr<TLayerInstance> instance = glyph->Layers()->InstanceNeededEx(*aLayer);
  // The returned pointer addresses the outline but shares ownership of the whole instance. A plain
  // pointer to the outline would dangle once the local instance pointer is released.
  return std::shared_ptr<const TOutlineBase>(instance, &instance->Layer().Outline());
}

const TOutlineBase* TFontOutlineView::MainOutline(const TObjectEx* aGlyph) const {
  const TGlyphContainer* glyph = AsGlyph(aGlyph);
  return glyph != nullptr ? glyph->MainOutline() : nullptr;
}

// Looks only among the layers the glyph already has and creates nothing: null means there is no
// such layer. The pointer is borrowed from the glyph and must not be kept beyond the layer's life.
const TOutlineBase* TFontOutlineView::LayerOutlineAt(const TObjectEx* aGlyph, const TBaseLayer* aLayer) const {
  const TGlyphContainer* glyph = AsGlyph(aGlyph);
  if (glyph == nullptr || aLayer == nullptr) return nullptr;
  const TGlyphLayerMaster* layer = glyph->Layers()->FindByLayer(*aLayer);
  return layer != nullptr ? &layer->Outline() : nullptr;
}

// Cases go from cheap to costly: no default master gives 0, no layer gives the default master's
// angle, a primary master gives its own, and the rest go through MetricsNeeded.
double TFontOutlineView::ItalicAngle(const TBaseLayer* aLayer) const {
  TFontMasters& masters = fFont->FontMasters();
  const TFontMaster* main = masters.DefaultMaster();
  if (main == nullptr) return 0;
  if (aLayer == nullptr) return main->MetricsEx().ItalicAngle();
  // The order of the tests matters: AsMaster is reached only once IsMaster has confirmed the kind
  // of layer.
  if (aLayer->IsMaster() && aLayer->AsMaster().IsPrimary()) return aLayer->AsMaster().MetricsEx().ItalicAngle();
  return masters.MetricsNeeded(*aLayer)->MetricsEx().ItalicAngle();
}

bool TFontOutlineView::GlyphDeletePending(const TObjectEx* aGlyph) const {
  const TGlyphContainer* glyph = AsGlyph(aGlyph);
  return glyph != nullptr && glyph->IsDeletePending();
}

bool TFontOutlineView::GlyphMarkedUsedBy(const TObjectEx* aGlyph) const {
  const TGlyphContainer* glyph = AsGlyph(aGlyph);
  return glyph != nullptr && glyph->Flags().Contains(gfUsedBy);
}

bool TFontOutlineView::GlyphHasMemberChanges(const TObjectEx* aGlyph) const {
  const TGlyphContainer* glyph = AsGlyph(aGlyph);
  return glyph != nullptr && glyph->Layers()->HasMemberChanges();
}

void TFontOutlineView::AddGlyphMasters(const TObjectEx* aGlyph, TFontMasterReferenceList& aMasters) const {
  if (const TGlyphContainer* glyph = AsGlyph(aGlyph)) glyph->CollectMasters(aMasters);
}

TGlyphContainerStates TFontOutlineView::GlyphStates(const TObjectEx* aGlyph) const {
  const TGlyphContainer* glyph = AsGlyph(aGlyph);
  return glyph != nullptr ? glyph->States() : TGlyphContainerStates{};
}

// The vector belongs to the caller, but the outlines in it stay the glyph's; the pointers go stale
// when their layers are removed.
std::vector<const TOutlineBase*> TFontOutlineView::LayerOutlines(const TObjectEx* aGlyph) const {
  std::vector<const TOutlineBase*> outlines;
  if (const TGlyphContainer* glyph = AsGlyph(aGlyph))
    for (const auto& layer : *glyph->Layers()) outlines.push_back(&layer->Outline());
  return outlines;
}

// Visits the same outlines in the same order as LayerOutlines without building a vector. The
// visitor runs while the layers are being iterated, so it must not add or remove layers of this
// glyph.
void TFontOutlineView::ForEachLayerOutline(const TObjectEx* aGlyph,
                                           const std::function<void(const TOutlineBase&)>& aVisit) const {
  if (const TGlyphContainer* glyph = AsGlyph(aGlyph))
    for (const auto& layer : *glyph->Layers()) aVisit(layer->Outline());
}

bool TFontOutlineView::GlyphHasChangedDependancy(const TObjectEx* aGlyph) const {
  // The glyph is taken as mutable here, as in PositionGlyphMembers and GlyphPreferredCodePoint, so
  // these calls may alter it although the view's methods are const.
  TGlyphContainer* glyph = AsMutableGlyph(aGlyph);
  return glyph != nullptr && glyph->HasChangedDependancy();
}

bool TFontOutlineView::GlyphAutoAttach(const TObjectEx* aGlyph) const {
  const TGlyphContainer* glyph = AsGlyph(aGlyph);
  return glyph != nullptr && glyph->AutoAttach();
}

void TFontOutlineView::TransformGlyphAnchors(const TObjectEx* aGlyph, const TBaseLayer* aLayer,
                                             const TOutlineBase& aOutline, const TCM& aMatrix) const {
  const TGlyphContainer* glyph = AsGlyph(aGlyph);
  // Compares addresses, not contents: anchors move only if aOutline is the very outline stored for
  // this layer. Transforming a copy or an interpolated outline thus leaves the font's anchors
  // alone.
  if (glyph == nullptr || aLayer == nullptr || LayerOutlineAt(aGlyph, aLayer) != &aOutline) return;
  fFont->Layout().TransformAnchors(*glyph, *aLayer, aMatrix);
}

void TFontOutlineView::PositionGlyphMembers(const TObjectEx* aGlyph) const {
  if (TGlyphContainer* glyph = AsMutableGlyph(aGlyph)) glyph->DoPositionGlyphMembers();
}

double TFontOutlineView::GlyphHorDiff(const TObjectEx* aGlyph) const {
  const TGlyphContainer* glyph = AsGlyph(aGlyph);
  // A glyph may lack default metrics, so two separate nulls lead to the 0 below.
  const TOutlineMetrics* metrics = glyph != nullptr ? glyph->DefaultMetrics() : nullptr;
  return metrics != nullptr ? metrics->HorDiff() : 0;
}

int32_t TFontOutlineView::GlyphPreferredCodePoint(const TObjectEx* aGlyph) const {
  TGlyphContainer* glyph = AsMutableGlyph(aGlyph);
  return glyph != nullptr ? glyph->PreferredCodePoint() : -1;
}

// All or nothing: if one name cannot be added, the result is empty and not a partial ligature
// name. An empty list gives the same answer, so callers have to read empty text as no name. A
// single name is still parsed and comes back as GlyphName writes it.
TText TFontOutlineView::JoinLigatureNames(const std::vector<TText>& aNames) const {
  if (aNames.empty()) return {};
  TComplexGlyphName name(aNames.front());
  for (size_t i = 1; i < aNames.size(); ++i)
    if (!name.AddGlyph(aNames[i])) return {};
  return name.GlyphName();
}

}  // namespace glyphtide
