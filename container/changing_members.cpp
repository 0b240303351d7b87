/*
 * Flattens the member glyphs of one font's layers into index arrays and answers member walks from
 * those arrays instead of the outline elements. The constructor first collects the members, then
 * measures nesting and fan-out, and a failure in either step leaves the object unusable. The
 * answering methods recurse through fFirst and fMembers without testing indexes or limits, so they
 * rely on both steps having passed. Change answers are kept in the glyphs' own states, while the
 * gsChanging answers are kept in fClear.
 */
#include "container/changing_members.h"

#include <algorithm>

#include "container/font_container.h"
#include "container/glyph_layers.h"
#include "container/member_glyphs.h"
#include "foundation/member_structure_epoch.h"
#include "outline/member_walk.h"
#include "outline/outline_element.h"
#include "outline/outline_base.h"
#include "outline/outline_elements.h"

namespace glyphtide {

namespace {

// The glyph a member names when it is one of aFont's, at its place in the
// list; -1 otherwise.
int32_t FontGlyphIndex(const TFontContainer& aFont, const TObjectEx* aMember) {
  const TGlyphContainer* glyph = AsGlyphContainer(aMember);
  if (!glyph) return -1;
  const int32_t index = glyph->GlyphIndex();
  // The index is range-checked before it is used for the lookup, and the lookup must give back
  // this very glyph, so an index that leads to another glyph counts as foreign.
  if (glyph->FontContainer() != &aFont || !aFont.ValidGlyphId(index) || aFont.Glyph(index) != glyph) return -1;
  return index;
}

}  // namespace

// The limits are measured only once collecting succeeded, because a refused collection stops
// midway and leaves fFirst without its closing entry. fClear gets its size only when usable, so
// HasChangingMember must not be called otherwise.
TChangingMembers::TChangingMembers(const TFontContainer& aFont) : fEpoch(MemberStructureEpoch()) {
  fUsable = CollectMembers(aFont) && WithinWalkLimits();
  if (fUsable) fClear.assign(fGlyphs.size(), 0);
}

bool TChangingMembers::Holds(const TFontContainer& aFont) const {
  // The epoch covers changes inside the glyphs; comparing the pointers in order covers the list
  // itself, since every stored index is a position in it.
  return fEpoch == MemberStructureEpoch() && aFont.Values() == fGlyphs;
}

// Only the epoch is renewed. Holds still compares the glyph list, so confirming cannot hide an
// added, removed or moved glyph.
void TChangingMembers::Confirm() { fEpoch = MemberStructureEpoch(); }

// Every member walk names members through the list's font, and the member
// change walk names them without it: a list with members but no font is
// not read.
bool TChangingMembers::CollectMembers(const TFontContainer& aFont) {
  const IOutlineFont* view = &aFont.OutlineFont();
  fGlyphs = aFont.Values();
  fFirst.reserve(static_cast<size_t>(aFont.Count()) + 1);
  fFirstLayer.reserve(static_cast<size_t>(aFont.Count()) + 1);
  fLayers.reserve(static_cast<size_t>(aFont.Count()));
  for (int32_t i = 0; i < aFont.Count(); ++i) {
    const TGlyphContainer* glyph = fGlyphs[static_cast<size_t>(i)];
    // Example: glyph 0 has two layers with members 3 and 3, 5, and glyph 1 has one layer without
    // members. Then fMembers is 3, 3, 5, fFirst is 0, 3, 3, the layer ends are 1, 3, 3 and
    // fFirstLayer is 0, 2, 3.
    fFirst.push_back(static_cast<int32_t>(fMembers.size()));
    fFirstLayer.push_back(static_cast<int32_t>(fLayers.size()));
    for (const auto& layer : *glyph->Layers()) {
      const TOutlineElements& elements = layer->Outline().Elements();
      bool named = false;  // the list names its members through the view
      for (int32_t e = 0; e < elements.Count(); ++e) {
        const TOutlineComponent* component = elements[e]->AsComponent();
        const TObjectEx* member = component ? component->Component().Glyph() : nullptr;
        if (!member) continue;
        if (!named && elements.Font() != view) return false;
        named = true;
        const int32_t index = FontGlyphIndex(aFont, member);
        if (index < 0) return false;
        fMembers.push_back(index);
      }
      fLayers.push_back({layer.get(), static_cast<int32_t>(fMembers.size())});
    }
  }
  // The closing entries let the last glyph's range be read as [at], [at + 1] like the others.
  fFirst.push_back(static_cast<int32_t>(fMembers.size()));
  fFirstLayer.push_back(static_cast<int32_t>(fLayers.size()));
  return true;
}

bool TChangingMembers::Reach(int32_t aIndex, int32_t aLevel) {
  const auto at = static_cast<size_t>(aIndex);
  // A finished glyph is accepted at whatever level it is met again, so shared members are measured
  // once. Nesting too deep through such a glyph is caught by the depth comparison in
  // WithinWalkLimits.
  if (fMarks[at] == TMark::Done) return true;
  // Meeting an Open glyph means the walk came back to one it is still inside, which is a cycle.
  if (fMarks[at] == TMark::Open || aLevel > kMaxMemberDepth) return false;
  fMarks[at] = TMark::Open;
  // The glyph counts itself: a leaf is depth 1, visits 1, and a glyph naming that leaf twice is
  // depth 2, visits 3.
  TReach reach{1, 1};
  for (int32_t k = fFirst[at]; k < fFirst[at + 1]; ++k) {
    const int32_t member = fMembers[static_cast<size_t>(k)];
    if (!Reach(member, aLevel + 1)) return false;
    const TReach& below = fReach[static_cast<size_t>(member)];
    reach.Depth = std::max(reach.Depth, below.Depth + 1);
    // Capped one above the limit, so repeated doubling cannot overflow while the sum still reads
    // as too many.
    reach.Visits = std::min(reach.Visits + below.Visits, kMaxMemberVisits + 1);
  }
  fReach[at] = reach;
  fMarks[at] = TMark::Done;
  return true;
}

// Each glyph's walk enters its direct members at level 1; it is refused
// nothing when no member nests deeper than kMaxMemberDepth and all members
// entered stay within kMaxMemberVisits (counted over all layers at once, at
// least what one layer's walk enters).
bool TChangingMembers::WithinWalkLimits() {
  fReach.assign(fGlyphs.size(), {});
  fMarks.assign(fGlyphs.size(), TMark::None);
  for (size_t i = 0; i < fGlyphs.size(); ++i) {
    int32_t depth = 0;
    int64_t visits = 0;
    for (int32_t k = fFirst[i]; k < fFirst[i + 1]; ++k) {
      const int32_t member = fMembers[static_cast<size_t>(k)];
      if (!Reach(member, 1)) return false;
      const TReach& below = fReach[static_cast<size_t>(member)];
      depth = std::max(depth, below.Depth);
      visits = std::min(visits + below.Visits, kMaxMemberVisits + 1);
    }
    if (depth > kMaxMemberDepth || visits > kMaxMemberVisits) return false;
  }
  return true;
}

// Looks at the members below, not at the glyph's own state. Only a negative answer is kept in
// fClear; a positive one is worked out again on each call.
bool TChangingMembers::HasChangingMember(int32_t aIndex) {
  const auto at = static_cast<size_t>(aIndex);
  if (fClear[at]) return false;
  for (int32_t k = fFirst[at]; k < fFirst[at + 1]; ++k) {
    const int32_t member = fMembers[static_cast<size_t>(k)];
    if (fGlyphs[static_cast<size_t>(member)]->States().Contains(gsChanging) || HasChangingMember(member)) return true;
  }
  fClear[at] = 1;
  return false;
}

void TChangingMembers::ForgetChangingAnswers() { std::fill(fClear.begin(), fClear.end(), 0); }

// The first call marks the glyph processed and asks its layers. Later calls answer from the states
// alone: true if gsOutlineChanged is set, otherwise false. Nothing here removes either state, so
// the answers last until they are cleared elsewhere.
bool TChangingMembers::GlyphMemberChanges(int32_t aIndex) {
  TGlyphContainer& glyph = *fGlyphs[static_cast<size_t>(aIndex)];
  if (glyph.fStates.Contains(gsOutlineChanged)) return true;
  if (glyph.fStates.Contains(gsProcessedOutlineChanged)) return false;
  glyph.fStates.Include(gsProcessedOutlineChanged);
  if (!LayersMemberChanges(aIndex)) return false;
  glyph.fStates.Include(gsOutlineChanged);
  return true;
}

// Every member of a layer is asked, none skipped.
bool TChangingMembers::LayersMemberChanges(int32_t aIndex) {
  const auto at = static_cast<size_t>(aIndex);
  bool result = false;
  // k runs on from layer to layer, because each layer's members start where the previous ones end.
  int32_t k = fFirst[at];
  for (int32_t l = fFirstLayer[at]; l < fFirstLayer[at + 1]; ++l) {
    const TLayerMembers& layer = fLayers[static_cast<size_t>(l)];
    if (layer.Layer->States().Contains(lsOutlineChanged)) result = true;
    bool changed = false;
    // The call stands left of the || on purpose: the other way round, members after the first
    // changed one would not be asked, and their states and outlines would stay without the update.
    for (; k < layer.End; ++k) changed = GlyphMemberChanges(fMembers[static_cast<size_t>(k)]) || changed;
    if (changed) {
      layer.Layer->Outline().Changed();
      result = true;
    }
  }
  return result;
}

// Same scheme as GlyphMemberChanges, with gsChanged and gsProcessedChanged.
bool TChangingMembers::GlyphChangedDependancy(int32_t aIndex) {
  TGlyphContainer& glyph = *fGlyphs[static_cast<size_t>(aIndex)];
  if (glyph.fStates.Contains(gsChanged)) return true;
  if (glyph.fStates.Contains(gsProcessedChanged)) return false;
  glyph.fStates.Include(gsProcessedChanged);
  if (!LayersChangedDependancy(aIndex)) return false;
  glyph.fStates.Include(gsChanged);
  return true;
}

// The first member with a changed dependency ends the walk.
bool TChangingMembers::LayersChangedDependancy(int32_t aIndex) {
  const auto at = static_cast<size_t>(aIndex);
  for (int32_t k = fFirst[at]; k < fFirst[at + 1]; ++k)
    if (GlyphChangedDependancy(fMembers[static_cast<size_t>(k)])) return true;
  return false;
}

// The members of the main outline are those of the default master's layer.
void TChangingMembers::UpdateGlyphMemberFlags(int32_t aIndex) {
  const auto at = static_cast<size_t>(aIndex);
  TGlyphContainer& glyph = *fGlyphs[at];
  if (const TGlyphLayerMaster* main = glyph.Layers()->DefaultMaster()) {
    // k is the start of the current layer's members and must move on for skipped layers too. With
    // ends 1 and 3, the second layer owns entries 1 and 2.
    int32_t k = fFirst[at];
    for (int32_t l = fFirstLayer[at]; l < fFirstLayer[at + 1]; ++l) {
      const TLayerMembers& layer = fLayers[static_cast<size_t>(l)];
      if (layer.Layer == main)
        for (int32_t m = k; m < layer.End; ++m)
          fGlyphs[static_cast<size_t>(fMembers[static_cast<size_t>(m)])]->DoFlagChange({gfIsCompositeGlyphMember}, {});
      k = layer.End;
    }
  }
  for (int32_t i = 0; i < glyph.fColorGlyphs.Count(); ++i)
    if (TGlyphContainer* layer = glyph.fColorGlyphs.Glyph(i)) layer->DoFlagChange({gfIsColorGlyphMember}, {});
}

}  // namespace glyphtide
