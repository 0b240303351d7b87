/*
 * Measures what each glyph expands to and clears the outlines that exceed a limit.
 * RefuseOversizedComposites asks TExpansions for one glyph after another; Of starts a walk only
 * for a glyph not yet summed, and the results stay in fItems for all later glyphs that use it.
 * This keeps the work in proportion to the references present, not to the expanded size.
 */
#include "fontio/composite_limits.h"

#include <algorithm>
#include <vector>

#include "fontdata/warning_collector.h"
#include "outline/composite_member.h"
#include "outline/member_walk.h"
#include "outline/outline_base.h"
#include "outline/outline_element.h"
#include "outline/outline_elements.h"

namespace glyphtide {

namespace {

// What a glyph expands to; sums stop just past their limits.
struct TExpansion {
  int64_t Points = 0;
  int64_t Members = 0;
  int32_t Depth = 0;
  bool OnPath = false;
  bool Done = false;
};

int32_t MemberGlyph(const TOutlineBase& aOutline, int32_t aIndex) {
  TOutlineComponent* component = nullptr;
  if (!aOutline.Elements().ElementAsComponent(aIndex, component)) return -1;
  return component->Component().GlyphIndexOrg;
}

class TExpansions {
 public:
  TExpansions(int32_t aGlyphCount, const std::function<TOutlineBase*(int32_t)>& aOutline,
              const TCompositeLimits& aLimits)
      : fCount(aGlyphCount), fOutline(aOutline), fLimits(aLimits), fItems(static_cast<size_t>(aGlyphCount)) {}

  // The reference stays valid across later calls, because fItems gets its full size in the
  // constructor and does not grow.
  const TExpansion& Of(int32_t aGlyph) {
    if (!fItems[static_cast<size_t>(aGlyph)].Done) Work(aGlyph);
    return fItems[static_cast<size_t>(aGlyph)];
  }

 private:
  struct TFrame {
    int32_t Glyph;
    int32_t NextElement;
  };

  // Also turns away the -1 that MemberGlyph gives for an element that is no member.
  bool Valid(int32_t aGlyph) const { return aGlyph >= 0 && aGlyph < fCount; }

  // Depth first with an explicit stack (chains may be 65,535 glyphs long):
  // a glyph is summed once all its members are. A member on the way down
  // (a cycle, which the caller has removed) counts as empty.
  void Work(int32_t aRoot) {
    std::vector<TFrame>& path = fPath;
    path.assign(1, {aRoot, 0});
    fItems[static_cast<size_t>(aRoot)].OnPath = true;
    while (!path.empty()) {
      TFrame& frame = path.back();
      const TOutlineBase* outline = fOutline(frame.Glyph);
      const int32_t elements = outline ? outline->Elements().Count() : 0;
      if (frame.NextElement < elements) {
        const int32_t member = MemberGlyph(*outline, frame.NextElement++);
        if (!Valid(member)) continue;
        TExpansion& next = fItems[static_cast<size_t>(member)];
        // A finished member already has its sums, and one on the path would lead the walk round in
        // a circle.
        if (next.Done || next.OnPath) continue;
        next.OnPath = true;
        path.push_back({member, 0});
        continue;
      }
      // Reached once no element is left to visit. Sum comes before the pop because frame refers to
      // the stack's last entry.
      Sum(frame.Glyph, outline);
      path.pop_back();
    }
  }

  // Adds up a glyph from its own points and the stored sums of its members. A glyph without an
  // outline gets zeros.
  void Sum(int32_t aGlyph, const TOutlineBase* aOutline) {
    TExpansion e;
    if (aOutline) {
      e.Points = aOutline->OwnCounts().Points;
      for (int32_t i = 0; i < aOutline->Elements().Count(); ++i) {
        if (aOutline->Elements()[i]->AsComponent() == nullptr) continue;
        // The member itself counts, even if its glyph index is out of range. Capping at one past
        // the limit keeps the excess visible without overflow: where each glyph refers twice to
        // the next, the counts run 0, 2, 6, 14 up to 65534, and the following one stops at 65536
        // instead of reaching 131070.
        e.Members = std::min(e.Members + 1, fLimits.Members + 1);
        e.Depth = std::max(e.Depth, 1);
        const int32_t member = MemberGlyph(*aOutline, i);
        if (!Valid(member) || !fItems[static_cast<size_t>(member)].Done) continue;
        const TExpansion& m = fItems[static_cast<size_t>(member)];
        e.Points = std::min(e.Points + m.Points, fLimits.Points + 1);
        e.Members = std::min(e.Members + m.Members, fLimits.Members + 1);
        // A member without members of its own has depth 0 and gives its user 1; a member of depth
        // 2 gives 3.
        e.Depth = std::max(e.Depth, std::min(m.Depth + 1, kMaxMemberDepth + 1));
      }
    }
    e.Done = true;
    // Replaces the whole entry, which also clears OnPath.
    fItems[static_cast<size_t>(aGlyph)] = e;
  }

  int32_t fCount;
  // Held by reference, so the caller's function has to outlive this object.
  const std::function<TOutlineBase*(int32_t)>& fOutline;
  TCompositeLimits fLimits;
  std::vector<TExpansion> fItems;
  std::vector<TFrame> fPath;  // Work's stack, kept from one root to the next
};

}  // namespace

int32_t RefuseOversizedComposites(int32_t aGlyphCount, const std::function<TOutlineBase*(int32_t)>& aOutline,
                                  const TCompositeLimits& aLimits) {
  TExpansions expansions(aGlyphCount, aOutline, aLimits);
  std::vector<int32_t> refused;
  for (int32_t g = 0; g < aGlyphCount; ++g) {
    const TExpansion& e = expansions.Of(g);
    // Only the first limit passed is reported, in the order points, members, depth. In a graph
    // without cycles a glyph that uses a refused one is refused too, since each capped sum carries
    // upwards.
    if (e.Points > aLimits.Points) {
      TWarningCollector::AddFmt(u"Composite glyph %d expands to more than %d points; its outline is dropped.",
                                {g, static_cast<long long>(aLimits.Points)});
    } else if (e.Members > aLimits.Members) {
      TWarningCollector::AddFmt(u"Composite glyph %d expands to more than %d members; its outline is dropped.",
                                {g, static_cast<long long>(aLimits.Members)});
    } else if (e.Depth > kMaxMemberDepth) {
      TWarningCollector::AddFmt(u"Composite glyph %d nests its members deeper than %d levels; its outline is dropped.",
                                {g, kMaxMemberDepth});
    } else {
      continue;
    }
    refused.push_back(g);
  }
  // Cleared only now: every glyph was measured with its members as read.
  for (const int32_t g : refused) aOutline(g)->Clear();
  return static_cast<int32_t>(refused.size());
}

}  // namespace glyphtide
