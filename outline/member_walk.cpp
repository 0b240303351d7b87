/*
 * Guards recursive member walks: Enter pushes an accepted glyph on the path, Leave pops it, and a
 * refusal leaves the path untouched.
 */
#include "outline/member_walk.h"

#include <algorithm>

#include "fontdata/warning_collector.h"
#include "outline/outline_element.h"

namespace glyphtide {

bool TMemberWalk::Enter(const TObjectEx* aGlyph) {
  const bool cycle = aGlyph && std::find(fPath.begin(), fPath.end(), aGlyph) != fPath.end();
  // Visits are counted after the cycle and depth tests, so those refusals cost none; a null glyph
  // takes a level but never forms a cycle.
  if (cycle || static_cast<int>(fPath.size()) >= kMaxMemberDepth || ++fVisits > kMaxMemberVisits) {
    Refuse();
    return false;
  }
  fPath.push_back(aGlyph);
  return true;
}

void TMemberWalk::Refuse() {
  if (fWarned) return;
  fWarned = true;
  TWarningCollector::AddFmt(u"Composite glyph members refer to each other or nest deeper than %d levels",
                            {kMaxMemberDepth});
}

const TObjectEx* MemberGlyphOf(const TOutlineElement& aElement) {
  const TOutlineComponent* component = aElement.AsComponent();
  return component ? component->Component().fGlyph : nullptr;
}

}  // namespace glyphtide
