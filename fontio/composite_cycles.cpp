/*
 * Searches the member graph depth first and cuts the references that lead back to a glyph still
 * being explored. The outlines are edited during the walk, so element indexes and counts are read
 * afresh in each step. Which reference goes depends on glyph order: with 0 -> 1 -> 0 the walk
 * starts at 0, so glyph 1 loses its member and glyph 0 keeps its own.
 */
#include "fontio/composite_cycles.h"

#include <vector>

#include "fontdata/warning_collector.h"
#include "outline/composite_member.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"

namespace glyphtide {

namespace {

// Only vOnPath marks a cycle. A vDone glyph may be used by many composites and is not walked
// again.
enum class TVisit : uint8_t { vNew, vOnPath, vDone };

// The member glyph of element aIndex, -1 when the element is no member.
int32_t MemberGlyph(const TOutlineBase& aOutline, int32_t aIndex) {
  TOutlineComponent* component = nullptr;
  if (!aOutline.Elements().ElementAsComponent(aIndex, component)) return -1;
  return component->Component().GlyphIndexOrg;
}

struct TFrame {
  int32_t fGlyph;
  int32_t fNextElement;
};

}  // namespace

int32_t RemoveCompositeCycles(int32_t aGlyphCount, const std::function<TOutlineBase*(int32_t)>& aOutline) {
  std::vector<TVisit> visit(static_cast<size_t>(aGlyphCount), TVisit::vNew);
  int32_t removed = 0;
  std::vector<TFrame> path;  // explicit stack: member chains may be 65535 long
  for (int32_t root = 0; root < aGlyphCount; ++root) {
    if (visit[root] != TVisit::vNew) continue;
    visit[root] = TVisit::vOnPath;
    path.push_back({root, 0});
    while (!path.empty()) {
      TFrame& frame = path.back();
      TOutlineBase* outline = aOutline(frame.fGlyph);
      if (outline == nullptr || frame.fNextElement >= outline->Elements().Count()) {
        visit[frame.fGlyph] = TVisit::vDone;
        path.pop_back();
        continue;
      }
      // Advanced before any descent, so the walk resumes at the following element when the
      // member's frame is popped.
      const int32_t element = frame.fNextElement++;
      const int32_t member = MemberGlyph(*outline, element);
      if (member < 0 || member >= aGlyphCount) continue;
      if (visit[member] == TVisit::vOnPath) {
        TWarningCollector::AddFmt(u"Composite member glyph %d of glyph %d closes a cycle of members; the member is removed.",
                                  {member, frame.fGlyph});
        outline->Elements().Delete(element);
        // Deleting moves the following elements down by one; without the step back the next one
        // would be skipped.
        --frame.fNextElement;
        ++removed;
      } else if (visit[member] == TVisit::vNew) {
        visit[member] = TVisit::vOnPath;
        // The push may reallocate the stack and leave frame dangling, so frame must not be used
        // after it.
        path.push_back({member, 0});
      }
    }
  }
  return removed;
}

}  // namespace glyphtide
