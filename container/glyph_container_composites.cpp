// A glyph's composite operations: the use-my-metrics flag, linked metrics
// from it, member binding, generic marking, the dependency tests and
// caches, the linked-metrics update, member positioning and member flags.
#include "container/font_container.h"
#include "container/font_layout.h"
#include "container/glyph_container.h"
#include "container/glyph_layers.h"
#include "container/member_glyphs.h"
#include "outline/outline_base.h"
#include "variations/font_master_reference_list.h"

namespace glyphtide {

namespace {

const TGlyphContainer* MemberGlyph(const TCompositeMember& aMember) { return AsGlyphContainer(aMember.Glyph()); }

// The member's glyph has a default layer, an identity matrix and the
// advance width of aGlyph, both rounded.
bool MatchesMetrics(const TCompositeMember& aMember, const TGlyphContainer& aGlyph) {
  const TGlyphContainer* member = MemberGlyph(aMember);
  if (!member || !member->Layers() || !member->Layers()->HasDefaultLayer()) return false;
  if (!aMember.IdentityMatrix()) return false;
  // aGlyph must have a default layer, since its metrics are read without a test; both callers
  // check that first. Advances of 599.8 and 600.3 match, as both round to 600.
  return member->DefaultMetrics()->IntValueAW() == aGlyph.DefaultMetrics()->IntValueAW();
}

}  // namespace

void TGlyphContainer::UpdateUseMyMetrics() {
  if (!fLayers.HasDefaultLayer()) return;
  TOutlineComponents& members = MainOutline()->Elements().OutlineComponents();
  // Old flags are cleared before the search and the search stops at the first match, so at most
  // one member supplies the metrics.
  members.ResetUseMyMetrics();
  for (int32_t i = 0; i < members.Count(); ++i) {
    TCompositeMember& member = *members.Items(i);
    if (MatchesMetrics(member, *this)) {
      member.UseMetrics = true;
      return;
    }
  }
}

// Only the first member counts. Its flag must already be set, as UpdateUseMyMetrics does, and the
// metrics are compared again because they may have changed since.
void TGlyphContainer::SetUseMetricsExpressions() {
  if (!fLayers.HasDefaultLayer()) return;
  TOutlineComponents& members = MainOutline()->Elements().OutlineComponents();
  if (members.Count() == 0) return;
  const TCompositeMember& first = *members.Items(0);
  if (!first.UseMetrics || !MatchesMetrics(first, *this)) return;
  // The left side bearing and the advance width are both linked to the base glyph; the right side
  // bearing needs no expression here, as it follows from these two and the outline.
  fExpressionLSB = u"base()";
  fExpressionAW = u"base()";
  DefaultMetrics()->SetTargetLSB(etGlyph);
  DefaultMetrics()->SetTargetAW(etGlyph);
}

void TGlyphContainer::InitCompositeConnections() {
  for (const auto& layer : fLayers) layer->InitCompositeConnections();
}

void TGlyphContainer::FixCompositeRecursion() {
  for (const auto& layer : fLayers) layer->FixCompositeRecursion();
}

void TGlyphContainer::RemoveAllOutlines() {
  for (const auto& layer : fLayers) layer->Outline().Clear();
}

void TGlyphContainer::MarkGeneric(const TBaseLayer& aLayer) {
  // The state is set before the members are visited. With the test in the loop, this ends the
  // recursion when members refer back to this glyph and avoids walking a shared member twice.
  DoStateChange({gsGeneric}, {});
  std::unique_ptr<TLayerInstance> instance = fLayers.InstanceNeededEx(aLayer);
  // Without an instance for the layer the glyph itself remains marked, but no members are reached.
  if (!instance) return;
  TOutlineComponents& members = instance->Layer().Outline().Elements().OutlineComponents();
  for (int32_t i = 0; i < members.Count(); ++i) {
    auto* member = const_cast<TGlyphContainer*>(MemberGlyph(*members.Items(i)));
    if (member && !member->States().Contains(gsGeneric)) member->MarkGeneric(aLayer);
  }
}

bool TGlyphContainer::HasChangingDependancy() const {
  return fLayers.HasChangingDependancy().Contains(gsChanging);
}

void TGlyphContainer::CollectMasters(TFontMasterReferenceList& aFontMasters) const {
  // AddUnique lets the caller pass one list through many glyphs and still get each master once.
  for (const auto& layer : fLayers) aFontMasters.AddUnique(const_cast<TFontMaster*>(&layer->Master()));
}

TDoubleRect TGlyphContainer::BoundingBoxInk(const TBaseLayer& aLayer) const {
  // The instance is held until the box has been returned by value; without one the result is an
  // empty rectangle.
  std::unique_ptr<TLayerInstance> instance = fLayers.InstanceNeededEx(aLayer);
  return instance ? instance->Layer().Outline().BoundingBoxInk() : TDoubleRect{};
}

// The caches set their states directly: they are asked from the change
// report, after the bracket's own checks.
bool TGlyphContainer::HasMemberChanges() {
  if (fStates.Contains(gsOutlineChanged)) return true;
  if (fStates.Contains(gsProcessedOutlineChanged)) return false;
  // Set before the layers are asked, so a question that comes back to this glyph meanwhile gets
  // false instead of recursing without end.
  fStates.Include(gsProcessedOutlineChanged);
  if (!fLayers.HasMemberChanges()) return false;
  fStates.Include(gsOutlineChanged);
  return true;
}

// Works like HasMemberChanges, with its own pair of states, gsChanged and gsProcessedChanged, so
// the two answers are cached independently.
bool TGlyphContainer::HasChangedDependancy() {
  if (fStates.Contains(gsChanged)) return true;
  if (fStates.Contains(gsProcessedChanged)) return false;
  fStates.Include(gsProcessedChanged);
  if (!fLayers.HasChangedDependancy()) return false;
  fStates.Include(gsChanged);
  return true;
}

void TGlyphContainer::UpdateLinkedMetrics(bool aInvalidateBoundingBoxes) {
  if (fStates.Contains(gsProcessedLinkedMetrics)) return;
  // Marking the glyph as processed before the work keeps a nested call for the same glyph from
  // starting it again.
  DoStateChange({gsProcessedLinkedMetrics}, {gsChanging});
  // All outlines are invalidated before the first layer's metrics are updated, so no update in the
  // second loop runs while another layer still awaits invalidation.
  if (aInvalidateBoundingBoxes)
    for (const auto& layer : fLayers) layer->Outline().Changed();
  for (const auto& layer : fLayers) layer->Metrics().UpdateLinkedMetrics();
}

void TGlyphContainer::DoPositionGlyphMembers() {
  // Members are positioned once, until gsAutoAttachProcessed is removed again.
  if (fStates.Contains(gsAutoAttachProcessed)) return;
  DoStateChange({gsPropertyChanged, gsAutoAttachProcessed}, {});
  // The anchors stay where they are unless a member brings one.
  const IFontLayout& layout = fFontContainer->Layout();
  layout.LockAnchors(*this, true);
  try {
    fLayers.DoPositionGlyphMembers();
  } catch (...) {
    // The lock must be released on failure too, or the anchors would stay locked after the
    // exception has left this method.
    layout.LockAnchors(*this, false);
    throw;
  }
  layout.LockAnchors(*this, false);
  // Runs after the members have moved, since linked metrics can depend on where they ended up.
  UpdateLinkedMetrics(false);
}

// Flags the glyphs this one uses, not this glyph itself. Flags are only added, so a glyph that is
// no longer used keeps its flag until it is cleared elsewhere. Composite members are taken from
// the main outline alone.
void TGlyphContainer::UpdateGlyphMemberFlags() {
  if (const TOutlineBase* main = MainOutline())
    ForEachMemberGlyph(*main, [](TGlyphContainer& aMember) { aMember.DoFlagChange({gfIsCompositeGlyphMember}, {}); });
  for (int32_t i = 0; i < fColorGlyphs.Count(); ++i)
    if (TGlyphContainer* layer = fColorGlyphs.Glyph(i)) layer->DoFlagChange({gfIsColorGlyphMember}, {});
}

}  // namespace glyphtide
