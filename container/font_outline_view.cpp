#include "container/font_outline_view.h"

#include "container/font_container.h"
#include "variations/font_master.h"
#include "variations/font_master_reference_list.h"

namespace glyphtide {

namespace {

const TGlyphContainer* AsGlyph(const TObjectEx* aGlyph) { return dynamic_cast<const TGlyphContainer*>(aGlyph); }

}  // namespace

int32_t TFontOutlineView::GlyphCount() const { return fFont->Count(); }

const TObjectEx* TFontOutlineView::GlyphAt(int32_t aIndex) const {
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
  return fFont->GlyphByName(aName, glyph) ? glyph : nullptr;
}

std::shared_ptr<const TOutlineBase> TFontOutlineView::OutlineAt(const TObjectEx* aGlyph,
                                                               const TBaseLayer* aLayer) const {
  const TGlyphContainer* glyph = AsGlyph(aGlyph);
  if (glyph == nullptr || aLayer == nullptr) return nullptr;
  std::shared_ptr<TLayerInstance> instance = glyph->Layers()->InstanceNeededEx(*aLayer);
  return std::shared_ptr<const TOutlineBase>(instance, &instance->Layer().Outline());
}

const TOutlineBase* TFontOutlineView::MainOutline(const TObjectEx* aGlyph) const {
  const TGlyphContainer* glyph = AsGlyph(aGlyph);
  return glyph != nullptr ? glyph->MainOutline() : nullptr;
}

double TFontOutlineView::ItalicAngle(const TBaseLayer* aLayer) const {
  TFontMasters& masters = fFont->FontMasters();
  const TFontMaster* main = masters.DefaultMaster();
  if (main == nullptr) return 0;
  if (aLayer == nullptr) return main->MetricsEx().ItalicAngle();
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
  const TGlyphContainer* glyph = AsGlyph(aGlyph);
  if (glyph == nullptr) return;
  TFontMasters& masters = fFont->FontMasters();
  for (int32_t i = 0; i < masters.Count(); ++i)
    if (glyph->Layers()->FindByMaster(masters[i]) != nullptr) aMasters.AddUnique(&masters[i]);
}

}  // namespace glyphtide
