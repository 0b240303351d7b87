#include "container/changing_members.h"

#include <algorithm>

#include "container/font_container.h"
#include "container/glyph_layers.h"
#include "container/member_glyphs.h"
#include "outline/member_walk.h"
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
  if (glyph->FontContainer() != &aFont || !aFont.ValidGlyphId(index) || aFont.Glyph(index) != glyph) return -1;
  return index;
}

}  // namespace

TChangingMembers::TChangingMembers(const TFontContainer& aFont) {
  fUsable = CollectMembers(aFont) && WithinWalkLimits();
  if (fUsable) fClear.assign(fGlyphs.size(), 0);
}

bool TChangingMembers::CollectMembers(const TFontContainer& aFont) {
  const IOutlineFont* view = &aFont.OutlineFont();
  fGlyphs.reserve(static_cast<size_t>(aFont.Count()));
  fFirst.reserve(static_cast<size_t>(aFont.Count()) + 1);
  for (int32_t i = 0; i < aFont.Count(); ++i) {
    const TGlyphContainer* glyph = aFont.Glyph(i);
    fGlyphs.push_back(glyph);
    fFirst.push_back(static_cast<int32_t>(fMembers.size()));
    for (const auto& layer : *glyph->Layers()) {
      const TOutlineElements& elements = layer->Outline().Elements();
      for (int32_t e = 0; e < elements.Count(); ++e) {
        const TObjectEx* member = MemberGlyphOf(*elements[e]);
        if (!member) continue;
        const IOutlineFont* font = elements.Font();
        if (!font) break;  // the walk names no member of such a list
        if (font != view) return false;
        const int32_t index = FontGlyphIndex(aFont, member);
        if (index < 0) return false;
        fMembers.push_back(index);
      }
    }
  }
  fFirst.push_back(static_cast<int32_t>(fMembers.size()));
  return true;
}

bool TChangingMembers::Reach(int32_t aIndex, int32_t aLevel) {
  const auto at = static_cast<size_t>(aIndex);
  if (fMarks[at] == TMark::Done) return true;
  if (fMarks[at] == TMark::Open || aLevel > kMaxMemberDepth) return false;
  fMarks[at] = TMark::Open;
  TReach reach{1, 1};
  for (int32_t k = fFirst[at]; k < fFirst[at + 1]; ++k) {
    const int32_t member = fMembers[static_cast<size_t>(k)];
    if (!Reach(member, aLevel + 1)) return false;
    const TReach& below = fReach[static_cast<size_t>(member)];
    reach.Depth = std::max(reach.Depth, below.Depth + 1);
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

}  // namespace glyphtide
