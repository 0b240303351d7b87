/*
 * Presents a glyph's layers to the glyph variations through their own interfaces.
 * TGlyphVariationLayers forwards questions to the layer list and wraps layers in views. Views of
 * the glyph's existing layers are lent ones, made on first use and kept in fViews, whereas
 * NewLayerAt hands out a view that owns a new interpolated layer.
 */
#include "container/glyph_variation_layers.h"

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "container/glyph_layers.h"

namespace glyphtide {

// --- TGlyphLayerVariationView

TGlyphLayerVariationView::TGlyphLayerVariationView(std::unique_ptr<TGlyphLayerInterpolated> aLayer)
    : fOwned(std::move(aLayer)), fLayer(fOwned.get()) {}

// Defined here because the header only declares TGlyphLayerInterpolated, and deleting fOwned needs
// the complete type.
TGlyphLayerVariationView::~TGlyphLayerVariationView() = default;

TOutlineBase& TGlyphLayerVariationView::Outline() const { return fLayer->Outline(); }
TOutlineMetrics& TGlyphLayerVariationView::Metrics() const { return fLayer->Metrics(); }
const TVarTuple& TGlyphLayerVariationView::Location() const { return fLayer->BaseLayer()->Tuple(); }
void TGlyphLayerVariationView::DuplicateDefault() { fLayer->DuplicateDefaultOutline_C111(); }

void TGlyphLayerVariationView::SetInterpolating(bool aValue) {
  // The first set names the states to enter, the second those to leave.
  if (aValue) fLayer->DoStateChange({lsInterpolating}, {});
  else fLayer->DoStateChange({}, {lsInterpolating});
}

// --- TGlyphVariationLayers

TGlyphVariationLayers::~TGlyphVariationLayers() = default;

TGlyphLayerVariationView& TGlyphVariationLayers::ViewOf(TBaseGlyphLayer& aLayer) {
  // A new layer gets an empty entry that the next line fills. The map holds pointers, so
  // references to views stay valid as it grows.
  std::unique_ptr<TGlyphLayerVariationView>& view = fViews[&aLayer];
  if (!view || &view->Layer() != &aLayer) view = std::make_unique<TGlyphLayerVariationView>(aLayer);
  return *view;
}

TOutlineBase* TGlyphVariationLayers::DefaultOutline() const {
  TGlyphLayerMaster* layer = fLayers->DefaultMaster();
  // Without a default master layer the result is nullptr, which callers must expect from all three
  // default getters.
  return layer ? &layer->Outline() : nullptr;
}

TOutlineMetrics* TGlyphVariationLayers::DefaultMetrics() const {
  TGlyphLayerMaster* layer = fLayers->DefaultMaster();
  return layer ? &layer->Metrics() : nullptr;
}

const TFontMaster* TGlyphVariationLayers::DefaultFontMaster() const {
  TGlyphLayerMaster* layer = fLayers->DefaultMaster();
  return layer ? &layer->Master() : nullptr;
}

int32_t TGlyphVariationLayers::GlyphIndex() const { return fLayers->GlyphObject().GlyphIndex(); }
TText TGlyphVariationLayers::GlyphName() const { return fLayers->GlyphObject().Name(); }

int32_t TGlyphVariationLayers::AxisCount() const {
  TFontContainer* font = fLayers->GlyphObject().FontContainer();
  // A glyph outside a font counts as having no axes.
  return font ? font->VariationAxes().Used() : 0;
}

int32_t TGlyphVariationLayers::LayerCount() const { return fLayers->Count(); }

TVariationMasterLayer TGlyphVariationLayers::MasterLayerOf(TGlyphLayerMaster* aLayer) const {
  TVariationMasterLayer result;
  TGlyphLayerMaster* master = aLayer;
  // A missing layer gives a default result, which is how FindByMaster reports a master without a
  // layer.
  if (master == nullptr) return result;
  result.fMaster = &master->Master();
  result.fIgnore = master->Ignore();
  result.fIncompatibleOutlines = master->CompatibilityIssues().Contains(lciOutlines);
  // The const queries may create a view; that changes only the mutable fViews, while ViewOf itself
  // is not const.
  result.fLayer = &const_cast<TGlyphVariationLayers*>(this)->ViewOf(*master);
  return result;
}

TVariationMasterLayer TGlyphVariationLayers::Layer(int32_t aIndex) const {
  return MasterLayerOf(&fLayers->Items(aIndex));
}

TVariationMasterLayer TGlyphVariationLayers::FindByMaster(const TFontMaster& aMaster) const {
  return MasterLayerOf(fLayers->FindByMaster(aMaster));
}

std::unique_ptr<IVariationGlyphLayer> TGlyphVariationLayers::NewLayerAt(const TVarTuple& aLocation) {
  // The caller owns this view and its layer, and neither is entered in fViews.
  return std::make_unique<TGlyphLayerVariationView>(std::make_unique<TGlyphLayerInterpolated>(*fLayers, aLocation));
}

IVariationGlyphLayer& TGlyphVariationLayers::AddMasterLayer(const TFontMaster& aMaster) {
  // Here the view stays with this object, so the reference must not outlive it.
  return ViewOf(fLayers->AddMaster(aMaster));
}

}  // namespace glyphtide
