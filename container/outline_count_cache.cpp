/*
 * Works out point counts, the presence of contours and point boxes for outlines with nested
 * components, visiting a shared member once instead of once per use. Three recursive pairs do
 * this: a Calc method combines the nodes of an outline's members, and its partner keeps the
 * finished node by outline address. A failed calculation means the shortcut does not apply, and
 * counts and contours then come from the outline's own methods. Counts and contour results are
 * also kept on the outline itself, valid for one structure epoch and one font.
 */
#include "container/outline_count_cache.h"

#include <algorithm>
#include <climits>

#include "container/font_container.h"
#include "container/glyph_container.h"
#include "foundation/member_structure_epoch.h"
#include "outline/member_walk.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_font.h"

namespace glyphtide {

namespace {

// One more than an int32_t can hold, so a capped sum is recognisable and anything below it can be
// cast.
constexpr int64_t kSumLimit = int64_t{INT32_MAX} + 1;  // sums stop here; past INT32_MAX the walk answers

// A walk from an outline whose members meet no refusal on the way down.
bool WithinWalkLimits(int32_t aLevels, int64_t aVisits) {
  return aLevels <= kMaxMemberDepth && aVisits <= kMaxMemberVisits;
}

// Counts the member itself and all below it: 3 visits so far and a member with 4 give 8. The cap
// of one past the limit still fails WithinWalkLimits and keeps shared nesting from overflowing the
// sum.
int64_t AddVisits(int64_t aVisits, int64_t aMemberVisits) {
  return std::min(aVisits + 1 + aMemberVisits, kMaxMemberVisits + 1);
}

}  // namespace

bool TOutlineCountCache::OwnFont(const TOutlineBase& aOutline) const { return aOutline.Elements().Font() == &fFont; }

// Own counts and member sums stay apart, because callers report them separately. False means too
// deep, another font, or a member that could not be worked out; aNode is then incomplete and must
// not be used.
bool TOutlineCountCache::CalcCountNode(const TOutlineBase& aOutline, int32_t aLevel, TCountNode& aNode) {
  if (aLevel > kMaxMemberDepth || !OwnFont(aOutline)) return false;
  const TOutlineBase::TOwnCounts& own = aOutline.OwnCounts();
  aNode.OwnPoints = own.Points;
  aNode.OwnContours = own.Contours;
  if (own.Components == 0) return true;
  const TOutlineElements& elements = aOutline.Elements();
  TMemberSums& sums = aNode.Members;
  for (int32_t i = 0; i < elements.Count(); ++i) {
    const TOutlineComponent* component = elements[i]->AsComponent();
    if (!component) continue;
    // A component counts towards Depth even if its glyph or main outline is missing, but Levels
    // and Visits count just the members entered. An outline whose one component has no glyph ends
    // with Depth 1, Levels 0 and Visits 0.
    sums.Depth = std::max(sums.Depth, 1);
    const TObjectEx* glyph = component->Component().fGlyph;
    const TOutlineBase* main = glyph ? fFont.MainOutline(glyph) : nullptr;
    if (!main) continue;
    const TCountNode* member = CountNode(*main, aLevel + 1);
    if (!member) return false;
    // A member brings its own points and those below it: 4 own and 10 below add 14.
    sums.Points = std::min(sums.Points + member->OwnPoints + member->Members.Points, kSumLimit);
    sums.Contours = std::min(sums.Contours + member->OwnContours + member->Members.Contours, kSumLimit);
    sums.Depth = std::max(sums.Depth, member->Members.Depth + 1);
    sums.Levels = std::max(sums.Levels, member->Members.Levels + 1);
    sums.Visits = AddVisits(sums.Visits, member->Members.Visits);
  }
  return true;
}

const TOutlineCountCache::TCountNode* TOutlineCountCache::CountNode(const TOutlineBase& aOutline, int32_t aLevel) {
  if (const TOutlineBase::TOwnCounts& own = aOutline.OwnCounts(); own.Components == 0 && aLevel <= kMaxMemberDepth && OwnFont(aOutline)) {
    // One shared node serves all leaves, so the pointer holds until the next leaf is asked;
    // CalcCountNode uses it up before going to its next member.
    fLeaf = TCountNode{own.Points, own.Contours, {}, true};  // nothing below: no need to keep it
    return &fLeaf;
  }
  const auto [found, inserted] = fCounts.try_emplace(&aOutline);
  // An entry found unfinished is still being calculated further up, so the members form a cycle.
  // With A using B and B using A, the second arrival at B gets null and the whole calculation
  // fails. A finished node is returned whatever aLevel is, which is why Counts tests the total
  // Levels afterwards.
  if (!inserted) return found->second.Done ? &found->second : nullptr;
  if (!CalcCountNode(aOutline, aLevel, found->second)) {
    // Removed, because an unfinished entry would look like a cycle next time, and an outline
    // refused for its depth here may succeed from a start nearer to it.
    fCounts.erase(&aOutline);
    return nullptr;
  }
  found->second.Done = true;
  return &found->second;
}

TOutlineCounts TOutlineCountCache::Counts(const TOutlineBase& aOutline) {
  const TOutlineBase::TOwnCounts& own = aOutline.OwnCounts();
  if (own.Components == 0) return {own.Points, own.Contours, 0, 0, 0, 0};
  TOutlineBase::TMemberResults& kept = aOutline.MemberResults();
  const uint64_t epoch = MemberStructureEpoch();
  // Both must match: an epoch alone would accept results worked out for another font.
  if (kept.CountsEpoch == epoch && kept.CountsFont == &fFont)
    return {own.Points, own.Contours, kept.CompositePoints, kept.CompositeContours, kept.ComponentDepth,
            own.Components};
  TCountNode node;
  const TMemberSums& m = node.Members;
  // The order matters, as m refers to node and is filled by CalcCountNode. The strict comparisons
  // with kSumLimit make the int32_t casts below exact.
  if (CalcCountNode(aOutline, 0, node) && WithinWalkLimits(m.Levels, m.Visits) && m.Points < kSumLimit &&
      m.Contours < kSumLimit) {
    kept.CountsEpoch = epoch;
    kept.CountsFont = &fFont;
    kept.CompositePoints = static_cast<int32_t>(m.Points);
    kept.CompositeContours = static_cast<int32_t>(m.Contours);
    kept.ComponentDepth = m.Depth;
    return {node.OwnPoints, node.OwnContours, kept.CompositePoints, kept.CompositeContours, m.Depth,
            aOutline.OwnCounts().Components};
  }
  // Reached for cycles, outlines of another font and exceeded limits; nothing is kept, so the
  // outline's own methods answer again next time.
  return {aOutline.NumberOfPoints(), aOutline.NumberOfContours(), aOutline.NumberOfCompositePoints(),
          aOutline.NumberOfCompositeContours(), aOutline.NumberOfComponentDepth(), aOutline.NumberOfComponentsElements()};
}

// The glyph's layer at aLayer as TLayerInstance finds it, the master of
// the layer asked last kept.
const TGlyphLayerMaster* TOutlineCountCache::OwnLayerAt(const TGlyphContainer& aGlyph, const TBaseLayer& aLayer) {
  if (!aLayer.Enabled()) return nullptr;
  // Members of one owner ask with the same layer in a row, so its master is looked up once. A
  // layer that is no master leaves null here and is searched for by the layer itself.
  if (&aLayer != fLayerAsked) {
    fLayerAsked = &aLayer;
    fMasterAsked = aLayer.IsMaster() ? &aLayer.AsMaster() : nullptr;
  }
  return fMasterAsked ? aGlyph.Layers()->FindByMaster(*fMasterAsked) : aGlyph.Layers()->FindByLayer(aLayer);
}

// As the font view's OutlineAt: the member's layer at the owner's base
// layer when it has one there, else its main outline.
std::optional<const TOutlineBase*> TOutlineCountCache::DecidingOutline(const TOutlineBase& aOwner,
                                                                       const TObjectEx* aGlyph) {
  // Three answers are possible: an outline to follow, null for a member without one, and nullopt
  // when the glyph has no layer at the owner's layer. The last makes CalcInkNode give up, so that
  // HasOutlines asks the outline instead of guessing from the main one.
  const TBaseLayer* layer = aOwner.Elements().OwnerBaseLayer();
  const TGlyphContainer* glyph = AsGlyphContainer(aGlyph);
  if (!layer || !glyph) return fFont.MainOutline(aGlyph);
  const TGlyphLayerMaster* own = OwnLayerAt(*glyph, *layer);
  if (!own) return std::nullopt;
  return &own->Outline();
}

bool TOutlineCountCache::CalcInkNode(const TOutlineBase& aOutline, int32_t aLevel, TInkNode& aNode) {
  if (aLevel > kMaxMemberDepth || !OwnFont(aOutline)) return false;
  const TOutlineBase::TOwnCounts& own = aOutline.OwnCounts();
  // Finding contours does not end the loop below, because Levels and Visits must cover every
  // member for the limit test.
  aNode.HasOutlines = own.Contours > 0;
  if (own.Components == 0) return true;
  const TOutlineElements& elements = aOutline.Elements();
  for (int32_t i = 0; i < elements.Count(); ++i) {
    const TOutlineComponent* component = elements[i]->AsComponent();
    const TObjectEx* glyph = component ? component->Component().fGlyph : nullptr;
    if (!glyph) continue;
    const std::optional<const TOutlineBase*> deciding = DecidingOutline(aOutline, glyph);
    if (!deciding) return false;
    if (!*deciding) continue;
    const TInkNode* member = InkNode(**deciding, aLevel + 1);
    if (!member) return false;
    aNode.HasOutlines = aNode.HasOutlines || member->HasOutlines;
    aNode.Levels = std::max(aNode.Levels, member->Levels + 1);
    aNode.Visits = AddVisits(aNode.Visits, member->Visits);
  }
  return true;
}

const TOutlineCountCache::TInkNode* TOutlineCountCache::InkNode(const TOutlineBase& aOutline, int32_t aLevel) {
  if (const TOutlineBase::TOwnCounts& own = aOutline.OwnCounts(); own.Components == 0 && aLevel <= kMaxMemberDepth && OwnFont(aOutline)) {
    fInkLeaf = TInkNode{own.Contours > 0, 0, 0, true};
    return &fInkLeaf;
  }
  const auto [found, inserted] = fInk.try_emplace(&aOutline);
  // Works as in CountNode: an unfinished entry means a cycle. The address suffices as key, since
  // members are chosen by this outline's own base layer.
  if (!inserted) return found->second.Done ? &found->second : nullptr;
  if (!CalcInkNode(aOutline, aLevel, found->second)) {
    fInk.erase(&aOutline);
    return nullptr;
  }
  found->second.Done = true;
  return &found->second;
}

// A member is decided by its layer at the owner's master, found by the
// master itself: kept results follow the epoch. An owner at another layer
// finds members' layers by location, so nothing is kept for it.
bool TOutlineCountCache::HasOutlines(const TOutlineBase& aOutline) {
  // Own contours settle the answer without looking at members, and an outline with neither
  // contours nor components has none.
  if (const TOutlineBase::TOwnCounts& own = aOutline.OwnCounts(); own.Contours > 0 || own.Components == 0)
    return own.Contours > 0;
  TOutlineBase::TMemberResults& kept = aOutline.MemberResults();
  const uint64_t epoch = MemberStructureEpoch();
  const TBaseLayer* layer = aOutline.Elements().OwnerBaseLayer();
  const bool keep = !layer || layer->IsMaster();
  if (keep && kept.InkEpoch == epoch && kept.InkFont == &fFont) return kept.HasOutlines;
  TInkNode node;
  if (CalcInkNode(aOutline, 0, node) && WithinWalkLimits(node.Levels, node.Visits)) {
    if (keep) {
      kept.InkEpoch = epoch;
      kept.InkFont = &fFont;
      kept.HasOutlines = node.HasOutlines;
    }
    return node.HasOutlines;
  }
  return aOutline.HasOutlines();
}

// As the font view's OutlineAt, without making an interpolated layer: the
// member's own layer at the owner's layer, which must hold its members
// there too, so that one glyph is always one outline on the way down.
std::optional<const TOutlineBase*> TOutlineCountCache::BoxedOutline(const TOutlineBase& aOwner,
                                                                    const TObjectEx* aGlyph) {
  // Null lets the box go on without this member, while nullopt abandons it. Requiring the found
  // outline to report the same layer keeps the next level down searching at that layer too.
  const TBaseLayer* layer = aOwner.Elements().OwnerBaseLayer();
  const TGlyphContainer* glyph = AsGlyphContainer(aGlyph);
  if (!layer || !glyph) return nullptr;
  const TGlyphLayerMaster* own = OwnLayerAt(*glyph, *layer);
  if (!own || own->Outline().Elements().OwnerBaseLayer() != layer) return std::nullopt;
  return &own->Outline();
}

// The member walk's union: paths as they are, members moved only, each
// entered member counted as the walk counts it.
bool TOutlineCountCache::CalcBoxNode(const TOutlineBase& aOutline, int32_t aLevel, TBoxNode& aNode) {
  if (aLevel > kMaxMemberDepth || !OwnFont(aOutline)) return false;
  const TOutlineElements& elements = aOutline.Elements();
  for (int32_t i = 0; i < elements.Count(); ++i) {
    const TOutlineElement* element = elements[i];
    if (const TOutlinePath* path = element->AsPath()) {
      aNode.Union.Add(path->Contour());
      continue;
    }
    const TOutlineComponent* component = element->AsComponent();
    // A kept union can be shifted but not scaled or turned, so any other transformation ends the
    // attempt, as does an element that is neither path nor component.
    if (!component || !MovedOnly(component->Component())) return false;
    const TCompositeMember& member = component->Component();
    aNode.Levels = std::max(aNode.Levels, 1);
    const std::optional<const TOutlineBase*> outline = BoxedOutline(aOutline, member.fGlyph);
    if (!outline) return false;
    if (!*outline) {
      // A member without an outline adds nothing to the box but still costs one visit, unlike in
      // CalcCountNode, where it costs none.
      aNode.Visits = AddVisits(aNode.Visits, 0);
      continue;
    }
    const TBoxNode* boxed = BoxNode(**outline, aLevel + 1);
    if (!boxed) return false;
    aNode.Levels = std::max(aNode.Levels, boxed->Levels + 1);
    aNode.Visits = AddVisits(aNode.Visits, boxed->Visits);
    // Offsets add up on the way back: a path inside a member moved by 10, itself inside one moved
    // by 100, lands 110 along. The member's own union stays unmoved and can be reused at other
    // offsets.
    aNode.Union.AddMoved(boxed->Union, member.offsetX, member.offsetY);
  }
  return true;
}

const TOutlineCountCache::TBoxNode* TOutlineCountCache::BoxNode(const TOutlineBase& aOutline, int32_t aLevel) {
  // Outlines without components are kept here too, since their union takes a pass over their
  // contours.
  const auto [found, inserted] = fBoxes.try_emplace(&aOutline);
  if (!inserted) return found->second.Done ? &found->second : nullptr;
  if (!CalcBoxNode(aOutline, aLevel, found->second)) {
    fBoxes.erase(&aOutline);
    return nullptr;
  }
  found->second.Done = true;
  return &found->second;
}

// The outline asked may be a passing instance: it is worked out, not kept.
std::optional<TDoubleRect> TOutlineCountCache::CompositePointBox(const TOutlineBase& aOutline) {
  TBoxNode node;
  // No result means that the caller has to find the box another way. The members' finished nodes
  // stay in fBoxes and serve the next outline that uses them.
  if (!CalcBoxNode(aOutline, 0, node) || !WithinWalkLimits(node.Levels, node.Visits)) return std::nullopt;
  return node.Union.Box();
}

TDoubleRect TOutlineCountCache::PointBox(const TOutlineBase& aOutline) { return aOutline.BoundingBox(*this); }

}  // namespace glyphtide
