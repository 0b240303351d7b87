// What the linked-metrics expressions of a layer's metrics look up in the
// glyph and the font.
#include "container/font_container.h"
#include "container/glyph_container.h"
#include "container/glyph_layer.h"
#include "container/glyph_layer_kinds.h"
#include "container/glyph_layers.h"
#include "variations/font_master.h"
#include "variations/font_masters.h"
#include "variations/metrics_instance.h"
#include "variations/variation_metrics.h"

namespace glyphtide {

namespace {

// Gives null for a null pointer and for an object that is not a glyph, so callers need one test
// for both. The const is dropped because callers go on to update the glyph or request its layers.
TGlyphContainer* AsGlyph(const TObjectEx* aGlyph) {
  return const_cast<TGlyphContainer*>(dynamic_cast<const TGlyphContainer*>(aGlyph));
}

}  // namespace

const TObjectEx* TBaseGlyphLayer::LinkedGlyph() const { return &GlyphContainer(); }

bool TBaseGlyphLayer::GlyphAutoAttachProcessed() const {
  return GlyphContainer().States().Contains(gsAutoAttachProcessed);
}

// The found glyph is used only if the lookup reports success; no font or an unknown name gives
// null.
const TObjectEx* TBaseGlyphLayer::LinkedGlyphByName(TTextView aName) const {
  TFontContainer* font = FontContainer();
  TGlyphContainer* glyph = nullptr;
  return font && font->GlyphByName(aName, glyph) ? glyph : nullptr;
}

const TBaseLayer* TBaseGlyphLayer::LinkedMasterByName(TTextView aName) const {
  TFontContainer* font = FontContainer();
  TFontMaster* master = nullptr;
  return font && font->FontMasters().FindByName(aName, master) ? master : nullptr;
}

// Returns false and leaves aMetrics untouched when there is no font or no master to take the
// values from.
bool TBaseGlyphLayer::LinkedFontMetrics(const TBaseLayer& aLayer, TLinkedFontMetrics& aMetrics) const {
  TFontContainer* font = FontContainer();
  if (font == nullptr || font->FontMasters().Count() == 0) return false;
  // The instance stays in a local variable because the metrics reference below is obtained from
  // it.
  const auto instance = font->FontMasters().MetricsNeeded(aLayer);
  const TVariationMetrics& metrics = instance->Metrics();
  aMetrics.TypoAscender = metrics.TypoAscender();
  aMetrics.TypoDescender = metrics.TypoDescender();
  aMetrics.xHeight = metrics.xHeight();
  aMetrics.CapHeight = metrics.CapHeight();
  return true;
}

// Objects that are not glyphs are ignored.
void TBaseGlyphLayer::UpdateGlyphLinkedMetrics(const TObjectEx* aGlyph) {
  if (TGlyphContainer* glyph = AsGlyph(aGlyph)) glyph->UpdateLinkedMetrics(false);
}

TLinkedLayer TBaseGlyphLayer::LinkedGlyphLayer(const TObjectEx* aGlyph, const TBaseLayer& aLayer) const {
  TGlyphContainer* glyph = AsGlyph(aGlyph);
  if (glyph == nullptr || glyph->Layers()->Count() == 0) return {};
  std::shared_ptr<TLayerInstance> instance = glyph->Layers()->InstanceNeededEx(aLayer);
  if (!instance) return {};
  const TGlyphLayerNew& layer = instance->Layer();
  // The result carries the instance along with the pointers, because an interpolated layer is
  // owned by the instance and would vanish with it. The last value tells the caller that the
  // lookup led back to this very layer, which happens when a master layer is lent.
  return {instance, &layer.Metrics(), &layer.Outline(), &layer == this};
}

// Without a font the angle is zero, so expressions still get a number.
double TBaseGlyphLayer::LinkedItalicAngle(const TBaseLayer& aLayer) const {
  TFontContainer* font = FontContainer();
  return font ? font->ItalicAngle(aLayer) : 0;
}

}  // namespace glyphtide
