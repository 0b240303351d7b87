// A glyph's composite operations: the use-my-metrics flag, linked metrics
// from it, member binding, generic marking and the dependency test.
#include "container/font_container.h"
#include "container/glyph_container.h"
#include "container/glyph_layers.h"
#include "outline/outline_base.h"

namespace glyphtide {

namespace {

const TGlyphContainer* MemberGlyph(const TCompositeMember& aMember) {
  return dynamic_cast<const TGlyphContainer*>(aMember.Glyph());
}

// The member's glyph has a default layer, an identity matrix and the
// advance width of aGlyph, both rounded.
bool MatchesMetrics(const TCompositeMember& aMember, const TGlyphContainer& aGlyph) {
  const TGlyphContainer* member = MemberGlyph(aMember);
  if (!member || !member->Layers() || !member->Layers()->HasDefaultLayer()) return false;
  if (!aMember.IdentityMatrix()) return false;
  return member->DefaultMetrics()->IntValueAW() == aGlyph.DefaultMetrics()->IntValueAW();
}

}  // namespace

void TGlyphContainer::UpdateUseMyMetrics() {
  if (!fLayers->HasDefaultLayer()) return;
  TOutlineComponents& members = MainOutline()->Elements().OutlineComponents();
  members.ResetUseMyMetrics();
  for (int32_t i = 0; i < members.Count(); ++i) {
    TCompositeMember& member = *members.Items(i);
    if (MatchesMetrics(member, *this)) {
      member.UseMetrics = true;
      return;
    }
  }
}

void TGlyphContainer::SetUseMetricsExpressions() {
  if (!fLayers->HasDefaultLayer()) return;
  TOutlineComponents& members = MainOutline()->Elements().OutlineComponents();
  if (members.Count() == 0) return;
  const TCompositeMember& first = *members.Items(0);
  if (!first.UseMetrics || !MatchesMetrics(first, *this)) return;
  fExpressionLSB = u"base()";
  fExpressionAW = u"base()";
  DefaultMetrics()->SetTargetLSB(etGlyph);
  DefaultMetrics()->SetTargetAW(etGlyph);
}

void TGlyphContainer::InitCompositeConnections() {
  for (const auto& layer : *fLayers) layer->InitCompositeConnections();
}

void TGlyphContainer::FixCompositeRecursion() {
  for (const auto& layer : *fLayers) layer->FixCompositeRecursion();
}

void TGlyphContainer::RemoveAllOutlines() {
  for (const auto& layer : *fLayers) layer->Outline().Clear();
}

void TGlyphContainer::MarkGeneric(const TBaseLayer& aLayer) {
  DoStateChange({gsGeneric}, {});
  std::unique_ptr<TLayerInstance> instance = fLayers->InstanceNeededEx(aLayer);
  if (!instance) return;
  TOutlineComponents& members = instance->Layer().Outline().Elements().OutlineComponents();
  for (int32_t i = 0; i < members.Count(); ++i) {
    auto* member = const_cast<TGlyphContainer*>(MemberGlyph(*members.Items(i)));
    if (member && !member->States().Contains(gsGeneric)) member->MarkGeneric(aLayer);
  }
}

bool TGlyphContainer::HasChangingDependancy() const {
  for (const auto& layer : *fLayers) {
    TOutlineComponents& members = layer->Outline().Elements().OutlineComponents();
    for (int32_t i = 0; i < members.Count(); ++i) {
      const TGlyphContainer* member = MemberGlyph(*members.Items(i));
      if (member && member->States().Contains(gsChanging)) return true;
    }
  }
  return false;
}

}  // namespace glyphtide
